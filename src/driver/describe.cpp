// The description of one grid in the listing, at each message level.
#include "config/config.h"
#include "domain/domain.h"
#include "driver/driver_internal.h"
#include "naming/naming.h"

namespace {

// The first 120 bytes of the grid's product, ten to a row; only the first four
// are ever shown as characters.  The dump is switched on by out4 b and printed
// at debug c, so it shows only when both are asked for ("-me out4,+debugc").
void header_dump(int handle) {
  unsigned char buf[160] = {};
  GRD_get_header(handle, buf);
  MESS_print(kMessDebugC, "     HEADER DUMP:\n");
  MESS_print(kMessDebugC, "           0   1   2   3   4   5   6   7   8   9\n");
  MESS_print(kMessDebugC, "      00: ");
  for (int k = 0; k < 120; ++k) {
    const unsigned char b = buf[k];
    if (k < 4 && b >= 0x20 && b <= 0x7E) MESS_print(kMessDebugC, " %c  ", b);
    else if (b == '\n') MESS_print(kMessDebugC, "[0A]");
    else MESS_print(kMessDebugC, "[%2.2X]", b);
    if (k % 10 == 9 && k < 110) MESS_print(kMessDebugC, "\n     %3d: ", k + 1);
  }
  MESS_print(kMessDebugC, "\n");
}

}  // namespace

void describe_grid(int handle, int number, GridRecord &g) {
  MESS_print(kMessOut1A, "%3d: ", number);
  GRD_print_info(kMessOut2A, &g, 0);
  if (MESS_check(kMessOut3A)) {
    char model[40], time[40], level[40], abbr[40];
    MESS_print(kMessOut3A, "     Model: %-4s ", VAR_model(model, GRD_model_key(&g)));
    MESS_print(kMessOut3A, "Time: %-12s ", VAR_time(time, g.time));
    MESS_print(kMessOut3A, "Level: %-12s ", VAR_level(level, g.ltype, g.level));
    MESS_print(kMessOut3A, "Variable: %-7s Units: %s\n", VAR_abbr(abbr, g.var), g.units);
  }
  if (MESS_check(kMessOut4A)) {
    MESS_print(kMessOut4A, "     ");
    GRD_print_info(kMessOut4A, &g, 1);
  }
  if (g.domain.proj != -9999 && MESS_check(kMessOut4B)) {
    MESS_print(kMessOut4B, "     Proj: ");
    DOM_print(kMessOut4B, g.domain);
  }
  if (MESS_check(kMessOut4B)) header_dump(handle);
}
