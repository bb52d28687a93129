// Writing the package's netCDF grid layout: the dimensions, variables and
// attributes on disk as another netCDF reader sees them, the record contents
// (values as one block, labels with their zero byte, 16-bit fields that do not
// fit), the grid size taken from the first grid, grids of another size, files
// without grids, and library failures, which are reported and never leave a
// file that looks complete.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <cstring>
#include <string>
#include <vector>

#include "../test_support.h"
#include "config/config.h"
#include "files/files.h"
#include "grid/grid.h"
#include "netcdf_builder.h"

namespace {

// Builds a grid record whose values are base + 0.1 * i, except index 1, which holds -9999, the
// fill value the "values" variable must carry. For example, base 1.0 with the default 3 x 2 size
// gives about {1.0, -9999, 1.2, 1.3, 1.4, 1.5}. Every record written from it therefore includes
// one missing point.
GridRecord sample_grid(int nx = 3, int ny = 2, float base = 0.0f) {
  GridRecord g{};
  GRD_init(&g);
  copy_text(g.datim, "12Z 10 JAN 12");
  copy_text(g.info, "500 MB HEIGHT");
  g.source = 7;
  g.version = 1;
  g.model = 96;
  g.type = 211;
  g.ltype = 100;
  g.level = 500;
  g.time = 12;
  g.var = 7;
  DOM_init(g.domain);
  g.domain.proj = 4;
  g.domain.plat = 25.0f;
  g.domain.plon = -95.0f;
  g.domain.clat = 40.5f;
  g.domain.clon = -100.25f;
  g.domain.dx = 1.5f;
  g.domain.dy = 0.75f;
  g.domain.nx = nx;
  g.domain.ny = ny;
  for (int i = 0; i < nx * ny; ++i) g.values.push_back(i == 1 ? -9999.0f : base + 0.1f * static_cast<float>(i));
  return g;
}

class NetcdfWriteTest : public ::testing::Test {
 protected:
  // Closes every handle index below GRD_MAX_FILES, so a file left open by an assertion that ended
  // a test early does not carry over into the next test.
  void TearDown() override {
    for (int h = 0; h < GRD_MAX_FILES; ++h) GRD_close(h);
  }
  // Each call opens a new file (out1.nc, out2.nc, ...), so a loop in one test never reuses a path.
  // An nx and ny of zero leave the grid size to be taken from the first grid written. The date
  // 2012-01-10 12 set here comes back as the year, month, day and hour global attributes.
  int create(int nx = 0, int ny = 0, int grid_type = 0) {
    path = dir.file("out" + std::to_string(++files_) + ".nc");
    int type = GRD_NETCDF;
    const int h = GRD_open(path.c_str(), 1, &type);
    EXPECT_GE(h, 0);
    GridFileInfo info{};
    DATE_init(&info.date);
    info.date.year = 2012;
    info.date.month = 1;
    info.date.day = 10;
    info.date.hour = 12;
    info.nx = nx;
    info.ny = ny;
    info.grid_type = grid_type;
    EXPECT_EQ(GRD_putinfo(h, &info), 0);
    count = 0;
    return h;
  }
  // The count is advanced only when GRD_write returns 0. A skipped grid (1) or a failed one (-1)
  // therefore takes no record index, and the count stays equal to the number of records read back.
  int write(int h, GridRecord &g) {
    const int rc = GRD_write(h, &g, 0, &count);
    if (rc == 0) ++count;
    return rc;
  }
  kvztest::TempDir dir;
  std::string path;
  int count = 0;
  int files_ = 0;
};

std::string text_att(int ncid, int var, const char *name) {
  size_t len = 0;
  if (nc_inq_attlen(ncid, var, name, &len) != NC_NOERR) return "<none>";
  std::string s(len, '\0');
  nc_get_att_text(ncid, var, name, &s[0]);
  return s;
}

// Reads a global short attribute and names it in the failure message; if the read fails, 0 is
// returned.
short short_att(int ncid, const char *name) {
  short v = 0;
  EXPECT_EQ(nc_get_att_short(ncid, NC_GLOBAL, name, &v), NC_NOERR) << name;
  return v;
}

// One expected variable: its name, type, dimension names in order, and its "name", "long_name" and
// "units" attributes. A null units means the attribute must be absent, and fill says whether a
// _FillValue must be present.
struct VarLayout {
  const char *name;
  nc_type type;
  std::vector<const char *> dims;
  const char *tag, *long_name, *units;
  bool fill;
};

// The layout of a dataset of grid type 0, in the order the variables are defined.
const std::vector<VarLayout> &layout_type0() {
  // Built once on first use. Its order is the variable id order, so the tests read variables by
  // index: 1 is proj, 8 is datim, 9 is info and 16 is time.
  static const std::vector<VarLayout> v = {
      {"values", NC_FLOAT, {"grid", "x", "y"}, "VALUES", "Grid values", nullptr, true},
      {"proj", NC_SHORT, {"grid"}, "PROJ", "Projection", nullptr, false},
      {"lat1", NC_FLOAT, {"grid"}, "CLAT", "Grid central latitude", "DEG", false},
      {"lat2", NC_FLOAT, {"grid"}, "LAT2", "Grid secondary latitude", "DEG", false},
      {"lon1", NC_FLOAT, {"grid"}, "CLON", "Grid central longitude", "DEG", false},
      {"lon2", NC_FLOAT, {"grid"}, "LON2", "Grid secondary longitude", "DEG", false},
      {"dx", NC_FLOAT, {"grid"}, "DX", "Grid spacing in X direction", "100 KM", false},
      {"dy", NC_FLOAT, {"grid"}, "DY", "Grid spacing in Y direction", "100 KM", false},
      {"datim", NC_CHAR, {"grid", "string_len"}, "DATETIME", "Grid date/time information", nullptr, false},
      {"info", NC_CHAR, {"grid", "string_len"}, "INFO", "Grid variable information", nullptr, false},
      {"source", NC_SHORT, {"grid"}, "SOURCE", "Grid creation source", nullptr, false},
      {"version", NC_SHORT, {"grid"}, "VERSION", "Grid encoding version", nullptr, false},
      {"model", NC_SHORT, {"grid"}, "MODEL", "Model name", nullptr, false},
      {"type", NC_SHORT, {"grid"}, "TYPE", "Model grid type", nullptr, false},
      {"ltype", NC_SHORT, {"grid"}, "LTYPE", "Vertical level type", nullptr, false},
      {"level", NC_SHORT, {"grid"}, "LEVEL", "Vertical level value", nullptr, false},
      {"time", NC_SHORT, {"grid"}, "TIME", "Forecast time", "HOUR", false},
      {"var", NC_SHORT, {"grid"}, "VAR", "Grid variable type", nullptr, false},
      {"nx", NC_SHORT, {"grid"}, "NX", "Gridpoints in X direction", nullptr, false},
      {"ny", NC_SHORT, {"grid"}, "NY", "Gridpoints in Y direction", nullptr, false},
  };
  return v;
}

void expect_variable(int ncid, int id, const VarLayout &want) {
  SCOPED_TRACE(want.name);
  char name[NC_MAX_NAME + 1];
  nc_type type;
  int ndims = 0, natts = 0, dims[NC_MAX_VAR_DIMS];
  ASSERT_EQ(nc_inq_var(ncid, id, name, &type, &ndims, dims, &natts), NC_NOERR);
  EXPECT_STREQ(name, want.name);
  EXPECT_EQ(type, want.type);
  // Asserted rather than expected, so the loop below never indexes past want.dims.
  ASSERT_EQ(ndims, static_cast<int>(want.dims.size()));
  for (int d = 0; d < ndims; ++d) {
    nc_inq_dimname(ncid, dims[d], name);
    EXPECT_STREQ(name, want.dims[d]);
  }
  EXPECT_EQ(text_att(ncid, id, "name"), want.tag);
  EXPECT_EQ(text_att(ncid, id, "long_name"), want.long_name);
  EXPECT_EQ(text_att(ncid, id, "units"), want.units ? want.units : "<none>");
  // The attribute count must match exactly, so any extra attribute fails. "values" expects 2 + 0 +
  // 1 = 3, "lat1" expects 2 + 1 + 0 = 3, and "proj" expects 2.
  EXPECT_EQ(natts, 2 + (want.units ? 1 : 0) + (want.fill ? 1 : 0));
  float fill = 0;
  if (want.fill) {
    EXPECT_EQ(nc_get_att_float(ncid, id, "_FillValue", &fill), NC_NOERR);
    EXPECT_EQ(fill, -9999.0f);
  }
}

// The file gets no size from create(), so the 3 x 2 size of grid a fixes the x and y dimensions.
// Two writes make the record dimension 2.
TEST_F(NetcdfWriteTest, LayoutOnDiskIsTheDefinedOne) {
  const int h = create();
  GridRecord a = sample_grid(3, 2, 1.0f), b = sample_grid(3, 2, 2.0f);
  ASSERT_EQ(write(h, a), 0);
  ASSERT_EQ(write(h, b), 0);
  ASSERT_EQ(GRD_close(h), 0);

  int ncid = -1;
  ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
  int format = 0, ndims = 0, nvars = 0, natts = 0, unlimited = -1;
  nc_inq_format(ncid, &format);
  EXPECT_EQ(format, NC_FORMAT_CLASSIC);
  ASSERT_EQ(nc_inq(ncid, &ndims, &nvars, &natts, &unlimited), NC_NOERR);
  // Dimensions in order; the grid size came from the first grid.
  const std::pair<const char *, size_t> dims[] = {{"grid", 2}, {"x", 3}, {"y", 2}, {"string_len", 50}};
  ASSERT_EQ(ndims, 4);
  // The unlimited dimension is id 0, the "grid" record dimension.
  EXPECT_EQ(unlimited, 0);
  for (int d = 0; d < 4; ++d) {
    char name[NC_MAX_NAME + 1];
    size_t len = 0;
    nc_inq_dim(ncid, d, name, &len);
    EXPECT_STREQ(name, dims[d].first);
    EXPECT_EQ(len, dims[d].second);
  }
  ASSERT_EQ(nvars, static_cast<int>(layout_type0().size()));
  for (int v = 0; v < nvars; ++v) expect_variable(ncid, v, layout_type0()[v]);
  // Global attributes: the writer, the grid type and the file's date.
  EXPECT_EQ(natts, 7);
  EXPECT_EQ(text_att(ncid, NC_GLOBAL, "source"), "KVZ");
  EXPECT_EQ(text_att(ncid, NC_GLOBAL, "version"), "1.0");
  EXPECT_EQ(short_att(ncid, "grid_type"), 0);
  EXPECT_EQ(short_att(ncid, "year"), 2012);
  EXPECT_EQ(short_att(ncid, "month"), 1);
  EXPECT_EQ(short_att(ncid, "day"), 10);
  EXPECT_EQ(short_att(ncid, "hour"), 12);

  // Record 1: the values in record order as one block, the label with its zero byte.
  std::vector<float> values(6);
  // Reads record 1 (grid b) as one block of 3 x 2 floats. The block equals b.values in order, so a
  // record's values are stored as they lie in the grid's vector.
  const size_t start[3] = {1, 0, 0}, cnt[3] = {1, 3, 2};
  ASSERT_EQ(nc_get_vara_float(ncid, 0, start, cnt, values.data()), NC_NOERR);
  EXPECT_EQ(values, b.values);
  char datim[50];
  const size_t tstart[2] = {1, 0}, tcount[2] = {1, 50};
  ASSERT_EQ(nc_get_vara_text(ncid, 8, tstart, tcount, datim), NC_NOERR);
  // The 14 bytes compared are the 13 characters of the label and its zero byte.
  EXPECT_EQ(std::string(datim, 14), std::string("12Z 10 JAN 12\0", 14));
  short proj = 0;
  const size_t one = 1;
  // Index one is the second record, grid b.
  nc_get_var1_short(ncid, 1, &one, &proj);
  EXPECT_EQ(proj, 4);
  nc_close(ncid);
}

TEST_F(NetcdfWriteTest, GridTypeOneHasCoordinatesInsteadOfProjection) {
  // Here the size comes from the file information rather than from the first grid.
  const int h = create(3, 2, 1);  // the size given by the file information
  GridRecord g = sample_grid();
  ASSERT_EQ(write(h, g), 0);
  ASSERT_EQ(GRD_close(h), 0);
  int ncid = -1;
  ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
  std::vector<std::string> names;
  int nvars = 0;
  nc_inq_nvars(ncid, &nvars);
  for (int v = 0; v < nvars; ++v) {
    char name[NC_MAX_NAME + 1];
    nc_inq_varname(ncid, v, name);
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"values", "x_coord", "y_coord", "datim", "info", "source", "version",
                                              "model", "type", "ltype", "level", "time", "var", "nx", "ny"}));
  // Variable 1 is now x_coord: a per-point float over grid, x and y, in DEG, with the fill value.
  expect_variable(ncid, 1, {"x_coord", NC_FLOAT, {"grid", "x", "y"}, "X_COORD", "X coordinate gridpoint locations",
                            "DEG", true});
  EXPECT_EQ(short_att(ncid, "grid_type"), 1);
  nc_close(ncid);
  // Without projection variables the projection follows the model.
  const auto back = kvztest::read_grids(path);
  ASSERT_EQ(back.grids.size(), 1u);
  EXPECT_EQ(back.info.grid_type, 1);
  EXPECT_EQ(back.grids[0].domain.proj, 2);  // model 96
  EXPECT_EQ(back.grids[0].domain.clat, -9999.0f);
  EXPECT_EQ(back.grids[0].values, g.values);
}

// Fields too big for their netCDF type are either cut or stored as missing. info is 60 characters
// and is cut to fit the 50-byte string_len. time and var exceed a short, so they are stored as
// NC_FILL_SHORT and read back as -9999. level at the short minimum of -32768 survives unchanged,
// and proj 5 is kept.
TEST_F(NetcdfWriteTest, FieldsThatDoNotFitAreCutOrStoredAsUnknown) {
  const int h = create();
  GridRecord g = sample_grid();
  const std::string long_info(60, 'i');
  copy_text(g.info, long_info.c_str());
  g.time = 12001024;   // a time range
  g.var = 1230011;     // ensemble digits
  g.level = -32768;    // fits
  g.domain.proj = 5;   // no text grid token: netCDF takes it
  ASSERT_EQ(write(h, g), 0);
  ASSERT_EQ(GRD_close(h), 0);
  int ncid = -1;
  ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
  short time = 0;
  const size_t r = 0;
  nc_get_var1_short(ncid, 16, &r, &time);
  EXPECT_EQ(time, NC_FILL_SHORT);
  char info[50];
  const size_t start[2] = {0, 0}, cnt[2] = {1, 50};
  nc_get_vara_text(ncid, 9, start, cnt, info);
  // The 50 bytes are 49 'i' and a zero byte, so the cut keeps room for the terminator.
  EXPECT_EQ(std::string(info, 50), std::string(49, 'i') + '\0');
  nc_close(ncid);

  const auto back = kvztest::read_grids(path);
  ASSERT_EQ(back.grids.size(), 1u);
  const GridRecord &b = back.grids[0];
  EXPECT_EQ(std::string(b.info), std::string(49, 'i'));
  EXPECT_EQ(b.time, -9999);
  EXPECT_EQ(b.var, -9999);
  EXPECT_EQ(b.level, -32768);
  EXPECT_EQ(b.domain.proj, 5);
}

// no_values has 5 values for a 3 x 2 domain and is refused with -1 before any size is fixed. first
// then fixes 3 x 2. other (2 x 3) is skipped twice, with 1 each time, but warns only once. The
// skips do not mark the file failed, and only first and last reach the file.
TEST_F(NetcdfWriteTest, GridsOfAnotherSizeAreSkippedWithOneWarning) {
  const int h = create();
  GridRecord first = sample_grid(3, 2), other = sample_grid(2, 3), last = sample_grid(3, 2, 5.0f);
  GridRecord no_values = sample_grid();
  no_values.values.pop_back();
  testing::internal::CaptureStderr();
  EXPECT_EQ(write(h, no_values), -1);  // refused before the size is taken from it
  EXPECT_EQ(write(h, first), 0);
  EXPECT_EQ(write(h, other), 1);
  EXPECT_EQ(write(h, other), 1);
  EXPECT_EQ(write(h, last), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "GRD_write: Grids of 2 x 3 points do not fit the 3 x 2 netCDF grid file; skipped\n");
  EXPECT_EQ(GRD_write_failed(h), 0);
  ASSERT_EQ(GRD_close(h), 0);
  const auto back = kvztest::read_grids(path);
  ASSERT_EQ(back.grids.size(), 2u);
  EXPECT_EQ(back.grids[1].values, last.values);
}

// The file keeps projection, centre, spacing and projection latitude and
// longitude: global Gaussian grids and unturned rotated grids read back
// whole; grids it cannot describe are skipped with one warning per file.
TEST_F(NetcdfWriteTest, GaussianAndRotatedGridsThatTheFileCanDescribe) {
  // refused is a substring of the expected warning. A null refused means the grid must be written
  // and read back with its domain unchanged.
  struct Case {
    const char *what;
    int proj;
    float plat, plon, param1, param2, param3;
    int ny;
    const char *refused;  // the warning, or nullptr when written
  };
  const Case cases[] = {
      {"global Gaussian", DOM_PROJ_GAUSS, 0, 10, 1, 1, -9999, 2, nullptr},
      {"Gaussian sub-area", DOM_PROJ_GAUSS, 0, 10, 32, 6, -9999, 2, "the N and first row of a Gaussian grid"},
      {"rotated", DOM_PROJ_ROTLL, -40, 10, 0, -9999, -9999, 2, nullptr},
      {"turned", DOM_PROJ_ROTLL, -40, 10, 15, -9999, -9999, 2, "the angle of rotation of a rotated grid"},
      {"global rotated Gaussian", DOM_PROJ_ROTGAUSS, -35, -20, 0, 1, 1, 2, nullptr},
      {"satellite view", DOM_PROJ_SAT, 0, -75, 421.6f, 1, -9999, 2, "the satellite distance and scan angles"},
  };
  // Each case gets a new file and writes its grid twice. A refused grid must then give exactly one
  // warning for that file and leave it with no records.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int h = create();
    GridRecord g = sample_grid(3, c.ny);
    g.domain.proj = c.proj;
    g.domain.plat = c.plat;
    g.domain.plon = c.plon;
    g.domain.param1 = c.param1;
    g.domain.param2 = c.param2;
    g.domain.param3 = c.param3;
    testing::internal::CaptureStderr();
    EXPECT_EQ(write(h, g), c.refused ? 1 : 0);
    EXPECT_EQ(write(h, g), c.refused ? 1 : 0);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(GRD_close(h), 0);
    const auto back = kvztest::read_grids(path);
    if (c.refused) {
      EXPECT_EQ(err.find("GRD_write: A netCDF grid file cannot hold"), 0u) << err;
      EXPECT_NE(err.find(c.refused), std::string::npos) << err;
      // The first newline being the last character means the captured text is exactly one line.
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "one warning: " << err;
      EXPECT_TRUE(back.grids.empty());
      continue;
    }
    EXPECT_EQ(err, "");
    ASSERT_EQ(back.grids.size(), 2u);
    // Compares all bytes of the domain struct, so every domain field read back must equal the one
    // written.
    EXPECT_EQ(0, std::memcmp(&back.grids[0].domain, &g.domain, sizeof g.domain));
  }
}

TEST_F(NetcdfWriteTest, FileWithoutGridsIsACompleteEmptyDataset) {
  // Sizes 0 and 4 are each closed with no grids written. records starts at 9, so a failed query
  // cannot pass as 0.
  for (const int size : {0, 4}) {
    const int h = create(size, size);
    ASSERT_EQ(GRD_close(h), 0);
    int ncid = -1;
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    size_t records = 9, x = 0;
    int dim = -1;
    nc_inq_dimid(ncid, "grid", &dim);
    nc_inq_dimlen(ncid, dim, &records);
    nc_inq_dimid(ncid, "x", &dim);
    nc_inq_dimlen(ncid, dim, &x);
    EXPECT_EQ(records, 0u);
    // With no size given and no grid to take one from, the x dimension is 1; with size 4 it is 4.
    EXPECT_EQ(x, size == 0 ? 1u : 4u);
    nc_close(ncid);
    const auto back = kvztest::read_grids(path);
    EXPECT_EQ(back.getinfo, 0);
    EXPECT_TRUE(back.grids.empty());
    EXPECT_EQ(back.err, "");
  }
}

// A dataset the library refuses to write to: the failure is reported with the
// file's name and the library's reason, the file counts as failed, and its
// close reports that it could not be completed.
TEST_F(NetcdfWriteTest, LibraryFailureIsReportedAndMarksTheFileFailed) {
  const int h = create();
  GridRecord g = sample_grid();
  ASSERT_EQ(write(h, g), 0);
  // Closing the writer's dataset directly makes every later library call on it fail with "Not a
  // valid ID".
  ASSERT_EQ(nc_close(GRD_get_gfile(h)->ncid), NC_NOERR);  // the dataset goes away behind the writer
  testing::internal::CaptureStderr();
  // Both writes return -1, the file counts as failed, and GRD_close returns -1, so the file is not
  // reported as complete.
  EXPECT_EQ(write(h, g), -1);
  EXPECT_EQ(write(h, g), -1);
  EXPECT_EQ(GRD_write_failed(h), 1);
  EXPECT_EQ(GRD_close(h), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("GRD_write: netCDF error in"), std::string::npos) << err;
  EXPECT_NE(err.find("writing variable values: NetCDF: Not a valid ID\n"), std::string::npos) << err;
  EXPECT_NE(err.find("GRD_write: Unable to write to grid file:"), std::string::npos) << err;
  EXPECT_NE(err.find("GRD_close: netCDF error in"), std::string::npos) << err;
}

// However the run ends, a netCDF output still open is closed and so complete.
TEST_F(NetcdfWriteTest, OutputIsCompleteWhenTheRunEndsThroughKvzExit) {
  path = dir.file("exit.nc");
  const std::string p = path;
  // The block runs in a child process that ends through KVZ_exit(3) without calling GRD_close. It
  // uses the copy p of the path.
  EXPECT_EXIT(
      {
        int type = GRD_NETCDF;
        const int h = GRD_open(p.c_str(), 1, &type);
        GridFileInfo info{};
        GRD_putinfo(h, &info);
        GridRecord g = sample_grid();
        int n = 0;
        GRD_write(h, &g, 0, &n);
        KVZ_exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  // Read in the parent process: the single grid is there, so exiting through KVZ_exit closed the
  // open dataset.
  const auto back = kvztest::read_grids(p);
  ASSERT_EQ(back.grids.size(), 1u) << back.err;
  EXPECT_EQ(back.grids[0].values, sample_grid().values);
}

}  // namespace
