// Converting a grid's values to other units, and the units named in its label.
// A conversion that does not apply to the grid's units (degC asked of heights)
// leaves the grid as it is and is reported once for each variable.
#include <set>
#include <string>
#include <tuple>

#include "config/config.h"
#include "files/files.h"
#include "grid/grid.h"
#include "naming/naming.h"

namespace {

// The variables, with their units and the units asked, already reported.
std::set<std::tuple<int, std::string, std::string>> &reported() {
  static std::set<std::tuple<int, std::string, std::string>> pairs;
  return pairs;
}

void report_not_applying(const GridRecord &grid, const char *units) {
  if (!reported().insert({grid.var, grid.units, units}).second) return;
  char abbr[20] = "";
  char desc[70] = "";
  VAR_abbr(abbr, grid.var);
  std::string name = abbr[0] != '\0' ? abbr : "variable " + std::to_string(grid.var);
  if (abbr[0] != '\0') name += std::string(" (") + VAR_str(desc, grid.var, "") + ")";
  const std::string in = grid.units[0] != '\0' ? std::string("in ") + grid.units : "with no units given";
  const char *why = UNIT_table_missing() ? " (no units table units.lup was found)" : "";
  MESS_print(kMessWarn, "Units %s do not apply to %s %s%s: its grids keep their units and values\n", units, name.c_str(),
             in.c_str(), why);
}

}  // namespace

int GRD_units(GridRecord *grid, const char *units) {
  if (grid->values.empty()) return -1;
  MESS_print(kMessDebug, "GRD_units: %s -> %s\n", grid->units, units);
  if (!UNIT_applies(grid->units, units)) {
    report_not_applying(*grid, units);
    return 0;
  }
  for (float &v : grid->values) v = UNIT_cvt(v, grid->units, units);
  if (units[0]) copy_text(grid->units, units);
  UNIT_change(grid->info, grid->units);
  return 0;
}
