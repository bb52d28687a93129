// The old code space and its translation into the package's codes.
//
// GRID code bulletins and the older netCDF model layouts number their
// variables by the GRIB edition 0 parameter table (1 pressure, 2 geopotential
// height, 4 temperature, 23 and 24 the wind components, ...), the netCDF
// layouts adding 100 to a number for the same quantity in the other units
// their "units" attribute names (4 celsius, 104 kelvin; 2 geopotential
// dekameters, 102 geopotential metres).  Their level types are the old ones:
// 10 an isobaric surface (in mb), 12 sea level, 1 the surface, 6 the level of
// maximum wind, 7 the tropopause, 9 no particular level.  The package
// describes grids by the NCEP edition 1 variable numbers and level types, so
// these readers translate every grid through this one table; a code the table
// does not hold is never given another variable's name.
#include "naming/naming.h"

namespace {

struct OldVariable {
  int code;
  int var;
  const char *units;  // what values of that code are counted in
};

constexpr OldVariable kOldVariables[] = {
    // The GRIB edition 0 parameters, in their own units.
    {1, 1, "hPa"},
    {2, 7, "dam"},
    {3, 8, "10 m"},
    {4, 11, "degC"},
    {5, 15, "degC"},
    {6, 16, "degC"},
    {8, 13, "degC"},
    {10, 17, "degC"},
    {11, 18, "dC"},
    {12, 51, ".1 g/kg"},
    {13, 52, "%"},
    {14, 53, ".1 g/kg"},
    {15, 131, "dC"},
    {17, 132, "dC"},
    {21, 32, "m/s"},
    {23, 33, "m/s"},
    {24, 34, "m/s"},
    {29, 35, "10^5 m^2/s"},
    {30, 43, "10^-5 /s"},
    {31, 41, "10^-5 /s"},
    {40, 39, "mb/s"},  // vertical velocity in pressure per second: omega
    {44, 136, "m/s/km"},
    {47, 54, "mm"},
    {48, 63, "mm"},
    {50, 61, "mm"},
    {51, 66, "cm"},
    {55, 62, "mm"},
    {61, 80, "0.5 degC"},  // sea temperature
    {62, 80, "degC"},
    {64, 100, "0.5 m"},
    {75, 107, "10 deg"},
    {76, 108, "s"},
    // The same quantities in the other units of the netCDF layouts.
    {101, 1, "Pa"},
    {102, 7, "gpm"},
    {104, 11, "K"},
    {140, 39, "Pa/s"},
    {161, 80, "K"},
    {164, 100, "m"},
    {175, 107, "deg"},
};

struct OldLevelType {
  int ltype;
  int package;
};

constexpr OldLevelType kOldLevelTypes[] = {
    {1, 1},     // surface
    {6, 6},     // level of maximum wind
    {7, 7},     // tropopause
    {9, 9},     // no particular level
    {10, 100},  // isobaric surface, in mb
    {12, 102},  // sea level
};

}  // namespace

bool VAR_old_variable(int code, int *var, const char **units) {
  for (const OldVariable &v : kOldVariables) {
    if (v.code != code) continue;
    *var = v.var;
    *units = v.units;
    return true;
  }
  return false;
}

bool VAR_old_level(int ltype, int level, int *package_ltype, int *package_level) {
  for (const OldLevelType &t : kOldLevelTypes) {
    if (t.ltype != ltype) continue;
    // No isobaric surface lies at or below 0 mb.
    if (t.package == 100 && level <= 0) return false;
    *package_ltype = t.package;
    *package_level = level;
    return true;
  }
  return false;
}
