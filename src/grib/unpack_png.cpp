// PNG packing of GRIB edition 2 grid-point data (template 5.41 / 7.41): the
// data section is a PNG image whose pixels are the packed integers in data
// order, scaled as (R + X * 2^E) * 10^-D.  Encoders write greyscale images of
// 1, 2, 4, 8 or 16 bits, RGB images of 8 bits per sample for 24-bit integers
// and RGBA ones for 32-bit integers, the samples of a pixel forming one
// big-endian integer; the image is Ni x Nj (Nj x Ni when the points run along
// the columns), or one row of all values with a bit map.  Only its pixel
// count matters: it must be the number of packed values.
//
// The image is taken apart in memory (grib/png_image.h): its image data are
// inflated in one piece and each row, its filter undone, is converted
// straight into the values.  Image data left over or missing, a check sum
// that does not agree or chunks running past the section give up the field.
// Interlaced images are filled pass by pass.
#include <vector>

#include "grib/png_image.h"
#include "grib/unpack_internal.h"

namespace {

int pixel_bits(const PngHeader &h) {
  if (h.colour == kPngGrey) return h.depth;
  if (h.colour == kPngRgb && h.depth == 8) return 24;
  if (h.colour == kPngRgba && h.depth == 8) return 32;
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

size_t row_octets(uint32_t width, int bits) { return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 7) / 8; }

// ---- pixels to values ------------------------------------------------------------
// Pixels of 1, 2 or 4 bits, packed from the most significant bit of each octet.
template <int Bits>
void convert_bits(const unsigned char *row, uint32_t width, double ref, double scale, float *out) {
  constexpr uint32_t kPerOctet = 8 / Bits;
  constexpr unsigned kMask = (1u << Bits) - 1;
  for (uint32_t i = 0; i < width; ++i) {
    const unsigned x = (row[i / kPerOctet] >> (8 - Bits * (i % kPerOctet + 1))) & kMask;
    out[i] = static_cast<float>(ref + x * scale);
  }
}

// Pixels of whole octets, each a big-endian integer.
template <int Octets>
void convert_octets(const unsigned char *row, uint32_t width, double ref, double scale, float *out) {
  for (uint32_t i = 0; i < width; ++i) {
    const unsigned char *p = row + static_cast<size_t>(i) * Octets;
    uint32_t x = 0;
    for (int k = 0; k < Octets; ++k) x = x << 8 | p[k];
    out[i] = static_cast<float>(ref + x * scale);
  }
}

void convert_row(const unsigned char *row, uint32_t width, int bits, double ref, double scale, float *out) {
  switch (bits) {
    case 1: convert_bits<1>(row, width, ref, scale, out); break;
    case 2: convert_bits<2>(row, width, ref, scale, out); break;
    case 4: convert_bits<4>(row, width, ref, scale, out); break;
    case 8: convert_octets<1>(row, width, ref, scale, out); break;
    case 16: convert_octets<2>(row, width, ref, scale, out); break;
    case 24: convert_octets<3>(row, width, ref, scale, out); break;
    default: convert_octets<4>(row, width, ref, scale, out); break;
  }
}

// ---- the rows --------------------------------------------------------------------
// The filtered rows of an image (or of one pass) starting at raw: each row's
// filter undone in place and the row handed to take(y, row).  False for an
// unknown filter type.
template <typename Take>
bool unfilter_rows(unsigned char *raw, uint32_t width, uint32_t height, int bits, Take take) {
  const size_t rowbytes = row_octets(width, bits);
  const size_t bpp = bits < 8 ? 1 : static_cast<size_t>(bits) / 8;
  const std::vector<unsigned char> zeros(rowbytes, 0);
  const unsigned char *prev = zeros.data();
  for (uint32_t y = 0; y < height; ++y) {
    unsigned char *row = raw + static_cast<size_t>(y) * (rowbytes + 1);
    if (!png_unfilter_row(row[0], row + 1, prev, rowbytes, bpp)) return false;
    take(y, row + 1);
    prev = row + 1;
  }
  return true;
}

// The seven passes of an interlaced image: first column and row, steps.
struct Pass {
  uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

uint32_t pass_span(uint32_t size, uint32_t start, uint32_t step) { return size > start ? (size - start + step - 1) / step : 0; }

// The integer of pixel i of a row.
uint32_t pixel(const unsigned char *row, size_t i, int bits) {
  if (bits < 8) {
    const size_t per = 8 / static_cast<size_t>(bits);
    return (row[i / per] >> (8 - bits * static_cast<int>(i % per + 1))) & ((1u << bits) - 1);
  }
  const unsigned char *p = row + i * static_cast<size_t>(bits / 8);
  uint32_t x = 0;
  for (int k = 0; k < bits / 8; ++k) x = x << 8 | p[k];
  return x;
}

}  // namespace

const char *unpack_png(const DataSection &s, Edition2Packing &pack, const GridShape &shape) {
  const int64_t n = pack.data_pnts;
  if (n > shape.points) return "more packed values than grid points";
  if (pack.num_bits == 0) {  // a constant field has no image
    unpack_constant(pack, n);
    return nullptr;
  }
  const size_t size = s.size > 0 ? static_cast<size_t>(s.size) : 0;
  PngHeader h;
  if (const char *err = png_read_header(s.bytes, size, h)) return err;
  const int bits = pixel_bits(h);
  if (bits == 0) return "a PNG image of a colour type or bit depth GRIB data do not use";
  if (!depth_fits(bits, pack.num_bits)) return "the PNG image's bit depth does not match the bits per value";
  if (static_cast<int64_t>(h.width) * h.height != n) return "the PNG image size does not match the number of values";

  // The filtered rows, each led by its filter type, of the image or of each pass.
  size_t raw_size = 0;
  if (!h.interlaced) {
    raw_size = static_cast<size_t>(h.height) * (row_octets(h.width, bits) + 1);
  } else {
    for (const Pass &p : kAdam7) {
      const uint32_t w = pass_span(h.width, p.x0, p.dx), rows = pass_span(h.height, p.y0, p.dy);
      if (w && rows) raw_size += static_cast<size_t>(rows) * (row_octets(w, bits) + 1);
    }
  }
  std::vector<unsigned char> raw;
  if (const char *err = png_inflate(s.bytes, size, h, raw_size, raw)) return err;

  const double ref = pack.ref * pack.dscale, scale = pack.sfac * pack.dscale;
  pack.packed.resize(static_cast<size_t>(n));
  float *out = pack.packed.data();
  bool ok = true;
  if (!h.interlaced) {
    const uint32_t width = h.width;
    ok = unfilter_rows(raw.data(), width, h.height, bits, [&](uint32_t y, const unsigned char *row) {
      convert_row(row, width, bits, ref, scale, out + static_cast<size_t>(y) * width);
    });
  } else {
    unsigned char *at = raw.data();
    for (const Pass &p : kAdam7) {
      const uint32_t w = pass_span(h.width, p.x0, p.dx), rows = pass_span(h.height, p.y0, p.dy);
      if (!w || !rows) continue;
      ok = ok && unfilter_rows(at, w, rows, bits, [&](uint32_t y, const unsigned char *row) {
             float *line = out + static_cast<size_t>(p.y0 + y * p.dy) * h.width;
             for (uint32_t i = 0; i < w; ++i) line[p.x0 + i * p.dx] = static_cast<float>(ref + pixel(row, i, bits) * scale);
           });
      at += static_cast<size_t>(rows) * (row_octets(w, bits) + 1);
    }
  }
  if (!ok) {
    pack.packed.clear();
    return "the PNG image rows name an unknown filter";
  }
  return nullptr;
}
