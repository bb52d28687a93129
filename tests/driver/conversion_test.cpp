// Selecting grids and converting them through the program as a user runs it:
// binary and text grid files that read back to the decoded values, raw GRIB
// copies identical to the products (also of feeds mixing GRIB with BUFR and
// bulletins), and the overwrite rules of output files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "../test_support.h"
#include "feed_fixture.h"
#include "config/config.h"
#include "grid/grid.h"

using kvztest::run_program;

namespace {

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = kvztest::testdata_dir() + "/generated/gfs_ed1.grib1";
    KVZ_REQUIRE_DATA(!kvztest::read_file(src_).empty(), "generated/gfs_ed1.grib1");
  }
  kvztest::RunResult run(std::vector<std::string> extra) {
    extra.insert(extra.begin(), {"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "-gp", dir.path()});
    return run_program(extra, {"kvzdefault=" + dir.path()}, dir.path());
  }
  static int count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // The one grid file the run created in the test directory.
  std::string created(const kvztest::RunResult &r) {
    const size_t at = r.out.find("Creating grid file: ");
    if (at == std::string::npos) return "";
    const size_t start = at + strlen("Creating grid file: ");
    return r.out.substr(start, r.out.find('\n', start) - start);
  }
  // Every grid of a file, values included.
  static std::vector<GridRecord> read_all(const std::string &path, int type = 0) {
    std::vector<GridRecord> grids;
    const int h = GRD_open(path.c_str(), 0, &type);
    if (h < 0) return grids;
    GridFileInfo info{};
    GRD_getinfo(h, &info);
    for (int n = 0;; ++n) {
      GridRecord g{};
      GRD_init(&g);
      int number = n;
      if (GRD_read(h, &g, 0, &number) != 0) break;
      grids.push_back(std::move(g));
    }
    GRD_close(h);
    return grids;
  }
  kvztest::TempDir dir;
  std::string src_;
};

TEST_F(ConversionTest, BinaryGridFileReadsBackBitForBit) {
  RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  const auto r = run({"-of", "kvzb", src_});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = created(r);
  ASSERT_FALSE(out.empty()) << r.out;
  const auto decoded = read_all(src_);
  const auto back = read_all(out);
  // Every product that ecCodes reads in the source, with a value for each point.
  std::ifstream refs(kvztest::generated_file("gfs_ed1.grib1.ref"));
  size_t products = 0;
  for (std::string line; std::getline(refs, line);) products += !line.empty();
  ASSERT_GT(products, 0u) << "no ecCodes reference for the source";
  ASSERT_EQ(decoded.size(), products);
  ASSERT_EQ(back.size(), decoded.size());
  for (size_t i = 0; i < back.size(); ++i) {
    ASSERT_EQ(decoded[i].values.size(), static_cast<size_t>(decoded[i].domain.nx) * decoded[i].domain.ny) << i;
    ASSERT_FALSE(decoded[i].values.empty()) << i;
    EXPECT_EQ(back[i].values, decoded[i].values) << i;
    EXPECT_EQ(back[i].var, decoded[i].var) << i;
    EXPECT_EQ(back[i].level, decoded[i].level) << i;
  }
}

TEST_F(ConversionTest, TextGridFileAgreesToItsPrecisionWithUnits) {
  RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  // The temperature grids only, in degrees Celsius.
  const auto r = run({"-of", "kvz", src_ + "+0::st:degC"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto back = read_all(created(r));
  const auto decoded = read_all(src_);
  std::vector<const GridRecord *> temps;
  for (const auto &g : decoded)
    if (g.var == 11) temps.push_back(&g);
  ASSERT_EQ(back.size(), temps.size());
  ASSERT_FALSE(back.empty());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_STREQ(back[i].units, "degC");
    ASSERT_EQ(back[i].values.size(), temps[i]->values.size());
    for (size_t k = 0; k < back[i].values.size(); ++k)
      ASSERT_NEAR(back[i].values[k], temps[i]->values[k] - 273.15f, 1e-3) << i << " " << k;
  }
}

TEST_F(ConversionTest, RawCopyIsTheProductsAndListsTheSame) {
  const auto r = run({"-of", "grib", src_});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = created(r);
  ASSERT_FALSE(out.empty()) << r.out;
  // Bare, contiguous products: the copy of every grid is the file itself.
  EXPECT_EQ(kvztest::read_file(out), kvztest::read_file(src_));
  const auto copied = run({"-me", "out3", out});
  const auto original = run({"-me", "out3", src_});
  EXPECT_EQ(copied.out.substr(copied.out.find("\n  0: ")), original.out.substr(original.out.find("\n  0: ")));
  // A selection copies just its products.
  const auto one = run({"-pf", "over", "-of", "grib", src_ + "+0:500mb:hh"});
  EXPECT_EQ(count(run({"-me", "out3", created(one)}).out, "Level: 500mb"), 1);
}

TEST_F(ConversionTest, RawCopyOfMessagesWithSeveralFields) {
  const std::string multi = kvztest::sample_file("gfs.grb");
  KVZ_REQUIRE_DATA(!multi.empty(), "sample gfs.grb");
  const auto r = run({"-of", "grib", multi});
  ASSERT_EQ(r.status, 0) << r.err;
  // Every message once, although it holds several grids.
  EXPECT_EQ(kvztest::read_file(created(r)), kvztest::read_file(multi));
}

using feedtest::grid_lines;

TEST_F(ConversionTest, NumberedSelectionsReachEveryFieldOfMultiFieldMessages) {
  const std::string multi = kvztest::sample_file("gfs.grb");
  KVZ_REQUIRE_DATA(!multi.empty(), "sample gfs.grb");
  const std::vector<std::string> all = grid_lines(run({"-me", "out2", multi}).out);
  ASSERT_EQ(all.size(), 344u);
  // 3 and 4 share a message (u and v), as do 9 and 10; 5 follows such a message.
  for (const int n : {1, 2, 3, 4, 5, 9, 10, 100, 343}) {
    const auto r = run({"-me", "out2", multi + "#" + std::to_string(n)});
    EXPECT_EQ(r.err, "") << n;
    EXPECT_EQ(grid_lines(r.out), std::vector<std::string>{all[static_cast<size_t>(n)]}) << n;
  }
}

TEST_F(ConversionTest, LaterFieldsOfAMessageConvertTheSameThroughAHeaderFile) {
  const std::string sample = kvztest::sample_file("gfs.grb");
  KVZ_REQUIRE_DATA(!sample.empty(), "sample gfs.grb");
  const std::string multi = dir.write("multi.grb", kvztest::read_file(sample));
  // Grid 4 is the second field (v) of a message holding u and v.
  const std::vector<std::string> runs[] = {{"-of", "kvzb", multi}, {"-of", "kvzb", multi + "#4"},
                                           {"-of", "grib", multi}, {"-of", "grib", multi + "#4"}};
  std::vector<std::string> searched;
  for (const auto &args : runs) {
    std::vector<std::string> a = {"-pf", "over"};
    a.insert(a.end(), args.begin(), args.end());
    const auto r = run(a);
    searched.push_back(kvztest::read_file(created(r)));
    ASSERT_FALSE(searched.back().empty()) << r.out << r.err;
  }
  ASSERT_EQ(run({"-ou", "hdrfile", multi}).status, 0);
  ASSERT_FALSE(kvztest::read_file(multi + ".hdr").empty());
  for (size_t i = 0; i < searched.size(); ++i) {
    std::vector<std::string> a = {"-pf", "over"};
    a.insert(a.end(), runs[i].begin(), runs[i].end());
    const auto r = run(a);
    EXPECT_EQ(r.err, "") << runs[i].back();
    EXPECT_TRUE(kvztest::read_file(created(r)) == searched[i]) << "through the header file: " << runs[i][1] << " "
                                                                << runs[i].back();
  }
  EXPECT_EQ(searched[2], kvztest::read_file(sample));
}

TEST_F(ConversionTest, SelectionsPickTheGridsTheRulesSelect) {
  const struct { std::string selection; int grids; const char *first; } cases[] = {
      {"#5", 1, "  5: "},
      {"+0:500mb:hh", 1, " 72: "},
      {"-0050hh", 1, " 14: "},
      {"+:500mb", 0, ""},  // no variable named: nothing matches
      {"#999", 0, ""},
  };
  for (const auto &c : cases) {
    const auto r = run({"-me", "out3", src_ + c.selection});
    EXPECT_EQ(r.status, 0) << c.selection;
    EXPECT_EQ(count(r.out, "     Model:"), c.grids) << c.selection << "\n" << r.out;
    if (c.grids) {
      EXPECT_NE(r.out.find(c.first), std::string::npos) << c.selection;
    }
  }
  // A grid type alone selects nothing: no variable was named.
  EXPECT_EQ(count(run({"-gt", "255", "-me", "out3", src_}).out, "     Model:"), 0);
  EXPECT_EQ(count(run({"-gt", "255", "-me", "out3", src_ + "+::hh"}).out, "     Model:"), 26);
}

// Inputs whose names carry no date name their output by their own reference
// time, so converting a second undated file does not meet the first's output.
TEST_F(ConversionTest, UndatedInputsAreNamedByTheirReferenceTime) {
  const std::string eta = kvztest::generated_file("eta_ed1.grib1");
  KVZ_REQUIRE_DATA(!kvztest::read_file(eta).empty(), eta);
  const auto gfs_run = run({"-of", "kvzb", dir.write("a.grb", kvztest::read_file(src_))});
  const auto eta_run = run({"-of", "kvzb", dir.write("b.grb", kvztest::read_file(eta))});
  ASSERT_EQ(gfs_run.status, 0) << gfs_run.err;
  ASSERT_EQ(eta_run.status, 0) << eta_run.err;
  EXPECT_EQ(created(gfs_run), dir.file("kvz_06031612.grd"));  // 12Z 16 MAR 06
  EXPECT_EQ(created(eta_run), dir.file("kvz_04120812.grd"));  // 12Z 8 DEC 04
  EXPECT_EQ(eta_run.err, "");
  EXPECT_EQ(read_all(dir.file("kvz_06031612.grd")).size(), read_all(src_).size());
  EXPECT_EQ(read_all(dir.file("kvz_04120812.grd")).size(), read_all(eta).size());
}

TEST_F(ConversionTest, ExistingOutputIsNotOverwrittenUnasked) {
  const auto first = run({"-of", "kvzb", src_ + "#0"});
  const std::string out = created(first);
  ASSERT_FALSE(out.empty());
  const std::string before = kvztest::read_file(out);
  const auto again = run({"-ba", "-of", "kvzb", src_ + "#1"});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.err.find("GRD_open_out_file: Unable to overwrite grid file: "), std::string::npos) << again.err;
  EXPECT_EQ(kvztest::read_file(out), before);
  const auto forced = run({"-ba", "-pf", "over", "-of", "kvzb", src_ + "#1"});
  EXPECT_NE(kvztest::read_file(out), before);
}

}  // namespace

namespace {

// A grid path given relative to the working directory names the directory
// the output goes to once, whether or not the name convention puts it in.
TEST(ConversionPath, RelativeGridPathIsNotDoubled) {
  const std::string src = kvztest::testdata_dir() + "/generated/gfs_ed1.grib1";
  KVZ_REQUIRE_DATA(!kvztest::read_file(src).empty(), "generated/gfs_ed1.grib1");
  kvztest::TempDir dir;
  const auto r = run_program({"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "-gp", "out", "-of", "kvzb", src + "#0"},
                             {"kvzdefault=" + dir.path()}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Creating grid file: out/kvz_"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

}  // namespace

namespace {

// An LDM feed mixing GRIB 1 products, GRIB 2 messages (one of two fields),
// BUFR messages and text bulletins (one naming GRIB): the raw copy holds
// exactly the GRIB frames, byte for byte; the header file has a line for each
// grid at its frame (a later field inside its message); and a grid selected by
// number copies its own frame, by searching and through the header file.
TEST(MixedFeed, RawCopiesAndHeaderFileHoldTheGribProductsAlone) {
  const auto ed1 = feedtest::products_of(kvztest::read_file(kvztest::testdata_dir() + "/generated/gfs_ed1.grib1"), 3);
  const std::string gfs = kvztest::sample_file("gfs.grb");
  const auto ed2 = feedtest::products_of(gfs.empty() ? "" : kvztest::read_file(gfs), 4);
  KVZ_REQUIRE_DATA(ed1.size() >= 3 && ed2.size() >= 4, "generated/gfs_ed1.grib1 and sample gfs.grb");
  struct Frame {
    std::string bytes;
    int grids;  // 0: not GRIB
  };
  const std::string text = "ZONE FORECAST FOR TODAY\r\r\nWINDS NORTH 10 TO 15 MPH.\r\r\n";
  const std::vector<Frame> frames = {
      {feedtest::ldm(ed1[0], 1, "HTQA50 KWBC 241200"), 1},
      {feedtest::ldm(text, 2, "FPUS51 KBOX 241200"), 0},
      {feedtest::ldm(ed2[3], 3, "YUQA98 KWBC 241200"), 2},  // u and v
      {feedtest::ldm(feedtest::bufr(), 4, "IUSA01 KWBC 241200"), 0},
      {feedtest::ldm("ADMIN MESSAGE: GRIB DATA DELAYED\r\r\n", 5, "NOUS42 KWBC 241200"), 0},
      {feedtest::ldm(ed1[1], 6, "HTQB50 KWBC 241200"), 1},
      {feedtest::ldm(ed2[0], 7, "YHQA98 KWBC 241200"), 1},
      {feedtest::ldm(feedtest::bufr(), 8, "IUSB01 KWBC 241200"), 0},
      {feedtest::ldm(ed1[2], 9, "HTQC50 KWBC 241200"), 1},
  };
  std::string feed, grib_only;
  std::vector<size_t> frame_of_grid, starts;
  for (size_t i = 0; i < frames.size(); ++i) {
    starts.push_back(feed.size());
    feed += frames[i].bytes;
    if (frames[i].grids > 0) grib_only += frames[i].bytes;
    for (int g = 0; g < frames[i].grids; ++g) frame_of_grid.push_back(i);
  }
  feedtest::Runner runner;
  runner.write("feed.grb", feed);
  runner.write("grib.grb", grib_only);

  const auto listed = runner.run({"-me", "out2", "feed.grb"});
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(grid_lines(listed.out), grid_lines(runner.run({"-me", "out2", "grib.grb"}).out));
  ASSERT_EQ(grid_lines(listed.out).size(), frame_of_grid.size());
  EXPECT_TRUE(runner.raw_copy("feed.grb") == grib_only) << "the copy holds the GRIB frames alone";

  ASSERT_EQ(runner.run({"-pf", "over", "-ou", "hdrfile", "feed.grb"}).status, 0);
  const auto index = feedtest::lines(runner.read("feed.grb.hdr"));
  ASSERT_EQ(index.size(), frame_of_grid.size());
  for (size_t n = 0; n < index.size(); ++n) {
    const size_t frame = frame_of_grid[n];
    const long long at = std::stoll(index[n]);
    const bool later_field = n > 0 && frame_of_grid[n - 1] == frame;
    if (later_field) {
      EXPECT_GT(at, static_cast<long long>(starts[frame])) << index[n];
      EXPECT_LT(at, static_cast<long long>(starts[frame] + frames[frame].bytes.size())) << index[n];
    } else {
      EXPECT_EQ(at, static_cast<long long>(starts[frame])) << index[n];
    }
    const std::string heading = frames[frame].bytes.substr(frames[frame].bytes.find(" \r\r\n") + 4, 18);
    EXPECT_NE(index[n].find(" " + heading + " / "), std::string::npos) << index[n];
  }

  for (const bool through_index : {true, false}) {
    for (size_t n = 0; n < frame_of_grid.size(); ++n) {
      SCOPED_TRACE("grid " + std::to_string(n) + (through_index ? " through the header file" : ""));
      const auto r = runner.run({"-pf", "over", "-me", "out1", "-pa", through_index ? "usehdr" : "nohdr", "-of",
                                 "grib", "feed.grb#" + std::to_string(n)});
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(runner.created(r) == frames[frame_of_grid[n]].bytes);
    }
  }
}

}  // namespace

namespace {

// The "Proj:" lines of a listing, in order.
std::vector<std::string> projection_lines(const std::string &listing) {
  std::vector<std::string> lines;
  for (size_t at = listing.find("Proj: "); at != std::string::npos; at = listing.find("Proj: ", at + 1))
    lines.push_back(listing.substr(at, listing.find('\n', at) - at));
  return lines;
}

// The "nx,ny" of a "Proj:" line (…,clat,clon,nx,ny,dx,dy).
std::string size_of(const std::string &line) {
  size_t end = line.size();
  for (int k = 0; k < 2; ++k) end = line.rfind(',', end - 1);
  size_t start = end;
  for (int k = 0; k < 2; ++k) start = line.rfind(',', start - 1);
  return line.substr(start + 1, end - start - 1);
}

struct ConvertedGrids {
  const char *file;    // generated by tests/oracle/samples_grids.py
  const char *format;  // -of
};

class ConvertedGridsListAgain : public ::testing::TestWithParam<ConvertedGrids> {};

// Gaussian, rotated and space view grids converted to text grid and netCDF
// files list again with the same domains; a netCDF file holds the grids of
// its first grid's size.
TEST_P(ConvertedGridsListAgain, WithTheSameDomains) {
  const std::string src = kvztest::testdata_dir() + "/generated/" + GetParam().file;
  KVZ_REQUIRE_DATA(!kvztest::read_file(src).empty(), "generated/" + std::string(GetParam().file));
  kvztest::TempDir dir;
  const std::vector<std::string> base = {"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/", "-gp", dir.path()};
  auto run = [&](std::vector<std::string> extra) {
    extra.insert(extra.begin(), base.begin(), base.end());
    return run_program(extra, {"kvzdefault=" + dir.path()}, dir.path());
  };
  const auto listed = run({"-me", "out4", src});
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::vector<std::string> expected = projection_lines(listed.out);
  ASSERT_FALSE(expected.empty()) << listed.out;
  const bool netcdf = std::string(GetParam().format) == "cdf";
  if (netcdf) {
    const std::string first = size_of(expected[0]);
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [&](const std::string &l) { return size_of(l) != first; }),
                   expected.end());
  }
  const auto converted = run({"-of", GetParam().format, src});
  ASSERT_EQ(converted.status, 0) << converted.err;
  const size_t at = converted.out.find("Creating grid file: ");
  ASSERT_NE(at, std::string::npos) << converted.out;
  const size_t start = at + strlen("Creating grid file: ");
  const std::string out = converted.out.substr(start, converted.out.find('\n', start) - start);
  const auto again = run({"-me", "out4", out});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(projection_lines(again.out), expected) << again.out;
}

INSTANTIATE_TEST_SUITE_P(Grids, ConvertedGridsListAgain,
                         ::testing::Values(ConvertedGrids{"gaussian_ed1.grib1", "kvz"},
                                           ConvertedGrids{"gaussian_ed2.grib2", "kvzb"},
                                           ConvertedGrids{"gaussian_ed2.grib2", "cdf"},
                                           ConvertedGrids{"rotated_ed1.grib1", "kvz"},
                                           ConvertedGrids{"rotated_ed2.grib2", "cdf"},
                                           ConvertedGrids{"space_view.grib2", "kvz"},
                                           ConvertedGrids{"space_view.grib1", "kvzb"}),
                         [](const ::testing::TestParamInfo<ConvertedGrids> &info) {
                           std::string name = std::string(info.param.file) + "_" + info.param.format;
                           for (char &c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
