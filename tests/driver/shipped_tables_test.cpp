// The program built in the tree finds the tables shipped with it from any
// working folder, with no option, environment variable or installed
// configuration; what a definition file of the user's says still wins.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../grib/grib_builder.h"
#include "../test_support.h"

using kvztest::run_program;

namespace {

// One NCEP edition 1 product: 500 mb geopotential height on a 3 x 2 grid.
std::string height_product() {
  using namespace gribtest;
  Gds1 g;
  g.la1 = 10000;
  g.la2 = 9000;
  g.lo2 = 2000;
  g.di = g.dj = 1000;
  Bds1 d;
  d.ref = 5500.0;
  d.packed = {0, 1, 2, 3, 4, 5};
  const Bytes b = grib1(pds1(Pds1{}), gds1(g), {}, bds1(d));
  return std::string(b.begin(), b.end());
}

// Whether a place of the built-in path before the shipped tables holds a
// definition file (an installation on this machine), which then decides.
bool installed_configuration() {
  struct stat st;
  for (const char *dir : {"/home/kvz/etc/", "/usr/local/kvz/etc/"})
    for (const char *name : {"kvz.cfg", ".kvzdef", "Kvz.res"})
      if (stat((std::string(dir) + name).c_str(), &st) == 0) return true;
  return false;
}

const char kFullLabel[] =
    "     Model: GFS  Time: init         Level: 500mb        Variable: HGT     Units: m\n";

TEST(OutOfTheBox, FoundFromAnyFolderWithoutSettings) {
  kvztest::TempDir dir;
  dir.write("h.grb", height_product());
  // No "kvzdefault": the built-in definition path, run from a folder of its own.
  const auto r = run_program({"-me", "out3", "h.grb"}, {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");  // neither the name conventions nor a table is missing
  EXPECT_NE(r.out.find("500 mb Geopotential height (m)\n" + std::string(kFullLabel)), std::string::npos) << r.out;
}

TEST(OutOfTheBox, TheUsersDefinitionsComeFirst) {
  kvztest::TempDir dir;
  dir.write("h.grb", height_product());
  // A definition file without "file_path" keeps its settings and the shipped tables.
  dir.write("kvz.cfg", "*message out3\n");
  auto r = run_program({"h.grb"}, {}, dir.path());
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(kFullLabel), std::string::npos) << r.out;

  // One that names its own tables is followed, not the shipped ones.
  mkdir(dir.file("tables").c_str(), 0755);
  dir.write("tables/variable.lup", "7 HGT Height of the test table\n");
  dir.write("kvz.cfg", "*message out3\n*file_path " + dir.file("tables/") + "\n");
  r = run_program({"h.grb"}, {}, dir.path());
  if (!installed_configuration()) {
    EXPECT_NE(r.out.find("500 mb Height of the test table"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("No file name convention file: " + dir.file("tables/name_conv")), std::string::npos);
  }
  EXPECT_EQ(r.out.find("Geopotential height"), std::string::npos) << r.out;

  // The option and the environment win over every definition file.
  r = run_program({"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "h.grb"}, {}, dir.path());
  EXPECT_NE(r.out.find("Geopotential height (m)"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

}  // namespace
