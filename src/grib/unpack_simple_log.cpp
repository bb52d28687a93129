// Simple packing with logarithmic pre-processing of GRIB edition 2 (template
// 5.61 / 7.61): the encoder packed v = ln(value + B) by simple packing, so
// each value is exp((R + X * 2^E) * 10^-D) - B, worked out in double
// precision.  A field of 0 bits per value is exp(R * 10^-D) - B everywhere.
#include <cmath>

#include "grib/unpack_internal.h"

const char *unpack_simple_log(const DataSection &s, Edition2Packing &pack, const GridShape &shape) {
  const int64_t n = pack.data_pnts;
  if (n > shape.points) return "more packed values than grid points";
  const int nbits = pack.num_bits;
  if (nbits < 0 || nbits > 32) return "more than 32 bits per value";
  if (nbits > 0 && n * nbits > s.bits()) return "the data section holds fewer values than it declares";
  const double ref = pack.ref * pack.dscale;
  const double scale = pack.sfac * pack.dscale;
  const double b = pack.preproc;
  pack.packed.resize(static_cast<size_t>(n));
  float *out = pack.packed.data();
  uint64_t pos = 0;
  for (int64_t i = 0; i < n; ++i, pos += static_cast<uint64_t>(nbits)) {
    const uint32_t x = nbits > 0 ? grib_bits_at(s, pos, nbits) : 0;
    const double v = std::exp(ref + x * scale) - b;
    // A value beyond single precision is not one the program can hold.
    out[i] = std::fabs(v) <= 3.4028234663852886e38 ? static_cast<float>(v) : kMissingValue;
  }
  return nullptr;
}
