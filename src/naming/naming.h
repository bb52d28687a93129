// Variable, level and time naming: the package's code spaces for models,
// variables, level types and time ranges, and their short and long texts
// read from the lookup tables "variable.lup" and "mod_name.lup".
#ifndef KVZ_NAMING_NAMING_H
#define KVZ_NAMING_NAMING_H

#include <cstddef>
#include <cstdint>
#include <vector>

// One line of the variable table: the variable number and up to four further
// numbers (-9999 when absent), the abbreviation users type and the description
// used in labels.
struct VarEntry {
  int num[5];
  char abbr[10];
  char desc[50];
};
constexpr int VAR_MAX_ENTRIES = 750;  // lines of the variable table kept at most

// Every text maker writes at most size-1 characters, always terminates the
// buffer, and returns it.  The overloads for arrays pass their bound themselves.
int VAR_read_varfile();
int VAR_search_var_num(const char *abbr);
const char *VAR_model(char *buf, size_t size, int model_key);
const char *VAR_abbr(char *buf, size_t size, int var);
const char *VAR_str(char *buf, size_t size, int var, const char *units);
const char *VAR_time(char *buf, size_t size, int time_code);
const char *VAR_level(char *buf, size_t size, int ltype, int level);
int VAR_make_datalevel(int time_code, int ltype, int level, char *buf, size_t size);
int VAR_make_datatype(int time_code, int ltype, int level, int var, const char *units, char *buf, size_t size);
int VAR_set_model_str(const char *text);

// The variable code space (the README lists it): 0-999 are the variables of
// the variable table; 1000-255255255 edition 2 parameters that the lookup table
// does not know, as discipline x 1000000 + category x 1000 + number, with 999
// standing for category 0 of discipline 0 (a bare number would be a variable of
// the table) and for discipline 19; 19000000-19999999 ensemble members, means
// and spreads of a variable of the table; from 1000000000 on, derived products
// whose description does not fit the code: 1910000000-1929999999 probability
// products in the fixed form, 1930000000-1930100999 percentiles in the fixed
// form (1930000000 + 1000 x percentile + n), 1000000000-1899999999 checksum codes.
// The unknown-parameter code, or -9999 when a part is not an octet.
int VAR_unknown_code(int discipline, int category, int number);
// The parts of an unknown-parameter code; false (parts untouched) for other codes.
bool VAR_unknown_parts(int code, int *discipline, int *category, int *number);
// A derived product's code: its label cannot be made from the code alone.
bool VAR_is_product_code(int code);
// A probability product's code in the fixed form.
bool VAR_is_probability_code(int code);
// The parts of a percentile code in the fixed form; false (parts untouched) for other codes.
bool VAR_percentile_parts(int code, int *percentile, int *var);

// The old code space of GRID code bulletins and the older netCDF model layouts
// (GRIB edition 0 parameter numbers, plus 100 for the same quantity in other
// units; level types 10 isobaric, 12 sea level, ...).  The package variable
// and the units its values are counted in; false (outputs untouched) for a
// code the table does not hold.
bool VAR_old_variable(int code, int *var, const char **units);
// The package level type and value of an old level type; false (outputs
// untouched) for a type the table does not hold or a level it cannot be.
bool VAR_old_level(int ltype, int level, int *package_ltype, int *package_level);

// The variable table in file order, read on first use (and tried again while
// it could not be opened).  The selection decoders search it directly.
const std::vector<VarEntry> &VAR_var_list();

// Forgets the tables read and the model text: the next lookup reads the
// tables again (tests, and a fresh start).
void VAR_reset();

// The label style: negative shows abbreviations instead of descriptions, below
// -1 or above 1 leaves out the level and time part of a full label.  This
// program always uses style 0.
int PLT_get_label_type();

template <size_t N> const char *VAR_model(char (&buf)[N], int key) { return VAR_model(buf, N, key); }
template <size_t N> const char *VAR_abbr(char (&buf)[N], int var) { return VAR_abbr(buf, N, var); }
template <size_t N> const char *VAR_str(char (&buf)[N], int var, const char *units) {
  return VAR_str(buf, N, var, units);
}
template <size_t N> const char *VAR_time(char (&buf)[N], int t) { return VAR_time(buf, N, t); }
template <size_t N> const char *VAR_level(char (&buf)[N], int ltype, int level) {
  return VAR_level(buf, N, ltype, level);
}
template <size_t N> int VAR_make_datalevel(int t, int ltype, int level, char (&buf)[N]) {
  return VAR_make_datalevel(t, ltype, level, buf, N);
}
template <size_t N> int VAR_make_datatype(int t, int ltype, int level, int var, const char *units, char (&buf)[N]) {
  return VAR_make_datatype(t, ltype, level, var, units, buf, N);
}

// ---- time codes ----------------------------------------------------------------
// A time code says what a grid holds in time: range × 1000000 + start × 1000 +
// end, the range a kind of period (0 or 1 a plain forecast, 2 "rng", 3 "avg",
// 4 "acc", 5 "dif", 6 "max", 7 "min", 13 "iavg", 18 "var", 23 "uavg"), start
// and end the forecast hours the period starts and ends at (801-899 days,
// 901-999 months).  Periods the hours cannot hold take the unit form
// S × 100000000 + range × 1000000 + start × 1000 + end, start and end counted
// in unit S: 1 minute, 2 hour, 3 day, 4 month, 5 year, 6 decade, 7 30 years,
// 8 century, 11 3 hours, 12 6 hours, 13 12 hours, 14 second, 15 15 minutes,
// 16 30 minutes, 17 5 minutes.  -9999 is a missing time.

// An offset from the reference time: seconds, or calendar months, which have
// no fixed length (a code never mixes the two).
struct TimeOffset {
  int64_t seconds = 0;
  int64_t months = 0;
  bool in_days = false;  // counted in days by the code: shown as days
};
bool operator==(const TimeOffset &a, const TimeOffset &b);  // the same offset, however counted

struct TimeSpan {
  int range = 0;
  TimeOffset start;
  TimeOffset end;
};

// Takes a code apart; false for a missing time (and a unit form with no unit).
bool VAR_split_time(int code, TimeSpan *span);

// The form a code prefers for periods given in days or months: the day
// (800 + n) or month (900 + n) fields while n is below 100.
enum class TimeForm { hours, days, months };
// The code of a period: the hour form when it holds it (or the preferred day
// or month form), else the unit form in the finest unit that counts both
// offsets exactly up to 999; -9999 when none does (negative offsets, mixed
// seconds and months, or a plain range with a start).
int VAR_time_code(int range, const TimeOffset &start, const TimeOffset &end, TimeForm prefer = TimeForm::hours);
// A whole number of hours as an offset.
TimeOffset VAR_hours(int64_t hours);
// The code of a plain forecast of that many hours: the hours themselves below
// 800 (negative ones and -9999 as they are), else the unit form.
int VAR_hour_code(int hours);
// Whether a grid of time code `code` is one a selection of time code `wanted`
// asks for: a plain step matches every grid whose period ends then, a period
// the same period; -9999 matches every grid.  Codes are compared by what they
// mean, so 48 hours and 2 days are the same step.
bool VAR_time_matches(int wanted, int code);

// ---- selections: time, level and variable texts ------------------------------

// The selection record: the grids a selection asks for.  The members start
// "nothing asked for", so a default-constructed record is ready to fill.
struct GridSpec {
  int32_t data_type = -9999;  // kind of data asked for (2 plain grid, 40 by number, 10-23 grid math)
  char text[20] = "";         // the variable text, or the description of a variable given by number
  char units[16] = "";        // units wanted for the values; empty keeps the grid's own
  int32_t var[5] = {-9999, -9999, -9999, -9999, -9999};  // variable codes wanted; -9999 unused
  int32_t time = -9999;       // time code wanted
  int32_t ltype = -9999;      // level type wanted
  int32_t level = -9999;      // level value wanted
  int32_t fl = 0;             // its last decimal digit selects how data_type is chosen
};

// "12", "2day", "12-6acc", "h24-24avg", "anal-6acc", "time-6", "miss": 0 when
// not understood (time untouched), 1 relative to the default time, 2 otherwise.
int VAR_dec_time(const char *text, int *time);
// "500mb", "p1000-500", "sfc-500mb", "2m_ag", "0.5sig", "trop+500m", keywords:
// 1 when the defaults were taken, otherwise 2.
int VAR_dec_level(const char *text, int *ltype, int *level);
// "tmp", "11", "ens[+2]t", "ensmean[]hgt", "thick-hgt": fills data_type, text
// and var; returns var[0], 1 for a text starting with "#", 0 for an empty text.
int VAR_dec_var(const char *text, GridSpec *wanted);

// The kind of grid math function named before the first "-" of a variable
// text (10 arithmetic, 20 wind, 21 vector, 23 streamlines), or 0.
int GRD_is_math_func(const char *text);

// ---- units conversion ---------------------------------------------------------

// The value in the target units, through the factors written in the texts
// ("100 Pa", "10^3 m", "-") and the table "units.lup".  -9999 stays -9999; an
// empty target keeps the value.
float UNIT_cvt(float value, const char *from, const char *to);
// Splits "name (units)": the name trimmed, the units inside the parentheses;
// both cut at their buffer's bound.  Returns 0.
int UNIT_parse(const char *label, char *name, size_t name_size, char *units, size_t units_size);
// Rewrites the label in place as "name (units)"; returns 0.
int UNIT_change(char *label, size_t size, const char *units);
// Forgets the conversion table read and the last conversion (tests).
void UNIT_reset();
// Whether values in units `from` can be given in units `to`: an empty target
// (nothing asked), the same unit name whatever the factors, or a pair the
// table converts.  Values without units, and units the table does not relate,
// cannot, nor can different units when the table cannot be read.
bool UNIT_applies(const char *from, const char *to);
// Whether the table "units.lup" cannot be found: no conversion between
// different units applies then.
bool UNIT_table_missing();
// Forgets the table and the last conversion, as UNIT_reset (tests).
void UNIT_applies_reset();

template <size_t N, size_t M> int UNIT_parse(const char *label, char (&name)[N], char (&units)[M]) {
  return UNIT_parse(label, name, N, units, M);
}
template <size_t N> int UNIT_change(char (&label)[N], const char *units) { return UNIT_change(label, N, units); }

#endif
