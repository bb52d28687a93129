// The octet readers of the GRIB decoders: big-endian numbers of 1 to 8
// octets, sign and magnitude, whole words at any alignment, and the section
// reader's checks at and past the section's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "grib/octets.h"

namespace {

TEST(GribOctets, NumbersOfOneToEightOctets) {
  const unsigned char b[9] = {0x00, 0x81, 0x02, 0xFF, 0x7F, 0x80, 0x00, 0x01, 0xFE};
  struct Case {
    int at, n;
    uint64_t u;
    int32_t sm;  // checked for n up to 4
  };
  const Case cases[] = {
      {1, 1, 0x81, -1},          {0, 2, 0x0081, 0x81},       {1, 2, 0x8102, -0x102},
      {2, 3, 0x02FF7F, 0x2FF7F}, {3, 4, 0xFF7F8000, -0x7F7F8000}, {5, 2, 0x8000, 0},  // negative zero is 0
      {0, 8, 0x0081'02FF'7F80'0001ULL, 0},                     {1, 8, 0x8102'FF7F'8000'01FEULL, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(grib_uint(b + c.at, c.n), c.u) << c.at << "," << c.n;
    if (c.n <= 4) {
      EXPECT_EQ(grib_sm(b + c.at, c.n), c.sm) << c.at << "," << c.n;
    }
  }
  EXPECT_EQ(grib_load_be32(b + 1), 0x8102FF7Fu);  // unaligned
  EXPECT_EQ(grib_load_be64(b + 1), 0x8102'FF7F'8000'01FEULL);
}

TEST(GribOctets, ReadsStayInsideTheSection) {
  // Five octets of a section, then bytes that belong to something else.
  const unsigned char b[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xEE, 0xEE, 0xEE};
  const GribOctets s(b, 5);
  EXPECT_EQ(s.len(), 5);
  EXPECT_EQ(s.u8(1), 0x12);
  EXPECT_EQ(s.u(4, 2), 0x789Au);  // ends on the last octet
  EXPECT_EQ(s.sm(4, 2), 0x789A);
  EXPECT_EQ(s.sm(5, 1), -0x1A);
  EXPECT_TRUE(s.has(1, 5));
  EXPECT_TRUE(s.has(6, 0));  // nothing, just past the end
  const struct {
    int64_t k;
    int n;
  } outside[] = {{0, 1}, {-3, 2}, {5, 2}, {6, 1}, {1, 6}, {std::numeric_limits<int64_t>::max(), 2}};
  for (const auto &o : outside) {
    EXPECT_FALSE(s.has(o.k, o.n)) << o.k << "," << o.n;
    EXPECT_EQ(s.u(o.k, o.n), 0u) << o.k << "," << o.n;
    EXPECT_EQ(s.sm(o.k, o.n), 0) << o.k << "," << o.n;
    EXPECT_EQ(s.at(o.k, o.n), nullptr) << o.k << "," << o.n;
  }
  EXPECT_EQ(s.u8(6), 0);
  EXPECT_FALSE(s.has(1, -1));
  // Widths the number readers do not hold read as 0 rather than overflow.
  EXPECT_EQ(s.u(1, 0), 0u);
  EXPECT_EQ(s.sm(1, 5), 0);
  EXPECT_FALSE(GribOctets(nullptr, 4).has(1, 1));
  EXPECT_EQ(GribOctets(b, -1).len(), 0);
}

TEST(GribOctets, FloatsAndMarkers) {
  const unsigned char b[10] = {0x3F, 0xC0, 0x00, 0x00,  // IEEE 1.5
                               0xC1, 0x18, 0x00, 0x00,  // IBM -1.5: -(0x180000 / 2^24) * 16
                               0x80, 0x03};             // 2^-3
  const GribOctets s(b, 10);
  EXPECT_EQ(s.ieee32(1), 1.5f);
  EXPECT_EQ(s.ibm32(5), -1.5f);
  EXPECT_EQ(s.power2(9), 0.125f);
  EXPECT_EQ(s.ieee32(8), 0.0f);  // runs past the end
  EXPECT_EQ(s.ibm32(8), 0.0f);
  EXPECT_EQ(s.power2(10), 1.0f);
  const unsigned char ones[4] = {0xFF, 0xFF, 0xFF, 0xFE};
  const GribOctets m(ones, 4);
  EXPECT_TRUE(m.all_ones(1, 3));
  EXPECT_FALSE(m.all_ones(2, 3));
  EXPECT_FALSE(m.all_ones(3, 3));  // not inside: not a missing marker either
}

TEST(GribOctets, SectionOwnsItsOctets) {
  GribSection s;
  EXPECT_EQ(s.len(), 0);
  EXPECT_EQ(s.u8(1), 0);
  unsigned char *p = s.reset(3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(s.u(1, 3), 0u);  // zeroed
  p[0] = 0x01;
  p[2] = 0x03;
  EXPECT_EQ(s.u(1, 3), 0x010003u);
  s.clear();
  EXPECT_EQ(s.len(), 0);
  EXPECT_FALSE(s.has(1, 1));
}

}  // namespace
