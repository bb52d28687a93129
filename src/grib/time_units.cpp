// GRIB forecast times: steps counted in a GRIB time unit (edition 1 code
// table 4, edition 2 code table 4.4) turned into offsets from the reference
// time, and the package's time codes built from them.  A step that no time
// code holds, or one in a unit GRIB does not define, leaves the time missing
// with a message naming the file and the grid.
#include <string>

#include "config/config.h"
#include "grib/decoder_state.h"
#include "grib/grib_internal.h"

namespace {

constexpr int32_t kMissing = -9999;
constexpr int64_t kHour = 3600;

struct GribUnit {
  int code;
  int64_t seconds;  // a fixed unit
  int64_t months;   // a calendar unit
};

// Units both editions share.
constexpr GribUnit kCommon[] = {
    {0, 60, 0},           {1, kHour, 0},        {2, 24 * kHour, 0},  {3, 0, 1},   {4, 0, 12},
    {5, 0, 120},          {6, 0, 360},          {7, 0, 1200},        {10, 3 * kHour, 0},
    {11, 6 * kHour, 0},   {12, 12 * kHour, 0},
};
constexpr GribUnit kEdition1[] = {{13, 900, 0}, {14, 1800, 0}, {254, 1, 0}};
constexpr GribUnit kEdition2[] = {{13, 1, 0}};

template <size_t N> const GribUnit *find(const GribUnit (&table)[N], int code) {
  for (const GribUnit &u : table)
    if (u.code == code) return &u;
  return nullptr;
}

const GribUnit *find_unit(int edition, int code) {
  if (const GribUnit *u = find(kCommon, code)) return u;
  return edition == 2 ? find(kEdition2, code) : find(kEdition1, code);
}

}  // namespace

bool grib_time_offset(int edition, int unit, int64_t value, TimeOffset *out) {
  const GribUnit *u = find_unit(edition, unit);
  if (u == nullptr) {
    char reason[80];
    snprintf(reason, sizeof reason, "GRIB time unit %d is not known; its time is left missing", unit);
    grib_field_warning(reason);
    return false;
  }
  TimeOffset t;
  t.seconds = value * u->seconds;
  t.months = value * u->months;
  t.in_days = u->seconds == 24 * kHour;
  *out = t;
  return true;
}

TimeForm grib_time_form(int edition, int unit) {
  const GribUnit *u = find_unit(edition, unit);
  if (u == nullptr) return TimeForm::hours;
  if (u->months > 0) return TimeForm::months;
  return u->seconds == 24 * kHour ? TimeForm::days : TimeForm::hours;
}

TimeOffset grib_time_sum(const TimeOffset &a, const TimeOffset &b) {
  TimeOffset t;
  t.seconds = a.seconds + b.seconds;
  t.months = a.months + b.months;
  t.in_days = a.in_days && (b.in_days || (b.seconds == 0 && b.months == 0));
  return t;
}

// "90 min", "1104 h", "3 months" for the messages.
std::string grib_offset_text(const TimeOffset &t) {
  char text[64];
  if (t.months != 0)
    snprintf(text, sizeof text, "%lld months%s", static_cast<long long>(t.months), t.seconds != 0 ? " and more" : "");
  else if (t.seconds % kHour == 0)
    snprintf(text, sizeof text, "%lld h", static_cast<long long>(t.seconds / kHour));
  else if (t.seconds % 60 == 0)
    snprintf(text, sizeof text, "%lld min", static_cast<long long>(t.seconds / 60));
  else
    snprintf(text, sizeof text, "%lld s", static_cast<long long>(t.seconds));
  return text;
}

int32_t grib_time_code(int range, const TimeOffset &start, const TimeOffset &end, TimeForm prefer) {
  const int code = VAR_time_code(range, start, end, prefer);
  if (code == kMissing) {
    const std::string reason = range < 2 ? "the forecast time of " + grib_offset_text(end) +
                                               " has no time code; its time is left missing"
                                         : "the time range from " + grib_offset_text(start) + " to " + grib_offset_text(end) +
                                               " has no time code; its time is left missing";
    grib_field_warning(reason.c_str());
  }
  return code;
}
