// Module state shared by the grid file operations: the table of open files and
// what the readers share across files (each file's position is its read cursor).  Only files of the grid subsystem include it.
#ifndef KVZ_GRID_STATE_H
#define KVZ_GRID_STATE_H

#include <array>
#include <cstdint>
#include <memory>

#include "grid/grid.h"

struct GridState {
  std::array<std::unique_ptr<GridFile>, GRD_MAX_FILES> gfile;
  // The file whose edition 2 message the GRIB decoder (one for the process)
  // holds the shared sections of, as its read cursor's field_after records;
  // -1 when a search or another product has replaced them.
  int decoder_file = -1;
  int use_hdrfile = 1;   // 1: a GRIB file may be read through its header file
  char format[16] = "";  // value format of text grid files; empty: "%14.8e"

  // Reading state carried from one GRD_read to the next.
  int wind_dec = 0;  // pairing state of the GRID bulletin wind decoder
  int bpval = 0;     // digits per value of the GRID bulletin being read
  char hdr_text[129] = "";  // the header file line of the grid read last, after its offset
};

GridState &grid_state();

// The open file behind a handle, or nullptr for a handle out of range or an empty slot.
GridFile *grid_file(int handle);

// The readers of each file kind, called by GRD_read and GRD_getinfo.
int grid_read_text(int handle, GridRecord *grid, int mode, int *grid_number);
int grid_info_text(int handle, GridFileInfo *info);
int grid_read_grib(int handle, GridRecord *grid, int mode, int *grid_number);
int grid_info_grib(int handle, GridFileInfo *info);

// GRIB reading, shared by the reader and its header-file helpers.
// The next GRIB product from the current position, passing over the other
// products of a feed; negative at the end.
int grid_next_grib_product(int handle, GridFile *f);
// Reads the sections of one edition 2 field, decoding only what later fields
// reuse, up to the section header after its data: 1, 0 when the sections end
// before any data, -1 when the product is damaged.
int grid_pass_field_sections(int handle, GridRecord *scratch);
// The continuation rule after a field's data: another field follows at the
// section header just read, or the message ends.
void grid_continuation(FILE *fp, ReadCursor &c);

// Reads the header file line of grid `grid`: its offset into the cursor's
// grid_pos, the rest into hdr_text; false when there is none.
bool grid_hdr_line(GridFile *f, GridState &s, int grid);
// Where the search for the product holding grid n of a header file begins,
// given the offsets of its lines up to n: the line's own offset, or, when the
// line points into an edition 2 message (a later field's repeated sections),
// the offset of the message's first field.
int64_t grid_hdr_msg_pos(int handle, GridFile *f, const std::vector<int64_t> &seen, int n);
// Decodes the message searched for from msg up to its field starting at `at`
// and leaves the stream there with the cursor in the message; false when no
// field starts there.
bool grid_reach_field(int handle, GridFile *f, int64_t msg, int64_t at);

// Decodes the key numbers after the "/" of a header (index) file line into the
// record; returns false when the line holds none.
bool grid_header_keys(const char *line, GridRecord *grid);

// The old code space of GRID code bulletins and the older netCDF layouts.
// What a grid carried before it took the package's codes, and whether the old
// table knew its variable and its level type.
struct OldCodes {
  int var = 0;
  int ltype = 0;
  int level = 0;
  bool var_known = true;
  bool level_known = true;
};
// Gives a grid read with old codes the package's variable, units and level.
// `units`: the units the file itself states for the values, or nullptr for
// those the old code stands for.  A code the table does not hold leaves the
// variable or the level type and value at -9999 and is reported once per run,
// naming the file `path`.
OldCodes grid_take_old_codes(const char *path, GridRecord *g, const char *units);
// The description label of such a grid; unknown codes are named as such.
void grid_old_codes_label(GridRecord *g, const OldCodes &old);

#endif
