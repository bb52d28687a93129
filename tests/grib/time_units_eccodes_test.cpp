// Forecast times in every GRIB time unit, through the program as a user runs
// it: products written by ecCodes in each unit of both editions (plain
// forecasts, long steps, statistical ranges whose length has its own unit),
// listed at message level out3, and the valid time of every label compared
// with ecCodes' validity date and time.  Skipped without ecCodes' Python module.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../test_support.h"

namespace {

// Writes units.grib and prints, for each product, ecCodes' validity date and
// time and the step's unit as the label should show it ("min" or "hour").
constexpr const char *kWriter = R"PY(
import sys
import eccodes as ec
import numpy as np

out = open(sys.argv[1], "wb")
grid = [("Ni", 4), ("Nj", 4), ("iDirectionIncrementInDegrees", 1.0), ("jDirectionIncrementInDegrees", 1.0),
        ("latitudeOfFirstGridPointInDegrees", 50.0), ("latitudeOfLastGridPointInDegrees", 47.0),
        ("longitudeOfFirstGridPointInDegrees", 0.0), ("longitudeOfLastGridPointInDegrees", 3.0),
        ("dataDate", 20240117), ("dataTime", 1100)]

def put(sample, settings, shown):
    with open("/usr/share/eccodes/samples/%s.tmpl" % sample, "rb") as f:
        h = ec.codes_grib_new_from_file(f)
    for k, v in grid + settings:
        ec.codes_set(h, k, v)
    ec.codes_set_values(h, np.arange(16.0))
    ec.codes_write(h, out)
    ec.codes_set(h, "stepUnits", "s")
    print(ec.codes_get(h, "validityDate"), ec.codes_get(h, "validityTime"), shown)
    ec.codes_release(h)

# Edition 1: (unit, P1, P2, time range indicator).
for unit, p1, p2, tri, shown in ((0, 90, 0, 0, "min"), (0, 60, 0, 0, "hour"), (1, 12, 0, 0, "hour"),
                                 (2, 3, 0, 0, "day"), (10, 2, 0, 0, "hour"), (11, 3, 0, 0, "hour"),
                                 (12, 2, 0, 0, "hour"), (13, 5, 0, 0, "min"), (14, 3, 0, 0, "min"),
                                 (254, 1800, 0, 0, "min"), (1, 4, 80, 10, "day"), (1, 3, 32, 10, "day"),
                                 (0, 15, 30, 4, "min"), (1, 0, 6, 4, "hour")):
    put("GRIB1", [("centre", 98), ("indicatorOfUnitOfTimeRange", unit), ("timeRangeIndicator", tri),
                  ("P1", p1), ("P2", p2)], shown)
# Edition 2 at a fixed time: (unit, forecast time).
for unit, ft, shown in ((0, 90, "min"), (0, 120, "hour"), (1, 12, "hour"), (2, 3, "day"), (10, 2, "hour"),
                        (11, 3, "hour"), (12, 2, "hour"), (13, 1800, "min"), (1, 1104, "day"), (1, 912, "day"),
                        (1, 5088, "day")):
    put("GRIB2", [("indicatorOfUnitOfTimeRange", unit), ("forecastTime", ft)], shown)
# Edition 2 time ranges (template 4.8): forecast time and length in their own units.
for unit, ft, lunit, length, shown in ((0, 45, 0, 15, "hour"), (0, 60, 1, 1, "hour"), (1, 744, 1, 672, "day"),
                                        (0, 1440, 0, 15, "min"), (11, 2, 1, 6, "hour")):
    put("GRIB2", [("productDefinitionTemplateNumber", 8), ("typeOfStatisticalProcessing", 1),
                  ("indicatorOfUnitOfTimeRange", unit), ("forecastTime", ft),
                  ("indicatorOfUnitForTimeRange", lunit), ("lengthOfTimeRange", length)], shown)
)PY";

struct Expected {
  long date, time;
  std::string shown;
};

const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The valid time of a label ("... valid 1230Z WED 17 JAN 24") as YYYYMMDD, hhmm.
bool label_valid_time(const std::string &label, long *date, long *time) {
  static const std::regex valid(" valid ([0-9]+)Z [A-Z]{3} +([0-9]+) ([A-Z]{3}) ([0-9]{2})");
  std::smatch m;
  if (!std::regex_search(label, m, valid)) return false;
  const std::string hour = m[1];
  const long hhmm = hour.size() > 2 ? std::stol(hour) : std::stol(hour) * 100;
  long month = 0;
  for (int i = 0; i < 12; ++i)
    if (m[3] == kMonths[i]) month = i + 1;
  *date = (2000 + std::stol(m[4])) * 10000 + month * 100 + std::stol(m[2]);
  *time = hhmm;
  return true;
}

TEST(GribTimeUnits, ValidTimesAgreeWithEcCodesInEveryUnit) {
  kvztest::TempDir dir;
  const std::string script = dir.write("writer.py", kWriter);
  const std::string file = dir.file("units.grib");
  FILE *p = popen(("/usr/bin/python3 '" + script + "' '" + file + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<Expected> expected;
  char line[256];
  while (fgets(line, sizeof line, p)) {
    Expected e;
    char shown[16];
    if (sscanf(line, "%ld %ld %15s", &e.date, &e.time, shown) == 3) {
      e.shown = shown;
      expected.push_back(e);
    }
  }
  pclose(p);
  KVZ_REQUIRE_DATA(!expected.empty(), "ecCodes' Python module (python3-eccodes)");

  const auto r = kvztest::run_program({"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "-me", "out3", file},
                                      {"kvzdefault=" + dir.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::istringstream out(r.out);
  size_t n = 0;
  for (std::string text; std::getline(out, text);) {
    if (text.find(" valid ") == std::string::npos) continue;
    ASSERT_LT(n, expected.size()) << text;
    const Expected &e = expected[n++];
    long date = 0, time = 0;
    ASSERT_TRUE(label_valid_time(text, &date, &time)) << text;
    EXPECT_EQ(date, e.date) << text;
    EXPECT_EQ(time, e.time) << text;
    // The step reads in its own unit: a step off the hour never as hours.
    static const std::regex step("^ *[0-9]+: [0-9.]+ ([a-z]+) ");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, step)) << text;
    EXPECT_EQ(m[1], e.shown) << text;
  }
  EXPECT_EQ(n, expected.size());
}

}  // namespace
