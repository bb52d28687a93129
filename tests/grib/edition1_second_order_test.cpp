// Edition 1 second-order packing on hand-made sections: general extended
// packing with spatial differencing of each order, boustrophedonic ordering
// (with a bit map and on quasi-regular rows, which ecCodes 2.28 misreads),
// row-by-row packing, and every count, width and offset that disagrees with
// the section or the grid refused with its reason.  ecCodes-written fields are
// compared in the conformance test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"
#include "grib/edition1_second_order.h"
#include "grib/grib.h"
#include "grid/grid.h"
#include "grib_builder.h"
#include "grib_test_file.h"

namespace {

using gribtest::Bytes;
using gribtest::GribFile;

constexpr float kMissing = -9999.0f;
constexpr double kRef = 100.0;  // reference value; the binary scale is 2^-1

int bits_of(uint64_t x) { return x == 0 ? 0 : 64 - __builtin_clzll(x); }

class BitWriter {
 public:
  void put(uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) {
      if (have_ % 8 == 0) out_.push_back(0);
      if ((v >> i) & 1) out_.back() |= static_cast<unsigned char>(0x80 >> (have_ % 8));
      ++have_;
    }
  }
  Bytes take() {
    have_ = 0;
    return std::move(out_);
  }

 private:
  Bytes out_;
  int have_ = 0;
};

// A general extended section of the integers given in data order, with
// spatial differencing of `order` and groups of `group` values.
struct Extended {
  std::vector<int64_t> ints;
  int order = 0;
  bool boustrophedonic = false;
  int group = 3;
};

Bytes extended_bds(const Extended &s) {
  const size_t n = s.ints.size(), k = static_cast<size_t>(s.order);
  std::vector<int64_t> d = s.ints;
  for (size_t pass = 1; pass <= k; ++pass)
    for (size_t i = n - 1; i >= pass && i < n; --i) d[i] -= d[i - 1];
  // Only spatial differencing has a bias.
  const int64_t bias = n > k && k > 0 ? *std::min_element(d.begin() + static_cast<long>(k), d.end()) : 0;
  std::vector<uint32_t> firsts, widths, lengths;
  std::vector<std::pair<uint64_t, int>> seconds;
  for (size_t at = k; at < n; at += static_cast<size_t>(s.group)) {
    const size_t end = std::min(n, at + static_cast<size_t>(s.group));
    int64_t lo = d[at] - bias, hi = lo;
    for (size_t i = at; i < end; ++i) lo = std::min(lo, d[i] - bias), hi = std::max(hi, d[i] - bias);
    firsts.push_back(static_cast<uint32_t>(lo));
    widths.push_back(static_cast<uint32_t>(bits_of(static_cast<uint64_t>(hi - lo))));
    lengths.push_back(static_cast<uint32_t>(end - at));
    for (size_t i = at; i < end; ++i) seconds.emplace_back(d[i] - bias - lo, widths.back());
  }
  const auto widest = [](const std::vector<uint32_t> &v) {
    return v.empty() ? 0 : bits_of(*std::max_element(v.begin(), v.end()));
  };
  const int w_first = std::max(1, widest(firsts)), w_widths = widest(widths), w_lengths = widest(lengths);
  Bytes b;
  gribtest::put_uint(b, 0, 3);
  gribtest::put_uint(b, 0x40, 1);
  gribtest::put_sm(b, -1, 2);
  gribtest::append(b, gribtest::ibm_float(kRef));
  gribtest::put_uint(b, static_cast<uint64_t>(w_first), 1);
  gribtest::put_uint(b, 0, 2);  // N1, set below
  gribtest::put_uint(b, 0x18 | (s.boustrophedonic ? 0x04 : 0) | static_cast<unsigned>(s.order), 1);
  gribtest::put_uint(b, 0, 2);  // N2
  gribtest::put_uint(b, firsts.size(), 2);
  gribtest::put_uint(b, seconds.size(), 2);
  gribtest::put_uint(b, 0, 1);
  gribtest::put_uint(b, static_cast<uint64_t>(w_widths), 1);
  gribtest::put_uint(b, static_cast<uint64_t>(w_lengths), 1);
  gribtest::put_uint(b, 0, 2);  // NL
  BitWriter w;
  if (k > 0) {
    int w_spd = bits_of(static_cast<uint64_t>(bias < 0 ? -bias : bias)) + 1;
    for (size_t i = 0; i < k; ++i) w_spd = std::max(w_spd, bits_of(static_cast<uint64_t>(s.ints[i])));
    gribtest::put_uint(b, static_cast<uint64_t>(w_spd), 1);
    for (size_t i = 0; i < k; ++i) w.put(static_cast<uint64_t>(s.ints[i]), w_spd);
    w.put(static_cast<uint64_t>(bias < 0 ? -bias : bias) | (bias < 0 ? uint64_t{1} << (w_spd - 1) : 0), w_spd);
    gribtest::append(b, w.take());
  }
  for (const uint32_t x : widths) w.put(x, w_widths);
  gribtest::append(b, w.take());
  gribtest::set_uint(b, 23, b.size() + 1, 2);  // NL
  for (const uint32_t x : lengths) w.put(x, w_lengths);
  gribtest::append(b, w.take());
  gribtest::set_uint(b, 11, b.size() + 1, 2);  // N1
  for (const uint32_t x : firsts) w.put(x, w_first);
  gribtest::append(b, w.take());
  gribtest::set_uint(b, 14, b.size() + 1, 2);  // N2
  for (const auto &[x, width] : seconds) w.put(x, width);
  gribtest::append(b, w.take());
  if (b.size() % 2) b.push_back(0);
  gribtest::set_uint(b, 0, b.size(), 3);
  return b;
}

// A row-by-row section: one group per line of `lines` values.
Bytes row_by_row_bds(const std::vector<std::vector<int64_t>> &lines) {
  std::vector<uint32_t> firsts, widths;
  BitWriter w;
  for (const auto &line : lines) {
    const int64_t lo = line.empty() ? 0 : *std::min_element(line.begin(), line.end());
    const int64_t hi = line.empty() ? 0 : *std::max_element(line.begin(), line.end());
    firsts.push_back(static_cast<uint32_t>(lo));
    widths.push_back(static_cast<uint32_t>(bits_of(static_cast<uint64_t>(hi - lo))));
    for (const int64_t x : line) w.put(static_cast<uint64_t>(x - lo), static_cast<int>(widths.back()));
  }
  const Bytes seconds = w.take();
  Bytes b;
  gribtest::put_uint(b, 0, 3);
  gribtest::put_uint(b, 0x40, 1);
  gribtest::put_sm(b, -1, 2);
  gribtest::append(b, gribtest::ibm_float(kRef));
  gribtest::put_uint(b, 8, 1);
  gribtest::put_uint(b, 22 + lines.size(), 2);  // N1
  gribtest::put_uint(b, 0x10, 1);
  gribtest::put_uint(b, 22 + 2 * lines.size(), 2);  // N2: 8-bit first-order values
  gribtest::put_uint(b, lines.size(), 2);
  gribtest::put_uint(b, 0, 2);
  gribtest::put_uint(b, 0, 1);
  for (const uint32_t x : widths) gribtest::put_uint(b, x, 1);
  for (const uint32_t x : firsts) gribtest::put_uint(b, x, 1);
  gribtest::append(b, seconds);
  if (b.size() % 2) b.push_back(0);
  gribtest::set_uint(b, 0, b.size(), 3);
  return b;
}

// Groups of any length marked by a secondary bit map: one width for all
// groups, or (each_width) one octet each.
Bytes secondary_bds(const std::vector<std::vector<int64_t>> &groups, bool each_width) {
  std::vector<uint32_t> firsts, widths, starts;
  for (const auto &g : groups) {
    firsts.push_back(static_cast<uint32_t>(*std::min_element(g.begin(), g.end())));
    widths.push_back(static_cast<uint32_t>(bits_of(static_cast<uint64_t>(*std::max_element(g.begin(), g.end()) -
                                                                          firsts.back()))));
    for (size_t i = 0; i < g.size(); ++i) starts.push_back(i == 0);
  }
  if (!each_width) widths.assign(widths.size(), *std::max_element(widths.begin(), widths.end()));
  BitWriter w;
  for (size_t k = 0; k < groups.size(); ++k)
    for (const int64_t x : groups[k]) w.put(static_cast<uint64_t>(x - firsts[k]), static_cast<int>(widths[k]));
  const Bytes seconds = w.take();
  Bytes b;
  gribtest::put_uint(b, 0, 3);
  gribtest::put_uint(b, 0x40, 1);
  gribtest::put_sm(b, -1, 2);
  gribtest::append(b, gribtest::ibm_float(kRef));
  gribtest::put_uint(b, 8, 1);
  gribtest::put_uint(b, 0, 2);  // N1 (not used)
  gribtest::put_uint(b, each_width ? 0x30 : 0x20, 1);
  gribtest::put_uint(b, 0, 2);  // N2 (not used)
  gribtest::put_uint(b, groups.size(), 2);
  gribtest::put_uint(b, starts.size(), 2);
  gribtest::put_uint(b, 0, 1);
  for (size_t k = 0; k < (each_width ? widths.size() : 1); ++k) gribtest::put_uint(b, widths[k], 1);
  gribtest::append(b, gribtest::pack_bits(starts, 1));
  for (const uint32_t x : firsts) gribtest::put_uint(b, x, 1);
  gribtest::append(b, seconds);
  if (b.size() % 2) b.push_back(0);
  gribtest::set_uint(b, 0, b.size(), 3);
  return b;
}

float value_of(int64_t x) { return static_cast<float>(kRef + 0.5 * static_cast<double>(x)); }

gribtest::Gds1 grid(int nx, int ny, int scan = 0) {
  gribtest::Gds1 g;
  g.nx = nx;
  g.ny = ny;
  g.la1 = 10000 + (ny - 1) * 1000;
  g.la2 = 10000;
  g.lo2 = (nx - 1) * 1000;
  g.di = g.dj = 1000;
  g.scan = scan;
  return g;
}

Bytes product(const gribtest::Gds1 &g, const Bytes &bds, const std::vector<int> &bitmap = {}) {
  gribtest::Pds1 p;
  p.centre = 98;
  if (!bitmap.empty()) p.flags = 0xC0;
  return gribtest::grib1(gribtest::pds1(p), gribtest::gds1(g), bitmap.empty() ? Bytes{} : gribtest::bms1(bitmap), bds);
}

struct Decoded {
  std::vector<float> values;
  int bdb = 0;
};

// Decodes every product of the bytes in turn; *err gets what was printed.
std::vector<Decoded> decode_all(const Bytes &bytes, std::string *err = nullptr) {
  GribFile f(bytes);
  std::vector<Decoded> out;
  testing::internal::CaptureStderr();
  for (int i = 0; GRIB_header(f.handle()) == 1; ++i) {
    GRIB_set_context("so.grb", i);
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
  const std::string printed = testing::internal::GetCapturedStderr();
  if (err) *err = printed;
  return out;
}

class GribSecondOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    RES_reset();
    MESS_reset();
    RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  }
};

const std::vector<int64_t> kInts = {40, 42, 47, 45, 44, 60, 61, 59, 30, 31, 90, 88, 87, 86, 70, 71, 72, 100, 3, 5};

// Each order of spatial differencing, one value per group up to groups
// longer than the field: the values come back in memory order (rows north
// first: the grid scans north to south, west to east).
TEST_F(GribSecondOrder, EveryOrderOfSpatialDifferencingIsUndone) {
  for (int order = 0; order <= 3; ++order) {
    for (int group : {1, 4, 25}) {
      SCOPED_TRACE(testing::Message() << "order " << order << " group " << group);
      Extended s;
      s.ints = kInts;
      s.order = order;
      s.group = group;
      std::string err;
      const auto d = decode_all(product(grid(5, 4), extended_bds(s)), &err);
      ASSERT_EQ(d.size(), 1u);
      EXPECT_EQ(d[0].bdb, 1) << err;
      ASSERT_EQ(d[0].values.size(), kInts.size());
      for (size_t i = 0; i < kInts.size(); ++i) EXPECT_EQ(d[0].values[i], value_of(kInts[i])) << i;
      EXPECT_EQ(err, "");
    }
  }
}

// Boustrophedonic ordering turns every other line round, counting the
// points the bit map leaves without a value; quasi-regular rows turn round
// by their own lengths before being spread over the widest row.
TEST_F(GribSecondOrder, BoustrophedonicLinesAreTurnedRound) {
  Extended s;
  s.boustrophedonic = true;
  s.order = 2;
  s.ints = {1, 2, 3, 4};  // data order: row 0 a . b, row 1 backwards: c d .
  auto d = decode_all(product(grid(3, 2), extended_bds(s), {1, 0, 1, 1, 1, 0}));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].values, (std::vector<float>{value_of(1), kMissing, value_of(2), kMissing, value_of(4), value_of(3)}));

  gribtest::Gds1 quasi = grid(3, 3);
  quasi.rows = {3, 3, 2};
  s.ints = {10, 12, 14, 26, 24, 20, 30, 50};  // row 1 sent backwards
  d = decode_all(product(quasi, extended_bds(s)));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].values, (std::vector<float>{value_of(10), value_of(12), value_of(14), value_of(20), value_of(24),
                                             value_of(26), value_of(30), value_of(40), value_of(50)}));
}

// Row by row: each line's values are its first-order value plus its own
// second-order values; with a bit map a line holds the points it keeps (a
// line without any holds none).
TEST_F(GribSecondOrder, RowByRowLinesHoldTheirPoints) {
  auto d = decode_all(product(grid(3, 2), row_by_row_bds({{5, 9, 7}, {20, 20, 21}})));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].values,
            (std::vector<float>{value_of(5), value_of(9), value_of(7), value_of(20), value_of(20), value_of(21)}));
  d = decode_all(product(grid(3, 3), row_by_row_bds({{5, 9}, {}, {4}}), {1, 0, 1, 0, 0, 0, 0, 1, 0}));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].values, (std::vector<float>{value_of(5), kMissing, value_of(9), kMissing, kMissing, kMissing,
                                             kMissing, value_of(4), kMissing}));
}

// Groups marked by a secondary bit map, of one width or each of its own
// (a group of one value, a group of zero width).
TEST_F(GribSecondOrder, SecondaryBitMapMarksTheGroups) {
  const std::vector<std::vector<int64_t>> groups = {{5, 9, 7}, {200}, {20, 20, 20, 20}, {30, 31, 33, 60}};
  std::vector<float> expected;
  for (const auto &g : groups)
    for (const int64_t x : g) expected.push_back(value_of(x));
  for (bool each : {false, true}) {
    SCOPED_TRACE(each);
    std::string err;
    const auto d = decode_all(product(grid(4, 3), secondary_bds(groups, each)), &err);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].values, expected) << err;
  }
}

// A section that disagrees with itself or with the grid, or a variant the
// decoder does not read, gives its reason and no values.
TEST_F(GribSecondOrder, SectionsThatDisagreeAreRefusedWithTheirReason) {
  Extended s;
  s.ints = kInts;
  s.order = 2;
  s.group = 4;
  const Bytes good = extended_bds(s);
  const auto changed = [&](size_t octet, unsigned value) {
    Bytes b = good;
    b[octet - 1] = static_cast<unsigned char>(value);
    return b;
  };
  const auto cut = [&](size_t keep) { return Bytes(good.begin(), good.begin() + static_cast<long>(keep)); };
  const size_t nl = gribtest::get_uint(good, 23, 2), n1 = gribtest::get_uint(good, 11, 2);
  const size_t n2 = gribtest::get_uint(good, 14, 2);
  struct Case {
    const char *name;
    Bytes bds;
    std::vector<int64_t> lines;
    const char *reason;
  };
  std::vector<Case> cases = {
      {"good", good, {5, 5, 5, 5}, nullptr},
      {"too short for the descriptors", cut(20), {5, 5, 5, 5}, "descriptors do not fit"},
      {"matrix of values", changed(14, good[13] | 0x40), {5, 5, 5, 5}, "matrix"},
      {"secondary bit map", changed(14, good[13] | 0x20), {5, 5, 5, 5}, "secondary bit map"},
      {"constant width", changed(14, good[13] & ~0x10u), {5, 5, 5, 5}, "constant width"},
      {"row by row with differencing", changed(14, 0x12), {5, 5, 5, 5}, "row-by-row"},
      {"row by row, groups against lines", changed(14, 0x10), {5, 5, 5, 5}, "number of groups"},
      {"fewer points than values", good, {5, 5, 5, 4}, "different number of values"},
      {"more points than values", good, {5, 5, 5, 6}, "different number of values"},
      {"many more groups", changed(21, 1), {5, 5, 5, 5}, "do not fit in the data section"},
      {"group widths cut", cut(nl - 2), {5, 5, 5, 5}, "group widths do not fit"},
      {"group lengths cut", cut(nl), {5, 5, 5, 5}, "group lengths do not fit"},
      {"first-order values cut", cut(n1), {5, 5, 5, 5}, "first-order values do not fit"},
      {"second-order values cut", cut(n2 + 1), {5, 5, 5, 5}, "second-order values do not fit"},
      {"pointers that do not fit in 16 bits are not used", changed(16, 0xFF), {5, 5, 5, 5}, nullptr},
      {"widths list wider than 32 bits", changed(22, 40), {5, 5, 5, 5}, "wider than 32"},
      {"no width for the descriptors", changed(26, 0), {5, 5, 5, 5}, "descriptors are not 1 to 32"},
      {"descriptors beyond the section", changed(26, 200), {5, 5, 5, 5}, "descriptors are not 1 to 32"},
      {"a negative line", good, {5, 5, 5, -5}, "lines cannot hold"},
  };
  // Groups marked by a secondary bit map (octet 26 holds its first bits).
  const Bytes secondary = secondary_bds({{5, 9, 7}, {200}, {20, 20, 20, 20}, {30, 31, 33, 60}}, true);
  const auto secondary_changed = [&](size_t octet, unsigned value) {
    Bytes b = secondary;
    b[octet - 1] = static_cast<unsigned char>(value);
    return b;
  };
  Bytes fewer_groups = secondary_bds({{5, 9, 7}, {200}, {20, 20, 20, 20}, {30, 31, 33, 60}}, false);
  fewer_groups[17] = 3;  // one width for all: the lists after it stay in place
  const std::vector<Case> secondary_cases = {
      {"secondary bit map good", secondary, {4, 4, 4}, nullptr},
      {"secondary bit map, values against points", secondary, {4, 4, 5}, "different number of values"},
      {"first value starts no group", secondary_changed(26, secondary[25] & 0x7F), {4, 4, 4}, "start a group"},
      {"more groups started than stated", fewer_groups, {4, 4, 4}, "more groups than there are"},
      {"secondary bit map with differencing", secondary_changed(14, 0x31), {4, 4, 4}, "spatial differencing"},
      {"secondary bit map cut", Bytes(secondary.begin(), secondary.begin() + 27), {4, 4, 4}, "do not fit"},
  };
  cases.insert(cases.end(), secondary_cases.begin(), secondary_cases.end());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes body(c.bds.begin() + std::min<long>(11, static_cast<long>(c.bds.size())), c.bds.end());
    const int64_t size = static_cast<int64_t>(body.size());
    body.resize(body.size() + 8, 0);
    SecondOrderInput in;
    in.head = c.bds.data();
    in.body = body.data();
    in.body_size = size;
    in.lines = c.lines;
    std::vector<float> values;
    bool boustrophedonic = true;
    const char *reason = grib_ed1_second_order(in, &values, &boustrophedonic);
    if (!c.reason) {
      EXPECT_EQ(reason, nullptr) << reason;
      int64_t points = 0;
      for (const int64_t n : c.lines) points += n;
      EXPECT_EQ(static_cast<int64_t>(values.size()), points);
      EXPECT_FALSE(boustrophedonic);
      continue;
    }
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << reason;
  }
}

// A group wider than 32 bits is refused before any value is read.
TEST_F(GribSecondOrder, GroupWiderThan32BitsIsRefused) {
  Extended s;
  s.ints = {0, int64_t{1} << 33, 0, 1};
  s.group = 4;
  std::string err;
  const auto d = decode_all(product(grid(2, 2), extended_bds(s)), &err);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(d[0].values.empty());
  EXPECT_NE(err.find("wider than 32 bits"), std::string::npos) << err;
}

// Refused fields get no values and one message per file, naming it and the grid.
TEST_F(GribSecondOrder, RefusalsAreReportedOncePerFile) {
  Extended s;
  s.ints = {1, 2, 3, 4, 5, 6};
  s.boustrophedonic = true;
  const Bytes columns = product(grid(3, 2, 0x20), extended_bds(s));  // data along the columns
  Bytes two = columns;
  gribtest::append(two, columns);
  std::string err;
  const auto d = decode_all(two, &err);
  ASSERT_EQ(d.size(), 2u);
  for (const Decoded &one : d) {
    EXPECT_EQ(one.bdb, 0);
    EXPECT_TRUE(one.values.empty());
  }
  EXPECT_EQ(err,
            "so.grb: grid 0: GRIB second-order packing: boustrophedonic ordering of data running along the columns "
            "is not supported; no values\n");
}

}  // namespace
