// Grid files read from standard input or from a command's output list the
// same grids as the file itself, the command runs once, and no header file
// name derived from a command is ever run.
#include <gtest/gtest.h>

#include "../grib/grib_builder.h"
#include "../test_support.h"

using kvztest::run_program;

namespace {

// Three NCEP edition 1 products, 500 mb height, temperature and humidity.
std::string three_products() {
  using namespace gribtest;
  Bytes file;
  for (const int param : {7, 11, 52}) {
    Pds1 p;
    p.param = param;
    Gds1 g;
    g.la1 = 10000;
    g.la2 = 9000;
    g.lo2 = 2000;
    g.di = g.dj = 1000;
    Bds1 d;
    d.ref = 100.0 * param;
    d.packed = {0, 1, 2, 3, 4, 5};
    append(file, grib1(pds1(p), gds1(g), {}, bds1(d)));
  }
  return std::string(file.begin(), file.end());
}

class StreamInputTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("f.grb", three_products()); }
  kvztest::RunResult run(std::vector<std::string> args, const std::string &input = "") {
    args.insert(args.begin(), {"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "-me", "out3"});
    return run_program(args, {"kvzdefault=" + dir.path()}, dir.path(), input);
  }
  // The listing without the line that names the file.
  static std::string grids(const std::string &out) { return out.substr(out.find("  0: ")); }
  kvztest::TempDir dir;
};

TEST_F(StreamInputTest, StandardInputAndCommandsListEveryGrid) {
  const auto file = run({"f.grb"});
  ASSERT_EQ(file.status, 0);
  ASSERT_NE(file.out.find("  2: "), std::string::npos) << file.out;

  const auto in = run({"-in", "grib", "-"}, three_products());
  EXPECT_EQ(in.status, 0);
  EXPECT_EQ(in.err, "");
  EXPECT_EQ(grids(in.out), grids(file.out));  // the first product is not lost

  // The command runs once: its kind is found from the copy it is read from.
  const auto piped = run({"|echo run >> runs.txt; cat f.grb"});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(grids(piped.out), grids(file.out));
  EXPECT_EQ(kvztest::read_file(dir.file("runs.txt")), "run\n");

  // The header dump reads the product again, also from a command's output.
  const auto dump = run({"-me", "out4,+debugc", "-gn", "#1", "|cat f.grb"});
  EXPECT_NE(dump.out.find("      00:  G   R   I   B "), std::string::npos) << dump.out;
}

TEST_F(StreamInputTest, NoHeaderFileForACommand) {
  const auto r = run({"-ou", "hdrfile", "|cat f.grb"});
  EXPECT_EQ(r.status, 12);
  EXPECT_EQ(r.err, "No header file is written for the output of a command: |cat f.grb\n");
  // Listing from a command never runs a name formed beside it.
  dir.write("f.grb.hdr", "0 / 96 255 0 100 500 7\n");
  const auto listed = run({"|cat f.grb"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  EXPECT_NE(listed.out.find("  2: "), std::string::npos);
}

}  // namespace

namespace {

// A netCDF file cannot be read from standard input (the library reads a named
// file by offsets): the run says so and ends as for a file it cannot open.
TEST_F(StreamInputTest, NetcdfOnStandardInputIsRefusedWithAReason) {
  const std::string classic_head("CDF\x01\0\0\0\0\0\0\0\0\0\0\0\0", 16);
  const auto r = run({"-"}, classic_head + std::string(64, '\0'));
  EXPECT_EQ(r.status, 12);
  EXPECT_NE(r.err.find("Standard input holds a netCDF file, which can only be read from a named file\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Unable to open grid file:-\n"), std::string::npos) << r.err;
}

}  // namespace
