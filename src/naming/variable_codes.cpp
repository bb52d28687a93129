// The variable code space beyond the variable table: codes of edition 2
// parameters that the lookup table does not know, ensemble codes, and the
// ten-digit codes of probability and other derived products.  The label makers
// use these rules so that a code never borrows the name of a variable that
// happens to share its last three digits.
#include "naming/naming.h"

namespace {

constexpr int kTableEnd = 1000;
constexpr int kMillion = 1000000;
constexpr int kEnsembleDiscipline = 19;  // 19000000-19999999 are ensemble codes
constexpr int kStandIn = 999;            // written for category 0 of discipline 0, and for discipline 19
constexpr int kOctetMax = 255;
constexpr int kProductCodes = 1000000000;
constexpr int kProbabilityCodes = 1910000000;
constexpr int kProbabilityEnd = 1930000000;
constexpr int kPercentileCodes = 1930000000;  // 1930000000 + 1000 x percentile + n
constexpr int kPercentileMax = 100;

bool octet(int v) { return v >= 0 && v <= kOctetMax; }

}  // namespace

int VAR_unknown_code(int discipline, int category, int number) {
  if (!octet(discipline) || !octet(category) || !octet(number)) return -9999;
  if (discipline == 0 && category == 0) category = kStandIn;
  if (discipline == kEnsembleDiscipline) discipline = kStandIn;
  return discipline * kMillion + category * 1000 + number;
}

bool VAR_unknown_parts(int code, int *discipline, int *category, int *number) {
  if (code < kTableEnd || code >= kProductCodes) return false;
  int d = code / kMillion;
  int c = code / 1000 % 1000;
  const int n = code % 1000;
  if (d == kEnsembleDiscipline) return false;
  if (d == kStandIn) d = kEnsembleDiscipline;
  if (d == 0 && c == kStandIn) c = 0;
  if (!octet(d) || !octet(c) || !octet(n)) return false;
  if (discipline != nullptr) *discipline = d;
  if (category != nullptr) *category = c;
  if (number != nullptr) *number = n;
  return true;
}

bool VAR_is_product_code(int code) { return code >= kProductCodes; }

bool VAR_is_probability_code(int code) { return code >= kProbabilityCodes && code < kProbabilityEnd; }

bool VAR_percentile_parts(int code, int *percentile, int *var) {
  if (code < kPercentileCodes || code > kPercentileCodes + kPercentileMax * 1000 + 999) return false;
  if (percentile != nullptr) *percentile = (code - kPercentileCodes) / 1000;
  if (var != nullptr) *var = code % 1000;
  return true;
}
