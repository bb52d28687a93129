// The big-endian octet readers of the GRIB decoders: unsigned and
// sign-and-magnitude numbers of n octets, whole 32- and 64-bit words, and the
// section reader through which every section decoder reads its octets, which
// numbers them from 1 as the template tables do and checks every read
// against the section's length.  Only files of the grib subsystem include it.
#ifndef KVZ_GRIB_OCTETS_H
#define KVZ_GRIB_OCTETS_H

#include <cstdint>
#include <cstring>
#include <vector>

// Unsigned big-endian number of the n octets at p (n at most 8).
inline uint64_t grib_uint(const unsigned char *p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Sign-and-magnitude number of the n octets at p (top bit = sign, n 1 to 4).
inline int32_t grib_sm(const unsigned char *p, int n) {
  const uint32_t raw = static_cast<uint32_t>(grib_uint(p, n));
  const uint32_t sign = 1u << (8 * n - 1);
  const int32_t magnitude = static_cast<int32_t>(raw & (sign - 1));
  return (raw & sign) ? -magnitude : magnitude;
}

// Big-endian 32-bit and 64-bit words at p (any alignment).
inline uint32_t grib_load_be32(const unsigned char *p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap32(v);
}
inline uint64_t grib_load_be64(const unsigned char *p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap64(v);
}

// The octets of one section, or of one fixed part of it, numbered from 1.
// A number that is not wholly inside the section reads as 0, so a decoder
// checks has() where a missing number must not pass for a 0.
class GribOctets {
 public:
  GribOctets() = default;
  // `len` octets of which the first is at `first`.
  GribOctets(const unsigned char *first, int64_t len) : first_(first), len_(first && len > 0 ? len : 0) {}

  int64_t len() const { return len_; }
  // Whether octets k to k + n - 1 are all inside the section.
  bool has(int64_t k, int64_t n) const { return k >= 1 && n >= 0 && k - 1 <= len_ - n; }
  // Octet k onwards, when the n octets from k are inside; nullptr otherwise.
  const unsigned char *at(int64_t k, int64_t n) const { return has(k, n) ? first_ + (k - 1) : nullptr; }
  int u8(int64_t k) const { return has(k, 1) ? first_[k - 1] : 0; }
  // Unsigned number of n octets (1 to 8) from octet k.
  uint64_t u(int64_t k, int n) const { return n >= 1 && n <= 8 && has(k, n) ? grib_uint(first_ + (k - 1), n) : 0; }
  // Sign-and-magnitude number of n octets (1 to 4) from octet k.
  int32_t sm(int64_t k, int n) const { return n >= 1 && n <= 4 && has(k, n) ? grib_sm(first_ + (k - 1), n) : 0; }
  // IEEE 754 single precision from octet k; 0 when an octet is missing.
  float ieee32(int64_t k) const;
  // IBM System/360 single precision from octet k; 0 when an octet is missing.
  float ibm32(int64_t k) const;
  // The binary scale factor 2^E, E a 16-bit sign-and-magnitude number from
  // octet k; 1 when an octet is missing.
  float power2(int64_t k) const;
  // Whether the n octets from k are all 0xFF (a value sent as missing).
  bool all_ones(int64_t k, int n) const;

 protected:
  const unsigned char *first_ = nullptr;
  int64_t len_ = 0;
};

// A section read into memory: it owns its octets.  Not copied, so the
// reader never points at another section's storage.
class GribSection : public GribOctets {
 public:
  GribSection() = default;
  GribSection(const GribSection &) = delete;
  GribSection &operator=(const GribSection &) = delete;

  // Room for a section of len octets, all 0, to be filled from octet 1 on
  // (the returned pointer).
  unsigned char *reset(int64_t len);
  void clear() { reset(0); }

 private:
  std::vector<unsigned char> bytes_;
};

#endif
