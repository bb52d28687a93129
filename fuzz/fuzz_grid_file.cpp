// Any file the program is pointed at: its kind detected from its first bytes
// (text grid files, GRIB, netCDF, GRID bulletins), then every grid read; and
// the same bytes from standard input through a pipe, as GRIB and as a text
// grid file.
#include "fuzz_support.h"
#include "grid/grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  kvzfuzz::init();
  kvzfuzz::walk_grid_file(kvzfuzz::scratch_file(".grd", data, size), GRD_DETECT);
  // Standard input, which cannot be read again from an offset: as GRIB and as a text grid file.
  kvzfuzz::walk_standard_input(data, size, GRD_GRIB);
  kvzfuzz::walk_standard_input(data, size, GRD_KVZGRID);
  return 0;
}
