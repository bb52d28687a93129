// The description of every field of the real GRIB edition 2 samples, read
// through the grid layer in header-only mode, against what ecCodes' Python
// module reads from the same files during the test: reference time, centre,
// generating process, parameter, forecast time or time range, level, grid
// size and domain, ensemble members.  Skipped when the samples or the module
// are not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../test_support.h"
#include "config/config.h"
#include "date/date.h"
#include "domain/domain.h"
#include "grib/grib.h"
#include "grid/grid.h"
#include "naming/naming.h"

namespace {

// One line per field: the keys in the order of Keys below; "M" for missing.
constexpr const char *kOracle = R"PY(
import sys
import eccodes as ec
import numpy as np

ec.codes_grib_multi_support_on()
KEYS = ["centre", "generatingProcessIdentifier", "dataDate", "dataTime", "discipline", "parameterCategory",
        "parameterNumber", "productDefinitionTemplateNumber", "indicatorOfUnitOfTimeRange", "forecastTime",
        "typeOfStatisticalProcessing", "lengthOfTimeRange", "typeOfEnsembleForecast", "perturbationNumber",
        "typeOfFirstFixedSurface", "typeOfSecondFixedSurface", "scaledValueOfFirstFixedSurface",
        "gridDefinitionTemplateNumber", "Nj", "indicatorOfUnitForTimeRange", "validityDate", "validityTime"]
centres = {}

def get(h, key, kind=int):
    try:
        if ec.codes_is_missing(h, key):
            return "M"
        return str(ec.codes_get(h, key, ktype=kind))
    except Exception:
        return "M"

def centre(h):
    key = ec.codes_get(h, "md5GridSection")
    if key not in centres:
        lats = ec.codes_get_array(h, "latitudes")
        lons = ec.codes_get_array(h, "longitudes")
        ni, nj = ec.codes_get(h, "Ni"), ec.codes_get(h, "Nj")
        lats, lons = lats.reshape(nj, ni), lons.reshape(nj, ni)
        rows = [nj // 2] if nj % 2 else [nj // 2 - 1, nj // 2]
        cols = [ni // 2] if ni % 2 else [ni // 2 - 1, ni // 2]
        la = np.mean([lats[r, c] for r in rows for c in cols])
        ref = lons[rows[0], cols[0]]
        lo = np.mean([ref + ((lons[r, c] - ref + 180) % 360 - 180) for r in rows for c in cols])
        centres[key] = "%.5f %.5f" % (la, (lo + 180) % 360 - 180)
    return centres[key]

def consistent_interval(h):
    """Whether the end of the overall time interval a product states is its
    reference time plus forecast time plus length, as ecCodes takes it."""
    if not ec.codes_is_defined(h, "yearOfEndOfOverallTimeInterval"):
        return True
    import datetime
    keys = ("year", "month", "day", "hour", "minute", "second")
    end = datetime.datetime(*[ec.codes_get(h, k + "OfEndOfOverallTimeInterval") for k in keys])
    date, time = ec.codes_get(h, "dataDate"), ec.codes_get(h, "dataTime")
    ref = datetime.datetime(date // 10000, date // 100 % 100, date % 100, time // 100, time % 100)
    units = {0: 60, 1: 3600, 2: 86400, 10: 10800, 11: 21600, 12: 43200, 13: 1}
    step = (ec.codes_get(h, "forecastTime") * units[ec.codes_get(h, "indicatorOfUnitOfTimeRange")] +
            ec.codes_get(h, "lengthOfTimeRange") * units[ec.codes_get(h, "indicatorOfUnitForTimeRange")])
    return ref + datetime.timedelta(seconds=step) == end

PLACED = (0, 1, 10, 20, 30, 40, 41, 90, 32769)
with open(sys.argv[1], "rb") as f:
    while True:
        h = ec.codes_grib_new_from_file(f)
        if h is None:
            break
        gdt = ec.codes_get(h, "gridDefinitionTemplateNumber")
        quasi = ec.codes_is_defined(h, "pl") and ec.codes_get_size(h, "pl") > 0
        nx = max(ec.codes_get_array(h, "pl")) if quasi else (ec.codes_get(h, "Ni") if gdt in PLACED else 0)
        line = [get(h, k) for k in KEYS] + [str(nx), str(int(quasi))]
        if not consistent_interval(h):
            line[-4] = line[-3] = "M"  # the product contradicts itself: ecCodes' validity is not compared
        line += [get(h, k, float) for k in ("level", "topLevel", "bottomLevel")]
        line.append(ec.codes_get(h, "typeOfLevel"))
        if gdt == 0 and not quasi:
            line += [get(h, k, float) for k in ("latitudeOfFirstGridPointInDegrees", "latitudeOfLastGridPointInDegrees",
                                                 "longitudeOfFirstGridPointInDegrees", "longitudeOfLastGridPointInDegrees",
                                                 "iDirectionIncrementInDegrees", "jDirectionIncrementInDegrees")]
        elif gdt in (10, 20, 30):
            line.append(centre(h))
        print(" ".join(line))
        ec.codes_release(h)
)PY";

// Stands for an "M" item of the oracle's output, so a missing key can be told from any real value
// in the comparisons below.
constexpr long kM = -999999;  // a key ecCodes gives as missing

// One oracle line: the 24 integers in print order (the 22 keys, then the widest row or column
// count and whether the grid is quasi-regular), then the three level values and the level's name,
// then the grid numbers.
struct Keys {
  long centre, process, date, time, discipline, category, number, pdt, unit, ftime, stat, length, ens_type, pert,
      type1, type2, value1, gdt, ny, length_unit, valid_date, valid_time, nx, quasi;
  double level, top, bottom;
  std::string level_name;
  std::vector<double> grid;  // lat/lon corners and increments, or the centre of a projected grid
};

// Only the exact item "M" counts as missing; any other non-numeric item makes std::stol throw,
// which fails the test.
long number_of(const std::string &item) { return item == "M" ? kM : std::stol(item); }

// Splits on whitespace, so the centre string "lat lon" yields two grid numbers. A line of fewer
// than 28 items (24 integers, 3 level values, the level name) is rejected; oracle() drops it.
bool parse(const std::string &line, Keys &k) {
  std::istringstream in(line);
  std::vector<std::string> items;
  for (std::string item; in >> item;) items.push_back(item);
  if (items.size() < 28) return false;
  long *fields[] = {&k.centre, &k.process, &k.date, &k.time, &k.discipline, &k.category, &k.number,
                    &k.pdt, &k.unit, &k.ftime, &k.stat, &k.length, &k.ens_type, &k.pert, &k.type1,
                    &k.type2, &k.value1, &k.gdt, &k.ny, &k.length_unit, &k.valid_date, &k.valid_time,
                    &k.nx, &k.quasi};
  size_t i = 0;
  // Consumes items 0 to 23 in the order of the array, leaving i at the first level value.
  for (long *f : fields) *f = number_of(items[i++]);
  k.level = items[i] == "M" ? kM : std::stod(items[i]);
  k.top = items[i + 1] == "M" ? kM : std::stod(items[i + 1]);
  k.bottom = items[i + 2] == "M" ? kM : std::stod(items[i + 2]);
  k.level_name = items[i + 3];
  // Whatever follows the level name is grid data: 6 numbers for a plain lat/lon grid, 2 for a
  // projected centre, none otherwise.
  for (i += 4; i < items.size(); ++i) k.grid.push_back(std::stod(items[i]));
  return true;
}

// Collects the command's whole standard output; its exit status is ignored, and a failed popen
// gives an empty string.
std::string run(const std::string &command) {
  std::string out;
  FILE *p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The temporary directory is shared by every sample, and the script is written again on each call.
// Python's errors are discarded, so a failing script shows up only as an empty result, which the
// test's ASSERT_FALSE catches.
std::vector<Keys> oracle(const std::string &path) {
  static const kvztest::TempDir dir;
  const std::string script = dir.write("oracle.py", kOracle);
  std::istringstream in(run("/usr/bin/python3 '" + script + "' '" + path + "' 2>/dev/null"));
  std::vector<Keys> keys;
  for (std::string line; std::getline(in, line);) {
    Keys k;
    if (parse(line, k)) keys.push_back(k);
  }
  return keys;
}

// ---- what the program should make of ecCodes' keys -------------------------------------

// The package variable: the parameter's code, as an ensemble member's code
// for the member templates.
long expected_var(const Keys &k) {
  // The base code is the package's own lookup of the parameter. For member templates 1 and 11 it
  // is wrapped as a member code. For example, type 3, perturbation 2 and base 7 give 19300000 +
  // 40000 + 2000 + 7 = 19342007. Types 0 and 1 count alike, so a control member of type 0 and
  // perturbation 0 gives 19300007.
  const long base = GRIB_get_ver2_param(static_cast<int>(k.centre), static_cast<int>(k.discipline),
                                        static_cast<int>(k.category), static_cast<int>(k.number))
                        .var;
  if (k.pdt != 1 && k.pdt != 11) return base;
  const long type = k.ens_type <= 1 ? 1 : k.ens_type;
  return 19300000 + (type - 1) * 20000 + k.pert * 1000 + base;
}

// An offset of n GRIB edition 2 time units.
TimeOffset in_unit(long unit, long n) {
  // This is the same unit table as consistent_interval in the script. Any other unit, a missing
  // one included, makes at() throw.
  static const std::map<long, int64_t> seconds = {{0, 60},     {1, 3600},   {2, 86400},
                                                  {10, 10800}, {11, 21600}, {12, 43200}, {13, 1}};
  TimeOffset t;
  t.seconds = n * seconds.at(unit);
  return t;
}

// Only templates 8, 11 and 12 carry a statistical range. Other templates get a point code built
// from the forecast time alone.
long expected_time(const Keys &k) {
  const TimeOffset start = in_unit(k.unit, k.ftime);
  if (k.pdt != 8 && k.pdt != 11 && k.pdt != 12) return VAR_time_code(0, TimeOffset{}, start);
  // Statistical processes 0 to 4 map to the package's range kinds; any other process maps to 2.
  // For example, process 0 with forecast time 66 h and length 6 h gives kind 3, from 66 h to 72 h.
  static const std::map<long, int> range = {{0, 3}, {1, 4}, {2, 6}, {3, 7}, {4, 5}};
  const auto r = range.find(k.stat);
  TimeOffset end = in_unit(k.length_unit, k.length);
  end.seconds += start.seconds;
  return VAR_time_code(r == range.end() ? 2 : r->second, start, end);
}

// The valid time the grid's reference time and time code give, as
// YYYYMMDDhhmm; ecCodes gives it as validityDate and validityTime.
long long valid_time(const GridRecord &g) {
  // -1 never equals a real YYYYMMDDhhmm, so a time code that cannot be split fails the comparison.
  TimeSpan t;
  if (!VAR_split_time(g.time, &t)) return -1;
  DateRec d = g.base_date;
  // A missing minute is read as 0 and seconds are dropped, matching ecCodes' hhmm dataTime.
  if (d.minute == DATE_MISSING) d.minute = 0;
  d.second = 0;
  // Adds the end of the span, so for a range the valid time is its end. For example, 2012-01-10
  // 12:30 plus 6 h gives 201201101830.
  const int64_t at = DATE_num_sec(&d) + t.end.seconds;
  DateRec v{};
  DATE_get_gmdate(&at, &v);
  return ((v.year * 100LL + v.month) * 100 + v.day) * 10000 + v.hour * 100 + v.minute;
}

// Level type and value from ecCodes' level names and values in their own units.
void check_level(const Keys &k, const GridRecord &g) {
  // Truncates each bound in the given unit and packs top into thousands. For example, pressures of
  // 9000 Pa and 6000 Pa with unit 100 give 90 * 1000 + 60 = 90060.
  const auto layer = [](double top, double bottom, double unit) {
    return static_cast<long>(top / unit) * 1000 + static_cast<long>(bottom / unit);
  };
  const std::string &n = k.level_name;
  if (n == "isobaricInhPa") {
    EXPECT_EQ(g.ltype, 100);
    EXPECT_EQ(g.level, static_cast<long>(k.level));
  } else if (n == "heightAboveGround" || n == "heightAboveSea") {
    EXPECT_EQ(g.ltype, n == "heightAboveSea" ? 103 : 105);
    EXPECT_EQ(g.level, static_cast<long>(k.level));
  } else if (n == "heightAboveGroundLayer") {
    EXPECT_EQ(g.ltype, 106);
    EXPECT_EQ(g.level, layer(k.top, k.bottom, 100.0));
  } else if (n == "pressureFromGroundLayer") {  // ecCodes gives Pa
    EXPECT_EQ(g.ltype, 116);
    EXPECT_EQ(g.level, layer(k.top, k.bottom, 100.0));
  } else if (n == "depthBelowLandLayer") {  // ecCodes gives metres; the level code centimetres
    EXPECT_EQ(g.ltype, 112);
    // The 0.01 keeps truncation from losing a centimetre to rounding: 0.29 m * 100 is 28.999...,
    // which would truncate to 28, while the nudge gives 29.
    EXPECT_EQ(g.level, layer(k.top * 100.0 + 0.01, k.bottom * 100.0 + 0.01, 1.0));
  } else if (n == "sigma") {
    EXPECT_EQ(g.ltype, 107);
    // Sigma is compared in ten-thousandths, so 0.995 gives 9950.
    EXPECT_EQ(g.level, std::lround(k.level * 10000.0));
  } else if (n == "meanSea") {
    EXPECT_EQ(g.ltype, 102);
    EXPECT_EQ(g.level, 0);
  } else if (n == "potentialVorticity") {
    // A negative value is sent with its sign bit, which ecCodes reads as magnitude.
    EXPECT_EQ(g.ltype, 117);
    // Masking drops the sign bit from the raw scaled value. For example, 2000 becomes 2, compared
    // with the level's magnitude.
    EXPECT_EQ(std::labs(g.level), (k.value1 & 0x7FFFFFFF) / 1000) << "10^-9 units (scale 9) as 10^-6";
  } else if (n == "hybrid") {
    EXPECT_EQ(g.ltype, 109);
    EXPECT_EQ(g.level, static_cast<long>(k.level));
  } else if (k.type2 == 255 || k.type2 == kM) {  // surfaces the package keeps under their own number
    EXPECT_EQ(g.ltype, k.type1);
    EXPECT_EQ(g.level, k.value1 == kM ? -9999 : k.value1);
  }
}

// The template list matches the script's PLACED. Fields on other templates must have no projection
// and an nx of -9999.
void check_domain(const Keys &k, const GridRecord &g, double tolerance) {
  const Domain &d = g.domain;
  bool placed = false;
  for (const int gdt : {0, 1, 10, 20, 30, 40, 41, 90, 32769}) placed = placed || k.gdt == gdt;
  if (!placed) {
    EXPECT_EQ(d.proj, DOM_PROJ_NONE);
    EXPECT_EQ(d.nx, -9999);
    return;
  }
  // For quasi-regular grids k.nx is the widest row, and no grid numbers are printed, so only the
  // sizes are checked.
  EXPECT_EQ(d.nx, k.nx);
  EXPECT_EQ(d.ny, k.ny);
  if (k.gdt == 0 && k.grid.size() == 6) {
    const double la1 = k.grid[0], la2 = k.grid[1], lo1 = k.grid[2];
    double lo2 = k.grid[3];
    // Unwraps a band across the date line before averaging, then folds back. For example, 340 to
    // 30 becomes 340 to 390, centred at 365, which gives 5.
    if (lo2 < lo1) lo2 += 360.0;
    double clon = (lo1 + lo2) / 2.0;
    if (clon > 180.0) clon -= 360.0;
    EXPECT_NEAR(d.clat, (la1 + la2) / 2.0, 1e-4);
    EXPECT_NEAR(d.clon, clon, 1e-4);
    EXPECT_NEAR(d.dx, k.grid[4], 1e-4);
    EXPECT_NEAR(d.dy, k.grid[5], 1e-4);
  } else if (k.grid.size() == 2) {
    EXPECT_NEAR(d.clat, k.grid[0], tolerance);
    // Takes the shorter way round the circle, so 359.99 against -0.01 differs by 0.
    double dlon = std::fabs(d.clon - k.grid[1]);
    if (dlon > 180.0) dlon = 360.0 - dlon;
    EXPECT_LT(dlon, tolerance) << d.clon << " vs " << k.grid[1];
  }
}

struct Sample {
  const char *name;
  double tolerance;  // degrees between the centres of projected grids
};

class Edition2Samples : public ::testing::TestWithParam<Sample> {};

// The test is skipped unless both the sample and the Python module are present. The configuration
// path is set before any field is read.
TEST_P(Edition2Samples, DescriptionAgreesWithEcCodes) {
  const std::string path = kvztest::sample_file(GetParam().name);
  KVZ_REQUIRE_DATA(!path.empty(), "sample " + std::string(GetParam().name));
  KVZ_REQUIRE_DATA(kvztest::python_eccodes_present(), "ecCodes' Python module and numpy");
  RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  const std::vector<Keys> keys = oracle(path);
  ASSERT_FALSE(keys.empty());
  int type = GRD_GRIB;
  const int h = GRD_open(path.c_str(), 0, &type);
  ASSERT_GE(h, 0);
  GridFileInfo info{};
  ASSERT_EQ(GRD_getinfo(h, &info), 0);
  GridRecord g{};
  GRD_init(&g);
  // Stderr is held back and shown only if the field count disagrees, cut to 2000 characters.
  testing::internal::CaptureStderr();
  size_t n = 0;
  for (;; ++n) {
    int number = static_cast<int>(n);
    // GRD_read is called in header-only mode (1) and writes back the number of the grid it read.
    // The loop ends when the reader fails or after as many fields as the oracle listed.
    if (GRD_read(h, &g, 1, &number) != 0) break;
    if (n >= keys.size()) break;
    SCOPED_TRACE("field " + std::to_string(n));
    const Keys &k = keys[n];
    EXPECT_EQ(number, static_cast<int>(n));
    EXPECT_EQ(g.version, 2);
    EXPECT_EQ(g.source, k.centre);
    // The reference date and time are rebuilt as YYYYMMDD and hhmm to match ecCodes' dataDate and
    // dataTime.
    EXPECT_EQ((g.base_date.year * 100L + g.base_date.month) * 100 + g.base_date.day, k.date);
    EXPECT_EQ(g.base_date.hour * 100L + g.base_date.minute, k.time);
    EXPECT_EQ(g.model, k.process);
    EXPECT_EQ(g.var, expected_var(k));
    EXPECT_EQ(g.time, expected_time(k));
    // Validity is skipped when the script blanked it because the product's interval end
    // contradicts its own times.
    if (k.valid_date != kM) {
      EXPECT_EQ(valid_time(g), k.valid_date * 10000 + k.valid_time);
    }
    check_level(k, g);
    check_domain(k, g, GetParam().tolerance);
    EXPECT_STRNE(g.info, "");
    EXPECT_STRNE(g.datim, "");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  // Fewer fields than ecCodes lists means the reader stopped early.
  EXPECT_EQ(n, keys.size()) << "fields read; stderr: " << err.substr(0, 2000);
  GRD_close(h);
}

// Each tolerance is in degrees, applied only to projected grid centres. Plain lat/lon corners are
// always held to 1e-4.
INSTANTIATE_TEST_SUITE_P(
    Samples, Edition2Samples,
    ::testing::Values(Sample{"gfs.grb", 0}, Sample{"eta.grb", 0.02}, Sample{"ngm.grb", 0.02}, Sample{"flux.grb", 0},
                      Sample{"ecmwf_tigge.grb", 0}, Sample{"gfs.t12z.pgrbf120.2p5deg.grib2", 0},
                      Sample{"rap.wrfnat.grib2", 0}, Sample{"regular_latlon_surface.grib2", 0},
                      Sample{"reduced_latlon_surface.grib2", 0}, Sample{"safrica.grib2", 0.02},
                      Sample{"no-radius-shapeOfEarth-7.grb2", 0.05}, Sample{"ds.maxt.bin", 0.02},
                      // Its last corner is 2 km off where the spacing puts the last point;
                      // the domain follows the corners, ecCodes the spacing.
                      Sample{"ds.waveh.bin", 0.05}, Sample{"dspr.temp.bin", 0.02}),
    [](const ::testing::TestParamInfo<Sample> &info) {
      // Test names may hold only letters, digits and underscores, so "gfs.grb" becomes "gfs_grb".
      std::string name = info.param.name;
      for (char &c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
