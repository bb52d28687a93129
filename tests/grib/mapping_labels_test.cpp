// Description labels of GRIB grids, with ensemble and probability products
// folded into the variable code.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "../test_support.h"
#include "config/config.h"
#include "files/files.h"
#include "grib/decoder_state.h"
#include "grib/grib.h"
#include "grid/grid.h"
#include "naming/naming.h"

namespace {

class MappingLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    RES_reset();
    MESS_reset();
    GRIB_reset();
    // The same list as the edition 2 lookup tests: the variable list is
    // read once per process.
    dir.write("variable.lup",
              "7 hgt Geopotential height\n"
              "11 t Temperature\n"
              "52 rh Relative humidity\n"
              "61 apcp Total precipitation\n");
    RES_put("file_path", dir.path().c_str());
    rec = GridRecord{};
    rec.time = 24;
    rec.ltype = 100;
    rec.level = 500;
    rec.var = 7;
    copy_text(rec.units, "m");
  }
  void ensemble(int type, int id, int prod) {
    GribDecoder &d = grib_decoder();
    d.ens = 1;
    d.ens_type = type;
    d.ens_id = id;
    d.ens_prod = prod;
  }
  void probability(int var, int prob_var, int prob_type, double low, double up) {
    GribDecoder &d = grib_decoder();
    rec.var = var;
    d.ens_prob = true;
    d.ens_prob_written = prob_type;
    d.ens_prob_var = prob_var;
    d.ens_prob_type = prob_type;
    d.ens_prob_low = low;
    d.ens_prob_up = up;
  }

  kvztest::TempDir dir;
  GridRecord rec{};
};

TEST_F(MappingLabels, PlainGridGetsFullLabel) {
  EXPECT_EQ(GRIB_set_var(&rec), 0);
  EXPECT_STREQ(rec.info, "500 mb Geopotential height (m)");
  EXPECT_EQ(rec.var, 7);
  EXPECT_STREQ(rec.units, "m");
}

TEST_F(MappingLabels, EnsembleMembers) {
  const struct {
    int type, id, var;
    const char *info;
  } cases[] = {
      {1, 0, 19300007, "500 mb Ens[0] Geopotential height (m)"},
      {2, 1, 19321007, "500 mb Ens[-1] Geopotential height (m)"},
      {3, 2, 19342007, "500 mb Ens[+2] Geopotential height (m)"},
      {4, 3, 19363007, "500 mb Ens[c3] Geopotential height (m)"},
      {5, 4, 19384007, "500 mb Ens[w4] Geopotential height (m)"},
  };
  for (const auto &c : cases) {
    SetUp();
    ensemble(c.type, c.id, 1);
    GRIB_set_var(&rec);
    EXPECT_EQ(rec.var, c.var) << c.type;
    EXPECT_STREQ(rec.info, c.info);
  }
}

TEST_F(MappingLabels, EnsembleMeanAndSpread) {
  const struct {
    int prod, var;
    const char *info;
  } cases[] = {
      {2, 19000007, "500 mb Ens mean Geopotential height (m)"},
      {11, 19001007, "500 mb Ens std dev Geopotential height (m)"},
      {12, 19001007, "500 mb Ens std dev Geopotential height (m)"},
  };
  for (const auto &c : cases) {
    SetUp();
    ensemble(1, 0, c.prod);
    GRIB_set_var(&rec);
    EXPECT_EQ(rec.var, c.var) << c.prod;
    EXPECT_STREQ(rec.info, c.info);
    EXPECT_STREQ(rec.units, "m");
  }
}

TEST_F(MappingLabels, OtherEnsembleProductIsAPlainGrid) {
  ensemble(1, 0, 3);
  GRIB_set_var(&rec);
  EXPECT_EQ(rec.var, 7);
  EXPECT_STREQ(rec.info, "500 mb Geopotential height (m)");
}

// Codes of the fixed form keep their value; products that do not fit it get a
// checksum code (0 in the table).
TEST_F(MappingLabels, ProbabilityProducts) {
  const double nan = std::nan("");
  const struct {
    int var, prob_var, prob_type;
    double low, up;
    int code;
    const char *info;
  } cases[] = {
      {191, 61, 2, 0.0, 0.25, 1910612925, "Ens prob (%) Total precipitation above 0.25 kg/m^2"},
      {192, 61, 1, 1.0, 0.0, 1920611010, "Ens norm prob (%) Total precipitation below 1.00 kg/m^2"},
      {191, 61, 5, 0.0, 0.25, 1910615925, "Prob (%) Total precipitation above 0.25 kg/m^2"},
      {191, 61, 7, 1.0, 0.25, 1910617010, "Prob (%) Total precipitation above 1.00 kg/m^2"},
      {191, 61, 8, 1.0, 0.25, 1910618925, "Prob (%) Total precipitation below 0.25 kg/m^2"},
      {191, 61, 7, 0.0, nan, 1910617000, "Prob (%) Total precipitation above 0.00 kg/m^2"},
      {191, 61, 7, -0.0, nan, 1910617000, "Prob (%) Total precipitation above 0.00 kg/m^2"},
      {191, 61, 4, -5.0, nan, 1910619050, "Prob (%) Total precipitation below -5.00 kg/m^2"},
      {191, 61, 7, 0.00001, nan, 1910617510, "Prob (%) Total precipitation above 1e-05 kg/m^2"},
      {191, 61, 7, 99000.0, nan, 1910617499, "Prob (%) Total precipitation above 99000.00 kg/m^2"},
      // Beyond the fixed form: a range, a negative limit of another type, more
      // than two significant digits, a magnitude outside the packing's span, a
      // missing limit, types without a code digit and a variable beyond the table.
      {191, 61, 3, 1.0, 0.25, 0, "Ens prob (%) Total precipitation in 1.00-0.25 kg/m^2"},
      {191, 61, 2, 0.0, -1.0, 0, "Ens prob (%) Total precipitation above -1.00 kg/m^2"},
      {191, 61, 7, 273.15, nan, 0, "Prob (%) Total precipitation above 273.15 kg/m^2"},
      {191, 61, 2, 0.0, 0.254, 0, "Ens prob (%) Total precipitation above 0.254 kg/m^2"},
      {191, 61, 7, 100000.0, nan, 0, "Prob (%) Total precipitation above 100000.00 kg/m^2"},
      {191, 61, 7, 1e-9, nan, 0, "Prob (%) Total precipitation above 1e-09 kg/m^2"},
      {191, 61, 7, nan, nan, 0, "Prob (%) Total precipitation above missing kg/m^2"},
      {191, 61, 9, 2.0, nan, 0, "Prob (%) Total precipitation equal to 2.00 kg/m^2"},
      {191, 61, 10, nan, nan, 0, "Prob (%) Total precipitation above normal kg/m^2"},
      {191, 61, 12, nan, nan, 0, "Prob (%) Total precipitation below normal kg/m^2"},
      {191, 61, 0, 1.0, 2.0, 0, "Ens prob (%) Total precipitation type 0 1.00-2.00 kg/m^2"},
      {191, 1250, 7, 1.0, nan, 0, "Prob (%) Unknown parameter 0/1/250 above 1.00 kg/m^2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.info);
    SetUp();
    rec.ltype = 1;
    rec.level = 0;
    rec.time = 0;
    copy_text(rec.units, "kg/m^2");  // units of the underlying variable
    probability(c.var, c.prob_var, c.prob_type, c.low, c.up);
    GRIB_set_var(&rec);
    if (c.code != 0) {
      EXPECT_EQ(rec.var, c.code);
    } else {
      EXPECT_GE(rec.var, 1000000000);
      EXPECT_LT(rec.var, 1900000000);
    }
    EXPECT_EQ(std::string(rec.info), std::string("Surface ") + c.info);
    EXPECT_STREQ(rec.units, "%");
  }
}

// Every threshold, kind and limit gives its own code, and the same product
// always the same one.
TEST_F(MappingLabels, ProbabilityCodesAreDistinctAndStable) {
  const struct {
    int var, prob_var, prob_type;
    double low, up;
  } products[] = {
      {191, 61, 7, 1.0, 0.0},     {191, 61, 7, 5.0, 0.0},      {191, 61, 7, 10.0, 0.0},   {191, 61, 7, 0.1, 0.0},
      {191, 61, 7, 0.25, 0.0},    {191, 61, 7, 0.254, 0.0},    {191, 61, 7, 2.5, 0.0},    {191, 61, 7, 2.54, 0.0},
      {191, 11, 7, 273.15, 0.0},  {191, 11, 7, 274.15, 0.0},   {191, 11, 7, 283.15, 0.0}, {191, 11, 7, 288.15, 0.0},
      {191, 11, 7, 270.0, 0.0},   {191, 61, 2, 0.0, -1.0},     {191, 61, 7, 1.0e7, 0.0},  {191, 61, 7, 0.001, 0.0},
      {191, 61, 3, 1.0, 5.0},     {191, 61, 3, 1.0, 10.0},     {191, 61, 6, 1.0, 5.0},    {191, 61, 1, -1.0, 0.0},
      {191, 61, 6, 1.0, 0.0},     {191, 61, 4, -1.0, 0.0},     {191, 61, 9, 1.0, 0.0},    {192, 61, 7, 1.0, 0.0},
      {191, 61, 10, 0.0, 0.0},    {191, 61, 11, 0.0, 0.0},     {191, 61, 12, 0.0, 0.0},   {191, 1250, 7, 1.0, 0.0},
      {191, 2250, 7, 1.0, 0.0},   {191, 10003000, 7, 1.0, 0.0}, {192, 250, 7, 1.0, 0.0},
  };
  std::set<int> codes;
  std::set<std::string> labels;
  for (const auto &p : products) {
    SetUp();
    probability(p.var, p.prob_var, p.prob_type, p.low, p.up);
    GRIB_set_var(&rec);
    const int code = rec.var;
    EXPECT_TRUE(codes.insert(code).second) << rec.info;
    EXPECT_TRUE(labels.insert(rec.info).second) << rec.info;
    SetUp();
    probability(p.var, p.prob_var, p.prob_type, p.low, p.up);
    GRIB_set_var(&rec);
    EXPECT_EQ(rec.var, code) << rec.info;
  }
}

// A variable 191 or 192 without probability information (another centre's
// parameter, an edition 1 product without the ensemble extension) is a plain grid.
TEST_F(MappingLabels, ProbabilityNumberWithoutProbabilityInformation) {
  probability(191, 61, 2, 0.0, 0.25);
  grib_decoder().ens_prob = false;
  GRIB_set_var(&rec);
  EXPECT_EQ(rec.var, 191);
  EXPECT_STREQ(rec.units, "m");
}

// Ensemble products of a parameter the table does not know keep its name and
// get checksum codes: the fixed forms would fold them onto variables of the table.
TEST_F(MappingLabels, EnsembleProductsOfUnknownParameters) {
  rec.var = 1250;
  ensemble(1, 0, 2);
  GRIB_set_var(&rec);
  EXPECT_STREQ(rec.info, "500 mb Ens mean Unknown parameter 0/1/250 (m)");
  EXPECT_TRUE(VAR_is_product_code(rec.var)) << rec.var;
  const int mean = rec.var;

  SetUp();
  rec.var = 1250;
  ensemble(3, 2, 1);
  GRIB_set_var(&rec);
  EXPECT_STREQ(rec.info, "500 mb Ens[+2] Unknown parameter 0/1/250 (m)");
  EXPECT_TRUE(VAR_is_product_code(rec.var)) << rec.var;
  EXPECT_NE(rec.var, mean);
  EXPECT_NE(rec.var, 19343250);  // the member code of variable 250 of the table
}

TEST_F(MappingLabels, ProbabilityWithoutUnitsAndLongLabelIsCut) {
  rec.units[0] = '\0';
  probability(191, 61, 2, 0.0, 0.25);
  GRIB_set_var(&rec);
  EXPECT_STREQ(rec.info, "500 mb Ens prob (%) Total precipitation above 0.25");

  SetUp();
  probability(191, 61, 3, -123456789.0, 987654321.0);
  copy_text(rec.units, "kg/m^2");
  GRIB_set_var(&rec);
  EXPECT_EQ(std::string(rec.info).size(), sizeof rec.info - 1);

  SetUp();  // units that would cut the limit are left out
  probability(192, VAR_unknown_code(10, 191, 250), 1, 123456.79, 0.0);
  copy_text(rec.units, "kg/m^2");
  GRIB_set_var(&rec);
  EXPECT_STREQ(rec.info, "500 mb Ens norm prob (%) Unknown parameter 10/191/250 below 123456.79");
}

}  // namespace
