// Codes and threshold texts of derived GRIB products: the checksum codes of
// products whose parts do not fit a fixed code form, the threshold texts of
// probability labels and the packed thresholds of the fixed probability form.
#include "grib/product_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/files.h"

namespace {

constexpr int kChecksumBase = 1000000000;
constexpr uint64_t kChecksumSpan = 900000000;
// Half a unit in the last place, relative, of the coarsest number that carries
// a limit (an IBM float of edition 1, whose hexadecimal mantissa may hold only
// 21 significant bits): a text within this of the value names the same limit.
constexpr double kFloatTolerance = 5e-7;

bool same_float(const char *text, double value) {
  const double back = std::strtod(text, nullptr);
  return std::fabs(back - value) <= std::fabs(value) * kFloatTolerance;
}

// The value float2int's code stands for: two significant digits times a power
// of ten, codes 0 to 499 for magnitudes from 1 up, 500 to 999 below 1.
double unpacked(int code) {
  const int exponent = code / 100;
  const int mantissa = code % 100;
  return mantissa * std::pow(10.0, exponent <= 4 ? exponent - 1 : exponent - 11);
}

}  // namespace

int grib_checksum_code(const std::string &description) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : description) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return kChecksumBase + static_cast<int>(h % kChecksumSpan);
}

std::string grib_threshold_text(double value) {
  if (std::isnan(value)) return "missing";
  if (value == 0.0) value = 0.0;  // a negative zero reads as zero
  char buf[64];
  if (std::fabs(value) < 1e9) {
    format_text(buf, sizeof buf, "%.2f", value);
    if (same_float(buf, value)) return buf;
  }
  for (int digits = 1; digits < 9; ++digits) {
    format_text(buf, sizeof buf, "%.*g", digits, value);
    if (same_float(buf, value)) return buf;
  }
  format_text(buf, sizeof buf, "%.9g", value);
  return buf;
}

std::string grib_decimal_text(double value) {
  if (value == 0.0) return "0";  // also a negative zero
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
  char buf[64];
  int digits = 1;
  for (; digits < 17; ++digits) {
    format_text(buf, sizeof buf, "%.*e", digits - 1, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  // Plain decimals for the magnitudes a label meets (10 not 1e+01), exponents beyond.
  const char *e = std::strchr(buf, 'e');
  const int exponent = e != nullptr ? std::atoi(e + 1) : 0;
  if (exponent >= -5 && exponent < 15)
    format_text(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exponent), value);
  else
    format_text(buf, sizeof buf, "%.*g", digits, value);
  return buf;
}

int grib_packed_threshold(double value) {
  if (value == 0.0) return 0;
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-5 && magnitude < 1e5)) return -1;
  const int code = float2int(static_cast<float>(magnitude));
  if (std::fabs(unpacked(code) - magnitude) > magnitude * 1e-6) return -1;
  return value > 0.0 ? code : 5000 + code;
}
