// Tests of the date record and date arithmetic: leap years, seconds from a
// record (with its normalisation), UTC fields from seconds, month names and the
// day-of-year conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "config/config.h"
#include "date/date.h"

namespace {

// Builds a record with julian and weekday left at DATE_MISSING, so comparisons expect those two
// fields unchanged.
DateRec make_date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return DateRec{year, month, day, DATE_MISSING, DATE_MISSING, hour, minute, second};
}

// DATE_init sets all eight fields to -9999, and DATE_print shows them raw. A filled record prints
// year/month/day unpadded and the time as two-digit fields, and a null record returns -1.
TEST(DateRecord, InitMarksEveryFieldMissingAndPrintsThem) {
  DateRec d = make_date(2012, 1, 10, 6, 5, 0);
  ASSERT_EQ(DATE_init(&d), 0);
  for (const int32_t field : {d.year, d.month, d.day, d.julian, d.weekday, d.hour, d.minute, d.second})
    EXPECT_EQ(field, -9999);

  MESS_reset();
  testing::internal::CaptureStdout();
  EXPECT_EQ(DATE_print(kMessPrintA, &d), 0);
  const DateRec filled = make_date(2012, 1, 10, 6, 5, 0);
  DATE_print(kMessPrintA, &filled);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "-9999/-9999/-9999 -9999:-9999:-9999\n2012/1/10 06:05:00\n");
  EXPECT_EQ(DATE_init(nullptr), -1);
  EXPECT_EQ(DATE_print(kMessPrintA, nullptr), -1);
}

// Gregorian rule: years divisible by 4 are leap, except centuries, except those divisible by 400.
TEST(DateArith, LeapYears) {
  EXPECT_EQ(DATE_is_leap(2000), 1);
  EXPECT_EQ(DATE_is_leap(2012), 1);
  EXPECT_EQ(DATE_is_leap(2400), 1);
  EXPECT_EQ(DATE_is_leap(1900), 0);
  EXPECT_EQ(DATE_is_leap(2011), 0);
  EXPECT_EQ(DATE_is_leap(2100), 0);
}

// Seconds count from 1970-01-01 UTC: 2000-01-01 is 10957 days of 86400, 946684800. 2012-02-29 and
// 2012-03-01 differ by exactly 86400, and a null record gives 0.
TEST(DateArith, SecondsOfFullDates) {
  struct Case {
    DateRec date;
    int64_t seconds;
  };
  const Case cases[] = {
      {make_date(1970, 1, 1), 0},
      {make_date(2000, 1, 1), 946684800},
      {make_date(1999, 12, 31, 23, 59, 59), 946684799},
      {make_date(2012, 2, 29), 1330473600},
      {make_date(2012, 3, 1), 1330560000},
      {make_date(2012, 1, 10, 12), 1326196800},
      {make_date(1950, 1, 1), -631152000},
      {make_date(2038, 1, 19, 3, 14, 7), 2147483647},
      // Past 2038 the count goes on: no wrap to 1901, no negative times.
      {make_date(2038, 1, 19, 3, 14, 8), 2147483648},
      {make_date(2040, 1, 1), 2208988800},
      {make_date(2106, 2, 7, 6, 28, 16), 4294967296},
      // 2100 is a common year, 2400 a leap year.
      {make_date(2100, 2, 28), 4107456000},
      {make_date(2100, 3, 1), 4107542400},
      {make_date(2400, 2, 29), 13574563200},
  };
  for (const Case &c : cases) {
    DateRec d = c.date;
    EXPECT_EQ(DATE_num_sec(&d), c.seconds) << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
  EXPECT_EQ(DATE_num_sec(nullptr), 0);
}

// Years 12 and 99 become 2012 and 1999, 150 gets 1900 added, and a missing year becomes 1980.
// Month, day and time fields that are out of range, missing or negative reset to 1, 1 and 0, but
// day 0 is kept.
TEST(DateArith, SecondsNormaliseTheRecordInPlace) {
  struct Case {
    DateRec in;
    DateRec out;  // julian and weekday are left alone
  };
  const Case cases[] = {
      {make_date(12, 1, 10), make_date(2012, 1, 10)},
      {make_date(99, 1, 10), make_date(1999, 1, 10)},
      {make_date(150, 1, 10), make_date(2050, 1, 10)},
      {make_date(-9999, 1, 10), make_date(1980, 1, 10)},
      {make_date(2012, 13, 40, 24, 60, 60), make_date(2012, 1, 1, 0, 0, 0)},
      {make_date(2012, -9999, -9999, -9999, -9999, -9999), make_date(2012, 1, 1, 0, 0, 0)},
      {make_date(2012, 0, -3, -1, -1, -1), make_date(2012, 1, 1, 0, 0, 0)},
      {make_date(2012, 3, 0), make_date(2012, 3, 0)},
  };
  for (const Case &c : cases) {
    DateRec d = c.in;
    DATE_num_sec(&d);
    EXPECT_EQ(0, std::memcmp(&d, &c.out, sizeof d)) << c.in.year << "-" << c.in.month << "-" << c.in.day;
  }
  // Day 0 is the last day of the month before.
  DateRec zero = make_date(2012, 3, 0);
  DateRec feb29 = make_date(2012, 2, 29);
  EXPECT_EQ(DATE_num_sec(&zero), DATE_num_sec(&feb29));
}

// std::tm counts years from 1900 and months from 0, so this is 2012-01-10 12:00, the same second
// as the matching record row above.
TEST(DateArith, SecondsOfCLibraryTime) {
  std::tm t{};
  t.tm_year = 112;
  t.tm_mon = 0;
  t.tm_mday = 10;
  t.tm_hour = 12;
  EXPECT_EQ(DATE_num_sec_tm(t), 1326196800);
}

// julian holds the day of the year, and weekday counts Sunday as 0, so Thursday 1970-01-01 gives
// 4. Each row is converted back to check the round trip, and -1 is the last second of 1969.
TEST(DateArith, UtcFieldsOfSeconds) {
  struct Case {
    int64_t seconds;
    DateRec date;
  };
  const Case cases[] = {
      {0, {1970, 1, 1, 1, 4, 0, 0, 0}},
      {951782400 + 3723, {2000, 2, 29, 60, 2, 1, 2, 3}},
      {1326196800, {2012, 1, 10, 10, 2, 12, 0, 0}},
      {1356998399, {2012, 12, 31, 366, 1, 23, 59, 59}},
      {-1, {1969, 12, 31, 365, 3, 23, 59, 59}},
      {2147483647, {2038, 1, 19, 19, 2, 3, 14, 7}},
      {2147483648, {2038, 1, 19, 19, 2, 3, 14, 8}},
      {4107542400, {2100, 3, 1, 60, 1, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    DateRec d{};
    ASSERT_EQ(DATE_get_gmdate(&c.seconds, &d), 0);
    EXPECT_EQ(0, std::memcmp(&d, &c.date, sizeof d)) << c.seconds;
    EXPECT_EQ(DATE_num_sec(&d), c.seconds);
  }
  EXPECT_EQ(DATE_get_gmdate(nullptr, nullptr), -1);
}

// DATE_get_time stores the same value it returns. gmdate with no seconds uses the current time,
// which may be up to 2 seconds later.
TEST(DateArith, CurrentTime) {
  int64_t stored = 0;
  const int64_t now = DATE_get_time(&stored);
  EXPECT_EQ(stored, now);
  DateRec d{};
  ASSERT_EQ(DATE_get_gmdate(nullptr, &d), 0);
  const int64_t back = DATE_num_sec(&d);
  EXPECT_GE(back, now);
  EXPECT_LE(back, now + 2);

  // The current-time text is 20 characters ending in Z, with a month name at 3 to 5, two spaces at
  // 9 and 10, and colons at 13 and 16.
  char text[40];
  ASSERT_EQ(DATE_get_current_str(text, sizeof text), 0);
  const std::string s = text;
  ASSERT_EQ(s.size(), 20u) << s;
  EXPECT_EQ(s.back(), 'Z');
  EXPECT_NE(DATE_decode_month(s.substr(3, 3).c_str()), 0) << s;
  EXPECT_EQ(s.substr(9, 2), "  ");
  EXPECT_EQ(s[13], ':');
  EXPECT_EQ(s[16], ':');

  // An 8-byte buffer gets a 7-character cut copy plus its terminator, and a null buffer returns
  // -1.
  char small[8];
  DATE_get_current_str(small, sizeof small);
  EXPECT_EQ(std::strlen(small), 7u);
  EXPECT_EQ(DATE_get_current_str(nullptr, 10), -1);
}

TEST(DateArith, LowerCaseMonthNames) {
  EXPECT_STREQ(DATE_month_lower(1), "jan");
  EXPECT_STREQ(DATE_month_lower(12), "dec");
  // Months outside 1 to 12, the missing marker included, give an empty name.
  for (const int bad : {0, 13, -9999}) EXPECT_STREQ(DATE_month_lower(bad), "");
}

// 2012-03-01 is 31 + 29 + 1 = 61, one more than in 2011. Month 0 counts as January and month 15 as
// December, 334 + 31 = 365, and a null output pointer still returns 0.
TEST(DateArith, DayOfYearFromMonthAndDay) {
  struct Case {
    int year, month, day, julian;
  };
  const Case cases[] = {
      {2012, 3, 1, 61}, {2011, 3, 1, 60}, {2012, 1, 1, 1}, {2012, 12, 31, 366},
      {2012, 0, 5, 5},  {2011, 15, 31, 365},  // months limited to 1 to 12
  };
  for (const Case &c : cases) {
    int julian = 0;
    EXPECT_EQ(DATE_monday_julian(c.year, c.month, c.day, &julian), 0);
    EXPECT_EQ(julian, c.julian) << c.year << " " << c.month << " " << c.day;
  }
  EXPECT_EQ(DATE_monday_julian(2012, 1, 1, nullptr), 0);
}

// Day 60 is Feb 29 in 2012 but Mar 1 in 2011. Days past the year's end clamp to Dec 31, and day 0
// or missing to Jan 1.
TEST(DateArith, MonthAndDayFromDayOfYear) {
  struct Case {
    int year, julian, month, day;
  };
  const Case cases[] = {
      {2012, 60, 2, 29}, {2011, 60, 3, 1},  {2011, 400, 12, 31}, {2012, 366, 12, 31},
      {2011, 365, 12, 31}, {2011, 366, 12, 31}, {2012, 0, 1, 1},  {2012, -9999, 1, 1},
      {2012, 31, 1, 31}, {2012, 32, 2, 1},
  };
  for (const Case &c : cases) {
    int month = 0;
    int day = 0;
    EXPECT_EQ(DATE_julian_monday(c.year, c.julian, &month, &day), 0);
    EXPECT_EQ(month, c.month) << c.year << " " << c.julian;
    EXPECT_EQ(day, c.day) << c.year << " " << c.julian;
  }
}

}  // namespace
