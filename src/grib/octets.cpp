// The section reader's number formats and its storage.
#include "grib/octets.h"

#include "grib/grib.h"

// Reads IEEE and IBM reals, the power-of-two scale factor and all-ones markers from octets
// numbered from 1. Each gives a neutral value (0, 1 or false) when its octets fall outside the
// section. GribSection::reset replaces its storage with zeros and points the reader at it, so
// pointers taken earlier from at() no longer hold.
float GribOctets::ieee32(int64_t k) const {
  if (!has(k, 4)) return 0.0f;
  const uint32_t bits = grib_load_be32(first_ + (k - 1));
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

float GribOctets::ibm32(int64_t k) const { return has(k, 4) ? GRIB_flt_conv(first_ + (k - 1)) : 0.0f; }

float GribOctets::power2(int64_t k) const { return has(k, 2) ? GRIB_scl_conv(first_ + (k - 1)) : 1.0f; }

bool GribOctets::all_ones(int64_t k, int n) const {
  if (!has(k, n)) return false;
  for (int i = 0; i < n; ++i)
    if (first_[k - 1 + i] != 0xFF) return false;
  return true;
}

unsigned char *GribSection::reset(int64_t len) {
  bytes_.assign(static_cast<size_t>(len > 0 ? len : 0), 0);
  first_ = bytes_.data();
  len_ = len > 0 ? len : 0;
  return bytes_.data();
}
