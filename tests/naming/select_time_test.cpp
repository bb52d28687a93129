// Tests of time selections: hours, days, periods with range words, the
// keywords and the forms relative to the default time.
#include <climits>
#include <string>

#include "naming_fixture.h"

namespace {

using SpecTime = NamingTest;

// result is 2 for a time read from the text itself, and 1 where the text was taken relative to the
// default time flag.
struct TimeCase {
  const char *text;
  int time;
  int result;
};

// Days turn into hours, so "1.5day" gives 36. A range word sets the leading digits of a period
// code: "12-6acc" gives 4006012, and the unknown word "xyz" gives the same code as "rng".
// "d2-6acc" drops the period and keeps only 48.
TEST_F(SpecTime, TextsBecomeTimeCodes) {
  const TimeCase cases[] = {
      {"12", 12, 2},                 {"2day", 48, 2},              {"1.5day", 36, 2},
      {"3d", 72, 2},                 {"2e", 60, 2},                {"12hr", 12, 2},
      {"12-6acc", 4006012, 2},       {"12-6ACC", 4006012, 2},      {"24-24avg", 3000024, 2},
      {"12-6rng", 2006012, 2},       {"12-6dif", 5006012, 2},      {"12-12max", 6000012, 2},
      {"12-12min", 7000012, 2},      {"24-24iavg", 13000024, 2},   {"24-24uavg", 23000024, 2},
      {"24-24var", 18000024, 2},     {"12-6xyz", 2006012, 2},      {"2day-24acc", 4024048, 2},
      {"h24-24avg", 3000024, 2},     {"h24", 24, 2},               {"h12-6rng", 2006012, 2},
      {"d2", 48, 2},                 {"d2-6acc", 48, 2},           {"e1", 36, 2},
      {"anal", 0, 2},                {"anal-6acc", 4006000, 2},    {"init", 0, 2},
      {"in", 0, 2},                  {"miss", -9999, 2},           {"", 0, 2},
      {"time", 0, 1},                {"time-6", -6, 1},            {"time-6acc", 3994000, 1},
      // steps the hours cannot hold take the unit form
      {"90min", 100000090, 2},       {"75min-15acc", 104060075, 2}, {"120min", 2, 2},
      {"1104", 1100000368, 2},       {"912hr", 200000912, 2},       {"d40", 200000960, 2},
      {"3mon", 903, 2},              {"120mon", 400000120, 2},
  };
  for (const TimeCase &c : cases) {
    int time = 777;
    EXPECT_EQ(VAR_dec_time(c.text, &time), c.result) << c.text;
    EXPECT_EQ(time, c.time) << c.text;
  }
}

// A leading sign or space, a bare prefix, or numbers too large for the code each return 0 and
// leave the preset 777. A null text with a null output also returns 0.
TEST_F(SpecTime, UnknownTextsLeaveTheTime) {
  for (const char *text : {"xyz", "-6", "h", "hx", "+12", " 12", "99999999-1acc", "99999999d", "2147483647e",
                           "1001min"}) {
    int time = 777;
    EXPECT_EQ(VAR_dec_time(text, &time), 0) << text;
    EXPECT_EQ(time, 777) << text;
  }
  EXPECT_EQ(VAR_dec_time(nullptr, nullptr), 0);
}

TEST_F(SpecTime, DefaultTimeAnchorsRelativeForms) {
  // "time-6" counts back from the default's end hour, giving 24 - 6 = 18. "time-12acc" keeps that
  // end hour and only swaps the period length, so 4006024 becomes 4012024.
  FLAG_set(kFlagDefaultTime, 4006024);  // a 6-hour accumulation ending at hour 24
  int time = 0;
  EXPECT_EQ(VAR_dec_time("", &time), 1);
  EXPECT_EQ(time, 4006024);
  EXPECT_EQ(VAR_dec_time("time", &time), 1);
  EXPECT_EQ(time, 4006024);
  EXPECT_EQ(VAR_dec_time("time-6", &time), 1);
  EXPECT_EQ(time, 18);  // the default's end hour, 6 hours earlier
  EXPECT_EQ(VAR_dec_time("time-12acc", &time), 1);
  EXPECT_EQ(time, 4012024);
}

}  // namespace
