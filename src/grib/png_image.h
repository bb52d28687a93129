// A PNG image held in memory, taken apart without an image library: its
// header, its image data inflated in one piece, and the row filters undone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PngHeader {
  uint32_t width = 0, height = 0;
  int depth = 0, colour = 0;
  bool interlaced = false;
};

// The PNG colour types.
constexpr int kPngGrey = 0, kPngRgb = 2, kPngPalette = 3, kPngGreyAlpha = 4, kPngRgba = 6;

// Reads the signature and the header chunk (its check sum included); null
// when they are sound, else the reason they are not.
const char *png_read_header(const unsigned char *data, size_t size, PngHeader &h);

// Walks the chunks that follow the header up to the image's end and inflates
// the image data, which must come to exactly raw_size octets (the filtered
// rows of every pass), into raw.  Null, or the reason it failed.
const char *png_inflate(const unsigned char *data, size_t size, const PngHeader &h, size_t raw_size,
                        std::vector<unsigned char> &raw);

// Undoes the filter of one row of rowbytes octets in place, prev being the
// row above once undone (zeros above the first row) and bpp the octets of a
// pixel (1 under 8 bits).  False for a filter type that does not exist.
bool png_unfilter_row(int type, unsigned char *row, const unsigned char *prev, size_t rowbytes, size_t bpp);
