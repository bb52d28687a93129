// Reading the package's own netCDF layout: what the writer produces reads back
// field for field and bit for bit (also through the program itself, from a
// real GRIB file), datasets that vary the layout are read, and damaged or
// inconsistent datasets give a warning naming the file and no grid.
#include <gtest/gtest.h>
#include <netcdf.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../test_support.h"
#include "config/config.h"
#include "files/files.h"
#include "grid/grid.h"
#include "netcdf_builder.h"

using kvztest::NcBuilder;
using kvztest::read_grids;

namespace {

// Compares each value's four bytes with memcmp, not with float equality, so the check fails on -0
// against +0 and on any rounding. The size is asserted first so the loop never indexes past the
// end of got.
void expect_same_bits(const std::vector<float> &got, const std::vector<float> &want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(memcmp(&got[i], &want[i], 4), 0) << "value " << i;
}

// Every header field and every domain field must match exactly, floats included, so the writer and
// reader must carry clat, dx and the rest without rounding. base_date and units are not compared
// here.
void expect_same_header(const GridRecord &got, const GridRecord &want) {
  EXPECT_STREQ(got.datim, want.datim);
  EXPECT_STREQ(got.info, want.info);
  EXPECT_EQ(got.source, want.source);
  EXPECT_EQ(got.version, want.version);
  EXPECT_EQ(got.model, want.model);
  EXPECT_EQ(got.type, want.type);
  EXPECT_EQ(got.ltype, want.ltype);
  EXPECT_EQ(got.level, want.level);
  EXPECT_EQ(got.time, want.time);
  EXPECT_EQ(got.var, want.var);
  const Domain &a = got.domain, &b = want.domain;
  EXPECT_EQ(a.proj, b.proj);
  EXPECT_EQ(a.clat, b.clat);
  EXPECT_EQ(a.clon, b.clon);
  EXPECT_EQ(a.plat, b.plat);
  EXPECT_EQ(a.plon, b.plon);
  EXPECT_EQ(a.dx, b.dx);
  EXPECT_EQ(a.dy, b.dy);
  EXPECT_EQ(a.nx, b.nx);
  EXPECT_EQ(a.ny, b.ny);
}

// Builds a 5 x 4 record whose datim, time (6 * n), clat (38.5 + n) and values depend on n, so the
// grids of one file differ from each other.
GridRecord grid_of(int proj, float plat, float plon, int n) {
  GridRecord g{};
  GRD_init(&g);
  format_text(g.datim, sizeof g.datim, "%d hour NAM valid 12Z", n);
  copy_text(g.info, "850 mb Temperature (K)");
  g.source = 7;
  g.version = 2;
  g.model = 84;
  g.type = 218;
  g.ltype = 100;
  g.level = 850;
  g.time = 6 * n;
  g.var = 11;
  DOM_init(g.domain);
  g.domain.proj = proj;
  g.domain.plat = plat;
  g.domain.plon = plon;
  g.domain.clat = 38.5f + n;
  g.domain.clon = -97.25f;
  g.domain.dx = 0.12191f;
  g.domain.dy = 0.25f;
  g.domain.nx = 5;
  g.domain.ny = 4;
  // Indices with i % 7 == 3 (3, 10 and 17) hold the missing value -9999. The others hold 250 + 1 /
  // (i + n + 1), so for n = 0, i = 0 gives 251 and i = 2 gives 250.333..., a fraction that float
  // cannot hold exactly.
  for (int i = 0; i < 20; ++i) g.values.push_back(i % 7 == 3 ? -9999.0f : 250.0f + 1.0f / (i + n + 1.0f));
  return g;
}

// TearDown closes every handle slot, so a grid file left open when an ASSERT returns early does
// not carry into the next test.
class NetcdfReadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int h = 0; h < GRD_MAX_FILES; ++h) GRD_close(h);
  }
  // Each call takes a new name (own1.nc, own2.nc, ...) from files_, so two calls in one test do
  // not overwrite each other. Grids are written with consecutive record numbers counted from 0,
  // and the file's date is set through GRD_putinfo.
  std::string write_file(std::vector<GridRecord> &grids) {
    const std::string path = dir.file("own" + std::to_string(++files_) + ".nc");
    int type = GRD_NETCDF;
    const int h = GRD_open(path.c_str(), 1, &type);
    GridFileInfo info{};
    DATE_init(&info.date);
    info.date.year = 2012;
    info.date.month = 1;
    info.date.day = 10;
    info.date.hour = 12;
    EXPECT_EQ(GRD_putinfo(h, &info), 0);
    int count = 0;
    for (GridRecord &g : grids) {
      EXPECT_EQ(GRD_write(h, &g, 0, &count), 0);
      ++count;
    }
    EXPECT_EQ(GRD_close(h), 0);
    return path;
  }
  kvztest::TempDir dir;
  int files_ = 0;
};

TEST_F(NetcdfReadTest, WrittenGridsReadBackFieldForField) {
  // The projections run from 1 to 4, so grid i has proj i + 1, which the headers-only loop below
  // relies on.
  std::vector<GridRecord> grids = {grid_of(1, 90, -105, 0), grid_of(2, -9999, -9999, 1), grid_of(3, 22.5f, -9999, 2),
                                   grid_of(4, 25, -95, 3)};
  const std::string path = write_file(grids);
  const auto back = read_grids(path);
  EXPECT_EQ(back.getinfo, 0);
  EXPECT_EQ(back.err, "");
  // The package's own layout reports subtype 0, while the foreign layouts report their layout
  // codes.
  EXPECT_EQ(back.subtype, 0);
  EXPECT_EQ(back.info.date.year, 2012);
  EXPECT_EQ(back.info.date.hour, 12);
  EXPECT_STRNE(back.info.label, "");
  ASSERT_EQ(back.grids.size(), grids.size());
  for (size_t i = 0; i < grids.size(); ++i) {
    SCOPED_TRACE("grid " + std::to_string(i));
    expect_same_header(back.grids[i], grids[i]);
    expect_same_bits(back.grids[i].values, grids[i].values);
    // grid_of never sets base_date, so the year read back here comes from the date given to
    // GRD_putinfo.
    EXPECT_EQ(back.grids[i].base_date.year, 2012);
  }

  // Headers alone, any grid in any order; past the last grid there is none.
  int type = 0;
  const int h = GRD_open(path.c_str(), 0, &type);
  GridFileInfo info{};
  GRD_getinfo(h, &info);
  // Reads out of order to show random access. The flag 1 asks for headers only, so values must
  // stay empty.
  for (const int n : {3, 0, 2}) {
    GridRecord g{};
    int number = n;
    ASSERT_EQ(GRD_read(h, &g, 1, &number), 0);
    EXPECT_TRUE(g.values.empty());
    EXPECT_EQ(g.domain.proj, n + 1);
  }
  GridRecord g{};
  int past = 4;
  // Record 4 is one past the last of four grids, and the read fails with -1 even when values are
  // asked for.
  EXPECT_EQ(GRD_read(h, &g, 0, &past), -1);
  GRD_close(h);
}

// Datasets in the layout written by others: no projection variables, no size
// variables, longer label strings, unknown 16-bit values.
TEST_F(NetcdfReadTest, VariationsOfTheLayoutAreRead) {
  const std::string path = dir.file("variant.nc");
  {
    NcBuilder b(path);
    // The label dimension is 80 long, wider than what the reader takes: the 70-character label
    // below comes back cut to 49 characters.
    const int grid = b.dim("grid", NC_UNLIMITED), x = b.dim("x", 3), y = b.dim("y", 2), s = b.dim("string_len", 80);
    const int values = b.var("values", NC_FLOAT, {grid, x, y});
    const int datim = b.var("datim", NC_CHAR, {grid, s});
    const int model = b.var("model", NC_SHORT, {grid});
    const int time = b.var("time", NC_SHORT, {grid});
    b.short_att("grid_type", 0);
    b.end();
    // Two records of 3 x 2 values each, so the second grid holds 7 to 12.
    b.put_at(values, {0, 0, 0}, {2, 3, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Only the first record gets a label; the second keeps the fill and reads as an empty string.
    b.put_text(datim, {0, 0}, {1, 70}, std::string(70, 'd'));
    // There is no projection variable, so the reader takes the projection from the model number: 7
    // gives 1 and 96 gives 2.
    b.put_at(model, {0}, {2}, {7, 96});
    // A fill value in a 16-bit variable reads back as -9999.
    b.put_at(time, {0}, {2}, {NC_FILL_SHORT, 24});
  }
  const auto back = read_grids(path);
  EXPECT_EQ(back.err, "");
  ASSERT_EQ(back.grids.size(), 2u);
  const GridRecord &a = back.grids[0], &b = back.grids[1];
  EXPECT_EQ(std::string(a.datim), std::string(49, 'd'));
  EXPECT_STREQ(b.datim, "");
  EXPECT_EQ(a.domain.proj, 1);  // model 7: polar stereographic
  EXPECT_EQ(b.domain.proj, 2);  // model 96: latitude-longitude
  EXPECT_EQ(a.time, -9999);
  EXPECT_EQ(b.time, 24);
  // There are no nx or ny variables, so the sizes come from the x and y dimensions.
  EXPECT_EQ(a.domain.nx, 3);    // from the dimensions
  EXPECT_EQ(a.domain.ny, 2);
  EXPECT_EQ(b.values, (std::vector<float>{7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(back.info.date.year, DATE_MISSING);
}

// build writes the broken dataset into an open builder, and warning is matched right after the
// file path. getinfo is -1 when GRD_getinfo refuses the file; when it is 0 the description
// succeeds and the failure shows only at GRD_read.
struct BadDataset {
  const char *name;
  void (*build)(NcBuilder &b);
  const char *warning;  // what the warning says after the file's name
  int getinfo;
};

// A minimal own-layout dataset of one grid whose pieces the cases change.
void own_dataset(NcBuilder &b, size_t x_len, size_t string_len, bool grid_type, short nx) {
  const int grid = b.dim("grid", NC_UNLIMITED), x = b.dim("x", x_len), y = b.dim("y", 2);
  const int s = b.dim("string_len", string_len);
  const int values = b.var("values", NC_FLOAT, {grid, x, y});
  const int datim = b.var("datim", NC_CHAR, {grid, s});
  // The nx variable lets a case claim more points than the x dimension holds, as the 30000 case
  // does.
  const int vnx = b.var("nx", NC_SHORT, {grid});
  if (grid_type) b.short_att("grid_type", 0);
  b.end();
  // One record of x_len * 2 ones, filling the whole values variable.
  b.put_at(values, {0, 0, 0}, {1, x_len, 2}, std::vector<double>(x_len * 2, 1.0));
  b.put_text(datim, {0, 0}, {1, 1}, "x");
  b.put_at(vnx, {0}, {1}, {static_cast<double>(nx)});
}

TEST_F(NetcdfReadTest, DamagedDatasetsAreReportedWithTheirName) {
  const BadDataset cases[] = {
      {"no grid_type", [](NcBuilder &b) { own_dataset(b, 3, 50, false, 3); },
       ": reading the attribute grid_type: NetCDF: Attribute not found\n", -1},
      {"labels shorter than 50", [](NcBuilder &b) { own_dataset(b, 3, 20, true, 3); },
       ": reading variable datim: NetCDF: Start+count exceeds dimension bound\n", 0},
      {"more points than the variable", [](NcBuilder &b) { own_dataset(b, 3, 50, true, 30000); },
       ": a grid of 30000 x 2 points does not fit the values variable of 3 x 2\n", 0},
      {"values of the wrong shape",
       [](NcBuilder &b) {
         // values is defined over (grid, x) only, without the y dimension the layout needs.
         const int grid = b.dim("grid", 1), x = b.dim("x", 3);
         b.var("values", NC_FLOAT, {grid, x});
         b.short_att("grid_type", 0);
       },
       ": the variable values is not defined over (grid, x, y)\n", 0},
      {"no values",
       [](NcBuilder &b) {
         // A grid dimension of 4 records without any values variable, which GRD_getinfo refuses.
         b.dim("grid", 4);
         b.short_att("grid_type", 0);
       },
       ": the dataset has a grid dimension but no values variable\n", -1},
  };
  for (const BadDataset &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes its own file, named after the case, and that path is what the warning must
    // name.
    const std::string path = dir.file(std::string(c.name) + ".nc");
    {
      NcBuilder b(path);
      c.build(b);
    }
    const auto back = read_grids(path);
    EXPECT_EQ(back.getinfo, c.getinfo);
    EXPECT_TRUE(back.grids.empty());
    // The function named before the warning is GRD_read when the description succeeded and
    // GRD_getinfo when it failed.
    const std::string who = c.getinfo == 0 ? "GRD_read: " : "GRD_getinfo: ";
    EXPECT_NE(back.err.find(who), std::string::npos) << back.err;
    EXPECT_NE(back.err.find(path + c.warning), std::string::npos) << back.err;
    // Only datasets that GRD_getinfo refuses are also run through the program.
    if (c.getinfo == 0) continue;
    // Through the program a dataset that cannot be described ends as a file
    // that cannot be read (status 12), not as a file of no grids.
    const auto r = kvztest::run_program({"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", path},
                                        {"kvzdefault=" + dir.path()}, dir.path());
    EXPECT_EQ(r.status, 12) << r.err;
    EXPECT_NE(r.err.find(path + c.warning), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("  0: "), std::string::npos) << r.out;
  }
}

// A file cut short keeps its header: the library would read the missing
// values as zeros, so the file is refused before any grid is read.
TEST_F(NetcdfReadTest, TruncatedFileIsRefused) {
  // Two grids of 20 floats each. The 40 bytes cut below are fewer than one grid's 80 bytes of
  // values, so the header stays whole.
  std::vector<GridRecord> grids = {grid_of(2, -9999, -9999, 0), grid_of(2, -9999, -9999, 1)};
  const std::string path = write_file(grids);
  const long long size = FILE_size(path.c_str());
  ASSERT_EQ(truncate(path.c_str(), size - 40), 0);
  const auto back = read_grids(path);
  EXPECT_EQ(back.getinfo, -1);
  EXPECT_TRUE(back.grids.empty());
  EXPECT_NE(back.err.find("GRD_getinfo: " + path + ": the file holds"), std::string::npos) << back.err;
  EXPECT_NE(back.err.find("it is truncated"), std::string::npos) << back.err;
}

// The library trusts the counts of a header and spends gigabytes on a damaged
// one: a header that declares more than its file holds is not opened.
TEST_F(NetcdfReadTest, HeaderDeclaringMoreThanTheFileIsNotOpened) {
  // Encodes a 32-bit value as four big-endian bytes, the byte order of the netCDF classic header.
  auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // A zero tag followed by a zero count, which is how the classic header writes an empty list of
  // dimensions, attributes or variables.
  const std::string absent = be(0) + be(0);
  // The name length is 1, then the letter padded with zeros to four bytes, as header names are
  // padded.
  auto name = [&](char c) { return be(1) + std::string{c, 0, 0, 0}; };  // a one-letter name
  // One dimension (tag 0x0A, count 1) named x with length 3.
  const std::string dim_x = be(0x0A) + be(1) + name('x') + be(3);
  const struct {
    const char *name;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"empty dataset", "CDF\x01" + be(0) + absent + absent + absent, true},
      {"one dimension", "CDF\x01" + be(0) + dim_x + absent + absent, true},
      {"attribute count", "CDF\x01" + be(0) + absent + be(0x0C) + be(0x7fffffff) + absent, false},
      {"dimension count", "CDF\x01" + be(0) + be(0x0A) + be(0x10000000) + absent + absent, false},
      {"name length", "CDF\x01" + be(0) + be(0x0A) + be(1) + be(0xffffff00) + name('x').substr(4) + be(3) + absent + absent,
       false},
      {"attribute values", "CDF\x01" + be(0) + absent + be(0x0C) + be(1) + name('a') + be(NC_DOUBLE) +
                               be(0x20000000) + absent,
       false},
      {"variable over a missing dimension",
       "CDF\x01" + be(0) + dim_x + absent + be(0x0B) + be(1) + name('v') + be(1) + be(7) + absent +
           be(NC_FLOAT) + be(12) + be(200),
       false},
      {"cut short", "CDF\x01" + be(0) + dim_x.substr(0, 10), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int type = GRD_NETCDF;
    const int h = GRD_open(dir.write("h.nc", c.bytes).c_str(), 0, &type);
    // A handle of 0 or more means the header was accepted.
    EXPECT_EQ(h >= 0, c.opens);
    GRD_close(h);
  }
}

// The program converts a real GRIB file into the netCDF layout, another
// netCDF reader accepts it, and the program reads it back with the same
// header fields and values.
class NetcdfConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = kvztest::testdata_dir() + "/generated/gfs_ed1.grib1";
    KVZ_REQUIRE_DATA(!kvztest::read_file(src_).empty(), "generated/gfs_ed1.grib1");
    RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  }
  // Every run gets the resource path and -gp with the temporary directory, and kvzdefault points
  // to that directory too.
  kvztest::RunResult run(std::vector<std::string> extra) {
    extra.insert(extra.begin(), {"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "-gp", dir.path()});
    return kvztest::run_program(extra, {"kvzdefault=" + dir.path()}, dir.path());
  }
  kvztest::TempDir dir;
  std::string src_;
};

TEST_F(NetcdfConversionTest, GribToNetcdfAndBack) {
  const auto r = run({"-of", "cdf", src_});
  ASSERT_EQ(r.status, 0) << r.err;
  // The converted file's path is taken from the program's own "Creating grid file: " line, up to
  // the end of that line.
  const size_t at = r.out.find("Creating grid file: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const size_t start = at + strlen("Creating grid file: ");
  const std::string out = r.out.substr(start, r.out.find('\n', start) - start);

  const auto grib = read_grids(src_);
  const auto back = read_grids(out);
  EXPECT_EQ(back.err, "");
  ASSERT_EQ(back.grids.size(), grib.grids.size());
  ASSERT_FALSE(back.grids.empty());
  EXPECT_EQ(back.info.date.year, grib.info.date.year);
  EXPECT_EQ(back.info.date.day, grib.info.date.day);
  for (size_t i = 0; i < back.grids.size(); ++i) {
    SCOPED_TRACE("grid " + std::to_string(i));
    // The expected record is the GRIB one with the datim and data type that the writer derives.
    // The label key is source * 1000 + model, so source 7 with model 96 gives 7096.
    GridRecord want = grib.grids[i];
    // The writer made the labels the listing shows.
    DATE_make_label_for_time(want.time, want.source * 1000 + want.model, &want.base_date, want.datim);
    GRD_make_datatype(&want);
    expect_same_header(back.grids[i], want);
    expect_same_bits(back.grids[i].values, want.values);
  }

  // The program lists the converted file as it lists the GRIB file.
  const auto listed_grib = run({src_});
  const auto listed_nc = run({out});
  ASSERT_EQ(listed_nc.status, 0);
  // The two listings are compared from grid 0 onward, which skips the lines before it that differ
  // between the two files.
  auto body = [](const std::string &text) { return text.substr(text.find("\n  0: ")); };
  EXPECT_EQ(body(listed_nc.out), body(listed_grib.out));

  // Another netCDF reader sees the records.
  KVZ_REQUIRE_DATA(kvztest::command_present("ncdump"), "ncdump (netcdf-bin)");
  // ncdump -h prints only the header, and the path is quoted for the shell.
  FILE *p = popen(("ncdump -h '" + out + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string header;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) header.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  // The unlimited grid dimension must hold one record for each GRIB grid.
  EXPECT_NE(header.find("grid = UNLIMITED ; // (" + std::to_string(grib.grids.size()) + " currently)"),
            std::string::npos)
      << header;
}

}  // namespace
