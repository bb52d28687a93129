// The usage text: the syntax line and one help line per declared option.
#include "config/config.h"

#include <cstdio>

#include "config/config_internal.h"

// Prints one help line for an option code, the option padded to ten columns; a code RES_help_text
// cannot describe is printed as its bare number straight to standard output, bypassing the message
// level.
int RES_help_item(int code) {
  const char *option = nullptr;
  const char *description = nullptr;
  if (!RES_help_text(code, &option, &description)) {
    printf("%d\n", code);
    return 1;
  }
  MESS_print(kMessPrint, " %-10s  %s", option, description);
  return 1;
}

int RES_help_print(const char *name, const int *keyed, const int *positional) {
  MESS_print(kMessPrint, "%s syntax (version:%s)\n", name, KVZ_version());
  MESS_print(kMessPrint, "   %s [options...]\n", name);
  MESS_print(kMessPrint, "Keyed options...\n");
  MESS_print(kMessPrint, " %-10s  Resource/defaults file name\n", "-df file");
  MESS_print(kMessPrint, " %-10s  Program name\n", "-na name");
  // Each list ends at a zero code; a null list prints no items.
  for (const int *c = keyed; c && *c; ++c) RES_help_item(*c);
  MESS_print(kMessPrint, "Positional options...\n");
  for (const int *c = positional; c && *c; ++c) RES_help_item(*c);
  return 1;
}
