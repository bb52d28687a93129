// GRIB edition 2 IEEE floating-point data (template 5.4) and simple packing
// with logarithmic pre-processing (template 5.61): values of 32 and 64 bits
// with and without a bit map, values single precision cannot hold, the
// precisions and sections the decoder refuses; exp(v) - B of packed values
// and of a constant field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "unpack_fixture.h"

namespace {

using namespace unpacktest;

// Builds section 5 for template 5.4, where the only octet after the template number is the
// precision: the tests use 1 for 32-bit values, 2 for 64-bit values and 3 for 128-bit values.
Bytes ieee_drs(int64_t points, int precision) {
  Bytes rest;
  put_uint(rest, static_cast<uint64_t>(precision), 1);
  return drs(points, 4, rest);
}

// Writes each value's IEEE bit pattern with put_uint: 4 octets after narrowing to float when
// precision is 1, and 8 octets of the double for any other precision.
Bytes ieee_values(const std::vector<double> &v, int precision) {
  Bytes b;
  for (const double x : v) {
    if (precision == 1) {
      const float f = static_cast<float>(x);
      uint32_t u;
      std::memcpy(&u, &f, sizeof u);
      put_uint(b, u, 4);
    } else {
      uint64_t u;
      std::memcpy(&u, &x, sizeof u);
      put_uint(b, u, 8);
    }
  }
  return b;
}

// Builds section 5 for template 5.61: R, E and D, then the bit width of each packed value, then
// the pre-processing parameter B as a 32-bit IEEE float.
Bytes log_drs(int64_t points, float ref, int e, int d, int nbits, float b) {
  Bytes rest = scaling(ref, e, d);
  put_uint(rest, static_cast<uint64_t>(nbits), 1);
  put_ieee(rest, b);
  return drs(points, 61, rest);
}

// Scanning mode 0 means rows run west to east and north to south, so data order is the stored
// order.
Grid grid(int nx, int ny) { return scanned(nx, ny, 0); }

TEST(GribUnpackIeee, ValuesOf32And64BitsWithAndWithoutABitMap) {
  const std::vector<double> v = {-273.15, 0.0, 1.0e-30, 3.4e38, 287.125, -1.5e-3};
  // Both precisions must give each value as float; the 64-bit values are narrowed on decoding, so
  // the expected values are the float casts.
  for (const int precision : {1, 2}) {
    SCOPED_TRACE("precision " + std::to_string(precision));
    const Decoded plain = decode(message({ieee_drs(6, precision), bitmap_indicator(255),
                                          data_section(ieee_values(v, precision))}),
                                 grid(3, 2));
    ASSERT_EQ(plain.fields.size(), 1u);
    ASSERT_EQ(plain.fields[0].size(), v.size()) << plain.err;
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(plain.fields[0][i], static_cast<float>(v[i])) << i;

    // The bit map is in data order, and the grid's rows run south to north. The three values take
    // the set bits 0, 3 and 4. Data row 0 (1 0 0) is the southern row and is stored second: 1.25,
    // miss, miss. Data row 1 (1 1 0) is stored first: 2.5, 3.75, miss.
    const Decoded masked = decode(message({ieee_drs(3, precision), bitmap({1, 0, 0, 1, 1, 0}),
                                           data_section(ieee_values({1.25, 2.5, 3.75}, precision))}),
                                  scanned(3, 2, 0x40));  // rows south to north
    ASSERT_EQ(masked.fields.size(), 1u);
    EXPECT_EQ(masked.fields[0], (std::vector<float>{2.5f, 3.75f, kMiss, 1.25f, kMiss, kMiss}));
  }
}

TEST(GribUnpackIeee, ValuesSinglePrecisionCannotHoldAreMissing) {
  // In 32-bit data, NaN and both infinities become missing. In 64-bit data, 1.0e39 and -1.0e300
  // lie beyond float range and are missing too, while 5.0 passes through.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const Decoded f32 = decode(message({ieee_drs(4, 1), bitmap_indicator(255),
                                      data_section(ieee_values({nan, inf, -inf, 5.0}, 1))}),
                             grid(2, 2));
  ASSERT_EQ(f32.fields.size(), 1u);
  EXPECT_EQ(f32.fields[0], (std::vector<float>{kMiss, kMiss, kMiss, 5.0f}));
  const Decoded f64 = decode(message({ieee_drs(4, 2), bitmap_indicator(255),
                                      data_section(ieee_values({nan, 1.0e39, -1.0e300, 5.0}, 2))}),
                             grid(2, 2));
  ASSERT_EQ(f64.fields.size(), 1u);
  EXPECT_EQ(f64.fields[0], (std::vector<float>{kMiss, kMiss, kMiss, 5.0f}));
}

TEST(GribUnpackIeee, SectionsTheDecoderRefusesGiveNoValues) {
  const Bytes four = ieee_values({1, 2, 3, 4}, 1);
  struct Case {
    const char *name;
    Bytes drs_section;
    Bytes data;
    const char *says;
  } cases[] = {
      {"128-bit values", ieee_drs(4, 3), Bytes(64, 0), "128 bits"},
      {"unknown precision", ieee_drs(4, 0), four, "IEEE precision"},
      {"precision beyond the table", ieee_drs(4, 255), four, "IEEE precision"},
      {"fewer values than declared", ieee_drs(4, 1), Bytes(four.begin(), four.end() - 1), "fewer values"},
      {"64-bit values in a section of 32-bit ones", ieee_drs(4, 2), four, "fewer values"},
      {"more values than grid points", ieee_drs(5, 1), ieee_values({1, 2, 3, 4, 5}, 1), "grid points"},
      {"no precision octet", drs(4, 4, {}), four, "too short"},
      {"log template without its parameter", drs(4, 61, scaling(0, 0, 0)), Bytes(8, 0), "too short"},
      {"log values wider than 32 bits", log_drs(4, 0, 0, 0, 33, 0), Bytes(20, 0), "32 bits"},
      {"log pre-processing parameter not a number", log_drs(4, 0, 0, 0, 8, std::nanf("")), four, "not a number"},
      {"log values beyond the section", log_drs(4, 0, 0, 0, 16, 0), Bytes(7, 0), "fewer values"},
  };
  // Every refused case must leave the field empty, name its reason and "no values" on standard
  // error, and still let the walker reach the end section. For example, the 16 octets of four
  // 32-bit values hold only two 64-bit values.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded out = decode(message({c.drs_section, bitmap_indicator(255), data_section(c.data)}), grid(2, 2));
    ASSERT_EQ(out.fields.size(), 1u);
    EXPECT_TRUE(out.fields[0].empty());
    EXPECT_NE(out.err.find(c.says), std::string::npos) << out.err;
    EXPECT_NE(out.err.find("no values"), std::string::npos) << out.err;
    EXPECT_TRUE(out.all_sections_read);
  }
}

TEST(GribUnpackLog, ValuesAreTheExponentialLessTheParameter) {
  // v = (R + X * 2^E) * 10^-D = (10 + X / 4) / 10, value = exp(v) - B.
  const std::vector<uint32_t> x = {0, 1, 40, 400};
  // Worked example for X = 40: v = (10 + 40 / 4) / 10 = 2, so the value is exp(2) - B. Both B = 0
  // and a non-zero B are checked.
  for (const float b : {0.0f, 35.25f}) {
    SCOPED_TRACE("B " + std::to_string(b));
    const Decoded out = decode(message({log_drs(4, 10.0f, -2, 1, 12, b), bitmap_indicator(255),
                                        data_section(gribtest::pack_bits(x, 12))}),
                               grid(2, 2));
    ASSERT_EQ(out.fields.size(), 1u);
    ASSERT_EQ(out.fields[0].size(), x.size()) << out.err;
    for (size_t i = 0; i < x.size(); ++i)
      EXPECT_FLOAT_EQ(out.fields[0][i], static_cast<float>(std::exp((10.0 + x[i] / 4.0) / 10.0) - b)) << i;
  }
}

TEST(GribUnpackLog, ConstantFieldAndBitMap) {
  // With zero bits per value the field is constant and needs no data octets: v = R * 2^0 * 10^0 =
  // 1.25. Each set bit gets exp(1.25) - 2, and each clear bit gets kMiss.
  const Decoded out =
      decode(message({log_drs(2, 1.25f, 0, 0, 0, 2.0f), bitmap({0, 1, 1, 0}), data_section({})}), grid(2, 2));
  ASSERT_EQ(out.fields.size(), 1u);
  const float v = static_cast<float>(std::exp(1.25) - 2.0);
  EXPECT_EQ(out.fields[0], (std::vector<float>{kMiss, v, v, kMiss}));
}

TEST(GribUnpackIeee, AnyDamagedOctetGivesAWholeGridOrNone) {
  // Covers both IEEE precisions and the log template with 5-bit packed values. For each octet of
  // sections 5 and 7, the decoded field must have either no values or all 3 x 2 of them.
  mutate_each_octet({ieee_drs(6, 1), bitmap_indicator(255), data_section(ieee_values({1, 2, 3, 4, 5, 6}, 1))},
                    grid(3, 2));
  mutate_each_octet({ieee_drs(6, 2), bitmap_indicator(255), data_section(ieee_values({1, 2, 3, 4, 5, 6}, 2))},
                    grid(3, 2));
  mutate_each_octet({log_drs(6, 0.5f, 0, 0, 5, 1.0f), bitmap_indicator(255),
                     data_section(gribtest::pack_bits({1, 2, 3, 4, 5, 6}, 5))},
                    grid(3, 2));
}

}  // namespace
