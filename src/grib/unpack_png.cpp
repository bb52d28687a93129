// PNG packing of GRIB edition 2 grid-point data (template 5.41 / 7.41): the
// data section is a PNG image whose pixels are the packed integers in data
// order, scaled as (R + X * 2^E) * 10^-D.  Encoders write greyscale images of
// 1, 2, 4, 8 or 16 bits, RGB images of 8 bits per sample for 24-bit integers
// and RGBA ones for 32-bit integers, the samples of a pixel forming one
// big-endian integer; the image is Ni x Nj (Nj x Ni when the points run along
// the columns), or one row of all values with a bit map.  Only its pixel
// count matters: it must be the number of packed values.
//
// The image is decoded from memory with libpng, row by row straight into the
// values, and read to its end: image data left over or missing, a check sum
// that does not agree or data running past the section give up the field.
// libpng reports errors by longjmp: only the functions below, which hold no
// object with a destructor, run between the setjmp and libpng, so an error
// unwinds nothing but plain data.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "grib/unpack_internal.h"

namespace {

// ---- the section as libpng's input ---------------------------------------------
struct MemoryInput {
  const unsigned char *data;
  size_t size;
  size_t pos;
};

void read_input(png_structp png, png_bytep out, size_t count) {
  MemoryInput *m = static_cast<MemoryInput *>(png_get_io_ptr(png));
  if (count > m->size - m->pos) png_error(png, "the image runs past the data section");
  std::memcpy(out, m->data + m->pos, count);
  m->pos += count;
}

[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// The read structures, released on every path.
class PngReader {
 public:
  PngReader() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReader() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  }
  PngReader(const PngReader &) = delete;
  PngReader &operator=(const PngReader &) = delete;
  bool ok() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// ---- the image -----------------------------------------------------------------
struct Header {
  png_uint_32 width = 0, height = 0;
  int pixel_bits = 0;  // bits of the integer each pixel holds; 0 for a form GRIB data do not use
  bool interlaced = false;
};

// Everything the row decoding needs, plain data only (it lives across libpng calls).
struct RowJob {
  png_structp png;
  png_infop info;
  const Header *h;
  unsigned char *rows;  // the whole image when interlaced
  size_t rowbytes;
  double ref, scale;
  float *out;
};

int pixel_bits(int depth, int colour) {
  if (colour == PNG_COLOR_TYPE_GRAY && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16))
    return depth;
  if (colour == PNG_COLOR_TYPE_RGB && depth == 8) return 24;
  if (colour == PNG_COLOR_TYPE_RGB_ALPHA && depth == 8) return 32;
  return 0;
}

// Whether pixels of p bits hold integers of b bits as an encoder writes
// them: in the smallest of the greyscale depths and pixel sizes that holds
// them, or in whole octets.
bool depth_fits(int p, int b) {
  for (const int d : {1, 2, 4, 8, 16, 24, 32}) {
    if (d >= b) return p == d || p == (b + 7) / 8 * 8;
  }
  return false;
}

// ---- pixels to values ------------------------------------------------------------
// Pixels of 1, 2 or 4 bits, packed from the most significant bit of each octet.
template <int Bits>
void convert_bits(const unsigned char *row, png_uint_32 width, double ref, double scale, float *out) {
  constexpr png_uint_32 kPerOctet = 8 / Bits;
  constexpr unsigned kMask = (1u << Bits) - 1;
  for (png_uint_32 i = 0; i < width; ++i) {
    const unsigned x = (row[i / kPerOctet] >> (8 - Bits * (i % kPerOctet + 1))) & kMask;
    out[i] = static_cast<float>(ref + x * scale);
  }
}

// Pixels of whole octets, each a big-endian integer.
template <int Octets>
void convert_octets(const unsigned char *row, png_uint_32 width, double ref, double scale, float *out) {
  for (png_uint_32 i = 0; i < width; ++i) {
    const unsigned char *p = row + static_cast<size_t>(i) * Octets;
    const uint32_t x = static_cast<uint32_t>(grib_uint(p, Octets));
    out[i] = static_cast<float>(ref + x * scale);
  }
}

void convert_row(const unsigned char *row, const RowJob &j, float *out) {
  const png_uint_32 w = j.h->width;
  switch (j.h->pixel_bits) {
    case 1: convert_bits<1>(row, w, j.ref, j.scale, out); break;
    case 2: convert_bits<2>(row, w, j.ref, j.scale, out); break;
    case 4: convert_bits<4>(row, w, j.ref, j.scale, out); break;
    case 8: convert_octets<1>(row, w, j.ref, j.scale, out); break;
    case 16: convert_octets<2>(row, w, j.ref, j.scale, out); break;
    case 24: convert_octets<3>(row, w, j.ref, j.scale, out); break;
    default: convert_octets<4>(row, w, j.ref, j.scale, out); break;
  }
}

// ---- libpng steps, each run by guarded() ------------------------------------------
struct HeaderJob {
  png_structp png;
  png_infop info;
  Header h;
};

void read_header(void *job) {
  HeaderJob &j = *static_cast<HeaderJob *>(job);
  png_read_info(j.png, j.info);
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(j.png, j.info, &j.h.width, &j.h.height, &depth, &colour, &interlace, nullptr, nullptr);
  j.h.pixel_bits = pixel_bits(depth, colour);
  j.h.interlaced = interlace != PNG_INTERLACE_NONE;
}

// Converts each row of a plain image as libpng completes it, from libpng's
// own row buffer (a user transform), so that no row is copied.
void convert_current_row(png_structp png, png_row_infop info, png_bytep data) {
  const RowJob &j = *static_cast<const RowJob *>(png_get_user_transform_ptr(png));
  const png_uint_32 y = png_get_current_row_number(png);
  if (info->width != j.h->width || y >= j.h->height) png_error(png, "unexpected row");
  convert_row(data, j, j.out + static_cast<size_t>(y) * j.h->width);
}

// A plain image is read a row at a time, each converted by
// convert_current_row; an interlaced one is completed pass by pass in a
// buffer of the whole image.
void read_rows(void *job) {
  RowJob &j = *static_cast<RowJob *>(job);
  const png_uint_32 w = j.h->width, rows = j.h->height;
  if (!j.h->interlaced) {
    png_set_read_user_transform_fn(j.png, convert_current_row);
    png_set_user_transform_info(j.png, &j, 0, 0);
    for (png_uint_32 y = 0; y < rows; ++y) png_read_row(j.png, nullptr, nullptr);
    return;
  }
  const int passes = png_set_interlace_handling(j.png);
  png_read_update_info(j.png, j.info);
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < rows; ++y) png_read_row(j.png, j.rows + y * j.rowbytes, nullptr);
  for (png_uint_32 y = 0; y < rows; ++y) convert_row(j.rows + y * j.rowbytes, j, j.out + static_cast<size_t>(y) * w);
}

// Reads the image's end: image data left over mean that the header does
// not describe the data (benign errors are errors here).
void read_end(void *job) { png_read_end(static_cast<const RowJob *>(job)->png, nullptr); }

// Runs step(job); false when libpng gave up on the way.  The only frame
// holding the jump buffer: nothing here outlives a longjmp.
bool guarded(png_structp png, void (*step)(void *), void *job) {
  if (setjmp(png_jmpbuf(png))) return false;
  step(job);
  return true;
}

}  // namespace

const char *unpack_png(const DataSection &s, Edition2Packing &pack, const GridShape &shape) {
  const int64_t n = pack.data_pnts;
  if (n > shape.points) return "more packed values than grid points";
  if (pack.num_bits == 0) {  // a constant field has no image
    unpack_constant(pack, n);
    return nullptr;
  }
  if (s.size < 8 || png_sig_cmp(s.bytes, 0, 8) != 0) return "the data section holds no PNG image";
  PngReader reader;
  if (!reader.ok()) return "the PNG image could not be decoded";
  MemoryInput input{s.bytes, static_cast<size_t>(s.size), 0};
  png_set_read_fn(reader.png(), &input, read_input);
  // A single row of every value (the form used with a bit map) may be far
  // wider than libpng's default limit; the pixel count is checked below.
  png_set_user_limits(reader.png(), PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_benign_errors(reader.png(), 0);
  HeaderJob head{reader.png(), reader.info(), Header{}};
  if (!guarded(reader.png(), read_header, &head)) return "the PNG image could not be decoded";
  const Header &h = head.h;
  if (h.pixel_bits == 0) return "a PNG image of a colour type or bit depth GRIB data do not use";
  if (!depth_fits(h.pixel_bits, pack.num_bits)) return "the PNG image's bit depth does not match the bits per value";
  if (static_cast<int64_t>(h.width) * h.height != n) return "the PNG image size does not match the number of values";
  // The header's check sum has been verified.  The image data carry zlib's
  // Adler-32 sum of the whole image, which libpng checks: their chunks' CRCs
  // would check the same bytes again (some 4% of the decoding time).
  png_set_crc_action(reader.png(), PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
  const size_t rowbytes = (static_cast<size_t>(h.width) * static_cast<size_t>(h.pixel_bits) + 7) / 8;
  std::vector<unsigned char> rows(h.interlaced ? rowbytes * h.height : 0);
  pack.packed.resize(static_cast<size_t>(n));
  RowJob job{reader.png(), reader.info(), &h, rows.data(), rowbytes, pack.ref * pack.dscale,
             pack.sfac * pack.dscale, pack.packed.data()};
  if (!guarded(reader.png(), read_rows, &job) || !guarded(reader.png(), read_end, &job)) {
    pack.packed.clear();
    return "the PNG image could not be decoded";
  }
  return nullptr;
}
