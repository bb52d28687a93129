// Taking a PNG image apart: chunks are checked against the octets that hold
// them before use, the image data of all IDAT chunks are inflated by
// libdeflate in one call (which checks zlib's Adler-32 sum of the whole
// image, so the chunks' own CRCs, over the same octets, are not checked
// again), and the five row filters are undone here.
#include "grib/png_image.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

namespace {

uint32_t be32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool chunk_is(const unsigned char *type, const char *name) { return std::memcmp(type, name, 4) == 0; }

bool valid_chunk_name(const unsigned char *type) {
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = type[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

bool valid_depth(int depth, int colour) {
  switch (colour) {
    case kPngGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPngPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgba: return depth == 8 || depth == 16;
    default: return false;
  }
}

constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr size_t kHeaderEnd = 8 + 8 + 13 + 4;  // signature, IHDR length and type, its 13 octets, CRC
constexpr uint32_t kMaxChunk = 0x7FFFFFFFu;

struct DecompressorFree {
  void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

// One decompressor a thread, kept between images.
libdeflate_decompressor *decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
  return d.get();
}

}  // namespace

const char *png_read_header(const unsigned char *data, size_t size, PngHeader &h) {
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return "the data section holds no PNG image";
  if (size < kHeaderEnd) return "the PNG image runs past the data section";
  const unsigned char *ihdr = data + 8;
  if (be32(ihdr) != 13 || !chunk_is(ihdr + 4, "IHDR")) return "the PNG image does not start with its header";
  if (libdeflate_crc32(0, ihdr + 4, 17) != be32(ihdr + 21)) return "the PNG image header's check sum does not agree";
  const unsigned char *b = ihdr + 8;
  h.width = be32(b);
  h.height = be32(b + 4);
  h.depth = b[8];
  h.colour = b[9];
  if (h.width == 0 || h.height == 0 || h.width > kMaxChunk || h.height > kMaxChunk)
    return "the PNG image header gives an impossible size";
  if (!valid_depth(h.depth, h.colour)) return "the PNG image header gives an impossible colour type or bit depth";
  if (b[10] != 0 || b[11] != 0 || b[12] > 1) return "the PNG image header names an unknown compression, filter or interlace";
  h.interlaced = b[12] == 1;
  return nullptr;
}

const char *png_inflate(const unsigned char *data, size_t size, const PngHeader &h, size_t raw_size,
                        std::vector<unsigned char> &raw) {
  // The chunks after the header: IDATs in one run, ancillary chunks (skipped)
  // and, in colour images, a suggested palette, up to the image's end.
  const unsigned char *first = nullptr;  // the image data when in one chunk
  size_t first_size = 0, idat_count = 0;
  std::vector<unsigned char> joined;
  bool idat_seen = false, idat_done = false, end_seen = false;
  size_t pos = kHeaderEnd;
  while (!end_seen) {
    if (size - pos < 12) return "the PNG image runs past the data section";
    const uint32_t len = be32(data + pos);
    const unsigned char *type = data + pos + 4;
    if (len > kMaxChunk || len > size - pos - 12) return "the PNG image runs past the data section";
    if (!valid_chunk_name(type)) return "the PNG image holds a chunk of an invalid name";
    const unsigned char *body = data + pos + 8;
    if (chunk_is(type, "IDAT")) {
      if (idat_done) return "the PNG image data are not in one run of chunks";
      idat_seen = true;
      if (++idat_count == 1) {
        first = body;
        first_size = len;
      } else {
        if (idat_count == 2) joined.assign(first, first + first_size);
        joined.insert(joined.end(), body, body + len);
      }
    } else {
      if (idat_seen) idat_done = true;
      if (chunk_is(type, "IEND")) {
        if (!idat_seen) return "the PNG image has no image data";
        end_seen = true;
      } else if (chunk_is(type, "PLTE")) {
        if (!(h.colour & 2) || idat_seen) return "the PNG image holds a palette where none belongs";
      } else if (!(type[0] & 0x20)) {
        return "the PNG image holds a chunk that is critical and unknown or repeated";
      }
    }
    pos += 12 + static_cast<size_t>(len);
  }
  const unsigned char *in = idat_count > 1 ? joined.data() : first;
  const size_t in_size = idat_count > 1 ? joined.size() : first_size;
  libdeflate_decompressor *d = decompressor();
  if (!d) return "out of memory inflating the PNG image";
  raw.resize(raw_size);
  size_t used = 0;
  // No actual-size pointer: the image data must fill the rows exactly.
  const libdeflate_result r = libdeflate_zlib_decompress_ex(d, in, in_size, raw.data(), raw_size, &used, nullptr);
  if (r == LIBDEFLATE_SHORT_OUTPUT) return "the PNG image data are fewer than its header calls for";
  if (r == LIBDEFLATE_INSUFFICIENT_SPACE) return "the PNG image data are more than its header calls for";
  if (r != LIBDEFLATE_SUCCESS) return "the PNG image data are damaged";
  if (used != in_size) return "the PNG image data go on after their end";
  return nullptr;
}

bool png_unfilter_row(int type, unsigned char *row, const unsigned char *prev, size_t rowbytes, size_t bpp) {
  const size_t lead = bpp < rowbytes ? bpp : rowbytes;
  switch (type) {
    case 0: return true;
    case 1:
      for (size_t i = bpp; i < rowbytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < rowbytes; ++i) row[i] = static_cast<unsigned char>(row[i] + prev[i]);
      return true;
    case 3:
      for (size_t i = 0; i < lead; ++i) row[i] = static_cast<unsigned char>(row[i] + (prev[i] >> 1));
      for (size_t i = bpp; i < rowbytes; ++i)
        row[i] = static_cast<unsigned char>(row[i] + ((row[i - bpp] + prev[i]) >> 1));
      return true;
    case 4:
      for (size_t i = 0; i < lead; ++i) row[i] = static_cast<unsigned char>(row[i] + prev[i]);
      for (size_t i = bpp; i < rowbytes; ++i) {
        const int a = row[i - bpp], b = prev[i], c = prev[i - bpp];
        const int pa = b > c ? b - c : c - b;            // |p - a| with p = a + b - c
        const int pb = a > c ? a - c : c - a;            // |p - b|
        const int pc = a + b - 2 * c < 0 ? 2 * c - a - b : a + b - 2 * c;  // |p - c|
        const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        row[i] = static_cast<unsigned char>(row[i] + pred);
      }
      return true;
    default: return false;
  }
}
