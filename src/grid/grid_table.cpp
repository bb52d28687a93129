// The grid record's own operations, the table of open grid files, and opening
// and closing grid files (streams or netCDF datasets) after detecting their kind.
#include <cstring>
#include <vector>

#include "config/config.h"
#include "files/files.h"
#include "grib/grib.h"
#include "grid/grid_netcdf.h"
#include "grid/grid_state.h"

namespace {

constexpr size_t kProbeSize = 200;
constexpr size_t kStreamBuffer = size_t{1} << 16;  // bytes buffered for a grid file stream

bool is_std_stream(const FILE *fp) { return fp == stdin || fp == stdout; }

bool is_stream_type(int type) {
  return (type >= GRD_TEXT && type <= GRD_KVZGRID4) || type == GRD_GRIB || type == GRD_BULLETIN;
}

int detect_type(const unsigned char *p) {
  if (p[0] == ' ' || (p[0] >= '0' && p[0] <= '9')) return GRD_TEXT;
  if (memcmp(p, "KVZGRID4", 8) == 0) return GRD_KVZGRID4;
  if (memcmp(p, "KVZGRID", 7) == 0) return GRD_KVZGRID;
  if (memcmp(p, "CDF", 3) == 0) return GRD_NETCDF;
  if (memcmp(p, "GRIB", 4) == 0 || p[0] == '*' || p[0] == 0x01) return GRD_GRIB;
  if (memcmp(p, "GRID", 4) == 0) return GRD_BULLETIN;
  for (size_t i = 0; i + 4 <= kProbeSize; ++i)
    if (memcmp(p + i, "GRIB", 4) == 0) return GRD_GRIB;
  return -1;
}

// Bytes looked through for a GRIB product behind a long preamble.
constexpr size_t kPreambleProbe = size_t{1} << 16;

// A GRIB file whose first product comes after a long preamble (a text header
// of several kilobytes): an indicator that looks like a product's, not a
// mere mention of the word, within the first 64 KiB.
bool grib_after_preamble(FILE *fp) {
  std::vector<unsigned char> probe(kPreambleProbe);
  if (fseeko(fp, 0, SEEK_SET) != 0) return false;
  const size_t got = fread(probe.data(), 1, probe.size(), fp);
  for (size_t i = 0; i + 4 <= got; ++i) {
    const void *at = memmem(probe.data() + i, got - i, "GRIB", 4);
    if (!at) return false;
    i = static_cast<size_t>(static_cast<const unsigned char *>(at) - probe.data());
    if (GRIB_indicator_plausible(probe.data() + i, got - i)) return true;
  }
  return false;
}

// Standard input and a command's output cannot be read again from an offset,
// which the readers need (each grid is found again from its product's start,
// and the first product is read once for the file's information), so they are
// copied into an unnamed temporary file first and read from there.  None when
// the copy cannot be made.
FILE *spooled_copy(FILE *in) {
  FILE *copy = tmpfile();
  if (!copy) return nullptr;
  std::vector<char> chunk(kStreamBuffer);
  size_t n;
  bool written = true;
  while (written && (n = fread(chunk.data(), 1, chunk.size(), in)) > 0) written = fwrite(chunk.data(), 1, n, copy) == n;
  if (!written || ferror(in) || fflush(copy) != 0 || fseeko(copy, 0, SEEK_SET) != 0) {
    fclose(copy);
    return nullptr;
  }
  return copy;
}

bool is_command(const char *path) { return path[0] == '|'; }

// Opens a grid file to read; standard input and command output are copied first.
FILE *open_for_reading(const char *path) {
  FILE *fp = FILE_open(path, "r");
  if (!fp || !(fp == stdin || is_command(path))) return fp;
  FILE *copy = spooled_copy(fp);
  if (fp != stdin) FILE_close(fp);
  return copy;
}

// The kind of a file already open for reading, found from its first bytes.
int detect_open_type(FILE *fp) {
  unsigned char probe[kProbeSize] = {};
  const size_t got = fread(probe, 1, sizeof probe, fp);
  (void)got;  // a shorter file leaves the rest of the probe zero
  int type = detect_type(probe);
  if (type == -1 && grib_after_preamble(fp)) type = GRD_GRIB;
  clearerr(fp);
  fseeko(fp, 0, SEEK_SET);
  return type;
}

// Opens or creates a netCDF dataset (classic format); -1 when that fails.
// Failures come back as results, so a damaged file never ends the run inside
// the library.  A dataset being written is closed at process exit if it is
// still open then, so that it is complete whatever ends the run.
int open_dataset(const char *path, int mode) {
  int id = -1;
  if (mode == 0 && !grid_nc_header_sane(path)) return -1;
  // Output goes to the file in large blocks: the library's default (the file
  // system's block size) makes a system call for every few kilobytes of values.
  size_t block = size_t{1} << 20;
  const int status = mode == 0 ? nc_open(path, NC_NOWRITE, &id) : nc__create(path, NC_CLOBBER, 0, &block, &id);
  if (status != NC_NOERR) return -1;
  if (mode == 1) grid_netcdf_close_at_exit();
  return id;
}

}  // namespace

GridState &grid_state() {
  static GridState state;
  return state;
}

GridFile *grid_file(int handle) {
  if (handle < 0 || handle >= GRD_MAX_FILES) return nullptr;
  return grid_state().gfile[handle].get();
}

int GRD_init(GridRecord *grid) {
  grid->type = 0;
  grid->source = 0;
  grid->model = 0;
  grid->ltype = -9999;
  grid->level = -9999;
  grid->time = -9999;
  grid->var = -9999;
  grid->datim[0] = '\0';
  grid->info[0] = '\0';
  grid->values.clear();
  grid->raw.clear();
  return 0;
}

GridFile *GRD_get_gfile(int handle) { return grid_file(handle); }

int GRD_chktype(const char *path) {
  FILE *fp = FILE_open(path, "r");
  if (!fp) return -1;
  const int type = detect_open_type(fp);
  FILE_close(fp);
  return type;
}

int GRD_open(const char *path, int mode, int *type) {
  auto &slots = grid_state().gfile;
  int handle = 0;
  while (handle < GRD_MAX_FILES && slots[handle]) ++handle;
  if (handle == GRD_MAX_FILES || (mode != 0 && mode != 1)) return -1;
  auto file = std::make_unique<GridFile>();
  // Standard input and a command's output are taken once, into the copy they
  // are read from; a command's kind is found from that copy.
  FILE *command_copy = nullptr;
  if (FILE_is_stdio(path)) {
    if (*type != GRD_KVZGRID && *type != GRD_KVZGRID_BIN && *type != GRD_GRIB) *type = GRD_KVZGRID;
    if (mode == 0) {
      // The netCDF library reads a dataset by offsets from a named file: one on
      // standard input would otherwise be taken for a damaged text grid file.
      command_copy = open_for_reading(path);
      if (!command_copy) return -1;
      if (detect_open_type(command_copy) == GRD_NETCDF) {
        MESS_print(kMessWarn, "Standard input holds a netCDF file, which can only be read from a named file\n");
        fclose(command_copy);
        return -1;
      }
    }
  } else if (mode == 0 && is_command(path)) {
    command_copy = open_for_reading(path);
    if (!command_copy) return -1;
    if (*type == GRD_DETECT) *type = detect_open_type(command_copy);
    if (!is_stream_type(*type)) {
      fclose(command_copy);
      return -1;
    }
  } else if (*type == GRD_DETECT) {
    if (mode == 1) return -1;
    *type = GRD_chktype(path);
    if (*type == -1) return -1;
  }
  if (is_stream_type(*type)) {
    file->fp = command_copy ? command_copy : mode == 0 ? open_for_reading(path) : FILE_open(path, "w");
    if (!file->fp) return -1;
    // Grid files are read and written in long runs: a larger buffer than the
    // C library's page-sized one saves most of the system calls.  It must be
    // given: without one the size asked for is ignored.  (It outlives the
    // stream: GRD_close closes the stream before the entry goes.)
    if (!is_std_stream(file->fp)) {
      file->fp_buffer = std::make_unique<char[]>(kStreamBuffer);
      setvbuf(file->fp, file->fp_buffer.get(), _IOFBF, kStreamBuffer);
    }
    file->ncid = 1;
  } else if (*type == GRD_NETCDF) {
    const int id = open_dataset(path, mode);
    if (id == -1) return -1;
    file->ncid = id;
  } else {
    return -1;
  }
  file->type = *type;
  file->path = path;
  slots[handle] = std::move(file);  // its read cursor starts before its first product
  return handle;
}

int GRD_close(int handle) {
  if (handle < 0 || handle >= GRD_MAX_FILES) return -1;
  auto &slot = grid_state().gfile[handle];
  if (!slot) return 0;
  GRIB_set_context(nullptr, 0);  // damage reports must not name a closed file
  if (is_stream_type(slot->type)) {
    if (slot->fp && !is_std_stream(slot->fp)) FILE_close(slot->fp);
  } else if (slot->type == GRD_NETCDF) {
    // A dataset that could not be completed is reported as a failed close.
    if (!grid_netcdf_close(handle)) {
      slot.reset();
      return -1;
    }
  } else {
    return -1;
  }
  // The header file was opened for this grid file alone; it goes with it.
  if (slot->hdr_fp) FILE_close(slot->hdr_fp);
  slot.reset();
  return 0;
}
