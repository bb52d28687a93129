// Tests of level selections: keywords, prefix forms, single values with
// units, layers with markers, and the defaults.
#include <string>

#include "naming_fixture.h"

namespace {

using SpecLevel = NamingTest;
// M is the missing value that the decoder writes when a text gives no number, or gives one it
// cannot hold, as the -9999 expectations show.
constexpr int M = -9999;

struct LevelCase {
  const char *text;
  int ltype;
  int level;
};

// Each call starts with the outputs preset to 55 and 66, so a case that expects one of those
// values shows that the decoder left that output alone. Every case in these tables expects the
// return 2, unlike the default-driven texts further down, which return 1.
void expect_levels(const LevelCase *begin, const LevelCase *end) {
  for (const LevelCase *c = begin; c != end; ++c) {
    int ltype = 55;
    int level = 66;
    EXPECT_EQ(VAR_dec_level(c->text, &ltype, &level), 2) << c->text;
    EXPECT_EQ(ltype, c->ltype) << c->text;
    EXPECT_EQ(level, c->level) << c->text;
  }
}

// Matching ignores case, as "SEA" and "Trop" show. The short "se" decodes like "sfc", while "sl"
// gives the separate type 102. "miss" sets both outputs to M.
TEST_F(SpecLevel, KeywordsIgnoreCase) {
  const LevelCase cases[] = {
      {"sfc", 1, 0},         {"SEA", 1, 0},         {"se", 1, 0},         {"sl", 102, 0},
      {"none", 0, 0},        {"snd", 0, 0},         {"miss", M, M},       {"frz", 4, 0},
      {"lcl", 5, 0},         {"mwnd", 6, 0},        {"Trop", 7, 0},       {"whole", 200, 0},
      {"top_frz", 204, 0},   {"gcld_bot", 206, 0},  {"sconv_bot", 248, 0}, {"dconv_bot", 251, 0},
      {"cld_ceil", 215, 0},  {"hcld_lyr", 234, 0},  {"sclw_top", 254, 0},
  };
  expect_levels(std::begin(cases), std::end(cases));
}

// A dash between two numbers turns the prefix's type into its layer type, and both orders of the
// ends give one code: "p1000-500" and "p500-1000" both become 50100. A bare "p" or "pv" keeps the
// type but leaves the level missing. Sigma values are stored scaled, so 0.5 becomes 5000.
TEST_F(SpecLevel, PrefixForms) {
  const LevelCase cases[] = {
      {"p500", 100, 500},        {"p1000-500", 101, 50100},   {"p500-1000", 101, 50100},
      {"pv", 100, M},            {"p", 100, M},               {"h10000", 103, 10000},
      {"h1000-3000", 104, 30010}, {"a2", 105, 2},             {"a0-3000", 106, 30000},
      {"k300", 113, 300},        {"k300-310", 114, 310300},   {"s0.5", 107, 5000},
      {"s0.29-0.5", 108, 50029}, {"-", 9, 0},
  };
  expect_levels(std::begin(cases), std::end(cases));
}

// With no unit the number is taken as millibars, and "_ag" picks the above-ground type. Feet
// become truncated metres, so 1000ft gives 304 from 304.8. "sfc[3]" puts the bracketed number in
// the level, "7xyz" writes the level but keeps the preset type 55, and the too-large "1e40mb"
// leaves the level missing.
TEST_F(SpecLevel, SingleValuesWithUnits) {
  const LevelCase cases[] = {
      {"500mb", 100, 500},    {"500", 100, 500},       {"500 MB", 100, 500}, {"-5", 100, -5},
      {"2m", 103, 2},         {"2m_ag", 105, 2},       {"1000ft", 103, 304}, {"1000ft_ag", 105, 304},
      {"30mb_ag", 115, 30},   {"310k", 113, 310},      {"310K", 113, 310},   {"0.5sig", 107, 5000},
      {"0.29sig", 107, 2900}, {"0.995sig", 107, 9950}, {"5lev", 109, 5},     {"2pv", 117, 2},
      {"0.5eta", 119, 5000},  {"sfc[3]", 1, 3},        {"sfcx", 1, 0},       {"7xyz", 55, 7},
      {"xyz", 55, M},         {"1e40mb", 100, M},
  };
  expect_levels(std::begin(cases), std::end(cases));
}

// A keyword end adds its own value to the packed code, so "sfc-500mb", "sfc[2]-500mb" and
// "maxt-500mb" all differ. The sign before a height counts too: "trop+500m" gives 5995 and
// "trop-500m" gives 5996. An unknown first end, as in "foo-500", still writes a level but keeps
// type 55.
TEST_F(SpecLevel, Layers) {
  const LevelCase cases[] = {
      {"1000-500mb", 101, 50100},   {"500-1000mb", 101, 50100},   {"1000-500", 101, 50100},
      {"sfc-500mb", 101, 50190},    {"sfc[2]-500mb", 101, 50200}, {"maxt-500mb", 101, 50191},
      {"trop-500mb", 101, 50195},   {"300-310k", 114, 310300},    {"0-3000m", 104, 30000},
      {"0-3000m_ag", 106, 30000},   {"trop+500m", 104, 5995},     {"trop-500m", 104, 5996},
      {"0.5-0.9sig", 108, 90050},   {"0.29-0.5sig", 108, 50029},  {"0.5-0.9eta", 120, 90050},
      {"30-0mb_ag", 116, 30},       {"-5-10k", 114, 9995},        {"1000+500", 101, 50100},
      {"0-10000ft", 104, 30000},    {"1000ft-3000m", 104, 30003}, {"foo-500", 55, 490001},
  };
  expect_levels(std::begin(cases), std::end(cases));
}

TEST_F(SpecLevel, DefaultsComeFromTheFlags) {
  int ltype = 55;
  int level = 66;
  // While no default flags are set, empty text returns 2 and leaves both outputs alone, whereas
  // "level" returns 1 and writes the unset defaults, which are M.
  EXPECT_EQ(VAR_dec_level("", &ltype, &level), 2);  // no default: untouched
  EXPECT_EQ(ltype, 55);
  EXPECT_EQ(level, 66);
  EXPECT_EQ(VAR_dec_level("level", &ltype, &level), 1);
  EXPECT_EQ(ltype, M);
  EXPECT_EQ(level, M);

  FLAG_set(kFlagDefaultLevelType, 100);
  FLAG_set(kFlagDefaultLevel, 850);
  EXPECT_EQ(VAR_dec_level("", &ltype, &level), 1);
  EXPECT_EQ(ltype, 100);
  EXPECT_EQ(level, 850);
  // Clearing the outputs shows that the "LEVEL" call writes the defaults itself, rather than
  // leaving the values from the previous call.
  ltype = level = 0;
  EXPECT_EQ(VAR_dec_level("LEVEL", &ltype, &level), 1);
  EXPECT_EQ(ltype, 100);
  EXPECT_EQ(level, 850);
}

// Ends at the int limit keep the layer type but give a missing level, instead of a code that has
// overflowed.
TEST_F(SpecLevel, OutOfRangeNumbersBecomeMissing) {
  const LevelCase cases[] = {
      {"k2147483647-2147483647", 114, M}, {"p2147483647-2147483647", 101, M}, {"1e12sig", 107, M},
  };
  expect_levels(std::begin(cases), std::end(cases));
}

TEST_F(SpecLevel, TraceShowsTheDecodedLevel) {
  // Turning on this debug class makes the decoder print its input text and the decoded type and
  // level to stdout.
  MESS_set(1, kMessDebugC);
  int ltype = 0;
  int level = 0;
  testing::internal::CaptureStdout();
  VAR_dec_level("500mb", &ltype, &level);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Level: 500mb = 100 500\n");
}

}  // namespace
