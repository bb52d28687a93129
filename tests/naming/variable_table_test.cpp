// Tests of the variable table: reading "variable.lup" into entries, searching
// by abbreviation, by whole code and by variable number, and the behaviour
// while the table is missing.
#include <string>

#include "naming_fixture.h"

namespace {

// The test expects this value in every unused slot of an entry's five numbers; the first table
// line also writes it explicitly after 12.
constexpr int M = -9999;

// The table covers each case the reader must handle: a comment line, trailing blanks with a
// carriage return, a line of one word, six numbers, a line with no description, a second entry for
// 7, and an abbreviation and description longer than the entry keeps.
const std::string small_table =
    "# variables\n"
    "12,-9999 t Temperature\n"
    "7 HGT   Geopotential height  \r\n"
    "lonely\n"
    "33,34,35,36,37,38 uv Wind components\n"
    "52 RH\n"
    "7 hght Height, second line\n"
    "800 AVERYLONGABBR " + std::string(60, 'd') + "\n";

// The buffer has room for the nine characters an abbreviation keeps (see AVERYLONG below) plus the
// terminator.
std::string abbr(int var) {
  char buf[10];
  return VAR_abbr(buf, var);
}

std::string str(int var, const char *units) {
  char buf[80];
  return VAR_str(buf, var, units);
}

TEST_F(NamingTest, VariableTableLinesBecomeEntries) {
  table("variable.lup", small_table);
  // A successful read returns 1; the last test shows 0 when the file cannot be opened.
  EXPECT_EQ(VAR_read_varfile(), 1);
  const std::vector<VarEntry> &list = VAR_var_list();
  ASSERT_EQ(list.size(), 6u);  // the comment and the one-word line make no entry

  const int first[5] = {12, M, M, M, M};
  const int wind[5] = {33, 34, 35, 36, 37};  // a sixth number is ignored
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(list[0].num[i], first[i]);
    EXPECT_EQ(list[2].num[i], wind[i]);
  }
  EXPECT_STREQ(list[0].abbr, "t");
  EXPECT_STREQ(list[0].desc, "Temperature");
  EXPECT_STREQ(list[1].desc, "Geopotential height");  // blanks and carriage return removed
  EXPECT_STREQ(list[3].abbr, "RH");
  EXPECT_STREQ(list[3].desc, "");
  // Long fields are cut rather than rejected: the abbreviation keeps 9 characters, and the 60 'd's
  // of the description become 49.
  EXPECT_STREQ(list[5].abbr, "AVERYLONG");
  EXPECT_EQ(std::string(list[5].desc), std::string(49, 'd'));
}

TEST_F(NamingTest, VariableLookupsTakeTheFirstMatch) {
  table("variable.lup", small_table);
  // Search ignores case, so "T" finds "t" and "HGHT" finds "hght"; 0 stands for no match and for a
  // null abbreviation.
  EXPECT_EQ(VAR_search_var_num("T"), 12);
  EXPECT_EQ(VAR_search_var_num("hgt"), 7);
  EXPECT_EQ(VAR_search_var_num("HGHT"), 7);
  EXPECT_EQ(VAR_search_var_num("tmp"), 0);
  EXPECT_EQ(VAR_search_var_num(nullptr), 0);

  // Two entries carry number 7, and lookups by number take the first one, HGT.
  EXPECT_EQ(abbr(7), "HGT");
  // Units follow the description after a blank, in parentheses; empty or null units add nothing.
  EXPECT_EQ(str(7, "gpm"), "Geopotential height (gpm)");
  EXPECT_EQ(str(12, ""), "Temperature");
  EXPECT_EQ(str(12, nullptr), "Temperature");
}

TEST_F(NamingTest, EnsembleCodesHaveNoAbbreviationButTheirVariablesDescription) {
  table("variable.lup", small_table);
  // The debug setting makes the "no var" messages appear; both streams are captured and joined so
  // the check does not depend on which one they use.
  MESS_set_str("+debugc");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // 19000012 has no abbreviation, yet its description is variable 12's, as 19342007's is variable
  // 7's; 99 is in no entry, so it is named "v99".
  EXPECT_EQ(abbr(19000012), "");
  EXPECT_EQ(str(19000012, "K"), "Temperature (K)");
  EXPECT_EQ(str(19342007, ""), "Geopotential height");
  EXPECT_EQ(str(99, "K"), "v99 (K)");
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("VAR_abbr: no var: 19000012\n"), std::string::npos) << out;
  EXPECT_NE(out.find("VAR_str: no var: 99\n"), std::string::npos) << out;
}

// Codes beyond the table never borrow the name of the variable sharing their
// last three digits: an unknown edition 2 parameter is named by its parts, a
// derived product by its code.
TEST_F(NamingTest, CodesBeyondTheTableNameThemselves) {
  // Entries 250 and 192 are added so that unknown codes ending in those digits could wrongly pick
  // up their names.
  table("variable.lup", small_table + "250 SWHR Solar radiative heating rate\n192 PROBN Probability\n");
  const struct {
    int discipline, category, number, code;
    const char *abbr, *str;
  } unknown[] = {
      {0, 1, 250, 1250, "?0/1/250", "Unknown parameter 0/1/250 (K)"},
      {0, 1, 192, 1192, "?0/1/192", "Unknown parameter 0/1/192 (K)"},
      {0, 0, 7, 999007, "?0/0/7", "Unknown parameter 0/0/7 (K)"},  // not the table's 7
      {10, 191, 250, 10191250, "?10/191/250", "Unknown parameter 10/191/250 (K)"},
      {19, 0, 12, 999000012, "?19/0/12", "Unknown parameter 19/0/12 (K)"},  // not an ensemble code
      {255, 255, 255, 255255255, "?255/255/255", "Unknown parameter 255/255/255 (K)"},
  };
  for (const auto &u : unknown) {
    // Codes that would clash get a different form: 0/0/7 gives 999007 rather than the table's 7,
    // and 19/0/12 gives 999000012 rather than the ensemble code 19000012.
    EXPECT_EQ(VAR_unknown_code(u.discipline, u.category, u.number), u.code);
    int d = -1, c = -1, n = -1;
    EXPECT_TRUE(VAR_unknown_parts(u.code, &d, &c, &n)) << u.code;
    // Combining the three parts into one number checks all of them in a single comparison.
    EXPECT_EQ(d * 1000000 + c * 1000 + n, u.discipline * 1000000 + u.category * 1000 + u.number);
    char a[16];
    EXPECT_STREQ(VAR_abbr(a, u.code), u.abbr);
    EXPECT_EQ(str(u.code, "K"), u.str);
  }
  // Category 256 is out of range and yields -9999.
  EXPECT_EQ(VAR_unknown_code(0, 256, 1), -9999);
  // None of these is an unknown-parameter code: table numbers, ensemble codes, product codes and
  // -9999 all return false.
  for (int code : {7, 250, 999, 19000250, 19342007, 256000000, 1910617010, -9999})
    EXPECT_FALSE(VAR_unknown_parts(code, nullptr, nullptr, nullptr)) << code;

  EXPECT_EQ(str(250, ""), "Solar radiative heating rate");
  EXPECT_EQ(str(19000250, ""), "Solar radiative heating rate");  // the ensemble mean of variable 250
  // The boundary checks below show products start at 1000000000, and 1929999999 counts as a
  // probability code while 1899999999 does not.
  EXPECT_EQ(str(1910617010, ""), "Probability product 1910617010");
  EXPECT_EQ(str(1234567890, "%"), "Product 1234567890 (%)");
  EXPECT_EQ(abbr(1910617010), "");
  EXPECT_TRUE(VAR_is_product_code(1000000000));
  EXPECT_FALSE(VAR_is_product_code(999999999));
  EXPECT_TRUE(VAR_is_probability_code(1929999999));
  EXPECT_FALSE(VAR_is_probability_code(1899999999));
}

TEST_F(NamingTest, VariableTableKeepsAtMost750Entries) {
  std::string text;
  // 760 lines are written, so entries 751 to 760 must be dropped, leaving V750 as the last name
  // found.
  for (int i = 1; i <= 760; ++i) text += std::to_string(i) + " V" + std::to_string(i) + " Variable\n";
  table("variable.lup", text);
  EXPECT_EQ(VAR_var_list().size(), 750u);
  EXPECT_EQ(abbr(750), "V750");
  EXPECT_EQ(abbr(751), "");
}

TEST_F(NamingTest, MissingVariableTableIsReportedAndTriedAgain) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(VAR_read_varfile(), 0);
  EXPECT_EQ(str(12, "K"), "v12 (K)");
  EXPECT_EQ(abbr(12), "");
  EXPECT_EQ(VAR_search_var_num("t"), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string message = "VAR_read_varfile: Unable to open file: " + dir.file("variable.lup") + "\n";
  // The message must appear at least twice in a row, so later lookups retry the file rather than
  // remembering the failure; once the file exists, the next lookup finds it.
  EXPECT_NE(err.find(message + message), std::string::npos) << err;

  dir.write("variable.lup", small_table);
  EXPECT_EQ(abbr(12), "t");
}

}  // namespace
