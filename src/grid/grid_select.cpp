// Grid selection: the selection text attached to a file name ("#5",
// "+12:500mb:hh", "-1250hh:degC") turned into a selection record, and the
// test of a grid against it.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "config/config.h"
#include "files/files.h"
#include "grid/grid.h"
#include "naming/naming.h"

namespace {

// Short variable keys of the selection texts.
int variable_key(const char *field) {
  // Only lowercase "pr" gives 1; the other keys below are matched in either case, so "HH" and "hh"
  // both give 7.
  if (strcmp(field, "pr") == 0) return 1;  // exact: "PR" is a variable text
  static const struct { const char *key; int var; } keys[] = {
      {"hh", 7},  {"st", 11}, {"rh", 52}, {"li", 131}, {"uw", 33},  {"vw", 34},  {"vv", 39},
      {"qp", 61}, {"sc", 66}, {"wh", 100}, {"wp", 108}, {"wd", 107}, {"ss", 80},
  };
  for (const auto &k : keys)
    if (strcasecmp(field, k.key) == 0) return k.var;
  // 0 means "no short key", and decode_fields then passes the text to VAR_dec_var.
  return 0;
}

void decode_fields(const char *time, const char *level, const char *var, GridSpec *wanted) {
  VAR_dec_time(time, &wanted->time);
  VAR_dec_level(level, &wanted->ltype, &wanted->level);
  // A short key sets only var[0]; the other entries keep the -9999 that GRD_parse_params gave
  // them.
  if (const int key = variable_key(var)) wanted->var[0] = key;
  else VAR_dec_var(var, wanted);
}

// "-TTLLVV:units": two characters each of time, level and variable.
void fixed_fields(const char *text, GridSpec *wanted) {
  char t[3] = "", l[3] = "", v[3] = "", units[161] = "";
  // The %2s widths fit the three-byte buffers. Example "1250hh:degC" gives t "12", l "50", v "hh",
  // units "degC"; a field the text lacks stays empty.
  sscanf(text, "%2s%2s%2s:%160s", t, l, v, units);
  copy_text(wanted->units, units);
  decode_fields(t, l, v, wanted);
}

// "+time:level:variable:units:grid type".
void colon_fields(const char *text, GridSpec *wanted, int *grid_type) {
  std::string field[5];
  int n = 0;
  // n counts the fields found, up to five. Example "12:500mb:hh" gives fields "12", "500mb" and
  // "hh" with n 3; fields not reached stay empty strings.
  for (const char *p = text; n < 5; ++n) {
    const char *colon = strchr(p, ':');
    field[n] = colon ? std::string(p, colon) : std::string(p);
    if (!colon) {
      ++n;
      break;
    }
    p = colon + 1;
  }
  decode_fields(field[0].c_str(), field[1].c_str(), field[2].c_str(), wanted);
  copy_text(wanted->units, field[3].c_str());
  // The grid type is read only when a fifth field is present.
  if (n == 5) sscanf(field[4].c_str(), "%d", grid_type);
}

}  // namespace

// Returns -9999 when nothing selects a grid number, the number after '#', or -1 for the '-' and
// '+' field forms. grid_type is set through RES_getval before a '+' text may override it.
int GRD_parse_params(const char *text, GridSpec *wanted, int *grid_type) {
  int result = -9999;
  wanted->units[0] = '\0';
  for (int &v : wanted->var) v = -9999;
  wanted->time = wanted->ltype = wanted->level = -9999;
  RES_getval("grid_type", grid_type, 2);
  if (!text || !*text || strcmp(text, "-") == 0) return result;
  switch (text[0]) {
    case '#': {
      char units[161] = "";
      // "#5:degC" gives 5 and units degC; with no number, result stays -9999.
      sscanf(text + 1, "%d:%160s", &result, units);
      copy_text(wanted->units, units);
      break;
    }
    case ':':
      copy_text(wanted->units, text + 1);
      break;
    case '-':
      result = -1;
      fixed_fields(text + 1, wanted);
      break;
    case '+':
      result = -1;
      colon_fields(text + 1, wanted, grid_type);
      break;
    default:
      break;
  }
  MESS_print(kMessDebugC, "GRD_parse: %d %d %d %d\n", wanted->time, wanted->ltype, wanted->level, wanted->var[0]);
  return result;
}

int GRD_test(const GridRecord *g, const GridSpec *wanted, int grid_type) {
  bool var = false;
  // A grid passes on variable only if some entry other than -9999 equals its variable, so with
  // every entry -9999 no grid passes.
  for (int v : wanted->var) var = var || (v != -9999 && v == g->var);
  const bool time = VAR_time_matches(wanted->time, g->time);
  // -9999 in level type, level or grid_type accepts any value; time is matched by
  // VAR_time_matches.
  const bool ok = var && (wanted->ltype == -9999 || wanted->ltype == g->ltype) &&
                  (wanted->level == -9999 || wanted->level == g->level) && time &&
                  (grid_type == -9999 || grid_type == g->type);
  MESS_print(kMessDebugD, "Searching: T-%d:%d LT-%d:%d L-%d:%d V-%d,%d,%d,%d,%d:%d G-%d:%d = %d\n", wanted->time,
             g->time, wanted->ltype, g->ltype, wanted->level, g->level, wanted->var[0], wanted->var[1], wanted->var[2],
             wanted->var[3], wanted->var[4], g->var, grid_type, g->type, ok ? 1 : 0);
  return ok ? 1 : 0;
}
