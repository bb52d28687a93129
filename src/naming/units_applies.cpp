// Whether a units conversion applies to values in given units: the texts name
// the same unit (perhaps with different factors), or the table "units.lup"
// converts the one unit into the other.  UNIT_cvt converts any pair the table
// does not list by the factors alone, which for unrelated units (degC asked of
// heights in gpm) would keep the values while their units were renamed.
#include <strings.h>

#include <cctype>
#include <string>
#include <vector>

#include "files/files.h"
#include "naming/naming.h"
#include "naming/number_scan.h"
#include "naming/units_internal.h"

namespace {

constexpr size_t kUnitsSize = 15;  // units texts hold 14 characters

// The unit name of a units text as UNIT_cvt reads it: cut to 14 characters,
// underscores as blanks, without a leading factor ("100 Pa", "10^3 m", "-"),
// and blanks written as underscores for the table.
std::string unit_name(const char *text) {
  char cut[kUnitsSize];
  copy_text(cut, text != nullptr ? text : "");
  const char *name = cut;
  double number = 0.0;
  const char *end = cut;
  if (naming_scan_number(cut, &number, &end)) {
    if (*end == '^') naming_scan_number(end + 1, &number, &end);
    name = end;
    while (*name != '\0' && std::isspace(static_cast<unsigned char>(*name)) != 0) ++name;
  } else if (cut[0] == '-') {
    name = cut + 1;
  }
  std::string result = name;
  for (char &c : result)
    if (c == ' ' || c == '_') c = '_';
  return result;
}

struct AppliesState {
  bool table_read = false;
  bool table_missing = false;
  std::vector<UnitConversion> table;
};

AppliesState &applies_state() {
  static AppliesState s;
  return s;
}

}  // namespace

bool UNIT_applies(const char *from, const char *to) {
  if (to == nullptr || to[0] == '\0') return true;
  const std::string source = unit_name(from), target = unit_name(to);
  if (strcasecmp(source.c_str(), target.c_str()) == 0) return true;
  if (source.empty() || target.empty()) return false;  // units unknown, or a bare factor
  if (UNIT_table_missing()) return false;  // without the table no such conversion is known
  const AppliesState &s = applies_state();
  for (const UnitConversion &entry : s.table)
    if (strcasecmp(entry.from.c_str(), source.c_str()) == 0 && strcasecmp(entry.to.c_str(), target.c_str()) == 0)
      return true;
  return false;
}

bool UNIT_table_missing() {
  AppliesState &s = applies_state();
  if (!s.table_read) {
    std::string path;
    s.table_missing = !units_read_table(s.table, path);
    s.table_read = true;
  }
  return s.table_missing;
}

void UNIT_applies_reset() { applies_state() = AppliesState{}; }
