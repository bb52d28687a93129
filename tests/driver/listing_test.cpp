// The grid listing at each message level, through the program as a user runs
// it: on GRIB files, through header files, and on text grid files.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "../grib/grib_builder.h"
#include "../test_support.h"

using kvztest::run_program;

namespace {

// Each test gets a temporary directory of its own; env() and args() make every run read
// definitions from that directory and the tables shipped in the source tree.
class ListingTest : public ::testing::Test {
 protected:
  // With kvzdefault pointing at the empty test directory, no definition file of the user's or of
  // the machine can change the listing.
  std::vector<std::string> env() const { return {"kvzdefault=" + dir.path()}; }
  // The table path goes first so that the options a test passes follow it in their own order.
  std::vector<std::string> args(std::vector<std::string> extra) const {
    extra.insert(extra.begin(), {"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/"});
    return extra;
  }
  static std::string generated(const std::string &name) {
    return kvztest::testdata_dir() + "/generated/" + name;
  }
  // The search restarts one byte past each match, so overlapping matches all count: "aa" in "aaa"
  // gives 2.
  static int count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  kvztest::TempDir dir;
};

TEST_F(ListingTest, DefaultLevelListsNumberDateAndDescription) {
  const std::string f = generated("latlon_scans.grib1");
  KVZ_REQUIRE_DATA(!kvztest::read_file(f).empty(), f);
  const auto r = run_program(args({f}), env());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // A default-level grid line is a number, a colon and text holding the dash that joins the date
  // to the description.
  const std::regex line("^ *[0-9]+: [^\n]*-[^\n]*$");
  int grids = 0;
  std::istringstream in(r.out);
  // regex_match yields a bool, added as 0 or 1.
  for (std::string l; std::getline(in, l);) grids += std::regex_match(l, line);
  EXPECT_EQ(grids, 8);
  EXPECT_NE(r.out.find("  0: GFS analysis for 1200Z 16 MAR 06-500 mb Temperature (K)\n"), std::string::npos) << r.out;
  // Labels such as "Model:" belong to higher levels only.
  EXPECT_EQ(r.out.find("Model:"), std::string::npos);
}

TEST_F(ListingTest, HigherLevelsAddModelKeysProjectionAndDump) {
  const std::string f = generated("gfs_ed1.grib1");
  KVZ_REQUIRE_DATA(!kvztest::read_file(f).empty(), f);
  // At out4 the first grid shows its description, then two label lines of names and of key
  // numbers, then its projection.
  const std::string description =
      "  0: GFS analysis for 1200Z 16 MAR 06-10 mb Geopotential height (m)\n"
      "     Model: GFS  Time: init         Level: 10mb         Variable: HGT     Units: m\n"
      "     Model: 96 Ltype: 100 Level: 10 Var: 7 [m] Hour: 0 Grid: 255\n"
      "     Proj: latlon:::::,0.000,178.750,144,73,2.5000,2.5000\n";
  const std::string dump =
      "     HEADER DUMP:\n"
      "           0   1   2   3   4   5   6   7   8   9\n"
      "      00:  G   R   I   B  [00][52][74][01][00][00]\n"
      "      10: [1C][02][07][60][FF][80][07][64][00][0A]\n"
      "      20: [06][03][10][0C][00][01][00][00][00][00]\n"
      "      30: [00][00][15][00][00][00][00][00][20][00]\n"
      "      40: [FF][00][00][90][00][49][01][5F][90][00]\n"
      "      50: [00][00][80][81][5F][90][05][74][7C][09]\n"
      "      60: [C4][09][C4][00][00][00][00][00][00][52]\n"
      "      70: [2C][08][80][04][44][6C][FC][FD][10][82]\n"
      "      80: [8E][82][8E][82][8E][82][8E][82][8E][82]\n"
      "      90: [8E][82][8E][82][8E][82][8E][82][8E][82]\n"
      "     100: [8E][82][8E][82][8E][82][8E][82][8E][82]\n"
      "     110: [8E][82][8E][82][8E][82][8E][82][8E][82]\n";
  // The text from the "  0: " line up to the "  1: " line; with no grid 1 the rest of the output
  // is kept, and with no grid 0 substr throws std::out_of_range and the test fails.
  const auto first_grid = [](const std::string &out) {
    const std::string first = out.substr(out.find("  0: "));
    return first.substr(0, first.find("  1: "));
  };
  // The dump is switched on by out4 b and printed at debug c: out4 alone leaves it out.
  const auto r = run_program(args({"-me", "out4", f}), env());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(first_grid(r.out), description);
  const auto dumped = run_program(args({"-me", "out4,+debugc", f}), env());
  EXPECT_EQ(dumped.status, 0);
  // Other debug c traces (the decoder's) follow the dump.
  EXPECT_EQ(first_grid(dumped.out).substr(0, description.size() + dump.size()), description + dump);
  // Debug c without out4 b shows no dump.
  const auto no_switch = run_program(args({"-me", "out3,+debugc", f}), env());
  EXPECT_EQ(no_switch.out.find("HEADER DUMP"), std::string::npos);
}

// The offsets at which the grids of a file of bare, contiguous products start.
std::vector<long> product_offsets(const std::string &bytes) {
  // Reads each product's length from octets 4 to 6, the edition 1 length field.
  std::vector<long> at;
  for (size_t p = bytes.find("GRIB"); p != std::string::npos; p = bytes.find("GRIB", p + 4)) {
    const size_t len = (static_cast<unsigned char>(bytes[p + 4]) << 16) |
                       (static_cast<unsigned char>(bytes[p + 5]) << 8) | static_cast<unsigned char>(bytes[p + 6]);
    at.push_back(static_cast<long>(p));
    // Moving to len - 4 makes the next find, which starts at p + 4, begin exactly at the product's
    // end: a product at 0 of length 100 gives p = 96 and a search from 100.
    p += len - 4;
  }
  return at;
}

// The listing through a header file needs only its lines, not the products they point at.
TEST_F(ListingTest, HeaderFileListsWithoutTheGribFile) {
  const std::string src = generated("eta_ed1.grib1");
  const std::string bytes = kvztest::read_file(src);
  KVZ_REQUIRE_DATA(!bytes.empty(), src);
  const std::string f = dir.write("eta.grb", bytes);
  const auto plain = run_program(args({"-me", "out3", f}), env());
  ASSERT_EQ(plain.status, 0);

  // An index of the first three products; their key numbers from the listing above.
  const auto offsets = product_offsets(bytes);
  ASSERT_GE(offsets.size(), 3u);
  std::string index;
  // The key numbers of the first three products, in the form the index lines use after " / ".
  const char *keys[] = {"7:84 255 24 100 250 41", "7:84 255 24 100 500 41", "7:84 255 24 100 700 41"};
  for (int i = 0; i < 3; ++i) {
    char line[120];
    // Index lines are the offset padded to seven places, an optional heading and the keys; only
    // the second line carries a heading, so both forms are read.
    snprintf(line, sizeof line, "%7ld %s / %s\n", offsets[i], i == 1 ? "HTXA50 KWBC 081200" : "", keys[i]);
    index += line;
  }
  dir.write("eta.grb.hdr", index);
  // Everything after the first product is destroyed: the listing comes from the index.
  dir.write("eta.grb", bytes.substr(0, offsets[1]) + std::string(bytes.size() - offsets[1], 'x'));
  const auto indexed = run_program(args({"-me", "out3", f}), env());
  EXPECT_EQ(indexed.status, 0);
  EXPECT_EQ(count(indexed.out, "Variable: ABSV"), 3) << indexed.out;
  // The n-th "     Model:" line, counting from 0.
  const auto model_line = [](const std::string &out, int n) {
    size_t at = out.find("     Model:");
    for (int i = 0; i < n; ++i) at = out.find("     Model:", at + 1);
    return out.substr(at, out.find('\n', at) - at);
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(model_line(indexed.out, i), model_line(plain.out, i));
  // "nohdr" reads the GRIB file itself, which now holds one product.
  const auto searched = run_program(args({"-pa", "nohdr", "-me", "out3", f}), env());
  EXPECT_EQ(count(searched.out, "Variable: ABSV"), 1) << searched.out;
}

// Five GRIB products, each framed a different way, with line noise and a BUFR message among them;
// only the products should be listed.
TEST_F(ListingTest, FeedWithEveryHeaderKindNoiseAndBufr) {
  const std::string src = kvztest::read_file(generated("latlon_scans.grib1"));
  KVZ_REQUIRE_DATA(!src.empty(), "generated/latlon_scans.grib1");
  const auto offsets = product_offsets(src);
  ASSERT_EQ(offsets.size(), 8u);
  auto product = [&](int i) {
    // The last product runs to the end of the source file.
    const long end = i + 1 < 8 ? offsets[i + 1] : static_cast<long>(src.size());
    return gribtest::Bytes(src.begin() + offsets[i], src.begin() + end);
  };
  gribtest::Bytes feed;
  gribtest::append(feed, gribtest::ldm_wrap(product(0), 101, "HTRA50 KWBC 161200"));
  gribtest::append(feed, gribtest::ldm_wrap(product(1), 102, "HTRA51 KWBC 161200"));
  gribtest::put_text(feed, "line noise 0123 BU");
  gribtest::put_text(feed, "BUFR");  // a BUFR edition 4 message, measured by its end marker
  // The three-byte length 30 and edition 4: "BUFR" (4), these 4 bytes, 18 filler bytes and "7777"
  // (4) make exactly 30, so the trailing newline falls outside the message.
  gribtest::append(feed, gribtest::Bytes{0, 0, 30, 4});
  gribtest::put_text(feed, std::string(18, 'b') + "7777\n");
  gribtest::append(feed, gribtest::kvz_wrap(product(2), "HTRA52 KWBC 161200", "\r\n\003"));
  gribtest::append(feed, gribtest::old_kvz_wrap(product(3), "HTRA53 KWBC 161200"));
  gribtest::append(feed, product(4));
  const std::string f = dir.write("feed.grb", std::string(feed.begin(), feed.end()));
  const auto r = run_program(args({"-me", "out4", f}), env());
  EXPECT_EQ(r.status, 0);
  // All five framed products are 500 mb temperatures; the line noise and the BUFR message add
  // none.
  EXPECT_EQ(count(r.out, "500 mb Temperature"), 5) << r.out << r.err;
  // The grids keep their order: the fifth is the first 12-bit product.
  EXPECT_NE(r.out.find("  4: "), std::string::npos);
  EXPECT_EQ(r.out.find("  5: "), std::string::npos) << r.out;
}

// A text grid file: the KVZGRID line, then for each of two grids a date line, a description, a
// line of key numbers, an LL line and two values.
TEST_F(ListingTest, TextGridFile) {
  const std::string f = dir.write("t.grd",
                                  "KVZGRID\n12Z 10 JAN 12\n2-500 mb Height (m)\n7 2 96 211 100 500 12 7:m\n"
                                  "LL 40.0 -100.0 1.0 1.0 2 1\n5500 5510\n"
                                  "12Z 10 JAN 12\n2-850 mb Height (m)\n7 2 96 211 100 850 12 7:m\n"
                                  "LL 40.0 -100.0 1.0 1.0 2 1\n1500 1510\n");
  const auto r = run_program(args({"-me", "out3", f}), env());
  EXPECT_EQ(r.status, 0);
  // The date line and the description are joined with a dash, as for GRIB grids.
  EXPECT_NE(r.out.find("  0: 12Z 10 JAN 12-500 mb Height (m)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  1: 12Z 10 JAN 12-850 mb Height (m)\n"), std::string::npos) << r.out;
  // The level label comes from the key numbers, level type 100 and value 850, as the GRIB grids'
  // labels do.
  EXPECT_NE(r.out.find("Level: 850mb"), std::string::npos) << r.out;
}

}  // namespace
