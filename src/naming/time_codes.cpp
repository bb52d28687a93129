// Time codes: the package's integer code for what a grid holds in time, taken
// apart into its range and the offsets of the period's start and end from the
// reference time, and built again from them.
//
// The hour form, range × 1000000 + start × 1000 + end, counts start and end in
// hours from 0 to 799; 801 to 899 count days (n - 800) and 901 to 999 calendar
// months (n - 900), 800 and 900 being zero.  A period the hour form cannot hold
// (a step that is not a whole number of hours, or 800 hours and more) takes the
// unit form
//     S × 100000000 + range × 1000000 + start × 1000 + end
// with start and end counted in the unit that S names (kUnits; S is the GRIB
// edition 2 unit number plus one where GRIB has the unit).  Codes of the hour
// form never reach 100000000, so the two forms cannot be confused.
#include <cstdint>
#include <limits>

#include "naming/naming.h"

namespace {

constexpr int kMissing = -9999;
constexpr int64_t kUnitBase = 100000000;
constexpr int64_t kRangeBase = 1000000;
constexpr int kMaxField = 999;
constexpr int kDayForm = 800;
constexpr int kMonthForm = 900;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

struct Unit {
  int selector;     // S of the unit form
  int64_t seconds;  // length of a fixed unit; 0 for a calendar unit
  int64_t months;   // length of a calendar unit in months; 0 for a fixed unit
};

// In the order the unit form tries them: the finest fixed unit first, then
// the calendar units, so that every period has one code.
constexpr Unit kUnits[] = {
    {14, 1, 0},      // second
    {1, 60, 0},      // minute
    {17, 300, 0},    // 5 minutes
    {15, 900, 0},    // 15 minutes
    {16, 1800, 0},   // 30 minutes
    {2, kHour, 0},   // hour
    {11, 3 * kHour, 0},
    {12, 6 * kHour, 0},
    {13, 12 * kHour, 0},
    {3, kDay, 0},    // day
    {4, 0, 1},       // month
    {5, 0, 12},      // year
    {6, 0, 120},     // decade
    {7, 0, 360},     // 30 years
    {8, 0, 1200},    // century
};

const Unit *find_unit(int selector) {
  for (const Unit &u : kUnits)
    if (u.selector == selector) return &u;
  return nullptr;
}

// One field of the hour form as an offset.
TimeOffset hour_form_field(int n) {
  TimeOffset t;
  if (n > kMonthForm && n <= kMaxField) {
    t.months = n - kMonthForm;
  } else if (n > kDayForm && n < kMonthForm) {
    t.seconds = (n - kDayForm) * kDay;
    t.in_days = true;
  } else if (n != kDayForm && n != kMonthForm) {
    t.seconds = n * kHour;
  }
  return t;
}

bool is_zero(const TimeOffset &t) { return t.seconds == 0 && t.months == 0; }

// The offset as a count of the unit; false when it is not a whole count of it
// from 0 to 999.
bool count_of(const TimeOffset &t, const Unit &u, int64_t *n) {
  if (t.seconds < 0 || t.months < 0) return false;
  if (u.seconds > 0) {
    if (t.months != 0 || t.seconds % u.seconds != 0) return false;
    *n = t.seconds / u.seconds;
  } else {
    if (t.seconds != 0 || t.months % u.months != 0) return false;
    *n = t.months / u.months;
  }
  return *n <= kMaxField;
}

int64_t fields(int range, int64_t start, int64_t end) { return range * kRangeBase + start * 1000 + end; }

// The day or month field of the hour form (800 + n, 900 + n, n up to 99).
bool calendar_field(const TimeOffset &t, TimeForm form, int64_t *field) {
  if (t.seconds < 0 || t.months < 0) return false;
  int64_t n = 0;
  if (form == TimeForm::days) {
    if (t.months != 0 || t.seconds % kDay != 0) return false;
    n = t.seconds / kDay;
  } else {
    if (t.seconds != 0) return false;
    n = t.months;
  }
  if (n > kMaxField - kMonthForm) return false;
  *field = (form == TimeForm::days ? kDayForm : kMonthForm) + n;
  return true;
}

int64_t calendar_code(int range, const TimeOffset &start, const TimeOffset &end, TimeForm form) {
  int64_t s = 0, e = 0;
  if (!calendar_field(start, form, &s) || !calendar_field(end, form, &e)) return -1;
  // Plain forecasts carry no start.
  return fields(range, range < 2 ? 0 : s, e);
}

int64_t hour_code(int range, const TimeOffset &start, const TimeOffset &end) {
  const TimeOffset *both[2] = {&start, &end};
  for (const TimeOffset *t : both)
    if (t->months != 0 || t->seconds < 0 || t->seconds % kHour != 0 || t->seconds / kHour >= kDayForm) return -1;
  return fields(range, start.seconds / kHour, end.seconds / kHour);
}

int64_t unit_code(int range, const TimeOffset &start, const TimeOffset &end) {
  for (const Unit &u : kUnits) {
    int64_t s = 0, e = 0;
    if (count_of(start, u, &s) && count_of(end, u, &e)) return u.selector * kUnitBase + fields(range, s, e);
  }
  return -1;
}

}  // namespace

bool operator==(const TimeOffset &a, const TimeOffset &b) { return a.seconds == b.seconds && a.months == b.months; }

bool VAR_split_time(int code, TimeSpan *span) {
  if (span == nullptr || code == kMissing) return false;
  TimeSpan t;
  if (code >= kUnitBase) {
    const Unit *u = find_unit(code / static_cast<int>(kUnitBase));
    if (u == nullptr) return false;
    t.range = (code / static_cast<int>(kRangeBase)) % 100;
    const int s = (code / 1000) % 1000, e = code % 1000;
    t.start.seconds = s * u->seconds;
    t.start.months = s * u->months;
    t.end.seconds = e * u->seconds;
    t.end.months = e * u->months;
    t.start.in_days = t.end.in_days = u->seconds == kDay;
  } else {
    t.range = code / static_cast<int>(kRangeBase);
    t.start = hour_form_field((code % static_cast<int>(kRangeBase)) / 1000);
    t.end = hour_form_field(code % 1000);
  }
  *span = t;
  return true;
}

int VAR_time_code(int range, const TimeOffset &start, const TimeOffset &end, TimeForm prefer) {
  if (range < 0 || range > 99) return kMissing;
  if (range < 2 && !is_zero(start)) return kMissing;  // a plain forecast has no period
  int64_t code = -1;
  if (prefer != TimeForm::hours) code = calendar_code(range, start, end, prefer);
  if (code < 0) code = hour_code(range, start, end);
  if (code < 0) code = unit_code(range, start, end);
  if (code < 0 || code > std::numeric_limits<int>::max()) return kMissing;
  return static_cast<int>(code);
}

TimeOffset VAR_hours(int64_t hours) {
  TimeOffset t;
  t.seconds = hours * kHour;
  return t;
}

bool VAR_time_matches(int wanted, int code) {
  if (wanted == kMissing) return true;
  TimeSpan w, g;
  if (!VAR_split_time(wanted, &w) || !VAR_split_time(code, &g)) return wanted == code;
  // A plain step asks for every grid that ends there, whatever its period.
  if (w.range < 2 && is_zero(w.start)) return w.end == g.end;
  return w.range == g.range && w.start == g.start && w.end == g.end;
}

int VAR_hour_code(int hours) {
  if (hours < 800) return hours;  // the hour form, and missing or negative hours as they are
  return VAR_time_code(0, TimeOffset{}, VAR_hours(hours));
}
