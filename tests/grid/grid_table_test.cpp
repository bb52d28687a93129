// The grid record, the table of open grid files, type detection (also of GRIB
// files behind a long preamble), opening, positioning and header files.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "../grib/grib_builder.h"
#include "../test_support.h"
#include "grid/grid.h"

namespace {

// The table of open grid files is shared by every test, so each test must leave every slot empty
// and header files switched on for the next one.
class GridTableTest : public ::testing::Test {
 protected:
  // Closes every slot, including any that a failed assertion left open, so the lowest-free-slot
  // expectations of later tests still hold. Closing a slot with nothing open only returns -1, as
  // OpensInTheLowestFreeSlot shows.
  void TearDown() override {
    for (int h = 0; h < GRD_MAX_FILES; ++h) GRD_close(h);
    // HeaderFilesOnlyForGribOnDisk switches header files off partway through, and turning them
    // back on here keeps that setting from reaching later tests.
    GRD_use_hdr_file(1);
  }
  kvztest::TempDir dir;
};

// Builds exactly n bytes by repeating fill and cutting the last copy, so a test can put a word at
// a chosen offset. For example, with_prefix(196, "text ") is 39 whole copies plus "t", and a GRIB
// after it ends at byte 200.
std::string with_prefix(size_t n, const char *fill) {
  std::string s;
  while (s.size() < n) s += fill;
  s.resize(n);
  return s;
}

// GRD_chktype must name the kind from the content alone, and -1 means no kind. The 196 and 197
// cases pin the look at the first bytes: the bare word is found when it ends at byte 200 and not
// when it ends at byte 201. Past that, the word alone never counts.
TEST_F(GridTableTest, DetectsTheKindFromTheFirstBytes) {
  const struct { std::string content; int type; } cases[] = {
      {"KVZGRID4B\nrest", 4},
      {"KVZGRID\nrest", 2},
      {" 12 34\n", 1},
      {"\n\n", -1},
      {"0512 label\n", 1},
      {std::string("CDF\x01", 4), 11},
      {"GRIB....", 21},
      {"****0000010183**", 21},
      {std::string("\x01\r\r\n123 \r\r\nGRIB"), 21},
      {"GRID 123", 22},
      {with_prefix(150, "text ") + "GRIB", 21},
      {with_prefix(196, "text ") + "GRIB", 21},
      {with_prefix(197, "text ") + "GRIB", -1},
      {with_prefix(198, "text ") + "GRIB", -1},
      {"grib lower case", -1},
      {"", -1},
  };
  int i = 0;
  for (const auto &c : cases) {
    // Each case gets a fresh numbered file, and its first 12 bytes label any failure.
    const std::string p = dir.write("f" + std::to_string(i++), c.content);
    EXPECT_EQ(GRD_chktype(p.c_str()), c.type) << c.content.substr(0, 12);
  }
  // A path that does not exist gives -1, the same as content of no known kind.
  EXPECT_EQ(GRD_chktype(dir.file("missing").c_str()), -1);
}

// Files whose first bytes tell nothing are looked through (64 KiB) for a GRIB
// product behind a long preamble: an indicator, not the word alone.
TEST_F(GridTableTest, FindsGribBehindALongPreamble) {
  // A 2 by 1 grid with two packed values gives a small but complete edition 1 product, so the
  // search has a real indicator to find.
  gribtest::Pds1 p;
  gribtest::Gds1 g;
  g.nx = 2;
  g.ny = 1;
  gribtest::Bds1 d;
  d.packed = {1, 2};
  const gribtest::Bytes ed1 = gribtest::grib1(gribtest::pds1(p), gribtest::gds1(g), {}, gribtest::bds1(d));
  // An edition 2 message holding only section 1 is enough to be found.
  const gribtest::Bytes ed2 = gribtest::grib2({gribtest::section2(1, gribtest::ids2_body(98, 2024, 1, 2, 0, 0))});
  const std::string one(ed1.begin(), ed1.end()), two(ed2.begin(), ed2.end());
  // 12,000 bytes of text lie far past the look at the first bytes but inside the 64 KiB that is
  // searched.
  const std::string preamble = with_prefix(12000, "Retrieved from the archive; fields follow.\n");
  // A file whose first bytes already name another kind keeps that kind even with a product inside
  // it. A product that starts past byte 70,000 is outside the search.
  const struct { const char *name; std::string content; int type; } cases[] = {
      {"edition 1 after 12,000 bytes", preamble + one, 21},
      {"edition 2 after 12,000 bytes", preamble + two, 21},
      {"after a preamble naming GRIB", preamble + "GRIB data: GRIB1 and GRIB2\n" + one, 21},
      {"the word alone", preamble + "GRIB data follow\n" + with_prefix(100, "GRIB "), -1},
      {"an indicator cut by the end of the file", preamble + one.substr(0, 12), -1},
      {"an edition 1 indicator with a short PDS", preamble + "GRIB" + std::string("\0\0\x40\x01\0\0\x05", 7) +
                                                     std::string(40, 'x'), -1},
      {"beyond the first 64 KiB", with_prefix(70000, "text ") + one, -1},
      {"a text grid file holding a product", " 12 34\n" + preamble + one, 1},
      {"a bulletin file holding a product", "GRID 123\n" + preamble + one, 22},
  };
  int i = 0;
  for (const auto &c : cases) {
    const std::string path = dir.write("p" + std::to_string(i++), c.content);
    EXPECT_EQ(GRD_chktype(path.c_str()), c.type) << c.name;
  }
}

TEST_F(GridTableTest, OpensInTheLowestFreeSlot) {
  const std::string p = dir.write("a.grb", "GRIB");
  // All GRD_MAX_FILES slots are filled from one path, and each open takes the next index, counting
  // up from 0.
  int handles[GRD_MAX_FILES];
  for (int i = 0; i < GRD_MAX_FILES; ++i) {
    int type = 0;
    handles[i] = GRD_open(p.c_str(), 0, &type);
    EXPECT_EQ(handles[i], i);
    EXPECT_EQ(type, GRD_GRIB);
  }
  int type = 0;
  EXPECT_EQ(GRD_open(p.c_str(), 0, &type), -1);  // the sixteenth
  // Closing slot 3 empties it, and the next open reuses 3 rather than a later index.
  EXPECT_EQ(GRD_close(3), 0);
  EXPECT_EQ(GRD_get_gfile(3), nullptr);
  type = 0;
  EXPECT_EQ(GRD_open(p.c_str(), 0, &type), 3);
  // With every slot full again, closing 15 still gives -1, so 15 is no slot of the table. The
  // index -1 is refused too.
  EXPECT_EQ(GRD_close(15), -1);
  EXPECT_EQ(GRD_close(-1), -1);
  EXPECT_EQ(GRD_rewind(15), -1);
}

TEST_F(GridTableTest, OpenFailures) {
  int type = 0;
  EXPECT_EQ(GRD_open(dir.file("missing").c_str(), 0, &type), -1);
  type = 0;
  EXPECT_EQ(GRD_open(dir.file("new").c_str(), 1, &type), -1);  // nothing to detect when writing
  type = 99;
  // A nonzero type is used as given rather than detected, so 99 is refused even though the content
  // reads as GRIB.
  EXPECT_EQ(GRD_open(dir.write("x", "GRIB").c_str(), 0, &type), -1);
  type = GRD_GRIB;
  // Mode 2 is refused even for a GRIB file. These tests open with 0 to read and 1 to write.
  EXPECT_EQ(GRD_open(dir.write("y", "GRIB").c_str(), 2, &type), -1);
  type = 0;
  EXPECT_EQ(GRD_open(dir.write("notes", "hello").c_str(), 0, &type), -1);
  // After these failures slot 0 is still empty, so a failed open leaves no slot taken.
  EXPECT_EQ(GRD_get_gfile(0), nullptr);
}

TEST_F(GridTableTest, StandardStreams) {
  // Standard input comes from a file here (never a terminal to wait on), and
  // is given back afterwards.
  const int saved = dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  FILE *in = fopen(dir.write("stdin", "KVZGRID\nfirst line\n").c_str(), "r");
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(dup2(fileno(in), STDIN_FILENO), STDIN_FILENO);
  clearerr(stdin);
  int type = 0;
  // "-" names standard input. It takes slot 0, and its kind comes from its first line.
  const int h = GRD_open("-", 0, &type);
  ASSERT_EQ(h, 0);
  EXPECT_EQ(type, GRD_KVZGRID);
  // Read from a copy, which can be read again from any offset.
  FILE *copy = GRD_get_gfile(h)->fp;
  ASSERT_NE(copy, nullptr);
  // The copy is a stream of its own, so going back to its start with fseeko must succeed.
  EXPECT_NE(copy, stdin);
  char line[32] = "";
  ASSERT_NE(fgets(line, sizeof line, copy), nullptr);
  EXPECT_STREQ(line, "KVZGRID\n");
  EXPECT_EQ(fseeko(copy, 0, SEEK_SET), 0);
  type = GRD_GRIB;
  const int g = GRD_open("", 0, &type);  // what is left of standard input: nothing
  EXPECT_EQ(type, GRD_GRIB);
  // Rewinding the empty remainder of standard input still succeeds.
  EXPECT_EQ(GRD_rewind(g), 0);
  // Standard input has no index, even one of the name a convention forms.
  EXPECT_EQ(GRD_hdr_open(g, dir.write("in.hdr", "      0 / 1 2 3 4 5 6\n").c_str()), -1);
  EXPECT_EQ(GRD_close(h), 0);
  EXPECT_EQ(GRD_close(g), 0);
  EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1);  // closing never closes the standard streams
  // Puts the saved descriptor back and closes both extra handles so later tests see the real
  // standard input. clearerr drops any end-of-file flag that reading left on stdin.
  dup2(saved, STDIN_FILENO);
  close(saved);
  fclose(in);
  clearerr(stdin);
}

TEST_F(GridTableTest, WritesStreamsAndNetcdf) {
  int type = GRD_KVZGRID;
  // The sub directory does not exist yet, so the open for writing has to create it before the file
  // can be read back below.
  const std::string p = dir.file("sub/out.grd");
  const int h = GRD_open(p.c_str(), 1, &type);
  ASSERT_GE(h, 0);
  // Stream kinds are written straight through fp, and the bytes are in the file once GRD_close
  // returns.
  fputs("KVZGRID\n", GRD_get_gfile(h)->fp);
  GRD_close(h);
  EXPECT_EQ(kvztest::read_file(p), "KVZGRID\n");
  type = GRD_NETCDF;
  const std::string nc = dir.file("out.nc");
  const int n = GRD_open(nc.c_str(), 1, &type);
  ASSERT_GE(n, 0);
  // A netCDF output is no FILE stream, so fp stays null. Reopened for reading with type 0, it is
  // detected as netCDF and gets a dataset id of 0 or more.
  EXPECT_EQ(GRD_get_gfile(n)->fp, nullptr);
  EXPECT_EQ(GRD_close(n), 0);
  type = 0;
  const int r = GRD_open(nc.c_str(), 0, &type);
  EXPECT_EQ(type, GRD_NETCDF);
  EXPECT_GE(GRD_get_gfile(r)->ncid, 0);
  // A damaged dataset fails to open and leaves no slot behind.
  type = GRD_NETCDF;
  EXPECT_EQ(GRD_open(dir.write("bad.nc", "CDF\x01").c_str(), 0, &type), -1);
}

TEST_F(GridTableTest, RewindSkipsTheMagicLine) {
  int type = 0;
  const int h = GRD_open(dir.write("g.grd", "KVZGRID\nfirst line\n").c_str(), 0, &type);
  GridFile *f = GRD_get_gfile(h);
  char line[40];
  // Reads past the magic line and the first line after it, and marks four grids as read, so the
  // rewind has both a position and a count to undo.
  ASSERT_TRUE(fgets(line, sizeof line, f->fp));
  ASSERT_TRUE(fgets(line, sizeof line, f->fp));
  f->cur_grid = 4;
  // The count goes back to 0 and the stream goes just past "KVZGRID\n" rather than to byte 0, so
  // the next line read is the first line after the magic line.
  GRD_rewind(h);
  EXPECT_EQ(f->cur_grid, 0);
  ASSERT_TRUE(fgets(line, sizeof line, f->fp));
  EXPECT_STREQ(line, "first line\n");
  // Positioning applies to GRIB files only.
  EXPECT_EQ(GRD_setpos(h, 3, 7), 1);
  EXPECT_EQ(f->cur_grid, 0);
}

TEST_F(GridTableTest, SetposAndHeaderPeek) {
  std::string bytes = "noise GRIB";
  // Byte 10 + i of the file holds i, so header byte 159 holds 149.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i);
  int type = 0;
  const int h = GRD_open(dir.write("p.grb", bytes).c_str(), 0, &type);
  GridFile *f = GRD_get_gfile(h);
  GRD_rewind(h);  // the grid read last is now the first
  // Puts the stream at byte 6, where GRIB starts, and makes grid 5 current. GRD_get_pos still
  // gives 0, because it reports where the last grid read came from, and setpos does not change
  // that.
  EXPECT_EQ(GRD_setpos(h, 6, 5), 1);
  EXPECT_EQ(f->cur_grid, 5);
  EXPECT_EQ(ftello(f->fp), 6);
  EXPECT_EQ(GRD_get_pos(h), 0);
  unsigned char buf[160];
  memset(buf, 0xEE, sizeof buf);
  GRD_get_header(h, buf);  // from cur_pos 0, the position put back
  EXPECT_EQ(memcmp(buf, "noise GRIB", 10), 0);
  // buf was filled with 0xEE, so a byte the peek did not read would show. Afterwards the stream
  // sits at cur_pos 0, not at 6 where setpos left it.
  EXPECT_EQ(buf[159], 149);
  EXPECT_EQ(ftello(f->fp), 0);
}

// Each open file keeps where its own last grid came from.
TEST_F(GridTableTest, EachFileKeepsItsOwnPosition) {
  gribtest::Pds1 p;
  gribtest::Gds1 g;
  g.nx = 2;
  g.ny = 1;
  gribtest::Bds1 d;
  d.packed = {1, 2};
  const gribtest::Bytes ed1 = gribtest::grib1(gribtest::pds1(p), gribtest::gds1(g), {}, gribtest::bds1(d));
  const std::string one(ed1.begin(), ed1.end());
  // len is the size of one product, and every position below is a sum of len and the 6-byte noise
  // line.
  const int64_t len = static_cast<int64_t>(one.size());
  int type = 0;
  // In a, grid n starts at 6 + n * len. In b, which has no preamble, grid n starts at n * len.
  const int a = GRD_open(dir.write("a.grb", "noise\n" + one + one).c_str(), 0, &type);
  type = 0;
  const int b = GRD_open(dir.write("b.grb", one + one + one).c_str(), 0, &type);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  GridRecord grid;
  GRD_init(&grid);
  int n = 1;
  ASSERT_EQ(GRD_read(a, &grid, 1, &n), 0);
  EXPECT_EQ(GRD_get_pos(a), 6 + len);
  n = 2;
  ASSERT_EQ(GRD_read(b, &grid, 1, &n), 0);
  EXPECT_EQ(GRD_get_pos(b), 2 * len);
  // Reading grid 2 of b left a's position at 6 + len, so reading one file does not move another
  // file's position.
  EXPECT_EQ(GRD_get_pos(a), 6 + len);
  EXPECT_EQ(GRD_get_msg_pos(a), 6 + len);
  n = 0;
  // Going back to grid 0 of a gives 6, just past the noise line.
  ASSERT_EQ(GRD_read(a, &grid, 1, &n), 0);
  EXPECT_EQ(GRD_get_pos(a), 6);
  EXPECT_EQ(GRD_get_pos(b), 2 * len);
}

TEST_F(GridTableTest, HeaderFilesOnlyForGribOnDisk) {
  const std::string hdr = dir.write("a.hdr", "      0 / 1 2 3 4 5 6\n");
  int type = 0;
  const int g = GRD_open(dir.write("a.grb", "GRIB").c_str(), 0, &type);
  type = 0;
  const int t = GRD_open(dir.write("a.grd", "KVZGRID\n").c_str(), 0, &type);
  // Refused here: a text grid file, an empty name, a missing file, and any file while header files
  // are switched off.
  EXPECT_EQ(GRD_hdr_open(t, hdr.c_str()), -1);
  EXPECT_EQ(GRD_hdr_open(g, ""), -1);
  EXPECT_EQ(GRD_hdr_open(g, dir.file("none.hdr").c_str()), -1);
  GRD_use_hdr_file(0);
  EXPECT_EQ(GRD_hdr_open(g, hdr.c_str()), -1);
  GRD_use_hdr_file(1);
  EXPECT_EQ(GRD_hdr_open(g, hdr.c_str()), 0);
  EXPECT_NE(GRD_get_gfile(g)->hdr_fp, nullptr);
  GRD_use_hdr_file(0);  // a header file already open stays in use
  EXPECT_NE(GRD_get_gfile(g)->hdr_fp, nullptr);
  // Nor has a command's output, which is read from a copy.
  GRD_use_hdr_file(1);
  type = GRD_GRIB;
  const int c = GRD_open(("|cat " + dir.file("a.grb")).c_str(), 0, &type);
  ASSERT_GE(c, 0);
  EXPECT_EQ(GRD_hdr_open(c, hdr.c_str()), -1);
  // After the refusal, the command's output has no header stream.
  EXPECT_EQ(GRD_get_gfile(c)->hdr_fp, nullptr);
}

TEST_F(GridTableTest, InitResetsKeysAndKeepsTheRest) {
  GridRecord g{};
  // version, units and domain are set before GRD_init and must survive it. var, info and values
  // are set so that their clearing shows.
  g.version = 2;
  g.units[0] = 'K';
  g.domain.nx = 3;
  g.values.assign(6, 1.0f);
  g.var = 11;
  strcpy(g.info, "x");
  GRD_init(&g);
  EXPECT_EQ(g.type, 0);
  EXPECT_EQ(g.source, 0);
  EXPECT_EQ(g.model, 0);
  // Level type, level, time and variable are reset to the unset mark -9999, while type, source and
  // model go to 0.
  EXPECT_EQ(g.ltype, -9999);
  EXPECT_EQ(g.level, -9999);
  EXPECT_EQ(g.time, -9999);
  EXPECT_EQ(g.var, -9999);
  EXPECT_STREQ(g.info, "");
  EXPECT_TRUE(g.values.empty());
  EXPECT_EQ(g.version, 2);
  EXPECT_EQ(g.units[0], 'K');
  EXPECT_EQ(g.domain.nx, 3);
}

}  // namespace
