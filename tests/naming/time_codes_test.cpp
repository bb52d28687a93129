// Tests of time codes: the hour, day and month forms, the unit form for steps
// the hours cannot hold, the codes taken apart again, and the matching of a
// selection's time against a grid's.
#include "naming_fixture.h"

namespace {

TimeOffset minutes(int64_t n) {
  TimeOffset t;
  t.seconds = n * 60;
  return t;
}

TimeOffset months(int64_t n) {
  TimeOffset t;
  t.months = n;
  return t;
}

TimeOffset days(int64_t n) {
  TimeOffset t = VAR_hours(24 * n);
  t.in_days = true;
  return t;
}

TEST(TimeCodes, PeriodsTakeTheFirstFormThatHoldsThem) {
  const struct {
    int range;
    TimeOffset start, end;
    TimeForm prefer;
    int code;
  } cases[] = {
      {0, {}, VAR_hours(12), TimeForm::hours, 12},
      {4, VAR_hours(6), VAR_hours(12), TimeForm::hours, 4006012},
      {0, {}, VAR_hours(799), TimeForm::hours, 799},
      {0, {}, days(3), TimeForm::days, 803},                 // the day form for steps sent in days
      {4, {}, days(1), TimeForm::days, 4800801},
      {0, {}, days(3), TimeForm::hours, 72},
      {0, {}, months(3), TimeForm::months, 903},
      {0, {}, months(120), TimeForm::months, 400000120},     // past 99 months: the unit form
      {0, {}, VAR_hours(800), TimeForm::hours, 200000800},   // hours the day form would take
      {0, {}, VAR_hours(912), TimeForm::hours, 200000912},
      {0, {}, VAR_hours(1104), TimeForm::hours, 1100000368}, // in 3-hour units
      {3, VAR_hours(744), VAR_hours(1416), TimeForm::hours, 1103248472},
      {0, {}, VAR_hours(5088), TimeForm::hours, 1200000848}, // in 6-hour units
      {0, {}, minutes(90), TimeForm::hours, 100000090},
      {4, minutes(45), minutes(60), TimeForm::hours, 104045060},
      {0, {}, minutes(1455), TimeForm::hours, 1700000291},   // 24h15m in 5-minute units
      {0, {}, minutes(120), TimeForm::hours, 2},             // whole hours stay hours
      // what no code holds
      {0, {}, VAR_hours(-3), TimeForm::hours, -9999},
      {0, VAR_hours(1), VAR_hours(3), TimeForm::hours, -9999},  // a plain forecast with a start
      {4, VAR_hours(1), months(2), TimeForm::hours, -9999},
      {100, {}, VAR_hours(1), TimeForm::hours, -9999},
      {0, {}, minutes(1001), TimeForm::hours, -9999},
  };
  for (const auto &c : cases) {
    const int code = VAR_time_code(c.range, c.start, c.end, c.prefer);
    EXPECT_EQ(code, c.code) << c.code;
    TimeSpan t;
    if (code == -9999) {
      EXPECT_FALSE(VAR_split_time(code, &t));
      continue;
    }
    ASSERT_TRUE(VAR_split_time(code, &t)) << code;
    EXPECT_EQ(t.range, c.range) << code;
    EXPECT_TRUE(t.start == c.start) << code;
    EXPECT_TRUE(t.end == c.end) << code;
  }
}

TEST(TimeCodes, ZeroDaysAndUnknownUnits) {
  TimeSpan t;
  ASSERT_TRUE(VAR_split_time(4800800, &t));  // 800 and 900 are zero days and months
  EXPECT_TRUE(t.start == TimeOffset{} && t.end == TimeOffset{});
  EXPECT_FALSE(VAR_split_time(900000012, &t));  // no unit 9
  EXPECT_FALSE(VAR_split_time(2100000012, &t));
  EXPECT_EQ(VAR_hour_code(12), 12);
  EXPECT_EQ(VAR_hour_code(1104), 1100000368);
  EXPECT_EQ(VAR_hour_code(-9999), -9999);
}

TEST(TimeCodes, SelectionsMatchWhatCodesMean) {
  const struct {
    int wanted, code;
    bool match;
  } cases[] = {
      {-9999, 4006012, true},   {12, 12, true},           {12, 4006012, true},  // a step: any period ending then
      {48, 802, true},          {802, 48, true},          {12, 13, false},
      {4006012, 4006012, true}, {4006012, 3006012, false}, {4006012, 12, false},  // a period: that period
      {1104, 1100000368, false},  // 1104 is the hour-form code of hour 104 from 1
      {1100000368, 1100000368, true}, {200000912, 1200000152, true},
      {100000090, 90, false},   {12, -9999, false},
  };
  for (const auto &c : cases) EXPECT_EQ(VAR_time_matches(c.wanted, c.code), c.match) << c.wanted << " " << c.code;
}

}  // namespace
