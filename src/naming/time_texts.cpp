// Time texts: the short text of a time code ("init", "12hr", "12hr-6acc ",
// "90min") and the period part of the long time-and-level text ("6 hour acc ").
// Steps are shown in hours when they are whole hours, else in minutes (or
// seconds); calendar months as months.
#include <cstdlib>
#include <string>

#include "naming/naming.h"
#include "naming/naming_internal.h"

namespace {

// The range word with its trailing blank; "" for ranges without a word.
const char *range_word(int range) {
  switch (range) {
    case 2: return "rng ";
    case 3: return "avg ";
    case 4: return "acc ";
    case 5: return "dif ";
    case 6: return "max ";
    case 7: return "min ";
    case 13: return "iavg ";
    case 18: return "var ";
    case 23: return "uavg ";
    default: return "";
  }
}

// Ranges up to 9 describe a period from start to end; higher ones repeat end.
TimeOffset period_length(const TimeSpan &t) {
  if (t.range > 9) return t.end;
  TimeOffset n;
  n.seconds = std::llabs(t.end.seconds - t.start.seconds);
  n.months = std::llabs(t.end.months - t.start.months);
  n.in_days = t.end.in_days;
  return n;
}

// The unit a set of offsets is counted in, with its short and long names.
struct ShownUnit {
  int64_t seconds;  // 0: calendar months
  const char *short_name;
  const char *long_name;
};

constexpr ShownUnit kMonths{0, "mon", "month"};
constexpr ShownUnit kDays{86400, "day", "day"};
constexpr ShownUnit kHours{3600, "hr", "hour"};
constexpr ShownUnit kMinutes{60, "min", "min"};
constexpr ShownUnit kSeconds{1, "sec", "sec"};

// The coarsest of hours, minutes and seconds that counts every offset whole;
// months when the offsets are in months.
ShownUnit shown_unit(const TimeOffset &a, const TimeOffset &b) {
  if (a.seconds == 0 && b.seconds == 0 && (a.months != 0 || b.months != 0)) return kMonths;
  if (a.seconds % 3600 == 0 && b.seconds % 3600 == 0) return kHours;
  if (a.seconds % 60 == 0 && b.seconds % 60 == 0) return kMinutes;
  return kSeconds;
}

long long count(const TimeOffset &t, const ShownUnit &u) {
  return u.seconds == 0 ? static_cast<long long>(t.months) : static_cast<long long>(t.seconds / u.seconds);
}

bool is_zero(const TimeOffset &t) { return t.seconds == 0 && t.months == 0; }

// A code that mixes months with a fixed step has no common unit: its fields
// are shown as the hour form shows them.
bool mixed(const TimeOffset &a, const TimeOffset &b) {
  return (a.months != 0 && b.seconds != 0) || (a.seconds != 0 && b.months != 0);
}

}  // namespace

// A missing time reads "miss", the word time selections accept for it,
// rather than a forecast hour of -999.
std::string naming_time_short(int code) {
  TimeSpan t;
  if (!VAR_split_time(code, &t)) return "miss";
  std::string out;
  if (t.range < 2) {
    if (is_zero(t.end)) return "init";
    const ShownUnit u = shown_unit(t.end, t.end);
    append_format(out, "%lld%s", count(t.end, u), u.short_name);
    return out;
  }
  const TimeOffset n = period_length(t);
  if (mixed(t.end, n)) {
    append_format(out, "%dhr-%d%s", code % 1000, std::abs(code % 1000 - (code % 1000000) / 1000), range_word(t.range));
    return out;
  }
  const ShownUnit u = shown_unit(t.end, n);
  append_format(out, "%lld%s-%lld%s", count(t.end, u), u.short_name, count(n, u), range_word(t.range));
  return out;
}

std::string naming_period_long(int code) {
  TimeSpan t;
  if (!VAR_split_time(code, &t) || t.range < 2) return std::string();
  const TimeOffset n = period_length(t);
  ShownUnit u = shown_unit(n, n);
  if (n.in_days && n.seconds % kDays.seconds == 0 && n.months == 0) u = kDays;
  std::string out;
  append_format(out, "%lld %s ", count(n, u), u.long_name);
  out += range_word(t.range);
  return out;
}

const char *VAR_time(char *buf, size_t size, int time_code) {
  return naming_finish(naming_time_short(time_code), buf, size);
}
