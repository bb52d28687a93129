// The domain texts' module state, the path of a lookup table along
// "file_path", and the region files kept once read.
#include "domain/dom_text_state.h"

#include <strings.h>

#include "config/config.h"
#include "files/files.h"

namespace kvz_domspec {

// A function-local static, built on the first call and shared by every caller in the subsystem.
DomSpecState &state() {
  static DomSpecState module_state;
  return module_state;
}

std::string table_path(const char *name) {
  const char *dir = RES_get("file_path");
  // "none" for file_path means no directory is added; a null name becomes an empty one.
  if (dir != nullptr && strcasecmp(dir, "none") == 0) dir = nullptr;
  std::string path;
  FILE_add_path(dir, name != nullptr ? name : "", path);
  return path;
}

namespace {

bool read_lines(const std::string &path, RegionLines &lines) {
  FILE *fp = FILE_open(path.c_str(), "r");
  if (fp == nullptr) return false;
  char buffer[kRegionLineWidth + 1];
  while (fgetnline(fp, buffer, kRegionLineWidth) >= 0) {
    trim_cr_string(buffer);
    lines.emplace_back(buffer);
  }
  FILE_close(fp);
  return true;
}

}  // namespace

// Files are kept by full path, so each path is read once; a failed read is not kept and is tried
// again on the next call.
const RegionLines *region_lines(const char *file) {
  const std::string path = table_path(file);
  auto &files = state().region_files;
  const auto known = files.find(path);
  if (known != files.end()) return &known->second;

  RegionLines lines;
  // Standard streams and '|' commands are refused before any open, and a failure shows only at
  // debug level.
  if (FILE_is_stdio(path.c_str()) || path[0] == '|' || !read_lines(path, lines)) {
    MESS_print(kMessDebugD, "Unable to open region file: %s\n", path.c_str());
    return nullptr;
  }
  return &files.emplace(path, std::move(lines)).first->second;
}

}  // namespace kvz_domspec
