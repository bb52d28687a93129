// Helpers of the program-level tests on GRIB feeds: cutting real files into
// their products, wrapping them in LDM frames, running the program in a
// temporary directory and reading what it listed and wrote.
#ifndef KVZ_TESTS_DRIVER_FEED_FIXTURE_H
#define KVZ_TESTS_DRIVER_FEED_FIXTURE_H

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../test_support.h"

namespace feedtest {

inline uint64_t octets(const std::string &b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The first `most` products of a file of bare, contiguous edition 1 or 2 products.
inline std::vector<std::string> products_of(const std::string &bytes, size_t most) {
  std::vector<std::string> out;
  for (size_t at = 0; at + 16 <= bytes.size() && out.size() < most;) {
    const size_t len = bytes[at + 7] == 2 ? octets(bytes, at + 8, 8) : octets(bytes, at + 4, 3);
    if (len < 8 || at + len > bytes.size()) break;
    out.push_back(bytes.substr(at, len));
    at += len;
  }
  return out;
}

// An LDM frame: SOH, line ends, sequence number, the heading, the product, line ends and ETX.
inline std::string ldm(const std::string &product, int sequence, const std::string &heading) {
  return "\001\r\r\n" + std::to_string(sequence) + " \r\r\n" + heading + "\r\r\n" + product + "\r\r\n\003";
}

// A package header line before the product and its trailer after it (one
// byte after an edition 1 product, four after an edition 2 one).
inline std::string kvz(const std::string &product, const std::string &heading) {
  return "** " + heading + " **\n" + product + (product[7] == 2 ? "\r\r\n\003" : "\n");
}

// A small BUFR edition 4 message (its framing only).
inline std::string bufr() {
  std::string m = "BUFR";
  m += std::string("\0\0\x2c\x04", 4);
  m += std::string(32, '\x11');
  return m + "7777";
}

inline std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The grid lines of a listing ("%3d: ...").
inline std::vector<std::string> grid_lines(const std::string &out) {
  std::vector<std::string> grids;
  for (const std::string &line : lines(out)) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos && colon <= 3 && colon > 0 && line.find_first_not_of(" 0123456789") == colon)
      grids.push_back(line);
  }
  return grids;
}

// Runs the program in a directory of its own, with the shipped tables.
class Runner {
 public:
  kvztest::RunResult run(std::vector<std::string> extra) const {
    extra.insert(extra.begin(), {"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "-gp", dir.path()});
    return kvztest::run_program(extra, {"kvzdefault=" + dir.path()}, dir.path());
  }
  // The grid file a conversion created, read whole ("" when none).
  std::string created(const kvztest::RunResult &r) const {
    const char *what = "Creating grid file: ";
    const size_t at = r.out.find(what);
    if (at == std::string::npos) return "";
    const size_t start = at + strlen(what);
    return kvztest::read_file(r.out.substr(start, r.out.find('\n', start) - start));
  }
  // The raw GRIB copy of a file (or selection), made afresh.
  std::string raw_copy(const std::string &what) const {
    return created(run({"-pf", "over", "-me", "out1", "-of", "grib", what}));
  }
  std::string write(const std::string &name, const std::string &bytes) const { return dir.write(name, bytes); }
  std::string read(const std::string &name) const { return kvztest::read_file(dir.file(name)); }
  void remove(const std::string &name) const { std::remove(dir.file(name).c_str()); }

 private:
  kvztest::TempDir dir;
};

}  // namespace feedtest

#endif
