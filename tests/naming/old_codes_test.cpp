// The old code space of GRID code bulletins and the older netCDF layouts:
// its variables and level types become the package's, each with the units its
// code stands for; codes outside the table are refused, never renamed.
#include "naming_fixture.h"

namespace {

using OldCodes = NamingTest;

TEST_F(OldCodes, VariablesTakeThePackageNumbersAndTheirUnits) {
  const struct {
    int code, var;
    const char *units;
  } cases[] = {
      {1, 1, "hPa"},     {101, 1, "Pa"},      {2, 7, "dam"},   {102, 7, "gpm"}, {4, 11, "degC"},
      {104, 11, "K"},    {13, 52, "%"},       {23, 33, "m/s"}, {24, 34, "m/s"}, {40, 39, "mb/s"},
      {140, 39, "Pa/s"}, {50, 61, "mm"},      {61, 80, "0.5 degC"}, {161, 80, "K"}, {175, 107, "deg"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    int var = -1;
    const char *units = nullptr;
    ASSERT_TRUE(VAR_old_variable(c.code, &var, &units));
    EXPECT_EQ(var, c.var);
    EXPECT_STREQ(units, c.units);
  }
  // Codes the old tables do not hold leave the outputs alone.
  for (int code : {0, 7, 22, 45, 103, 999, -9999}) {
    int var = -1;
    const char *units = nullptr;
    EXPECT_FALSE(VAR_old_variable(code, &var, &units)) << code;
    EXPECT_EQ(var, -1);
    EXPECT_EQ(units, nullptr);
  }
}

// Every variable the table gives is a line of the shipped variable table.
TEST_F(OldCodes, EveryVariableIsNamedByTheShippedTable) {
  use_shipped_tables();
  for (int code = -1; code < 1000; ++code) {
    int var = 0;
    const char *units = nullptr;
    if (!VAR_old_variable(code, &var, &units)) continue;
    char abbr[20];
    EXPECT_STRNE(VAR_abbr(abbr, var), "") << code;
  }
}

TEST_F(OldCodes, LevelTypesTakeThePackageTypes) {
  const struct {
    int ltype, level;
    bool known;
    int package, value;
  } cases[] = {
      {10, 850, true, 100, 850}, {12, 0, true, 102, 0}, {1, 0, true, 1, 0}, {6, 0, true, 6, 0},
      {7, 0, true, 7, 0},        {9, 0, true, 9, 0},
      {10, 0, false, -1, -1},    // no isobaric surface at 0 mb
      {10, -9999, false, -1, -1},
      {13, 100, false, -1, -1},  // a level type the old tables do not explain
      {100, 500, false, -1, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.ltype) + " " + std::to_string(c.level));
    int ltype = -1, level = -1;
    EXPECT_EQ(VAR_old_level(c.ltype, c.level, &ltype, &level), c.known);
    EXPECT_EQ(ltype, c.package);
    EXPECT_EQ(level, c.value);
  }
}

}  // namespace
