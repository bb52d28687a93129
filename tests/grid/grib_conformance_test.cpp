// Every field of the real and generated GRIB files, read through the grid
// layer, against what ecCodes reads from the same files (the references are
// written by tests/oracle/make_samples.py when the test data is made): keys,
// values and the positions of the grid's corners.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "../test_support.h"
#include "config/config.h"
#include "domain/domain.h"
#include "grib/grib.h"
#include "grid/grid.h"

namespace {

struct Reference {
  int index, edition, centre, process;
  std::string grid;
  int nx, ny, missing, quasi;
  int param, ltype, level;  // edition 1 keys; -1 for edition 2
  long long date;           // YYYYMMDDHH
  int hour;                 // forecast hour of a plain forecast, else -1
};

std::string generated_dir() { return kvztest::testdata_dir() + "/generated"; }

std::vector<std::string> reference_files() {
  std::ifstream in(generated_dir() + "/files.txt");
  std::vector<std::string> files;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) files.push_back(line);
  return files;
}

std::vector<Reference> references(const std::string &file) {
  std::ifstream in(generated_dir() + "/" + file.substr(file.rfind('/') + 1) + ".ref");
  std::vector<Reference> refs;
  Reference r;
  while (in >> r.index >> r.edition >> r.centre >> r.process >> r.grid >> r.nx >> r.ny >> r.missing >> r.quasi >>
         r.param >> r.ltype >> r.level >> r.date >> r.hour)
    refs.push_back(r);
  return refs;
}

// The north-western and south-eastern points of a grid, rows north first.
struct Corners {
  double lat_nw, lon_nw, lat_se, lon_se;
};

std::map<int, Corners> reference_corners(const std::string &file) {
  std::ifstream in(generated_dir() + "/" + file.substr(file.rfind('/') + 1) + ".corners");
  std::map<int, Corners> out;
  int index;
  Corners c;
  while (in >> index >> c.lat_nw >> c.lon_nw >> c.lat_se >> c.lon_se) out[index] = c;
  return out;
}

std::vector<float> reference_values(const std::string &file, int index) {
  std::ifstream in(generated_dir() + "/" + file.substr(file.rfind('/') + 1) + "." + std::to_string(index) + ".f32",
                   std::ios::binary);
  std::vector<float> v;
  float f;
  while (in.read(reinterpret_cast<char *>(&f), 4)) v.push_back(f);
  return v;
}

// Compares one field; quasi-regular references hold the two end points of each row.
void compare_values(const std::string &what, const GridRecord &g, const std::vector<float> &ref, bool quasi) {
  const int nx = g.domain.nx, ny = g.domain.ny;
  std::vector<float> got;
  if (quasi) {
    for (int r = 0; r < ny; ++r) {
      got.push_back(g.values[static_cast<size_t>(r) * nx]);
      got.push_back(g.values[static_cast<size_t>(r) * nx + nx - 1]);
    }
  } else {
    got = g.values;
  }
  ASSERT_EQ(got.size(), ref.size()) << what;
  float scale = 0;
  for (float v : ref)
    if (v != -9999.0f) scale = std::max(scale, std::fabs(v));
  int bad = 0;
  for (size_t i = 0; i < ref.size() && bad < 5; ++i) {
    const bool ref_missing = ref[i] == -9999.0f;
    const bool got_missing = got[i] == -9999.0f;
    if (ref_missing != got_missing || (!ref_missing && std::fabs(got[i] - ref[i]) > 4e-6f * scale + 1e-30f)) {
      ADD_FAILURE() << what << " point " << i << ": " << got[i] << " != " << ref[i];
      ++bad;
    }
  }
}

// Great-circle distance in kilometres.
double distance_km(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kRad = M_PI / 180.0;
  const double a = std::sin((lat2 - lat1) * kRad / 2), b = std::sin((lon2 - lon1) * kRad / 2);
  const double h = a * a + std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * b * b;
  return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

// The corners of the grid as the program places it: the domain's centre,
// spacing and size on its projection, rows north first, each west to east.
Corners program_corners(const Domain &dom) {
  Domain saved;
  MAP_get_domain(&saved);
  MAP_domain(&dom);
  float cx = 0, cy = 0;
  MAP_tran_center(cx, cy);
  const float half_w = 0.5f * (dom.nx - 1) * dom.dx, half_h = 0.5f * (dom.ny - 1) * dom.dy;
  float lat_nw = 0, lon_nw = 0, lat_se = 0, lon_se = 0;
  MAP_untran(cx - half_w, cy + half_h, lat_nw, lon_nw);
  MAP_untran(cx + half_w, cy - half_h, lat_se, lon_se);
  MAP_domain(&saved);
  return {lat_nw, lon_nw, lat_se, lon_se};
}

// The corners agree to a thousandth of a degree on latitude/longitude,
// Gaussian and rotated grids;
// on projected grids, whose earth is a sphere of the program's own radius
// while files may give another or an ellipsoid, to a tenth of the grid
// spacing and 0.3% of the grid's extent.  A grid laid out from the wrong
// corner or the wrong way misses them by about its whole extent.
void compare_corners(const std::string &what, const Domain &dom, const Corners &ref) {
  const Corners got = program_corners(dom);
  const double extent = 100.0 * std::hypot((dom.nx - 1) * dom.dx, (dom.ny - 1) * dom.dy);  // map units are 100 km
  const bool in_degrees = dom.proj == DOM_PROJ_LATLON || dom.proj == DOM_PROJ_GAUSS || dom.proj == DOM_PROJ_ROTLL ||
                          dom.proj == DOM_PROJ_ROTGAUSS;
  const double limit = in_degrees ? 0.111 : 10.0 * dom.dx + 0.003 * extent;
  EXPECT_LE(distance_km(got.lat_nw, got.lon_nw, ref.lat_nw, ref.lon_nw), limit)
      << what << ": north-west corner " << got.lat_nw << " " << got.lon_nw << " != " << ref.lat_nw << " " << ref.lon_nw;
  EXPECT_LE(distance_km(got.lat_se, got.lon_se, ref.lat_se, ref.lon_se), limit)
      << what << ": south-east corner " << got.lat_se << " " << got.lon_se << " != " << ref.lat_se << " " << ref.lon_se;
}

// Level types whose value is one number of two octets.
bool single_level(int ltype) {
  for (int t : {5, 100, 103, 105, 107, 111, 113, 117, 119})
    if (t == ltype) return true;
  return false;
}

void check_keys(const std::string &what, const GridRecord &g, const Reference &r) {
  const long long date = ((g.base_date.year * 100LL + g.base_date.month) * 100 + g.base_date.day) * 100 +
                         g.base_date.hour;
  EXPECT_EQ(date, r.date) << what;
  EXPECT_STRNE(g.datim, "") << what;
  EXPECT_STRNE(g.info, "") << what;
  if (r.hour >= 0) {
    EXPECT_EQ(g.time, r.hour) << what;
  }
  if (r.edition != 1) return;
  if (r.centre == 98) return;  // the ECMWF table maps its own numbers and some levels
  EXPECT_EQ(g.ltype, r.ltype) << what;
  if (single_level(r.ltype)) {
    EXPECT_EQ(g.level, r.level) << what;
  }
  EXPECT_EQ(g.var, r.param) << what;
}

// Reads every field of the reference files of one edition and compares it.
void check_files_of_edition(int edition, int least_fields) {
  RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  const auto files = reference_files();
  KVZ_REQUIRE_DATA(!files.empty(), "generated/files.txt");
  int fields = 0, placed = 0;
  for (const std::string &file : files) {
    const auto refs = references(file);
    if (refs.empty() || (refs[0].edition == 2) != (edition == 2)) continue;
    const auto corners = reference_corners(file);
    int type = GRD_GRIB;  // one sample keeps an index in front of its products
    const int h = GRD_open(file.c_str(), 0, &type);
    ASSERT_GE(h, 0) << file;
    GridFileInfo info{};
    ASSERT_EQ(GRD_getinfo(h, &info), 0) << file;
    GridRecord g{};
    GRD_init(&g);
    size_t read = 0;
    for (int n = 0;; ++n) {
      int number = n;
      if (GRD_read(h, &g, 1, &number) != 0) break;
      ASSERT_LT(read, refs.size()) << file << ": more grids than ecCodes sees";
      const Reference &r = refs[read++];
      const std::string what = file + " #" + std::to_string(n);
      EXPECT_EQ(g.source, r.centre) << what;
      EXPECT_EQ(g.model, r.process) << what;
      check_keys(what, g, r);
      if (r.grid == "-") continue;  // a grid the decoder does not place on a map
      ASSERT_EQ(GRD_read(h, &g, 0, &number), 0) << what;
      EXPECT_EQ(g.domain.nx, r.nx) << what;
      EXPECT_EQ(g.domain.ny, r.ny) << what;
      const auto values = reference_values(file, r.index);
      if (!values.empty()) compare_values(what, g, values, r.quasi);
      const auto at = corners.find(r.index);
      if (at != corners.end()) {
        compare_corners(what, g.domain, at->second);
        ++placed;
      }
      ++fields;
    }
    EXPECT_EQ(read, refs.size()) << file << ": grids missed";
    GRD_close(h);
  }
  EXPECT_GT(fields, least_fields);
  EXPECT_GT(placed, least_fields);
}

TEST(GribConformance, Edition1FieldsAgreeWithEcCodes) { check_files_of_edition(1, 100); }

TEST(GribConformance, Edition2FieldsAgreeWithEcCodes) { check_files_of_edition(2, 500); }

}  // namespace
