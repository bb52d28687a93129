// Edition 1 decoding of real products checked against ecCodes: the key
// numbers, the grid size, every value (rows ordered north first) and the
// domain centre, with ecCodes' grib_get and grib_get_data run during the test.
// Skipped when the sample files or the tools are not installed.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "grib/decoder_state.h"
#include "grib/grib.h"
#include "grid/grid.h"
#include "../test_support.h"
#include "grib_test_file.h"

namespace {

using gribtest::GribFile;

// Runs a shell command through popen and returns all it wrote to standard output; the exit status
// is not looked at, and a pipe that cannot be opened gives an empty string.
std::string run(const std::string &command) {
  std::string out;
  FILE *p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// One field per product, as three parallel vectors with one entry per grid point.
struct EccField {
  std::vector<double> lat, lon, value;  // in the file's scanning order
};

// Each header line of grib_get_data that starts with "Latitude" opens a new field, and each later
// line of three numbers adds a point to it. Missing points print as -9999 and values with nine
// significant digits, so they meet the tolerance used below. Errors are thrown away, so a tool
// that fails yields no fields.
std::vector<EccField> eccodes_values(const std::string &path) {
  std::vector<EccField> fields;
  std::istringstream in(run("grib_get_data -m -9999 -F %.9g '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Latitude", 0) == 0) {
      fields.emplace_back();
      continue;
    }
    double la, lo, v;
    // Lines before the first header, and lines that are not three numbers, are skipped.
    if (fields.empty() || sscanf(line.c_str(), "%lf %lf %lf", &la, &lo, &v) != 3) continue;
    fields.back().lat.push_back(la);
    fields.back().lon.push_back(lo);
    fields.back().value.push_back(v);
  }
  return fields;
}

struct EccKeys {
  long date, time, ltype, level, param, ni, nj, centre;
};

// grib_get prints one line per product; a line without all eight numbers is dropped, so the size
// assertions in the test catch a short list.
std::vector<EccKeys> eccodes_keys(const std::string &path) {
  std::vector<EccKeys> keys;
  // The ":l" suffix asks for the level type and centre as integers rather than their names.
  std::istringstream in(run("grib_get -p dataDate,dataTime,indicatorOfTypeOfLevel:l,level,"
                            "indicatorOfParameter,Ni,Nj,centre:l '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(in, line)) {
    EccKeys k{};
    if (sscanf(line.c_str(), "%ld %ld %ld %ld %ld %ld %ld %ld", &k.date, &k.time, &k.ltype, &k.level, &k.param,
               &k.ni, &k.nj, &k.centre) == 8)
      keys.push_back(k);
  }
  return keys;
}

// The decoded record, plus the decoder's row direction for this product, which is needed to put
// its rows in the file's scanning order.
struct Ours {
  GridRecord rec;
  int ydir = 0;
};

// Decodes every product of the file in reading order.
std::vector<Ours> decode_all(const std::string &path) {
  std::vector<Ours> out;
  GribFile f(path.c_str());
  if (f.handle() < 0) return out;
  while (GRIB_header(f.handle()) == 1) {
    // The offset of the next product; a value not above zero ends the loop once this product is
    // kept.
    const int64_t end = GRIB_next(f.handle(), 0);
    out.emplace_back();
    Ours &o = out.back();
    GRD_init(&o.rec);
    // Values are decoded only when both the product and grid sections are read. A failed product
    // is still kept, so the indexes stay in step with ecCodes' list.
    if (GRIB_PDB(f.handle(), &o.rec) > 0 && GRIB_GDB(f.handle(), &o.rec) > 0) {
      // Copied now, while the shared decoder state still describes this product's grid.
      o.ydir = grib_decoder().ydir;
      GRIB_BMB(f.handle(), &o.rec);
      GRIB_BDB(f.handle(), &o.rec);
    }
    if (end <= 0) break;
    fseeko(f.fp(), end, SEEK_SET);
  }
  return out;
}

class GribEdition1EcCodes : public ::testing::TestWithParam<const char *> {};

TEST_P(GribEdition1EcCodes, ValuesAndKeysAgree) {
  const std::string path = kvztest::sample_file(GetParam());
  KVZ_REQUIRE_DATA(!path.empty(), "sample " + std::string(GetParam()));
  KVZ_REQUIRE_DATA(kvztest::command_present("grib_get_data"), "ecCodes tools (libeccodes-tools)");
  // Decoder messages are captured and thrown away; only the values are compared.
  testing::internal::CaptureStderr();
  const std::vector<Ours> ours = decode_all(path);
  testing::internal::GetCapturedStderr();
  const std::vector<EccField> ecc = eccodes_values(path);
  const std::vector<EccKeys> keys = eccodes_keys(path);
  // Together these make all three lists index the same products.
  ASSERT_EQ(ours.size(), keys.size());
  ASSERT_EQ(ours.size(), ecc.size());
  for (size_t m = 0; m < ours.size(); ++m) {
    SCOPED_TRACE("product " + std::to_string(m));
    const GridRecord &rec = ours[m].rec;
    const EccKeys &k = keys[m];
    // The year comes from the year of century alone (1950 to 2049), so the
    // climatology sample dated 1901 reads as 2001: compare yymmdd.
    EXPECT_EQ((rec.base_date.year % 100) * 10000 + rec.base_date.month * 100 + rec.base_date.day, k.date % 1000000);
    EXPECT_EQ(rec.base_date.hour * 100 + rec.base_date.minute, k.time);
    EXPECT_EQ(rec.source, k.centre);
    if (k.centre != 98) {  // ECMWF parameters are mapped onto other codes, levels with them
      EXPECT_EQ(rec.ltype, k.ltype);
      EXPECT_EQ(rec.level, k.level);
      EXPECT_EQ(rec.var, k.param);
    }
    const int nx = rec.domain.nx, ny = rec.domain.ny;
    EXPECT_EQ(nx, k.ni);
    EXPECT_EQ(ny, k.nj);
    const EccField &e = ecc[m];
    ASSERT_EQ(rec.values.size(), e.value.size());
    int bad = 0;
    // At most five failing points are reported per product. With ydir > 0 the stored rows run
    // opposite to the scanning order, so for ny = 4 ecCodes row 0 is stored row 3.
    for (int j = 0; j < ny && bad < 5; ++j) {
      const int row = ours[m].ydir > 0 ? ny - 1 - j : j;
      for (int i = 0; i < nx && bad < 5; ++i) {
        const double want = e.value[static_cast<size_t>(j) * nx + i];
        const double got = rec.values[static_cast<size_t>(row) * nx + i];
        // The tolerance is relative (1e-5) for magnitudes above 1, and absolute below.
        if (std::fabs(got - want) > 1e-5 * std::max(1.0, std::fabs(want))) {
          ADD_FAILURE() << "point " << i << "," << j << ": " << got << " vs " << want;
          ++bad;
        }
      }
    }
    // An odd-sized grid has a point at its centre.  The projections use a
    // 6371.22 km earth, ecCodes 6367.47 km for these products: a few km apart.
    if ((rec.domain.proj == 1 || rec.domain.proj == 2) && nx % 2 == 1 && ny % 2 == 1) {
      // The centre index is the same in either row order; for nx = 5 and ny = 3 it is 1*5 + 2 = 7.
      const size_t mid = static_cast<size_t>(ny / 2) * nx + nx / 2;
      EXPECT_NEAR(rec.domain.clat, e.lat[mid], 0.05);
      // ecCodes gives longitudes from 0 to 360; those above 180 are shifted down by 360 to compare
      // with the domain centre.
      EXPECT_NEAR(rec.domain.clon, e.lon[mid] > 180 ? e.lon[mid] - 360 : e.lon[mid], 0.05);
    }
  }
}

// Each sample is its own test, and a sample that is not installed skips it.
INSTANTIATE_TEST_SUITE_P(Samples, GribEdition1EcCodes,
                         ::testing::Values("regular_latlon_surface.grib1", "rotated_ll.grib1",
                                           "CMC_reg_WIND_ISBL_300_ps60km_2010052400_P012.grib",
                                           "cl00010000_ecoclimap_rot.grib1"));

// Needs only the sample file, not the ecCodes tools.
TEST(GribEdition1EcCodesExtra, LatLonDomainMatchesTheCorners) {
  const std::string path = kvztest::sample_file("regular_latlon_surface.grib1");
  KVZ_REQUIRE_DATA(!path.empty(), "sample regular_latlon_surface.grib1");
  const std::vector<Ours> ours = decode_all(path);
  ASSERT_EQ(ours.size(), 1u);
  const Domain &d = ours[0].rec.domain;
  // 60N..0N by 2 degrees, 0E..30E by 2 degrees, rows north first.
  EXPECT_EQ(d.proj, DOM_PROJ_LATLON);
  EXPECT_FLOAT_EQ(d.dx, 2.0f);
  EXPECT_FLOAT_EQ(d.dy, 2.0f);
  // These are the midpoints of 60N..0N and 0E..30E, and ydir -1 means the stored rows are not
  // reversed.
  EXPECT_FLOAT_EQ(d.clat, 30.0f);
  EXPECT_FLOAT_EQ(d.clon, 15.0f);
  EXPECT_EQ(ours[0].ydir, -1);
}

// The header still decodes, so the level is read even though no values come back.
TEST(GribEdition1EcCodesExtra, SpectralProductGivesNoValuesAndSaysSo) {
  const std::string path = kvztest::sample_file("spherical_pressure_level.grib1");
  KVZ_REQUIRE_DATA(!path.empty(), "sample spherical_pressure_level.grib1");
  testing::internal::CaptureStderr();
  const std::vector<Ours> ours = decode_all(path);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_TRUE(ours[0].rec.values.empty());
  EXPECT_NE(err.find("spherical harmonic"), std::string::npos) << err;
  EXPECT_EQ(ours[0].rec.level, 1000);
}

}  // namespace
