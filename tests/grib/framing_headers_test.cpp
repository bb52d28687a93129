// GRIB product framing: the product search, the four header kinds and their
// switching, product ends, end markers, large lengths and damaged lengths,
// mixed feeds, the WMO heading, the raw copy and the file information taken
// from the first product.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "config/config.h"
#include "grib/decoder_state.h"
#include "grib/grib.h"
#include "grid/grid.h"
#include "grib_builder.h"
#include "grib_test_file.h"

namespace {

using gribtest::Bytes;
using gribtest::GribFile;

// A small but complete edition 1 product: 3 × 2 latitude/longitude grid.
Bytes small_product(int param = 7) {
  // The param value goes into the PDS, so tests can build two otherwise identical products, such
  // as 7 and 11, and place the second after the first.
  gribtest::Pds1 p;
  p.param = param;
  gribtest::Gds1 g;
  // nx × ny gives 3 × 2 = 6 grid points, which matches the six packed values given to the data
  // section below.
  g.nx = 3;
  g.ny = 2;
  g.la1 = 10000;
  g.la2 = 11000;
  g.lo2 = 2000;
  g.di = 1000;
  g.dj = 1000;
  gribtest::Bds1 d;
  // The large-form test adds up these values and expects 1 + 2 + … + 6 = 21.
  d.packed = {1, 2, 3, 4, 5, 6};
  return gribtest::grib1(gribtest::pds1(p), gribtest::gds1(g), {}, gribtest::bds1(d));
}

// a is taken by value and extended, so chains such as a + b + c never change their operands; tests
// use this to lay out feeds byte by byte.
Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Copies only the characters, with no terminating NUL, so offsets in the feeds are exactly the
// string lengths.
Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Reads the global decoder state, so it gives the heading of the product found by the most recent
// header search.
std::string heading() { return grib_decoder().wmo_header; }

// Takes the first four bytes at the decoder's data pointer; tests call it only after a header
// search has returned 1.
std::string tag() { return std::string(reinterpret_cast<const char *>(grib_decoder().data), 4); }

// Bare products have no feed header: the decoder reports subtype 4 and a fixed heading.
TEST(GribFraming, BareProductsAreFoundWithTheFixedHeading) {
  const Bytes one = small_product();
  GribFile f(one + one);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(f.gfile()->subtype, 4);
  EXPECT_EQ(heading(), "GRIB01 KXXX 010000");
  EXPECT_EQ(GRIB_get_version(), 1);
  // 8 is the length of the edition 1 indicator section ("GRIB", a 3-octet length and the edition
  // octet), so the search leaves the stream just past it.
  EXPECT_EQ(f.tell(), 8);
  // The first product starts at offset 0, so its end offset equals its size. With 0 the end is
  // only reported.
  EXPECT_EQ(GRIB_next(f.handle(), 0), static_cast<int64_t>(one.size()));
  EXPECT_EQ(f.tell(), 8) << "without seek the stream stays";
  EXPECT_EQ(GRIB_next(f.handle(), 1), static_cast<int64_t>(one.size()));
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(GRIB_next(f.handle(), 1), static_cast<int64_t>(2 * one.size()));
  // -1 means the search reached the end of the file without finding another product.
  EXPECT_EQ(GRIB_header(f.handle()), -1);
}

TEST(GribFraming, PackageHeaderLosesItsClosingMarker) {
  const Bytes one = small_product();
  // The first frame gets an explicit trailer and the second the builder's default, so both trailer
  // forms must be stepped over.
  const Bytes first = gribtest::kvz_wrap(one, "YTNA50 KWBC 241200", "\r\n\003\r\n");
  const Bytes second = gribtest::kvz_wrap(one, "YTNB50 KWBC 241200");
  GribFile f(first + second);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(f.gfile()->subtype, 1);
  EXPECT_EQ(heading(), "YTNA50 KWBC 241200");
  // The buffer is zeroed and only 18 characters are compared, which is the length of "YTNA50 KWBC
  // 241200".
  char out[20] = {};
  GRIB_get_WMO_header(f.handle(), out);
  EXPECT_EQ(std::string(out, 18), "YTNA50 KWBC 241200");
  // The reported end is the end of the whole frame, trailer included, so the next search begins
  // right at the second frame's header.
  EXPECT_EQ(GRIB_next(f.handle(), 1), static_cast<int64_t>(first.size()));
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(heading(), "YTNB50 KWBC 241200");
  EXPECT_EQ(GRIB_next(f.handle(), 1), static_cast<int64_t>(first.size() + second.size()));
  EXPECT_EQ(GRIB_header(f.handle()), -1);
}

TEST(GribFraming, ConsecutiveLdmProductsAreFollowed) {
  const Bytes one = small_product();
  // Each frame carries its own sequence number, 101 and 102, and the decoder must keep subtype 2
  // from one frame to the next.
  const Bytes a = gribtest::ldm_wrap(one, 101, "HTQA50 KWBC 241200");
  const Bytes b = gribtest::ldm_wrap(one, 102, "HTQB50 KWBC 241200");
  GribFile f(a + b);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(f.gfile()->subtype, 2);
  EXPECT_EQ(heading(), "HTQA50 KWBC 241200");
  EXPECT_EQ(GRIB_next(f.handle(), 1), static_cast<int64_t>(a.size()));
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(f.gfile()->subtype, 2);
  EXPECT_EQ(heading(), "HTQB50 KWBC 241200");
  EXPECT_EQ(GRIB_next(f.handle(), 1), static_cast<int64_t>(a.size() + b.size()));
  EXPECT_EQ(GRIB_header(f.handle()), -1);
}

TEST(GribFraming, LdmHeaderIsFoundBehindThePreviousTrailer) {
  const Bytes one = small_product();
  // The stream stands on the line end and ETX that close the previous product.
  GribFile f(text("\n\003") + gribtest::ldm_wrap(one, 7, "HTQA50 KWBC 241200"));
  // Presetting subtype 2 makes the search expect an LDM header, as it would after an LDM product,
  // while the stream still stands on "\n\003".
  f.gfile()->subtype = 2;
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(heading(), "HTQA50 KWBC 241200");
  EXPECT_EQ(f.gfile()->subtype, 2);
}

TEST(GribFraming, HeaderStyleSwitchIsFollowedAndTheOldKindTriedFirstAgain) {
  const Bytes one = small_product();
  const Bytes a = gribtest::ldm_wrap(one, 1, "HTQA50 KWBC 241200");
  const Bytes b = gribtest::kvz_wrap(one, "YTNB50 KWBC 241200");
  const Bytes c = gribtest::ldm_wrap(one, 3, "HTQC50 KWBC 241200");
  GribFile f(a + b + c);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  GRIB_next(f.handle(), 1);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(f.gfile()->subtype, 1);
  EXPECT_EQ(heading(), "YTNB50 KWBC 241200");
  // After the switch to a package header, prev still holds 2, the LDM kind. The third product, an
  // LDM frame again, must be found through it.
  EXPECT_EQ(grib_decoder().prev, 2);
  GRIB_next(f.handle(), 1);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(f.gfile()->subtype, 2);
  EXPECT_EQ(heading(), "HTQC50 KWBC 241200");
}

TEST(GribFraming, OldPackageHeaderStatesTheProductEnd) {
  const Bytes one = small_product();
  // Old package headers state where the product ends; both frames must be found as subtype 3.
  const Bytes a = gribtest::old_kvz_wrap(one, "YTNA50 KWBC 241200");
  const Bytes b = gribtest::old_kvz_wrap(one, "YTNB50 KWBC 241200");
  GribFile f(a + b);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(f.gfile()->subtype, 3);
  EXPECT_EQ(heading(), "YTNA50 KWBC 241200");
  EXPECT_EQ(GRIB_next(f.handle(), 1), static_cast<int64_t>(a.size()));
  // stdout is captured around the second search only, so the expected "old KVZ: 1" line is tied to
  // that product.
  testing::internal::CaptureStdout();
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("old KVZ: 1\n"), std::string::npos);
  EXPECT_EQ(heading(), "YTNB50 KWBC 241200");
}

TEST(GribFraming, NoiseBufrGridAndEditionZeroProductsAreStepped) {
  const Bytes one = small_product();
  Bytes bufr = text("BUFR");
  // Length 16 covers the whole message: 4 tag + 3 length + 1 edition + 8 text. The search
  // therefore jumps over "GBGB7777" and never scans inside it.
  gribtest::put_uint(bufr, 16, 3);
  gribtest::put_uint(bufr, 1, 1);
  gribtest::put_text(bufr, "GBGB7777");  // tags inside a measured product are not looked at
  // A GRID line states no length, so its end can only be found by scanning for the end marker.
  const Bytes grid = text("GRID 12 34 56 7777\n");
  Bytes edition0 = text("GRIB");
  // The expected end below is the full 32 bytes (4 + 3 + 1 + 20 + 4), not the stated value.
  gribtest::put_uint(edition0, 24, 3);
  gribtest::put_uint(edition0, 0, 1);
  edition0.resize(edition0.size() + 20, 0);
  gribtest::put_text(edition0, "7777");
  // The partial tags "GR", "BUF" and "G" must be skipped. The trailing 'G' stands directly before
  // "GRIB" the first time and before "BUFR" the second.
  const Bytes noise = text("xxGRxxBUFxxG");
  GribFile f(noise + one + noise + bufr + grid + edition0 + one);
  struct Step {
    const char *tag;
    int version;
    int64_t end;
  };
  // n is 12, the noise length. Offsets are built up from the sizes in the order the feed was laid
  // out.
  const int64_t n = static_cast<int64_t>(noise.size()), p = static_cast<int64_t>(one.size());
  const int64_t at_bufr = n + p + n;
  const int64_t at_grid = at_bufr + static_cast<int64_t>(bufr.size());
  const int64_t at_ed0 = at_grid + static_cast<int64_t>(grid.size());
  const Step steps[] = {
      {"GRIB", 1, n + p},
      {"BUFR", 1, at_grid},
      {"GRID", 0, at_ed0},   // end-marker scan stops at the next 'G'
      {"GRIB", 0, at_ed0 + static_cast<int64_t>(edition0.size())},  // edition 0: "7777", then the next 'G'
      {"GRIB", 1, at_ed0 + static_cast<int64_t>(edition0.size()) + p},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.tag);
    ASSERT_EQ(GRIB_header(f.handle()), 1);
    EXPECT_EQ(tag(), s.tag);
    const int64_t end = GRIB_next(f.handle(), 1);
    // The version is checked after GRIB_next. BUFR reports its edition octet 1, while GRID and
    // edition 0 report 0.
    EXPECT_EQ(GRIB_get_version(), s.version);
    EXPECT_EQ(end, s.end);
  }
  EXPECT_EQ(GRIB_header(f.handle()), -1);
}

// A product whose stated length does not end at "7777" is reported once,
// by both checks (before decoding, and after it for ends close ahead), and
// the search resumes after its indicator: the product the feed started inside
// it is found.
TEST(GribFraming, ProductsNotEndingAtTheirEndMarkerAreDamaged) {
  const Bytes one = small_product();
  const Bytes good = small_product(11);
  // Forty bytes keep the indicator and a stated length that runs past this piece, so the next
  // product's "GRIB" falls inside the stated extent, at offset 40.
  Bytes cut(one.begin(), one.begin() + 40);  // the feed lost the rest: `good` starts inside it
  Bytes beyond = one;
  // 2000001 is below 0x800000, so the top bit stays clear and the value reads as a plain length,
  // far beyond the bytes in the file.
  gribtest::set_uint(beyond, 4, 2000001, 3);  // no longer limited, but more than the file holds
  struct Case {
    const char *name;
    Bytes bytes;
    const char *reason;  // nullptr: whole
  };
  const Case cases[] = {
      {"whole", one + good, nullptr},
      {"cut short", cut + good, "no end section \"7777\" where its length of "},
      {"past the end of the file", beyond + good, "the file ends after "},
  };
  for (const Case &c : cases) {
    // Each case is run both ways: the early check alone, and the later check followed by a
    // confirm.
    for (const bool later : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (later ? ", checked after decoding" : ""));
      GribFile f(c.bytes);
      ASSERT_EQ(GRIB_header(f.handle()), 1);
      testing::internal::CaptureStderr();
      bool whole = later ? GRIB_product_complete_later(f.handle()) : GRIB_product_complete(f.handle());
      // A second confirm must then return true whatever happened, because the damage is reported
      // only once.
      if (later && whole) whole = GRIB_product_confirm(f.handle());
      EXPECT_TRUE(GRIB_product_confirm(f.handle())) << "nothing is left to confirm";
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(whole, c.reason == nullptr);
      if (c.reason == nullptr) {
        EXPECT_EQ(err, "");
        continue;
      }
      // rfind with position 0 tests only whether stderr starts with the message, with the offset
      // of the damaged product.
      EXPECT_EQ(err.rfind(std::string("Damaged GRIB product at offset 0: ") + c.reason, 0), 0u) << err;
      // After damage the stream is put just past the damaged product's 8-byte indicator, so a
      // product starting inside its stated extent can still be found.
      EXPECT_EQ(f.tell(), 8) << "the search goes on after the indicator";
      ASSERT_EQ(GRIB_header(f.handle()), 1);
      // This is where good starts: offset 40 for the cut case, and the size of the damaged product
      // for the other.
      EXPECT_EQ(grib_decoder().tag_pos, static_cast<int64_t>(c.bytes.size() - good.size()));
      EXPECT_TRUE(GRIB_product_complete(f.handle()));
    }
  }
}

// Edition 1 products in the large form: the top bit of the length, 120-byte
// units, and the data section stating the units' overshoot.  ecCodes writes
// products of 16 MiB and more so; the form reads the same on any length.
TEST(GribFraming, LargeFormLengthIsWorkedOutFromTheDataSection) {
  const Bytes plain = small_product();
  const int64_t total = static_cast<int64_t>(plain.size());
  // Rounds the length after the first four octets up to whole 120-byte units. For example, total
  // 250 gives 246 → 3 units and an overshoot of 360 − 246 = 114, and 3 × 120 − 114 + 4 gives back
  // 250.
  const int64_t units = (total - 4 + 119) / 120;
  const int64_t overshoot = units * 120 - (total - 4);
  Bytes large = plain;
  // The top bit of the 3-octet length marks the large form. The remaining bits hold the unit
  // count.
  gribtest::set_uint(large, 4, 0x800000 | static_cast<uint64_t>(units), 3);
  // The data section starts after the 8-octet indicator, the 28-octet PDS and the GDS, since the
  // product has no bitmap section.
  const size_t bds = 8 + 28 + gribtest::gds1(gribtest::Gds1{}).size();
  // The true data-section length is kept only for the failure message; the field is then
  // overwritten with the overshoot.
  const uint64_t bds_len = gribtest::get_uint(large, bds, 3);
  gribtest::set_uint(large, bds, static_cast<uint64_t>(overshoot), 3);
  const Bytes good = small_product(11);
  GribFile f(large + good);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  // The decoder reads ahead to work out the length, then returns to just after the indicator.
  EXPECT_EQ(f.tell(), 8) << "the sections were read ahead and given back";
  EXPECT_EQ(GRIB_product_end(), total);
  EXPECT_TRUE(GRIB_product_complete(f.handle()));
  GridRecord rec{};
  GRD_init(&rec);
  ASSERT_GT(GRIB_PDB(f.handle(), &rec), 0);
  ASSERT_GT(GRIB_GDB(f.handle(), &rec), 0);
  // Decoding must succeed even though the data section's own length field now holds the overshoot
  // and not its size.
  ASSERT_EQ(GRIB_BDB(f.handle(), &rec), 1) << "the data section has its true length of " << bds_len;
  EXPECT_EQ(rec.values.size(), 6u);
  float sum = 0;
  for (const float v : rec.values) sum += v;
  EXPECT_EQ(sum, 21.0f) << "the values 1 to 6";
  EXPECT_FALSE(GRIB_damaged());
  EXPECT_EQ(GRIB_next(f.handle(), 1), total);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  // The next product's tag must be found exactly at total, which shows the worked-out length was
  // used for stepping.
  EXPECT_EQ(grib_decoder().tag_pos, total);
}

TEST(GribFraming, OldHeaderCountPastTheFileGivesWayToTheProductLength) {
  const Bytes one = small_product();
  Bytes a = gribtest::old_kvz_wrap(one, "YTNA50 KWBC 241200");
  const std::string huge = "GRIB: 99999999";  // the count, beyond the end of the file
  // Everything before the first newline is replaced by a count line, so the old header now claims
  // far more bytes than the file holds.
  const auto line_end = std::find(a.begin(), a.end(), '\n');
  a.erase(a.begin(), line_end);
  a.insert(a.begin(), huge.begin(), huge.end());
  const Bytes b = gribtest::old_kvz_wrap(small_product(11), "YTNB50 KWBC 241200");
  GribFile f(a + b);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(f.gfile()->subtype, 3);
  const int64_t tag = grib_decoder().tag_pos;
  // When the count is unusable, the end is taken from the product itself: the tag offset plus the
  // product's own length.
  EXPECT_EQ(GRIB_next(f.handle(), 1), tag + static_cast<int64_t>(one.size()));
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(heading(), "YTNB50 KWBC 241200");
}

TEST(GribFraming, ZeroLengthProductIsDamagedOnceAndTheSearchGoesOn) {
  // Each of 0, 5 and 8 is no longer than the 8-byte indicator, so none of them can measure a
  // product.
  for (const int stated : {0, 5, 8}) {
    SCOPED_TRACE(stated);
    Bytes bad = small_product();
    gribtest::set_uint(bad, 4, static_cast<uint64_t>(stated), 3);
    const Bytes good = small_product(11);
    GribFile f(text("ab") + bad + good);
    ASSERT_EQ(GRIB_header(f.handle()), 1);
    testing::internal::CaptureStderr();
    // The damaged product sits at offset 2 after "ab", and both calls give 10 = 2 + 8, just past
    // its indicator, with or without seeking.
    EXPECT_EQ(GRIB_next(f.handle(), 0), 10);
    EXPECT_EQ(GRIB_next(f.handle(), 1), 10);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string msg = "Damaged GRIB product at offset 2:";
    ASSERT_NE(err.find(msg), std::string::npos) << err;
    // The second find starts one byte after the first match, so a repeated message from the second
    // GRIB_next call would be caught.
    EXPECT_EQ(err.find(msg, err.find(msg) + 1), std::string::npos) << "said once: " << err;
    ASSERT_EQ(GRIB_header(f.handle()), 1);
    EXPECT_EQ(grib_decoder().tag_pos, static_cast<int64_t>(2 + bad.size()));
  }
}

TEST(GribFraming, EditionTwoIsMeasuredByItsEightOctetLength) {
  const Bytes msg = gribtest::grib2({gribtest::section2(1, gribtest::ids2_body(7, 2012, 1, 10, 12, 30))}, 10);
  const Bytes wrapped = gribtest::kvz_wrap(msg, "YEUA98 KWBC 101200", "", "\r\r\n\003");
  GribFile f(wrapped + wrapped);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(GRIB_get_version(), 2);
  EXPECT_EQ(grib_decoder().discipline, 10);
  // 16 of the 41 is the edition 2 indicator, which holds an 8-octet total length.
  EXPECT_EQ(f.tell(), 25 + 16);
  EXPECT_EQ(GRIB_next(f.handle(), 1), static_cast<int64_t>(wrapped.size()));
  EXPECT_EQ(GRIB_header(f.handle()), 1);
}

TEST(GribFraming, ProductEndsBeyondFourGigabytesKeepTheirOffset) {
  Bytes msg = gribtest::grib2({gribtest::section2(1, gribtest::ids2_body(7, 2012, 1, 10, 12, 30))});
  // 5000000000 is above 2^32, so the returned end only matches if the offset is kept in 64 bits.
  // Passing 0 reports the end without seeking to it.
  gribtest::set_uint(msg, 8, 5000000000ULL, 8);
  GribFile f(msg);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  EXPECT_EQ(GRIB_next(f.handle(), 0), 5000000000LL);
}

TEST(GribFraming, RawCopyTakesHeaderProductAndTrailer) {
  const Bytes one = small_product();
  const Bytes a = gribtest::ldm_wrap(one, 1, "HTQA50 KWBC 241200");
  GribFile f(a + gribtest::ldm_wrap(one, 2, "HTQB50 KWBC 241200"));
  std::vector<unsigned char> buf;
  int64_t len = 0;
  // The grid position of a freshly opened file is its start.
  ASSERT_EQ(GRIB_get_raw(f.handle(), &buf, &len), static_cast<int64_t>(a.size()));
  EXPECT_EQ(len, static_cast<int64_t>(a.size()));
  EXPECT_EQ(buf, a);
}

// An LDM feed mixing GRIB products with BUFR messages and text bulletins
// (one naming GRIB): each GRIB product is found with its own frame's heading
// and header offset, and its raw copy is exactly its frame.
TEST(GribFraming, MixedLdmFeedGivesEachGribProductItsOwnFrame) {
  Bytes bufr = text("BUFR");
  // Length 20 = 4 + 3 + 1 + 12, so "GRIBGRIBGRID7777" text inside the BUFR message lies within its
  // measured extent.
  gribtest::put_uint(bufr, 20, 3);
  gribtest::put_uint(bufr, 4, 1);
  gribtest::put_text(bufr, "GRIBGRID7777");
  const Bytes text_frame = gribtest::ldm_wrap(text("ZONE FORECAST\r\r\nGRIB DATA DELAYED\r\r\n"), 2, "FPUS51 KBOX 241200");
  const Bytes a = gribtest::ldm_wrap(small_product(), 1, "HTQA50 KWBC 241200");
  const Bytes bufr_frame = gribtest::ldm_wrap(bufr, 3, "IUSA01 KWBC 241200");
  const Bytes b = gribtest::ldm_wrap(small_product(11), 4, "HTQB50 KWBC 241200");
  const Bytes c = gribtest::ldm_wrap(small_product(33), 5, "HTQC50 KWBC 241200");
  GribFile f(a + text_frame + bufr_frame + b + text_frame + c);
  struct Want {
    const char *heading;
    int64_t head;
    int64_t size;
  };
  const int64_t at_b = static_cast<int64_t>(a.size() + text_frame.size() + bufr_frame.size());
  const int64_t at_c = at_b + static_cast<int64_t>(b.size() + text_frame.size());
  const Want wants[] = {{"HTQA50 KWBC 241200", 0, static_cast<int64_t>(a.size())},
                        {"HTQB50 KWBC 241200", at_b, static_cast<int64_t>(b.size())},
                        {"HTQC50 KWBC 241200", at_c, static_cast<int64_t>(c.size())}};
  for (const Want &w : wants) {
    SCOPED_TRACE(w.heading);
    // Only GRIB products are to be found; the text and BUFR frames between them must be passed
    // over.
    ASSERT_EQ(GRIB_header_grib(f.handle()), 1);
    EXPECT_EQ(heading(), w.heading);
    // The head is the offset of the frame's header, not of the "GRIB" tag inside it.
    EXPECT_EQ(GRIB_product_head(), w.head);
    EXPECT_EQ(f.gfile()->subtype, 2);
    EXPECT_EQ(GRIB_next(f.handle(), 1), w.head + w.size);
  }
  EXPECT_EQ(GRIB_header_grib(f.handle()), -1);
}

// The search after a damaged product in a feed finds the next product's own
// LDM or package header inside it, not only the bare product.
TEST(GribFraming, FeedHeaderIsFoundAgainAfterADamagedProduct) {
  struct Case {
    const char *name;
    Bytes a, b;
    int kind;
  };
  const Case cases[] = {
      {"LDM", gribtest::ldm_wrap(small_product(), 1, "HTQA50 KWBC 241200"),
       gribtest::ldm_wrap(small_product(11), 2, "HTQB50 KWBC 241200"), 2},
      {"package", gribtest::kvz_wrap(small_product(), "HTQA50 KWBC 241200"),
       gribtest::kvz_wrap(small_product(11), "HTQB50 KWBC 241200"), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The first 60 bytes hold the frame's header and the start of its product, but not its end.
    const Bytes cut(c.a.begin(), c.a.begin() + 60);
    GribFile f(cut + text("** x\n") + c.b);  // with a line that looks like a header at first
    ASSERT_EQ(GRIB_header_grib(f.handle()), 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GRIB_product_complete(f.handle()));
    // The damage report is captured only to keep it off the test output.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(GRIB_header_grib(f.handle()), 1);
    EXPECT_EQ(heading(), "HTQB50 KWBC 241200");
    // 65 = 60 cut bytes + 5 for "** x\n". The next frame's own header must be found, not only its
    // bare product.
    EXPECT_EQ(GRIB_product_head(), static_cast<int64_t>(cut.size() + 5));
    EXPECT_EQ(f.gfile()->subtype, c.kind);
  }
}

TEST(GribFraming, TextNamingGribIsNotAProduct) {
  const Bytes one = small_product();
  GribFile f(text("These GRIB data are GRIBGRIB1 files.\n") + one + text("GRIB") + one);
  // 37 is the length of the text line, so the first real product starts right after it.
  const int64_t first = 37;
  ASSERT_EQ(GRIB_header_grib(f.handle()), 1);
  EXPECT_EQ(GRIB_product_start(), first);
  EXPECT_EQ(GRIB_next(f.handle(), 1), first + static_cast<int64_t>(one.size()));
  ASSERT_EQ(GRIB_header_grib(f.handle()), 1);
  // The lone "GRIB" before the second product has no valid indicator after it and is skipped, 4
  // bytes.
  EXPECT_EQ(GRIB_product_start(), first + static_cast<int64_t>(one.size()) + 4);
}

TEST(GribFileInfo, DateComesFromTheFirstProduct) {
  struct Case {
    const char *name;
    Bytes product;
    int edition;
    int year, month, day, hour, minute;
  };
  gribtest::Pds1 p;
  p.year = 99;
  // For edition 1, year 99 of century 20 must come out as 1999.
  p.century = 20;
  p.month = 13;  // out of range: January
  p.day = 2;
  p.hour = 6;
  p.minute = 45;
  // An edition 1 product without a GDS is enough for the date.
  const Bytes ed1 = gribtest::grib1(gribtest::pds1(p), {}, {}, gribtest::bds1({}));
  const Bytes ed2 = gribtest::grib2({gribtest::section2(1, gribtest::ids2_body(7, 2012, 1, 10, 12, 30)),
                                     gribtest::section2(2, Bytes(40, 0))});
  // Edition 0: the PDS follows the tag; centre 98 marks the file as ECMWF's.
  Bytes ed0 = text("GRIB");
  gribtest::Pds1 p0;
  p0.centre = 98;
  p0.year = 5;
  const Bytes pds0 = gribtest::pds1(p0);
  ed0.insert(ed0.end(), pds0.begin(), pds0.end());
  ed0[7] = 0;  // PDS octet 4: not edition 1
  // The zero padding leaves enough bytes after the PDS for the info read.
  ed0.resize(ed0.size() + 40, 0);
  const Case cases[] = {
      {"edition 1", ed1, 1, 1999, 1, 2, 6, 0},
      {"edition 2", ed2, 2, 2012, 1, 10, 12, 30},
      {"edition 0", ed0, 10, 2005, 5, 24, 12, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GribFile f(c.product);
    ASSERT_EQ(GRIB_header(f.handle()), 1);
    GridFileInfo info{};
    ASSERT_EQ(GRIB_get_info(f.handle(), &info), 0);
    EXPECT_EQ(f.gfile()->edition, c.edition);
    EXPECT_EQ(info.date.year, c.year);
    EXPECT_EQ(info.date.month, c.month);
    EXPECT_EQ(info.date.day, c.day);
    EXPECT_EQ(info.date.hour, c.hour);
    EXPECT_EQ(info.date.minute, c.minute);
    // Each edition must also yield a non-empty label.
    EXPECT_NE(info.label[0], '\0');
  }
}

TEST(GribFileInfo, TruncatedProductLeavesTheRecord) {
  const Bytes whole = small_product();
  // 30 bytes cut the product short.
  GribFile f(Bytes(whole.begin(), whole.begin() + 30));
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  GridFileInfo info{};
  info.date.year = 1234;
  // The failed read returns -1 and must not touch the record, so the preset year 1234 survives.
  EXPECT_EQ(GRIB_get_info(f.handle(), &info), -1);
  EXPECT_EQ(info.date.year, 1234);
}

TEST(GribSectionWalker, SecondFieldStartsAtItsRepeatedSection) {
  using gribtest::section2;
  const Bytes msg = gribtest::grib2({section2(1, Bytes(16, 0)), section2(3, Bytes(67, 0)),
                                     section2(4, Bytes(29, 0)), section2(5, Bytes(16, 0)),
                                     section2(6, Bytes(1, 255)), section2(7, Bytes(10, 0)),
                                     section2(4, Bytes(29, 0)), section2(5, Bytes(16, 0)),
                                     section2(6, Bytes(1, 255)), section2(7, Bytes(10, 0))});
  GribFile f(msg);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  std::vector<int> seen;
  std::vector<long long> starts;
  // Each read section is skipped by its stated length until no section header is left.
  while (GRIB_read_section(f.handle()) == 1) {
    seen.push_back(GRIB_get_sect());
    // After a section header is read, the stream stands 5 bytes past the section start (4-octet
    // length and section number).
    starts.push_back(f.tell() - 5);
    EXPECT_EQ(GRIB_skip_section(f.handle()), 1);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 5, 6, 7, 4, 5, 6, 7}));
  // -1 shows that the walk ended with no section current.
  EXPECT_EQ(GRIB_get_sect(), -1);
  // The second field begins where its section 4 header does.
  EXPECT_EQ(starts[6], 16 + 21 + 72 + 34 + 21 + 6 + 15);
}

TEST(GribSectionWalker, SectionShorterThanItsHeaderDoesNotLoop) {
  Bytes msg = gribtest::grib2({gribtest::section2(1, Bytes(16, 0))});
  // Offset 16 is the first octet after the edition 2 indicator, that is, section 1's 4-octet
  // length.
  gribtest::set_uint(msg, 16, 0, 4);  // section 1 states length 0
  GribFile f(msg);
  ASSERT_EQ(GRIB_header(f.handle()), 1);
  ASSERT_EQ(GRIB_read_section(f.handle()), 1);
  const long long at = f.tell();
  testing::internal::CaptureStderr();
  // A length below the 5-byte section header cannot be skipped, so the call returns 0 and leaves
  // the stream where it was.
  EXPECT_EQ(GRIB_skip_section(f.handle()), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(f.tell(), at) << "never moved backwards";
}

}  // namespace
