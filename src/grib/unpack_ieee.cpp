// IEEE floating-point data of GRIB edition 2 (template 5.4 / 7.4): the values
// themselves, big-endian, of 32 or 64 bits as the data representation
// section says, one for every point the bit map keeps.  Values that are not
// finite numbers of single precision (NaN, infinities, doubles beyond the
// float range) are missing, as for the IEEE data of edition 1.
#include <cmath>
#include <cstring>

#include "grib/unpack_internal.h"

namespace {

constexpr double kFloatMax = 3.4028234663852886e38;

// One pass without branches, which the compiler can run on several values
// at once: a value whose exponent bits are all set (NaN, infinity) becomes
// the missing value.
void unpack32(const unsigned char *in, int64_t n, float *out) {
  uint32_t missing;
  std::memcpy(&missing, &kMissingValue, sizeof missing);
  for (int64_t i = 0; i < n; ++i) {
    uint32_t bits = grib_load_be32(in + 4 * i);
    bits = (bits & 0x7F800000u) == 0x7F800000u ? missing : bits;
    std::memcpy(out + i, &bits, sizeof bits);
  }
}

void unpack64(const unsigned char *in, int64_t n, float *out) {
  for (int64_t i = 0; i < n; ++i) {
    const uint64_t bits = grib_load_be64(in + 8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    out[i] = std::fabs(v) <= kFloatMax ? static_cast<float>(v) : kMissingValue;
  }
}

}  // namespace

const char *unpack_ieee(const DataSection &s, Edition2Packing &pack, const GridShape &shape) {
  const int64_t n = pack.data_pnts;
  const int bytes = pack.ieee_bytes;
  if (bytes != 4 && bytes != 8) return "an IEEE precision other than 32 or 64 bits";
  if (n > shape.points) return "more packed values than grid points";
  if (n > s.size / bytes) return "the data section holds fewer values than it declares";
  pack.packed.resize(static_cast<size_t>(n));
  if (bytes == 4)
    unpack32(s.bytes, n, pack.packed.data());
  else
    unpack64(s.bytes, n, pack.packed.data());
  return nullptr;
}
