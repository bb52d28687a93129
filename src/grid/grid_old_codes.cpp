// Grids read with the old code space (GRID code bulletins, the older netCDF
// model layouts) take the package's variable, units and level codes here, so
// that their labels, units and selections work as those of GRIB grids.  A code
// the old table does not hold leaves the grid at an unknown variable or level,
// labelled so; each such code is reported once per run.
#include <set>
#include <string>
#include <utility>

#include "config/config.h"
#include "files/files.h"
#include "grid/grid_state.h"
#include "naming/naming.h"

namespace {

constexpr int kMissing = -9999;

// The old codes already reported: (0, variable code) and (1, level type).
std::set<std::pair<int, int>> &reported() {
  static std::set<std::pair<int, int>> codes;
  return codes;
}

bool first_report(int kind, int code) { return reported().insert({kind, code}).second; }

}  // namespace

OldCodes grid_take_old_codes(const char *path, GridRecord *g, const char *units) {
  OldCodes old;
  old.var = g->var;
  old.ltype = g->ltype;
  old.level = g->level;
  // A field the reader found missing (all codes 0) and a variable the
  // reader names itself (code 0) keep their codes.
  if (g->var == kMissing) {
    old.var_known = false;  // the file names no variable
    g->units[0] = '\0';
  } else if (g->var != 0) {
    const char *code_units = "";
    old.var_known = VAR_old_variable(g->var, &g->var, &code_units);
    if (old.var_known) {
      copy_text(g->units, units != nullptr ? units : code_units);
    } else {
      g->var = kMissing;
      g->units[0] = '\0';
      if (first_report(0, old.var))
        MESS_print(kMessWarn, "%s: variable code %d of the old tables has no package variable; its grids are labelled "
                          "as an unknown variable\n", path, old.var);
    }
  }
  if (g->ltype != 0 && g->ltype != kMissing) {
    old.level_known = VAR_old_level(g->ltype, g->level, &g->ltype, &g->level);
    if (!old.level_known) {
      g->ltype = g->level = kMissing;
      if (first_report(1, old.ltype))
        MESS_print(kMessWarn, "%s: level type %d of the old tables with level %d has no package level; such grids are "
                          "labelled at an unknown level\n", path, old.ltype, old.level);
    }
  }
  return old;
}

void grid_old_codes_label(GridRecord *g, const OldCodes &old) {
  if (old.var_known && old.level_known) {
    VAR_make_datatype(g->time, g->ltype, g->level, g->var, g->units, g->info);
    return;
  }
  char part[70] = "";
  VAR_make_datalevel(g->time, g->ltype, g->level, part);
  std::string label = part;
  while (!label.empty() && label.back() == ' ') label.pop_back();
  if (!label.empty()) label += ' ';
  if (!old.level_known) {
    label += "Unknown level (old type " + std::to_string(old.ltype);
    if (old.level != kMissing) label += ", " + std::to_string(old.level);
    label += ") ";
  }
  if (old.var_known) {
    char name[70] = "";
    label += VAR_str(name, g->var, g->units);
  } else {
    label += "Unknown variable";
    if (old.var != kMissing) label += " (old code " + std::to_string(old.var) + ")";
  }
  copy_text(g->info, label.c_str());
}
