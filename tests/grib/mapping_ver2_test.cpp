// Edition 2 parameter lookup in the parameter table "grib2_var.lup".
#include <gtest/gtest.h>

#include <string>

#include "../test_support.h"
#include "config/config.h"
#include "grib/grib.h"
#include "naming/naming.h"

namespace {

// The same list as the label tests: the variable list is read once per process.
constexpr const char *kVariables =
    "7 hgt Geopotential height\n"
    "11 t Temperature\n"
    "52 rh Relative humidity\n"
    "61 apcp Total precipitation\n";

// Each test gets a fresh temporary directory holding the variable list, with file_path pointed at
// it; table() writes the parameter table into the same directory, so a test must call it before
// its first lookup.
class MappingVer2 : public ::testing::Test {
 protected:
  // Resetting settings and messages first keeps file_path and debug levels from earlier tests out;
  // the variable list is what turns a table abbreviation into a variable number (t gives 11, rh
  // 52).
  void SetUp() override {
    RES_reset();
    MESS_reset();
    dir.write("variable.lup", kVariables);
    RES_put("file_path", dir.path().c_str());
  }
  // Tests raise the message level with MESS_set to capture traces, so it is reset here as well as
  // in SetUp.
  void TearDown() override { MESS_reset(); }
  // Columns are centre, discipline, category, number, abbreviation, units and description, as the
  // header line in the first lookup test shows.
  void table(const std::string &text) { dir.write("grib2_var.lup", text); }

  kvztest::TempDir dir;
};

TEST_F(MappingVer2, InitialisedParamIsEmpty) {
  GribParam p;
  p.abbr[0] = 'x';
  // The 'x' planted in abbr shows that initialisation empties the strings as well as setting every
  // number to -9999.
  EXPECT_EQ(GribParam_init(&p), 1);
  for (int v : {p.var, p.centre, p.discipline, p.category, p.number}) EXPECT_EQ(v, -9999);
  EXPECT_STREQ(p.abbr, "");
  EXPECT_STREQ(p.units, "");
  EXPECT_STREQ(p.desc, "");
}

// Lines are tried top to bottom. Centre 98 skips the centre 7 line and stops on the "t" line (var
// 11), so the later "rh" line for 0/0/0 is never used. Centre 7 takes the first line and gets hgt
// (7) with that line's units.
TEST_F(MappingVer2, FirstMatchingLineWinsWithCentreZeroForAny) {
  table("# centre disc cat num abbr units description\n"
        "7 0 0 0 hgt K centre seven only\n"
        "0 0 0 0 t K Temperature\n"
        "0 0 0 0 rh % never reached\n"
        "0 0 1 1 rh % Relative humidity\n");
  const struct {
    int centre, discipline, category, number, var;
    const char *abbr, *units, *desc;
  } cases[] = {
      {98, 0, 0, 0, 11, "t", "K", "Temperature"},
      {7, 0, 0, 0, 7, "hgt", "K", "centre seven only"},
      {54, 0, 1, 1, 52, "rh", "%", "Relative humidity"},
  };
  for (const auto &c : cases) {
    const GribParam p = GRIB_get_ver2_param(c.centre, c.discipline, c.category, c.number);
    EXPECT_EQ(p.var, c.var) << c.centre;
    EXPECT_STREQ(p.abbr, c.abbr);
    EXPECT_STREQ(p.units, c.units);
    EXPECT_STREQ(p.desc, c.desc);
    EXPECT_EQ(p.discipline, c.discipline);
    EXPECT_EQ(p.category, c.category);
    EXPECT_EQ(p.number, c.number);
  }
}

// No line matches, so the code is built from the numbers: category 1 and number 8 give 1008, and
// discipline 10, category 3, number 192 give 10*1000000 + 3*1000 + 192 = 10003192.
TEST_F(MappingVer2, UnmatchedParameterGetsCompositeCodeAndTrace) {
  table("0 0 0 0 t K Temperature\n");
  MESS_set(1, kMessDebugC);
  testing::internal::CaptureStdout();
  const GribParam p = GRIB_get_ver2_param(7, 0, 1, 8);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(p.var, 1008);
  EXPECT_STREQ(p.abbr, "");
  EXPECT_EQ(out, "get_ver2_param 7 0 1 8\nVER2: 7 0 1 8\nGPARAM:   1008\n");
  MESS_reset();
  EXPECT_EQ(GRIB_get_ver2_param(7, 10, 3, 192).var, 10003192);
}

// Numbers 192 to 254 (of the discipline, category or parameter) are local:
// only a line naming the centre gives them.  Parameters found on no line get
// codes that are never a variable number of the table.
TEST_F(MappingVer2, LocalParametersOnlyFromTheirCentresLines) {
  // Centre 98 asking for 0/1/193 passes the centre 7 line and falls back to 1193. Unmatched 0/0/19
  // gives 999019 rather than 19, and discipline 19 gives 999000005.
  table("0 0 1 192 rh % any centre's local number\n"
        "7 0 1 193 t K NCEP's local number\n"
        "0 0 192 1 hgt m local category\n"
        "0 1 0 200 hgt m local number of discipline 1\n"
        "0 0 1 8 apcp kg/m^2 Total precipitation\n");
  const struct {
    int centre, discipline, category, number, var;
  } cases[] = {
      {7, 0, 1, 192, 1192},     {98, 0, 1, 192, 1192}, {7, 0, 1, 193, 11},      {98, 0, 1, 193, 1193},
      {98, 0, 192, 1, 192001}, {98, 1, 0, 200, 1000200}, {98, 0, 1, 8, 61},   {98, 0, 0, 19, 999019},
      {98, 0, 0, 191, 999191}, {98, 19, 0, 5, 999000005},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(GRIB_get_ver2_param(c.centre, c.discipline, c.category, c.number).var, c.var)
        << c.centre << " " << c.discipline << "/" << c.category << "/" << c.number;
  }
}

TEST_F(MappingVer2, MatchedParameterTrace) {
  table("0 0 0 0 t K Temperature\n");
  MESS_set(1, kMessDebugC);
  testing::internal::CaptureStdout();
  GRIB_get_ver2_param(7, 0, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "get_ver2_param 7 0 0 0\nGPARAM: t K 11\n");
}

// Both lines match, but uwnd and vwnd are not in the variable list, so they fall back to 2002 and
// 2003.
TEST_F(MappingVer2, AbbreviationMissingFromVariableListGetsCompositeCode) {
  table("0 0 2 2 uwnd m/s U wind\n"
        "0 0 2 3 vwnd m/s V wind\n");
  const GribParam u = GRIB_get_ver2_param(7, 0, 2, 2);
  const GribParam v = GRIB_get_ver2_param(7, 0, 2, 3);
  EXPECT_EQ(u.var, 2002);
  EXPECT_EQ(v.var, 2003);
  EXPECT_STREQ(u.units, "m/s");  // the line still gives its units
}

// A missing table gives -9999 silently and is not remembered as missing: once the file is written,
// the next lookup reads it.
TEST_F(MappingVer2, MissingTableGivesMissingVarAndIsLookedForAgain) {
  MESS_set(1, kMessDebugC);
  testing::internal::CaptureStdout();
  EXPECT_EQ(GRIB_get_ver2_param(7, 0, 0, 0).var, -9999);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // not reported
  MESS_reset();
  table("0 0 0 0 t K Temperature\n");
  EXPECT_EQ(GRIB_get_ver2_param(7, 0, 0, 0).var, 11);
}

// Rewriting the same file changes nothing. A new file_path makes the next lookup read the other
// directory's table (rh, 52).
TEST_F(MappingVer2, TableIsKeptAndFollowsTheFilePath) {
  table("0 0 0 0 t K Temperature\n");
  EXPECT_EQ(GRIB_get_ver2_param(7, 0, 0, 0).var, 11);
  table("0 0 0 0 hgt m changed after the first read\n");
  EXPECT_EQ(GRIB_get_ver2_param(7, 0, 0, 0).var, 11);  // read once and kept

  kvztest::TempDir other;
  other.write("variable.lup", kVariables);
  other.write("grib2_var.lup", "0 0 0 0 rh % Relative humidity\n");
  RES_put("file_path", other.path().c_str());
  EXPECT_EQ(GRIB_get_ver2_param(7, 0, 0, 0).var, 52);
}

// The short line is skipped. The line without an abbreviation matches but yields an empty
// abbreviation and the unknown code. Over-long fields are cut to 19 and at most 79 characters. "t"
// alone still maps to 11, with empty units.
TEST_F(MappingVer2, MalformedAndLongLinesAreSafe) {
  const std::string long_abbr(40, 'a');
  const std::string long_desc(300, 'd');
  table("0 0 0\n"                       // too few fields: not a parameter line
        "\n"
        "0 0 0 0\n"                     // no abbreviation: must not take a stale one
        "0 0 0 1 " + long_abbr + " K " + long_desc + "\n"
        "0 0 0 2 t\n");                 // no units or description
  const GribParam p = GRIB_get_ver2_param(7, 0, 0, 0);
  EXPECT_EQ(p.var, VAR_unknown_code(0, 0, 0));
  EXPECT_STREQ(p.abbr, "");
  const GribParam q = GRIB_get_ver2_param(7, 0, 0, 1);
  EXPECT_EQ(std::string(q.abbr), long_abbr.substr(0, 19));
  EXPECT_LE(std::string(q.desc).size(), 79u);
  const GribParam r = GRIB_get_ver2_param(7, 0, 0, 2);
  EXPECT_EQ(r.var, 11);
  EXPECT_STREQ(r.units, "");
}

}  // namespace
