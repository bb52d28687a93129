// Edition 1 data sections by their data flag, on hand-made products: ECMWF's
// IEEE floats (32 and 64 bits, with a bit map, not scaled), integer data
// (packed like floating-point data), and the combinations that are refused
// with one message per file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "config/config.h"
#include "grib/grib.h"
#include "grid/grid.h"
#include "grib_builder.h"
#include "grib_test_file.h"

namespace {

using gribtest::Bytes;
using gribtest::GribFile;

constexpr float kMissing = -9999.0f;

// A data section of IEEE values: flag 0x30, 0 bits per value, the precision
// octet (1: 32 bits, 2: 64 bits), then the values; cut shortens it by bytes.
Bytes ieee_bds(int precision, const std::vector<double> &values, int cut = 0) {
  Bytes b;
  gribtest::put_uint(b, 0, 3);
  gribtest::put_uint(b, 0x30, 1);
  gribtest::put_sm(b, 3, 2);                       // a binary scale that must not apply
  gribtest::append(b, gribtest::ibm_float(100.0));  // nor the reference value
  gribtest::put_uint(b, 0, 1);
  gribtest::put_uint(b, precision, 1);
  for (const double v : values) {
    if (precision == 1) {
      const float f = static_cast<float>(v);
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      gribtest::put_uint(b, bits, 4);
    } else {
      uint64_t bits;
      std::memcpy(&bits, &v, 8);
      gribtest::put_uint(b, bits, 8);
    }
  }
  if (b.size() % 2) b.push_back(0);
  b.resize(b.size() - static_cast<size_t>(cut));
  gribtest::set_uint(b, 0, b.size(), 3);
  return b;
}

gribtest::Gds1 grid(int nx, int ny) {
  gribtest::Gds1 g;
  g.nx = nx;
  g.ny = ny;
  g.la1 = 10000 + (ny - 1) * 1000;
  g.la2 = 10000;
  g.lo2 = (nx - 1) * 1000;
  g.di = g.dj = 1000;
  return g;
}

Bytes product(const Bytes &bds, const std::vector<int> &bitmap = {}) {
  gribtest::Pds1 p;
  p.centre = 98;
  p.dscale = 2;  // a decimal scale that must not apply either
  if (!bitmap.empty()) p.flags = 0xC0;
  return gribtest::grib1(gribtest::pds1(p), gribtest::gds1(grid(3, 2)),
                         bitmap.empty() ? Bytes{} : gribtest::bms1(bitmap), bds);
}

class GribEdition1Data : public ::testing::Test {
 protected:
  void SetUp() override {
    RES_reset();
    MESS_reset();
    RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  }
};
using GribEdition1Ieee = GribEdition1Data;
using GribEdition1Flags = GribEdition1Data;

struct Decoded {
  std::vector<float> values;
  int bdb = 0;
  std::string err;
};

// Decodes every product of the bytes in turn.
std::vector<Decoded> decode_all(const Bytes &bytes, int count) {
  GribFile f(bytes);
  std::vector<Decoded> out;
  testing::internal::CaptureStderr();
  for (int i = 0; i < count && GRIB_header(f.handle()) == 1; ++i) {
    GRIB_set_context("flags.grb", i);
    GridRecord rec;
    GRD_init(&rec);
    Decoded d;
    if (GRIB_PDB(f.handle(), &rec) > 0 && GRIB_GDB(f.handle(), &rec) > 0) {
      GRIB_BMB(f.handle(), &rec);
      d.bdb = GRIB_BDB(f.handle(), &rec);
    }
    d.values = rec.values;
    out.push_back(d);
    fseeko(f.fp(), GRIB_next(f.handle(), 1), SEEK_SET);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  if (!out.empty()) out[0].err = err;
  return out;
}

TEST_F(GribEdition1Ieee, ValuesAreTakenAsTheyAre) {
  const std::vector<double> v = {-5.123456789, 0.0, 1e-30, 273.15, 1.5e30, -0.25};
  // Rows north first as stored: the grid scans north to south.
  for (int precision : {1, 2}) {
    SCOPED_TRACE(precision);
    const auto d = decode_all(product(ieee_bds(precision, v)), 1);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].bdb, 1);
    ASSERT_EQ(d[0].values.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(d[0].values[i], static_cast<float>(v[i])) << i;
    EXPECT_EQ(d[0].err, "");
  }
}

TEST_F(GribEdition1Ieee, BitMapKeepsTheValuesOfItsPoints) {
  const auto d = decode_all(product(ieee_bds(2, {1.5, 2.5, 3.5}), {1, 0, 0, 1, 1, 0}), 1);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].values, (std::vector<float>{1.5f, kMissing, kMissing, 2.5f, 3.5f, kMissing}));
}

// Values no finite single-precision number holds are missing, never written.
TEST_F(GribEdition1Ieee, NonFiniteAndTooLargeValuesAreMissing) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto d32 = decode_all(product(ieee_bds(1, {nan, inf, -inf, 1.0, 2.0, 3.0})), 1);
  ASSERT_EQ(d32.size(), 1u);
  EXPECT_EQ(d32[0].values, (std::vector<float>{kMissing, kMissing, kMissing, 1.0f, 2.0f, 3.0f}));
  const auto d64 = decode_all(product(ieee_bds(2, {1e300, -1e40, nan, 1.0, 2.0, 3.0})), 1);
  ASSERT_EQ(d64.size(), 1u);
  EXPECT_EQ(d64[0].values, (std::vector<float>{kMissing, kMissing, kMissing, 1.0f, 2.0f, 3.0f}));
}

TEST_F(GribEdition1Ieee, SectionWithTooFewValuesIsDamaged) {
  const auto d = decode_all(product(ieee_bds(1, {1, 2, 3, 4, 5, 6}, 6)), 1);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NE(d[0].err.find("Damaged GRIB product"), std::string::npos) << d[0].err;
  EXPECT_NE(d[0].err.find("fewer values than the grid"), std::string::npos) << d[0].err;
}

// Integer data are packed as floating-point data are: decoded alike.
TEST_F(GribEdition1Flags, IntegerDataAreDecoded) {
  gribtest::Bds1 b;
  b.packed = {0, 1, 2, 3, 4, 5};
  b.ref = 10.0;
  b.flag = 0x20;
  const auto d = decode_all(product(gribtest::bds1(b)), 1);
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].values.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(d[0].values[i], 0.1 + 0.01 * static_cast<double>(i), 1e-6) << i;
}

// Each kind of data the decoder cannot read gives no values and one message
// per file, however many products have it.
TEST_F(GribEdition1Flags, UnreadableDataAreRefusedOncePerFile) {
  gribtest::Bds1 matrix;
  matrix.packed = {1, 2, 3, 4, 5, 6};
  matrix.flag = 0x10;
  const struct {
    const char *name;
    Bytes product;
    const char *message;
  } cases[] = {
      {"additional flags", product(gribtest::bds1(matrix)),
       "flags.grb: grid 0: GRIB data with additional flags (matrix values) are not supported; no values\n"},
      {"128-bit IEEE", product(ieee_bds(3, {1, 2, 3})),
       "flags.grb: grid 0: GRIB IEEE data of precision 3 are not supported; no values\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes three;
    for (int i = 0; i < 3; ++i) gribtest::append(three, c.product);
    const auto d = decode_all(three, 3);
    ASSERT_EQ(d.size(), 3u);
    for (const Decoded &one : d) {
      EXPECT_EQ(one.bdb, 0);
      EXPECT_TRUE(one.values.empty());
    }
    EXPECT_EQ(d[0].err, c.message);
  }
}

}  // namespace
