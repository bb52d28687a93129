// GRIB edition 2 PNG packing: images made in the test with libpng's encoder
// at every greyscale depth, as RGB and RGBA, interlaced, as one row with a
// bit map and on a grid scanned south to north, a constant field, and
// images the decoder refuses (damaged, cut short, of the wrong size or form).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <string>
#include <vector>

#include "unpack_fixture.h"

namespace {

using namespace unpacktest;

// ---- an image written into memory ---------------------------------------------------
struct Image {
  png_uint_32 w = 0, h = 0;
  int depth = 8;
  int colour = PNG_COLOR_TYPE_GRAY;
  bool interlace = false;
  int filters = 0;        // libpng's filter mask; 0 for its own choice
  size_t idat_size = 0;   // the largest image data chunk; 0 for libpng's default
};

// Bits per pixel are the samples per pixel times the sample depth: RGB at depth 8 gives 24 and
// RGBA at depth 8 gives 32, while greyscale and palette images give the depth itself.
int pixel_bits(const Image &im) {
  if (im.colour == PNG_COLOR_TYPE_RGB) return 3 * im.depth;
  if (im.colour == PNG_COLOR_TYPE_RGB_ALPHA) return 4 * im.depth;
  return im.depth;
}

// Write callback for libpng: it appends each block to the Bytes passed as the io pointer in
// png_set_write_fn. The flush callback has nothing to do because the output stays in memory.
void sink_write(png_structp png, png_bytep data, size_t n) {
  Bytes *out = static_cast<Bytes *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void sink_flush(png_structp) {}

// A row of pixels as libpng takes it: pixels under 8 bits packed from the
// top bit of each octet, wider ones big-endian in whole octets.
Bytes pack_row(const uint32_t *pixels, png_uint_32 w, int bits) {
  Bytes row;
  // The packed bits are resized to exactly the octets one row needs, (w*bits+7)/8. For example, 13
  // pixels of 2 bits are 26 bits, so the row is 4 octets.
  if (bits < 8) {
    row = gribtest::pack_bits(std::vector<uint32_t>(pixels, pixels + w), bits);
    row.resize((static_cast<size_t>(w) * bits + 7) / 8);
    return row;
  }
  // Each pixel takes bits/8 octets, so a 24-bit RGB pixel 0x0A0B0C becomes 0A 0B 0C.
  for (png_uint_32 i = 0; i < w; ++i) put_uint(row, pixels[i], bits / 8);
  return row;
}

// Writes the pixels (one integer each, the samples of a pixel big-endian)
// as a PNG image.
Bytes png_encode(const Image &im, const std::vector<uint32_t> &pixels) {
  // The rows are built first and must outlive png_write_png, because the pointer table points into
  // them. pixels must hold at least w*h entries.
  std::vector<Bytes> rows(im.h);
  for (png_uint_32 y = 0; y < im.h; ++y) rows[y] = pack_row(pixels.data() + y * im.w, im.w, pixel_bits(im));
  std::vector<png_bytep> pointers;
  for (Bytes &r : rows) pointers.push_back(r.data());
  Bytes out;
  // No error callbacks are given, so a libpng error jumps back to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp returns non-zero after any libpng error raised later in this function, for instance an
  // invalid depth and colour pair in the header. The test then records a failure and gets an empty
  // image.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the test image";
    return Bytes();
  }
  png_set_write_fn(png, &out, sink_write, sink_flush);
  png_set_IHDR(png, info, im.w, im.h, im.depth, im.colour, im.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Two entries, black and white, cover the values 0 and 1 that a 1-bit pattern holds.
  if (im.colour == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
    png_set_PLTE(png, info, palette, 2);
  }
  // A mask of 0 leaves filtering to libpng. A single filter bit forces that filter on every row.
  if (im.filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, im.filters);
  // The compression buffer size bounds each image data chunk, so the value 16 used by
  // RowFiltersAtEveryPixelSize spreads the data over many small chunks.
  if (im.idat_size) png_set_compression_buffer_size(png, im.idat_size);
  png_set_rows(png, info, pointers.data());
  // PNG_TRANSFORM_IDENTITY writes the rows exactly as packed above.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Bitwise CRC-32 as PNG chunks use it: it starts from all ones, takes bits low first with the
// reflected polynomial, and inverts the result at the end.
uint32_t crc32(const unsigned char *p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only on a set bit.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// ---- images made by hand ------------------------------------------------------------
void put_chunk(Bytes &png, const char *type, const Bytes &body) {
  // The length counts the body only. The check sum starts at `at`, so it covers the type and body
  // but not the length.
  put_uint(png, body.size(), 4);
  const size_t at = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  put_uint(png, crc32(png.data() + at, png.size() - at), 4);
}

// A zlib stream of stored blocks holding the octets.
Bytes zlib_stored(const Bytes &data) {
  // The zlib header comes first. The do-while emits at least one block, so empty data still gets a
  // final stored block of length 0.
  Bytes z{0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(data.size() - at, 65535);
    // The first header octet is 1 on the last block (final bit set, block type stored) and 0
    // otherwise. LEN follows little-endian, then its complement NLEN, each block holding at most
    // 65535 octets.
    z.push_back(at + n == data.size() ? 1 : 0);
    z.push_back(static_cast<unsigned char>(n));
    z.push_back(static_cast<unsigned char>(n >> 8));
    z.push_back(static_cast<unsigned char>(~n));
    z.push_back(static_cast<unsigned char>(~n >> 8));
    z.insert(z.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < data.size());
  // Adler-32 of the uncompressed octets, modulo 65521, ends the stream big-endian with b in the
  // high half.
  uint32_t a = 1, b = 0;
  for (const unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put_uint(z, static_cast<uint64_t>(b) << 16 | a, 4);
  return z;
}

Bytes signature_and_header(uint32_t w, uint32_t h, int depth, int colour) {
  // The PNG signature comes first, then a 13-octet IHDR of width, height, depth and colour.
  // Compression, filter method and interlace are all 0, so the image is not interlaced.
  Bytes png{137, 80, 78, 71, 13, 10, 26, 10};
  Bytes ihdr;
  put_uint(ihdr, w, 4);
  put_uint(ihdr, h, 4);
  ihdr.insert(ihdr.end(), {static_cast<unsigned char>(depth), static_cast<unsigned char>(colour), 0, 0, 0});
  put_chunk(png, "IHDR", ihdr);
  return png;
}

// The image with its header's width and height replaced (and its check sum
// made right again), the image data left as they are.
Bytes with_size(Bytes png, uint32_t w, uint32_t h) {
  // The width sits at octet 16 and the height at 20: 8 signature octets, then the 4-octet length
  // and 4-octet type of IHDR. The IHDR body ends at 29, where its check sum starts.
  gribtest::set_uint(png, 16, w, 4);
  gribtest::set_uint(png, 20, h, 4);
  gribtest::set_uint(png, 29, crc32(png.data() + 12, 17), 4);  // over the chunk type and its 13 octets
  return png;
}

// Section 5 with template 41: the scaling, then the bits per value in one octet, then one zero
// octet.
Bytes png_drs(int64_t points, int nbits, float ref = 0.0f, int e = 0, int d = 0) {
  Bytes rest = scaling(ref, e, d);
  put_uint(rest, static_cast<uint64_t>(nbits), 1);
  put_uint(rest, 0, 1);
  return drs(points, 41, rest);
}

Grid grid(int nx, int ny) { return scanned(nx, ny, 0); }

// The result has n values in 0..2^bits-1, scattered by the formula. It needs n of at least 1. The
// first value is 0 and the last is the widest, so both extremes are decoded.
std::vector<uint32_t> pattern(size_t n, int bits) {
  std::vector<uint32_t> x(n);
  // At 32 bits the top is capped so that top+1 still fits the 64-bit modulus.
  const uint64_t top = bits >= 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
  for (size_t i = 0; i < n; ++i) x[i] = static_cast<uint32_t>((i * 2654435761ull + i * i * 977) % (top + 1));
  x[0] = 0;
  x[n - 1] = static_cast<uint32_t>(top);  // the widest integer the pixels hold
  return x;
}

// nbits may be less than the bits of a pixel, for instance 3 bits in a 4-bit image or 20 bits in
// 24-bit RGB. A 60-by-1 image also stands for a 10-by-6 grid, since only the count of values
// matters.
TEST(GribUnpackPng, RoundTripsAtEveryDepth) {
  struct Case {
    int nbits;
    Image im;
  } cases[] = {
      {1, {10, 6, 1, PNG_COLOR_TYPE_GRAY}},       {2, {10, 6, 2, PNG_COLOR_TYPE_GRAY}},
      {3, {10, 6, 4, PNG_COLOR_TYPE_GRAY}},       {4, {10, 6, 8, PNG_COLOR_TYPE_GRAY}},
      {8, {10, 6, 8, PNG_COLOR_TYPE_GRAY}},       {12, {10, 6, 16, PNG_COLOR_TYPE_GRAY}},
      {16, {60, 1, 16, PNG_COLOR_TYPE_GRAY}},     {20, {10, 6, 8, PNG_COLOR_TYPE_RGB}},
      {24, {6, 10, 8, PNG_COLOR_TYPE_RGB}},       {32, {10, 6, 8, PNG_COLOR_TYPE_RGB_ALPHA}},
      {16, {10, 6, 16, PNG_COLOR_TYPE_GRAY, true}}, {4, {10, 6, 4, PNG_COLOR_TYPE_GRAY, true}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("bits " + std::to_string(c.nbits) + " depth " + std::to_string(c.im.depth) + " colour " +
                 std::to_string(c.im.colour) + (c.im.interlace ? " interlaced" : ""));
    // The pattern spans the whole pixel width rather than nbits, and the expected values use the
    // whole pixel.
    const std::vector<uint32_t> x = pattern(60, pixel_bits(c.im));
    // With R 2, E -1 and D 1 a value is (2 + x*0.5)*0.1. For example, x = 3 gives 0.35.
    const Decoded out =
        decode(message({png_drs(60, c.nbits, 2.0f, -1, 1), bitmap_indicator(255), data_section(png_encode(c.im, x))}),
               grid(10, 6));
    ASSERT_EQ(out.fields.size(), 1u);
    ASSERT_EQ(out.fields[0].size(), x.size()) << out.err;
    for (size_t i = 0; i < x.size(); ++i)
      EXPECT_FLOAT_EQ(out.fields[0][i], static_cast<float>((2.0 + x[i] * 0.5) * 0.1)) << i;
    EXPECT_TRUE(out.all_sections_read);
  }
}

// The single row of three pixels fills the present points in bit map order. The bits 0 1 1 0 1 0
// put 7, 8 and 9 at points 1, 2 and 4.
TEST(GribUnpackPng, OneRowWithABitMapAndRowsSouthToNorth) {
  const Image row{3, 1, 8, PNG_COLOR_TYPE_GRAY};
  const Decoded masked = decode(
      message({png_drs(3, 8), bitmap({0, 1, 1, 0, 1, 0}), data_section(png_encode(row, {7, 8, 9}))}), grid(3, 2));
  ASSERT_EQ(masked.fields.size(), 1u);
  EXPECT_EQ(masked.fields[0], (std::vector<float>{kMiss, 7, 8, kMiss, 9, kMiss}));

  // Scanning flag 0x40 makes the first image row the southern one. Memory rows are north first, so
  // the two rows swap.
  const Image whole{3, 2, 8, PNG_COLOR_TYPE_GRAY};
  const Decoded north = decode(message({png_drs(6, 8), bitmap_indicator(255),
                                        data_section(png_encode(whole, {1, 2, 3, 4, 5, 6}))}),
                               scanned(3, 2, 0x40));
  ASSERT_EQ(north.fields.size(), 1u);
  EXPECT_EQ(north.fields[0], (std::vector<float>{4, 5, 6, 1, 2, 3}));
}

// With 0 bits per value there is no image: every present point is R, here 7.5 since E and D are 0.
TEST(GribUnpackPng, ConstantFieldHasNoImage) {
  const Decoded out = decode(message({png_drs(2, 0, 7.5f), bitmap({1, 0, 0, 1}), data_section({})}), grid(2, 2));
  ASSERT_EQ(out.fields.size(), 1u);
  EXPECT_EQ(out.fields[0], (std::vector<float>{7.5f, kMiss, kMiss, 7.5f}));
}

TEST(GribUnpackPng, ImagesTheDecoderRefusesGiveNoValues) {
  const Image im{10, 6, 16, PNG_COLOR_TYPE_GRAY};
  // The good image is 10 by 6 at 16 bits, matching 60 points and 16 bits per value, so each case
  // below breaks one thing about it.
  const Bytes good = png_encode(im, pattern(60, 16));
  Bytes damaged = good;
  damaged[good.size() / 2] ^= 0x55;  // inside the image data: its check sum no longer agrees
  const Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  // This 60-by-1 image gets a 10-by-6 header, so one row of data sits under a header of six.
  const Bytes one_row = png_encode({60, 1, 16, PNG_COLOR_TYPE_GRAY}, pattern(60, 16));
  struct Case {
    const char *name;
    int64_t points;
    int nbits;
    Bytes image;
  } cases[] = {
      {"damaged image data", 60, 16, damaged},
      {"image cut short", 60, 16, cut},
      {"header of one row over the data of six", 60, 16, with_size(good, 60, 1)},
      {"header of six rows over the data of one", 60, 16, with_size(one_row, 10, 6)},
      {"header wider than the values and the section", 60, 16, with_size(good, 100000, 6)},
      {"image larger than the values declared", 50, 16, good},
      {"image smaller than the values declared", 60, 16, png_encode({10, 5, 16, PNG_COLOR_TYPE_GRAY}, pattern(50, 16))},
      {"more values than grid points", 70, 16, png_encode({10, 7, 16, PNG_COLOR_TYPE_GRAY}, pattern(70, 16))},
      {"depth other than the bits per value", 60, 8, good},
      {"bits per value beyond the depth", 60, 17, good},
      {"16-bit RGB", 60, 32, png_encode({10, 6, 16, PNG_COLOR_TYPE_RGB}, pattern(60, 32))},
      {"palette", 60, 1, png_encode({10, 6, 1, PNG_COLOR_TYPE_PALETTE}, pattern(60, 1))},
      {"not a PNG image", 60, 16, Bytes(40, 0x42)},
      {"no data", 60, 16, Bytes{}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the 10-by-6 grid. The field must come back empty with "no values" reported,
    // and the walk must go on past it.
    const Decoded out =
        decode(message({png_drs(c.points, c.nbits), bitmap_indicator(255), data_section(c.image)}), grid(10, 6));
    ASSERT_EQ(out.fields.size(), 1u);
    EXPECT_TRUE(out.fields[0].empty());
    EXPECT_NE(out.err.find("no values"), std::string::npos) << out.err;
    EXPECT_TRUE(out.all_sections_read);
  }
}

// Every row filter at every pixel size, plain and interlaced, the image data
// spread over many small chunks.
TEST(GribUnpackPng, RowFiltersAtEveryPixelSize) {
  // In each form nbits equals the bits of a pixel, so the pattern covers every pixel value.
  const struct {
    int nbits, depth, colour;
  } forms[] = {{1, 1, PNG_COLOR_TYPE_GRAY}, {2, 2, PNG_COLOR_TYPE_GRAY},     {4, 4, PNG_COLOR_TYPE_GRAY},
               {8, 8, PNG_COLOR_TYPE_GRAY}, {16, 16, PNG_COLOR_TYPE_GRAY},   {24, 8, PNG_COLOR_TYPE_RGB},
               {32, 8, PNG_COLOR_TYPE_RGB_ALPHA}};
  const struct {
    const char *name;
    int mask;
  } filters[] = {{"None", PNG_FILTER_NONE}, {"Sub", PNG_FILTER_SUB},     {"Up", PNG_FILTER_UP},
                 {"Average", PNG_FILTER_AVG}, {"Paeth", PNG_FILTER_PAETH}, {"adaptive", PNG_ALL_FILTERS}};
  // Partial octets and passes; passes left empty by an image one pixel wide.
  const std::pair<int, int> sizes[] = {{13, 7}, {3, 2}, {1, 5}};
  for (const auto &f : forms)
    for (const auto &filter : filters)
      for (const auto &[w, h] : sizes)
        for (const bool interlace : {false, true}) {
          // The last member, 16, caps each image data chunk at 16 octets.
          const Image im{static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), f.depth, f.colour, interlace,
                         filter.mask, 16};
          SCOPED_TRACE(std::string(filter.name) + " bits " + std::to_string(f.nbits) + " " + std::to_string(w) + "x" +
                       std::to_string(h) + (interlace ? " interlaced" : ""));
          // R is 1 and E and D are 0, so each expected value is 1 + x.
          const std::vector<uint32_t> x = pattern(static_cast<size_t>(w * h), f.nbits);
          const Decoded out = decode(message({png_drs(w * h, f.nbits, 1.0f, 0, 0), bitmap_indicator(255),
                                              data_section(png_encode(im, x))}),
                                     grid(w, h));
          ASSERT_EQ(out.fields.size(), 1u);
          ASSERT_EQ(out.fields[0].size(), x.size()) << out.err;
          for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(out.fields[0][i], static_cast<float>(1.0 + x[i])) << i;
        }
}

// The chunks around the image data: ancillary ones are passed over, anything
// else that does not belong, or image data that do not fill the rows
// exactly, gives up the field.
TEST(GribUnpackPng, ChunksAndImageDataMadeByHand) {
  // Three rows of two 8-bit pixels, the last row filtered with type t.
  const auto rows = [](unsigned char t) { return Bytes{0, 10, 20, 1, 5, 1, t, 0, 0}; };
  const Bytes good_rows = rows(2);  // Up: the last row repeats the one above
  // Stored as is, the nine filtered octets unfilter to 10 20, then Sub gives 5 and 5+1 = 6, then
  // Up gives 5 6. These are the values the decoded cases expect.
  const Bytes good = zlib_stored(good_rows);
  // head is 33 octets (signature, then IHDR's 12 octets of length, type and check sum around its
  // 13-octet body). Offset 33 is therefore the length field of the first chunk that build adds,
  // and octets 16 to 29 are the IHDR body reused by "second header".
  const Bytes head = signature_and_header(2, 3, 8, PNG_COLOR_TYPE_GRAY);
  const auto build = [&](const std::vector<std::pair<const char *, Bytes>> &chunks) {
    Bytes png = head;
    for (const auto &c : chunks) put_chunk(png, c.first, c.second);
    return png;
  };
  // Seven octets are the zlib header and the block header, so the split falls just before the
  // stored data.
  const Bytes first_half(good.begin(), good.begin() + 7), second_half(good.begin() + 7, good.end());
  // One octet after the Adler-32 check sum, still inside the image data chunk.
  Bytes trailing = good;
  trailing.push_back(0);
  // One octet short of the nine the 2-by-3 header needs. extra_row instead adds a fourth row with
  // filter 0.
  const Bytes short_rows(good_rows.begin(), good_rows.end() - 1);
  Bytes extra_row = good_rows;
  extra_row.insert(extra_row.end(), {0, 1, 2});
  struct Case {
    const char *name;
    Bytes png;
    bool decoded;
  } cases[] = {
      {"one image data chunk", build({{"IDAT", good}, {"IEND", {}}}), true},
      {"image data in two chunks, ancillary chunks around", build({{"tEXt", {'a', 0, 'b'}}, {"IDAT", first_half},
                                                                    {"IDAT", second_half}, {"zzZz", {1}}, {"IEND", {}}}),
       true},
      {"octets after the image's end", [&] { Bytes p = build({{"IDAT", good}, {"IEND", {}}}); p.push_back(7); return p; }(), true},
      {"unknown filter type", build({{"IDAT", zlib_stored(rows(5))}, {"IEND", {}}}), false},
      {"rows short of the header", build({{"IDAT", zlib_stored(short_rows)}, {"IEND", {}}}), false},
      {"a row more than the header", build({{"IDAT", zlib_stored(extra_row)}, {"IEND", {}}}), false},
      {"octets after the compressed stream", build({{"IDAT", trailing}, {"IEND", {}}}), false},
      {"image data split by another chunk", build({{"IDAT", first_half}, {"tEXt", {'a', 0}}, {"IDAT", second_half}, {"IEND", {}}}), false},
      {"no image data", build({{"IEND", {}}}), false},
      {"no end", build({{"IDAT", good}}), false},
      {"unknown critical chunk", build({{"ABCD", {}}, {"IDAT", good}, {"IEND", {}}}), false},
      {"chunk name not of letters", build({{"a1cd", {}}, {"IDAT", good}, {"IEND", {}}}), false},
      {"palette in a greyscale image", build({{"PLTE", {0, 0, 0}}, {"IDAT", good}, {"IEND", {}}}), false},
      {"second header", build({{"IHDR", Bytes(head.begin() + 16, head.begin() + 29)}, {"IDAT", good}, {"IEND", {}}}), false},
      {"chunk longer than the section", [&] { Bytes p = build({{"IDAT", good}, {"IEND", {}}}); gribtest::set_uint(p, 33, 0x7FFFFFF0, 4); return p; }(), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The grid is 2 by 3 with 8 bits and no scaling, so decoded values equal the unfiltered
    // pixels.
    const Decoded out = decode(message({png_drs(6, 8), bitmap_indicator(255), data_section(c.png)}), grid(2, 3));
    ASSERT_EQ(out.fields.size(), 1u);
    if (c.decoded) {
      EXPECT_EQ(out.fields[0], (std::vector<float>{10, 20, 5, 6, 5, 6})) << out.err;
    } else {
      EXPECT_TRUE(out.fields[0].empty());
      EXPECT_NE(out.err.find("no values"), std::string::npos) << out.err;
    }
  }
}

TEST(GribUnpackPng, AnyDamagedOctetGivesAWholeGridOrNone) {
  // An 8-bit greyscale image of 40 pixels on an 8-by-5 grid, so each pixel is one octet of its
  // row.
  const Image im{8, 5, 8, PNG_COLOR_TYPE_GRAY};
  mutate_each_octet({png_drs(40, 8), bitmap_indicator(255), data_section(png_encode(im, pattern(40, 8)))},
                    grid(8, 5));
}

}  // namespace
