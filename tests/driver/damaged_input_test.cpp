// Damaged files through the program as a user runs it: a real GRIB file cut
// inside its third product, at every section boundary and in the middle of
// every section, lists the grids before the cut, says once which file, grid
// and offset are damaged, and ends normally; a product cut short inside a
// stream is reported once and costs nothing but itself.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../test_support.h"
#include "feed_fixture.h"

using kvztest::run_program;

namespace {

uint64_t octets(const std::string &b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Offsets (from the product start) of the section starts of the GRIB product
// at `at`, the trailer "7777" last.
std::vector<size_t> section_starts(const std::string &b, size_t at) {
  std::vector<size_t> starts;
  if (b[at + 7] == 2) {
    size_t p = 16;
    while (b.compare(at + p, 4, "7777") != 0) {
      starts.push_back(p);
      p += octets(b, at + p, 4);
    }
    starts.push_back(p);
    return starts;
  }
  const size_t pds = 8;
  const int flags = static_cast<unsigned char>(b[at + pds + 7]);
  size_t p = pds;
  const int sections = 2 + ((flags & 0x80) ? 1 : 0) + ((flags & 0x40) ? 1 : 0);
  for (int i = 0; i < sections; ++i) {
    starts.push_back(p);
    p += octets(b, at + p, 3);
  }
  starts.push_back(p);
  return starts;
}

size_t product_length(const std::string &b, size_t at) {
  return b[at + 7] == 2 ? octets(b, at + 8, 8) : octets(b, at + 4, 3);
}

int listed_grids(const std::string &out) {
  static const std::regex line("(^|\n) {0,2}[0-9]+: ");  // "%3d: ", not the dump rows
  return static_cast<int>(std::distance(std::sregex_iterator(out.begin(), out.end(), line), std::sregex_iterator()));
}

class DamagedInputTest : public ::testing::TestWithParam<const char *> {
 protected:
  kvztest::RunResult run(std::vector<std::string> extra) {
    extra.insert(extra.begin(), {"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/"});
    return run_program(extra, {"kvzdefault=" + dir.path()}, dir.path());
  }
  kvztest::TempDir dir;
};

TEST_P(DamagedInputTest, CutProductIsReportedOnceAfterTheGridsBeforeIt) {
  const std::string bytes = kvztest::read_file(kvztest::sample_file(GetParam()));
  KVZ_REQUIRE_DATA(!bytes.empty(), "sample " + std::string(GetParam()));
  const size_t first = bytes.find("GRIB");
  const size_t second = first + product_length(bytes, first);
  const size_t third = second + product_length(bytes, second);
  ASSERT_EQ(bytes.compare(third, 4, "GRIB"), 0);
  const size_t length = product_length(bytes, third);

  std::vector<size_t> cuts = {4, 10, length - 2};
  const std::vector<size_t> starts = section_starts(bytes, third);
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    cuts.push_back(starts[i]);
    cuts.push_back(starts[i] + 3);
    cuts.push_back((starts[i] + starts[i + 1]) / 2);
  }
  for (const size_t cut : cuts) {
    SCOPED_TRACE("cut " + std::to_string(cut) + " bytes into the third product");
    dir.write("torn.grb", bytes.substr(0, third + cut));
    for (const char *level : {"out2", "out4"}) {
      const auto r = run({"-me", level, "torn.grb"});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(listed_grids(r.out), 2) << r.out;
      const std::string report = "torn.grb: grid 2: Damaged GRIB product at offset " + std::to_string(third) + ": ";
      EXPECT_EQ(r.err.rfind(report, 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // Converting decodes every value of the grids before the cut.
    const auto converted = run({"-pf", "over", "-of", "kvzb", "torn.grb"});
    EXPECT_EQ(converted.status, 0) << converted.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, DamagedInputTest, ::testing::Values("eta.grb", "gfs.t12z.pgrbf120.2p5deg.grib2"),
                         [](const auto &info) { return std::string(info.param).substr(0, 3); });

// A header file whose offsets point past the end of the GRIB file, or back to
// an earlier product, never sends the reader outside the file.
TEST(DamagedHeaderFile, OffsetsPastTheEndOrBackwards) {
  const std::string bytes = kvztest::read_file(kvztest::sample_file("eta.grb"));
  KVZ_REQUIRE_DATA(!bytes.empty(), "sample eta.grb");
  kvztest::TempDir dir;
  const size_t second = product_length(bytes, 0);
  dir.write("e.grb", bytes.substr(0, 2 * second + product_length(bytes, second)));
  const std::string keys = " / 7:84 255 24 100 250 41\n";
  dir.write("e.grb.hdr", "0" + keys + std::to_string(second) + keys + "99999999" + keys + "0" + keys);
  const std::vector<std::string> env = {"kvzdefault=" + dir.path()};
  const std::string etc = std::string(KVZ_SOURCE_DIR) + "/etc/";
  const auto listed = run_program({"-fp", etc, "-me", "out2", "e.grb"}, env, dir.path());
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed_grids(listed.out), 4) << listed.out;  // listed from the index alone
  EXPECT_EQ(listed.err, "");
  const auto converted = run_program({"-fp", etc, "-pf", "over", "-of", "kvzb", "e.grb"}, env, dir.path());
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(converted.err, "e.grb: grid 2: no GRIB product at or after offset 99999999, where the header file puts it\n");
  // Grids 0, 1 and (back at the start) 3 are converted.
  const std::string creating = "Creating grid file: ";
  const size_t at = converted.out.find(creating);
  ASSERT_NE(at, std::string::npos) << converted.out;
  const size_t start = at + creating.size();
  const std::string out = converted.out.substr(start, converted.out.find('\n', start) - start);
  const auto written = run_program({"-fp", etc, "-me", "out2", out}, env, dir.path());
  EXPECT_EQ(listed_grids(written.out), 3) << written.out;
}

}  // namespace

namespace {

// Text grid files and GRID bulletins cut short: the grids before the damage
// are listed and one message names the file, the grid and the damage.
TEST(DamagedTextInput, CutFilesSayWhichGridIsDamaged) {
  const std::string corpus = std::string(KVZ_SOURCE_DIR) + "/fuzz/corpus/";
  const std::string two = kvztest::read_file(corpus + "grid_file/two_grids");
  const std::string bulletins = kvztest::read_file(corpus + "bulletin/wind_pair.grid");
  ASSERT_FALSE(two.empty());
  ASSERT_FALSE(bulletins.empty());
  const size_t second = two.find(" 2004", 10);
  struct Case {
    const char *name;
    std::string bytes;
    std::vector<std::string> options;
    int listed;
    const char *report;
  };
  const std::vector<Case> cases = {
      {"values cut", two.substr(0, second + 180), {"-pf", "over", "-of", "kvz"}, 2,
       "torn.grd: grid 1: Damaged grid file: the values end after 5 of 6; the rest are missing\n"},
      {"projection cut", two.substr(0, second + 40), {}, 1,
       "torn.grd: grid 1: Damaged grid file: no grid size can be read from its projection line\n"},
      {"bulletin cut", bulletins.substr(0, 2000), {}, 1,
       "torn.grd: grid 1: Damaged GRID bulletin at offset 1901: the bulletin ends in row 1 of 15 after 5 values\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kvztest::TempDir dir;
    dir.write("torn.grd", c.bytes);
    std::vector<std::string> args = {"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "-me", "out2"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("torn.grd");
    const auto r = run_program(args, {"kvzdefault=" + dir.path()}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(listed_grids(r.out), c.listed) << r.out;
    EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
  }
}

}  // namespace

namespace {

// A product cut short inside a stream: the feed lost the end of the second
// product and the third starts inside its stated length.  The run says so
// once and otherwise lists, converts, copies and indexes exactly what it does
// for the same stream without the cut product.
struct CutCase {
  const char *sample;  // a real or generated file of bare products
  bool generated;
  const char *framing;  // "bare", "ldm" (LDM frames) or "kvz" (package headers)
};

class CutInsideAStreamTest : public ::testing::TestWithParam<CutCase> {
 protected:
  feedtest::Runner runner;
};

TEST_P(CutInsideAStreamTest, ReportedOnceAndNothingElseLost) {
  const CutCase c = GetParam();
  const std::string path = c.generated ? kvztest::testdata_dir() + "/generated/" + c.sample
                                       : kvztest::sample_file(c.sample);
  const auto products = feedtest::products_of(kvztest::read_file(path), 4);
  KVZ_REQUIRE_DATA(products.size() >= 4, std::string(c.generated ? "generated/" : "sample ") + c.sample);
  std::vector<std::string> frames;
  for (size_t i = 0; i < products.size(); ++i) {
    const std::string heading = "HTQA5" + std::to_string(i) + " KWBC 241200";
    const std::string framing = c.framing;
    frames.push_back(framing == "ldm"   ? feedtest::ldm(products[i], 100 + static_cast<int>(i), heading)
                     : framing == "kvz" ? feedtest::kvz(products[i], heading)
                                        : products[i]);
  }
  const size_t tag = frames[0].size() + frames[1].find("GRIB");
  const std::string cut = frames[1].substr(0, frames[1].find("GRIB") + products[1].size() / 2);
  runner.write("torn.grb", frames[0] + cut + frames[2] + frames[3]);
  runner.write("clean.grb", frames[0] + frames[2] + frames[3]);

  const auto listed = runner.run({"-me", "out2", "torn.grb"});
  const auto clean = runner.run({"-me", "out2", "clean.grb"});
  EXPECT_EQ(listed.status, 0);
  const auto grids = feedtest::grid_lines(listed.out);
  EXPECT_EQ(grids, feedtest::grid_lines(clean.out));
  const size_t before = feedtest::grid_lines(runner.run({"-me", "out2", runner.write("first.grb", frames[0])}).out).size();
  EXPECT_EQ(listed.err, "torn.grb: grid " + std::to_string(before) + ": Damaged GRIB product at offset " +
                            std::to_string(tag) + ": no end section \"7777\" where its length of " +
                            std::to_string(products[1].size()) + " bytes ends; the product is cut short\n");

  // Raw copies hold the whole products with their frames, the cut one never.
  EXPECT_EQ(runner.raw_copy("torn.grb"), frames[0] + frames[2] + frames[3]);
  // The values converted are those of the stream without the cut product.
  const auto kvzb = [&](const char *file) {
    return runner.created(runner.run({"-pf", "over", "-me", "out1", "-of", "kvzb", file}));
  };
  const std::string values = kvzb("clean.grb");
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(kvzb("torn.grb"), values);

  // The header file has a line for every grid and none for the cut product;
  // its offsets are those of the clean stream, moved by the bytes cut short.
  ASSERT_EQ(runner.run({"-pf", "over", "-ou", "hdrfile", "torn.grb"}).status, 0);
  ASSERT_EQ(runner.run({"-pf", "over", "-ou", "hdrfile", "clean.grb"}).status, 0);
  const auto index = feedtest::lines(runner.read("torn.grb.hdr"));
  const auto clean_index = feedtest::lines(runner.read("clean.grb.hdr"));
  ASSERT_EQ(index.size(), clean_index.size());
  for (size_t i = 0; i < index.size(); ++i) {
    const long long at = std::stoll(clean_index[i]);
    const long long moved = at >= static_cast<long long>(frames[0].size()) ? at + static_cast<long long>(cut.size()) : at;
    EXPECT_EQ(std::stoll(index[i]), moved) << index[i];
    EXPECT_EQ(index[i].substr(8), clean_index[i].substr(8));
  }
  // Through its header file the cut stream lists and converts the same.
  EXPECT_EQ(feedtest::grid_lines(runner.run({"-me", "out2", "torn.grb"}).out),
            feedtest::grid_lines(runner.run({"-me", "out2", "clean.grb"}).out));
  EXPECT_EQ(kvzb("torn.grb"), values);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, CutInsideAStreamTest,
    ::testing::Values(CutCase{"gfs_ed1.grib1", true, "bare"}, CutCase{"gfs_ed1.grib1", true, "ldm"},
                      CutCase{"gfs_ed1.grib1", true, "kvz"}, CutCase{"gfs.grb", false, "bare"},
                      CutCase{"gfs.grb", false, "ldm"}, CutCase{"gfs.grb", false, "kvz"}),
    [](const auto &info) {
      return std::string(info.param.generated ? "edition1_" : "edition2_") + info.param.framing;
    });

}  // namespace
