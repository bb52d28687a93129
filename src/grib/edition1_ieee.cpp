// Edition 1 data sections of IEEE floats, as ECMWF writes them (ecCodes'
// packing "grid_ieee"): the data flag has both the integer-values and the
// additional-flags bits set (0x30, a combination no packed product uses),
// octet 11 (bits per value) is 0, octet 12 gives the precision (1: 32 bits,
// 2: 64 bits) and the values follow from octet 13, big-endian, one for every
// point the bit map keeps.  They are taken as they are: neither the binary nor
// the decimal scale factor applies.
#include "grib/edition1_ieee.h"

#include <sys/types.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "config/config.h"
#include "grib/decoder_state.h"
#include "grib/grib_internal.h"

namespace {

constexpr int kIeeeFlags = 0x30;
constexpr int64_t kFirstValue = 1;  // offset of octet 13 in the bytes loaded after the 11-octet header
constexpr float kMissing = -9999.0f;

float as_float(uint64_t bits, int bytes) {
  if (bytes == 4) {
    const auto word = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
  }
  double v;
  std::memcpy(&v, &bits, sizeof v);
  if (!(std::fabs(v) <= 3.4028234663852886e38)) return std::nanf("");  // beyond single precision
  return static_cast<float>(v);
}

}  // namespace

bool grib_ed1_ieee(int flag) { return (flag & 0xF0) == kIeeeFlags; }

bool grib_ed1_ieee_start(FILE *fp, int64_t len) {
  GribDecoder &d = grib_decoder();
  d.ieee_bytes = 0;
  d.ieee_count = 0;
  unsigned char precision = 0;
  if (len < 12 || fread(&precision, 1, 1, fp) != 1) {
    grib_damaged("the IEEE data section has no precision octet");
    return false;
  }
  fseeko(fp, -1, SEEK_CUR);
  if (precision != 1 && precision != 2) {
    if (grib_note_once(fp, kNoteIeeePrecision)) {
      char reason[80];
      snprintf(reason, sizeof reason, "GRIB IEEE data of precision %d are not supported; no values", precision);
      grib_field_warning(reason);
    }
    return false;
  }
  d.ieee_bytes = precision == 1 ? 4 : 8;
  MESS_print(kMessDebugD, "IEEE values of %d bytes\n", d.ieee_bytes);
  return true;
}

float grib_ed1_ieee_value() {
  GribDecoder &d = grib_decoder();
  const int64_t at = kFirstValue + d.ieee_count * d.ieee_bytes;
  if (at + d.ieee_bytes > static_cast<int64_t>(d.bits.size())) {
    d.bits_short = true;
    return kMissing;
  }
  ++d.ieee_count;
  const GribOctets values(d.bits.data(), static_cast<int64_t>(d.bits.size()));
  const float v = as_float(values.u(at + 1, d.ieee_bytes), d.ieee_bytes);
  return std::isfinite(v) ? v : kMissing;
}
