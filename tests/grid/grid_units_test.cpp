// Converting grids to the units a selection asks for: conversions that apply
// change the values, the units and the label; one that does not apply to a
// grid's units (degC asked of heights, any units asked of values with none)
// leaves the grid as it was and is reported once for each variable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../test_support.h"
#include "config/config.h"
#include "files/files.h"
#include "grid/grid.h"
#include "naming/naming.h"
#include "netcdf_builder.h"

namespace {

class GridUnitsTest : public ::testing::Test {
 protected:
  // The variable table, the units table and the applies state carry over between tests. Resetting
  // them makes each test read the tables from etc and start with no earlier answers or reports.
  void SetUp() override {
    RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
    VAR_reset();
    UNIT_reset();
    UNIT_applies_reset();
  }
  // Sets code, units, label and values on top of the keys GRD_init resets. copy_text fills the
  // fixed-size text fields.
  static GridRecord grid(int var, const char *units, const char *info, std::vector<float> values) {
    GridRecord g{};
    GRD_init(&g);
    g.var = var;
    copy_text(g.units, units);
    copy_text(g.info, info);
    g.values = std::move(values);
    return g;
  }
};

TEST_F(GridUnitsTest, ConversionsThatApplyChangeValuesUnitsAndLabel) {
  const struct {
    const char *from, *to;
    float in, out;
  } cases[] = {
      {"K", "degC", 300.0f, 26.85f},    {"degC", "degF", 100.0f, 212.0f}, {"dam", "m", 552.0f, 5520.0f},
      {"100 Pa", "hPa", 1000.0f, 1000.0f}, {"10 m", "m", 3.0f, 30.0f},   {"C", "degC", 5.0f, 5.0f},
      {"Pa", "mb", 50000.0f, 500.0f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // The second value is the missing mark -9999, which must come through every conversion
    // unchanged.
    GridRecord g = grid(11, c.from, (std::string("500 mb Temperature (") + c.from + ")").c_str(), {c.in, -9999.0f});
    testing::internal::CaptureStderr();
    EXPECT_EQ(GRD_units(&g, c.to), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The tolerance grows with the result, from 0.001 for small values to about 5.5 for 5520.
    EXPECT_NEAR(g.values[0], c.out, 1e-3f * std::max(1.0f, c.out));
    EXPECT_EQ(g.values[1], -9999.0f);
    EXPECT_STREQ(g.units, c.to);
    // Only the "(units)" part of the label is rewritten.
    EXPECT_EQ(std::string(g.info), std::string("500 mb Temperature (") + c.to + ")");
  }
}

TEST_F(GridUnitsTest, ConversionsThatDoNotApplyKeepTheGridAndAreReportedOncePerVariable) {
  testing::internal::CaptureStderr();
  GridRecord h1 = grid(7, "gpm", "500 mb Geopotential height (gpm)", {5520.0f});
  GridRecord h2 = grid(7, "gpm", "850 mb Geopotential height (gpm)", {1450.0f});
  GridRecord rh = grid(52, "%", "500 mb Relative humidity (%)", {80.0f});
  GridRecord none = grid(0, "", "Foo index", {1.0f});
  // h1 appears twice and h2 shares its variable 7, so three calls on heights give one message. RH
  // and the grid with no units give one each, in the order they were first met. Every call returns
  // 0 even when nothing converts.
  for (GridRecord *g : {&h1, &h2, &rh, &none, &h1}) EXPECT_EQ(GRD_units(g, "degC"), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "Units degC do not apply to HGT (Geopotential height) in gpm: its grids keep their units and values\n"
            "Units degC do not apply to RH (Relative humidity) in %: its grids keep their units and values\n"
            "Units degC do not apply to variable 0 with no units given: its grids keep their units and values\n");
  EXPECT_EQ(h1.values[0], 5520.0f);
  EXPECT_EQ(h2.values[0], 1450.0f);
  EXPECT_STREQ(h2.units, "gpm");
  EXPECT_STREQ(h2.info, "850 mb Geopotential height (gpm)");
  EXPECT_STREQ(none.units, "");
  EXPECT_STREQ(none.info, "Foo index");

  // No units asked: nothing changes and nothing is said.
  testing::internal::CaptureStderr();
  // An empty target is no request, so even units degC cannot apply to pass without a message.
  EXPECT_EQ(GRD_units(&rh, ""), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(rh.units, "%");
  EXPECT_EQ(rh.values[0], 80.0f);
}

// Without units.lup no conversion between different units is known: the grid
// keeps its values and units, and the message says why; a change of factor
// alone still converts.
TEST_F(GridUnitsTest, WithoutTheUnitsTableOnlyFactorsConvert) {
  kvztest::TempDir empty;
  // An empty directory holds no units.lup. The resets make the next lookup search this path
  // instead of reusing the table read in SetUp.
  RES_put("file_path", (empty.path() + "/").c_str());
  UNIT_reset();
  UNIT_applies_reset();
  GridRecord t = grid(11, "K", "500 mb Temperature (K)", {300.0f});
  testing::internal::CaptureStderr();
  EXPECT_EQ(GRD_units(&t, "degC"), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Units degC do not apply to"), std::string::npos) << err;
  EXPECT_NE(err.find("(no units table units.lup was found)"), std::string::npos) << err;
  EXPECT_EQ(t.values[0], 300.0f);
  EXPECT_STREQ(t.units, "K");
  // "10 m" and "m" differ only by a factor, so 552 still becomes 5520 without the table.
  GridRecord h = grid(7, "10 m", "500 mb Geopotential height (10 m)", {552.0f});
  EXPECT_EQ(GRD_units(&h, "m"), 0);
  EXPECT_NEAR(h.values[0], 5520.0f, 0.01f);
  EXPECT_STREQ(h.units, "m");
}

TEST(UnitsApply, PairsTheTableRelatesAndNamesThatOnlyDifferInTheirFactors) {
  RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  UNIT_applies_reset();
  const struct {
    const char *from, *to;
    bool applies;
  } cases[] = {
      {"K", "degC", true},   {"k", "DEGC", true},   {"10^3 m", "m", true}, {"-", "", true},
      {"m", "M", true},      {"gpm", "degC", false}, {"", "K", false},     {"Pa/s", "knots", false},
      {"m_s", "m s", true},  {"100 Pa", "10 Pa", true}, {"kg/m^2", "mm", true}, {"kg/m^2", "K", false},
  };
  for (const auto &c : cases) EXPECT_EQ(UNIT_applies(c.from, c.to), c.applies) << c.from << " -> " << c.to;
}

// Through the program: a foreign netCDF dataset converted with ":degC" gives
// temperatures in degC and keeps the heights, saying so once.
TEST(GridUnitsProgram, ConversionToDegCKeepsTheHeights) {
  kvztest::TempDir dir;
  const std::string path = dir.file("tz.nc");
  {
    kvztest::NcBuilder b(path);
    // One time, two levels and a 2 by 2 grid give four grids, two of temperature and two of
    // height.
    const int t = b.dim("frtime", 1), z = b.dim("level", 2), y = b.dim("lat", 2), x = b.dim("lon", 2);
    const int temp = b.var("T", NC_FLOAT, {t, z, y, x}, "kelvin");
    const int hgt = b.var("Z", NC_FLOAT, {t, z, y, x}, "gp m");
    const int lat = b.var("lat", NC_FLOAT, {y}), lon = b.var("lon", NC_FLOAT, {x});
    const int level = b.var("level", NC_FLOAT, {z}), frtime = b.var("frtime", NC_INT, {t});
    b.end();
    // Both rows of a grid alike: the dataset's first row is the record's last.
    b.put(temp, {273.15, 283.15, 273.15, 283.15, 253.15, 263.15, 253.15, 263.15});
    b.put(hgt, {1450, 1460, 1450, 1460, 5520, 5530, 5520, 5530});
    b.put(lat, {45, 47.5});
    b.put(lon, {0, 2.5});
    b.put(level, {850, 500});
    b.put(frtime, {0});
  }
  // The arguments give the table directory, the grid directory, the output kind and the dataset
  // with ":degC" after it. The message about heights must be the only thing written to stderr.
  const auto r = kvztest::run_program({"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "-gp", dir.path(), "-of", "kvz",
                                       path + ":degC"},
                                      {"kvzdefault=" + dir.path()}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Units degC do not apply to HGT (Geopotential height) in gpm: its grids keep their units and values\n");
  // The output file's name is taken from stdout, from after "Creating grid file: " to the end of
  // that line.
  const size_t at = r.out.find("Creating grid file: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const size_t start = at + strlen("Creating grid file: ");
  const std::string out = r.out.substr(start, r.out.find('\n', start) - start);

  int type = 0;
  const int h = GRD_open(out.c_str(), 0, &type);
  ASSERT_GE(h, 0) << out;
  GridFileInfo info{};
  GRD_getinfo(h, &info);
  const struct {
    int var;
    const char *units, *info;
    float first, second;
  } want[] = {{11, "degC", "850 mb Temperature (degC)", 0.0f, 10.0f},
              {11, "degC", "500 mb Temperature (degC)", -20.0f, -10.0f},
              {7, "gpm", "850 mb Geopotential height (gpm)", 1450.0f, 1460.0f},
              {7, "gpm", "500 mb Geopotential height (gpm)", 5520.0f, 5530.0f}};
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    GridRecord g{};
    GRD_init(&g);
    int number = n;
    // The flag 0 reads the values as well as the header.
    ASSERT_EQ(GRD_read(h, &g, 0, &number), 0);
    EXPECT_EQ(g.var, want[n].var);
    EXPECT_STREQ(g.units, want[n].units);
    EXPECT_STREQ(g.info, want[n].info);
    ASSERT_EQ(g.values.size(), 4u);
    EXPECT_NEAR(g.values[0], want[n].first, 1e-3f);
    EXPECT_NEAR(g.values[1], want[n].second, 1e-3f);
  }
  GRD_close(h);
}

}  // namespace
