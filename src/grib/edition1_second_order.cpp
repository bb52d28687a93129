// Second-order packing of GRIB edition 1 grid-point data.  Octet 14 of the
// data section carries the extended flags: 0x40 a matrix of values at each
// point, 0x20 a secondary bit map, 0x10 second-order values of different
// widths, 0x08 general extended second-order packing, 0x04 boustrophedonic
// ordering, 0x03 the order of spatial differencing.  Octet 11 is the width of
// the first-order values, octets 12-13 (N1) and 15-16 (N2) the octets where
// the first-order and the second-order values start, 17-18 the number of
// groups (octet 21 adds multiples of 65536).
//
// Row by row (0x10 without 0x08 and 0x20): one group per data line, octet 22 onwards one
// width octet per group, then the first-order values; a value is its line's
// first-order value plus its second-order value.
//
// General extended (0x18, with 0x04 and the order): octet 22 the width of
// the group widths, 23 the width of the group lengths, 24-25 (NL) the octet
// where the group lengths start; with spatial differencing octet 26 is the
// width of the descriptors that follow: the first `order` values and a bias
// (sign and magnitude).  The group widths follow, then the lengths, the
// first-order values and the second-order values.  The first `order` values
// are given; every later one is the group's first-order value plus its
// second-order value, taken as the order-th difference less the bias.
//
// The lists follow one another, each from an octet boundary, as ecCodes reads
// them: N1, N2 and NL are not used, since writers put 65535 in them when the
// octet number does not fit (every global field at 0.25 degrees).  Every list
// is checked against the section's end, and the values the groups hold
// against the points the grid and the bit map call for, before any value is
// read.
#include "grib/edition1_second_order.h"

#include <cstdio>

#include "grib/grib.h"
#include "grib/unpack_internal.h"

namespace {

constexpr unsigned kMatrix = 0x40, kSecondaryBitmap = 0x20, kDifferentWidths = 0x10, kGeneralExtended = 0x08,
                   kBoustrophedonic = 0x04;
constexpr int64_t kFirstBodyOctet = 12;

// The section as octets numbered from 1: the header (octets 1 to 11) and the
// body (octets 12 onwards) are held apart, each read through the section reader.
class Octets {
 public:
  explicit Octets(const SecondOrderInput &in)
      : head_(in.head, kFirstBodyOctet - 1), body_(in.body, in.body_size), s_{in.body, in.body_size} {}
  int64_t last() const { return kFirstBodyOctet - 1 + body_.len(); }
  bool has(int64_t first, int64_t count) const { return first >= 1 && count >= 0 && first - 1 + count <= last(); }
  // An unsigned number of n octets of the body (octet 12 or later).
  uint64_t uint(int64_t octet, int n) const { return body_.u(octet - kFirstBodyOctet + 1, n); }
  unsigned at(int64_t octet) const {
    return static_cast<unsigned>(octet < kFirstBodyOctet ? head_.u8(octet) : body_.u8(octet - kFirstBodyOctet + 1));
  }
  // Bit position in the body of the first bit of an octet (12 or later).
  static uint64_t bit_of(int64_t octet) { return static_cast<uint64_t>(octet - kFirstBodyOctet) * 8; }
  const DataSection &body() const { return s_; }

 private:
  GribOctets head_, body_;
  DataSection s_;
};

int64_t bytes_for(int64_t count, int width) { return (count * width + 7) / 8; }

// count numbers of `width` bits (0 to 32) from *octet on, inside the section;
// *octet moves to the octet after them.
bool read_list(const Octets &o, int64_t *octet, int64_t count, int width, std::vector<uint32_t> *out) {
  out->assign(static_cast<size_t>(count), 0);
  const int64_t bytes = bytes_for(count, width);
  if (*octet < kFirstBodyOctet || !o.has(*octet, bytes)) return false;
  uint64_t pos = Octets::bit_of(*octet);
  *octet += bytes;
  if (width == 0) return true;
  for (uint32_t &v : *out) {
    v = grib_bits_at(o.body(), pos, width);
    pos += static_cast<uint64_t>(width);
  }
  return true;
}

// Points with a value among n points from bit `start` of the bit map.
int64_t present(const unsigned char *bitmap, int64_t start, int64_t n) {
  if (!bitmap) return n;
  int64_t count = 0, bit = start;
  const int64_t end = start + n;
  for (; bit < end && (bit & 7); ++bit) count += (bitmap[bit >> 3] >> (7 - (bit & 7))) & 1;
  for (; bit + 8 <= end; bit += 8) count += __builtin_popcount(bitmap[bit >> 3]);
  for (; bit < end; ++bit) count += (bitmap[bit >> 3] >> (7 - (bit & 7))) & 1;
  return count;
}

struct Scaling {
  double ref = 0.0, scale = 1.0, dscale = 1.0;
  float operator()(uint64_t x) const {
    return static_cast<float>((static_cast<double>(static_cast<int64_t>(x)) * scale + ref) * dscale);
  }
};

Scaling scaling(const SecondOrderInput &in) {
  const GribOctets head(in.head, kFirstBodyOctet - 1);
  Scaling s;
  s.scale = head.power2(5);
  s.ref = head.ibm32(7);
  s.dscale = in.dscale;
  return s;
}

// The groups of the packed values: each a first-order value, a width and a length.
struct Groups {
  std::vector<uint32_t> first, width, length;
  int64_t values = 0;  // the lengths' sum
  uint64_t bits = 0;   // bits of second-order values
};

const char *check_groups(Groups *g) {
  for (size_t k = 0; k < g->width.size(); ++k) {
    if (g->width[k] > 32) return "a group of second-order values is wider than 32 bits";
    g->values += g->length[k];
    g->bits += static_cast<uint64_t>(g->length[k]) * g->width[k];
  }
  return nullptr;
}

// Reads the second-order values from bit `pos` group by group, undoes the
// spatial differencing of order Order (0 to 3) with `given` the first Order
// values and `bias` the bias, and scales each value.
template <int Order>
void unpack_groups(const DataSection &s, uint64_t pos, const Groups &g, const int64_t *given, int64_t bias,
                   const Scaling &scaled, float *out) {
  // Unsigned arithmetic keeps hostile data from overflowing.
  const uint64_t b = static_cast<uint64_t>(bias);
  uint64_t y = 0, z = 0, w = 0;
  for (int i = 0; i < Order; ++i) *out++ = scaled(static_cast<uint64_t>(given[i]));
  if (Order == 1) y = static_cast<uint64_t>(given[0]);
  if (Order == 2) {
    y = static_cast<uint64_t>(given[1] - given[0]);
    z = static_cast<uint64_t>(given[1]);
  }
  if (Order == 3) {
    y = static_cast<uint64_t>(given[2] - given[1]);
    z = y - static_cast<uint64_t>(given[1] - given[0]);
    w = static_cast<uint64_t>(given[2]);
  }
  const auto next = [&](uint64_t x) -> uint64_t {
    if (Order == 0) return x;
    if (Order == 1) return y += x + b;
    if (Order == 2) {
      y += x + b;
      return z += y;
    }
    z += x + b;
    y += z;
    return w += y;
  };
  for (size_t j = 0; j < g.length.size(); ++j) {
    const uint64_t first = g.first[j];
    const int width = static_cast<int>(g.width[j]);
    const int64_t len = g.length[j];
    if (width == 0) {
      for (int64_t i = 0; i < len; ++i) *out++ = scaled(next(first));
      continue;
    }
    for (int64_t i = 0; i < len; ++i, pos += static_cast<uint64_t>(width))
      *out++ = scaled(next(first + grib_bits_at(s, pos, width)));
  }
}

// The points the grid and the bit map call for.
int64_t coded_points(const SecondOrderInput &in) {
  int64_t points = 0;
  for (const int64_t n : in.lines) points += n;
  return present(in.bitmap, 0, points);
}

const char *general_extended(const SecondOrderInput &in, const Octets &o, unsigned flags,
                             std::vector<float> *values) {
  const int order = static_cast<int>(flags & 3);
  if (flags & kSecondaryBitmap)
    return "general extended second-order packing with a secondary bit map is not supported";
  if (!(flags & kDifferentWidths))
    return "general extended second-order packing with second-order values of constant width is not supported";
  if (!o.has(1, 25 + (order > 0 ? 1 : 0))) return "the second-order packing descriptors do not fit in the data section";
  const int64_t groups = static_cast<int64_t>(o.uint(17, 2) + 65536 * o.uint(21, 1));
  const int width_first = static_cast<int>(o.at(11));
  const int width_widths = static_cast<int>(o.at(22));
  const int width_lengths = static_cast<int>(o.at(23));
  if (width_first > 32 || width_widths > 32 || width_lengths > 32)
    return "a second-order packing list is wider than 32 bits per number";

  int64_t octet = 26;
  int64_t given[3] = {0, 0, 0};
  int64_t bias = 0;
  if (order > 0) {
    const int width_spd = static_cast<int>(o.at(26));
    if (width_spd < 1 || width_spd > 32) return "the spatial differencing descriptors are not 1 to 32 bits wide";
    octet = 27;
    const int64_t bytes = bytes_for(order + 1, width_spd);
    if (!o.has(octet, bytes)) return "the spatial differencing descriptors do not fit in the data section";
    uint64_t pos = Octets::bit_of(octet);
    for (int i = 0; i < order; ++i, pos += static_cast<uint64_t>(width_spd))
      given[i] = grib_bits_at(o.body(), pos, width_spd);
    const uint64_t raw = grib_bits_at(o.body(), pos, width_spd);
    const uint64_t sign = uint64_t{1} << (width_spd - 1);
    bias = (raw & sign) ? -static_cast<int64_t>(raw & (sign - 1)) : static_cast<int64_t>(raw);
    octet += bytes;
  }

  Groups g;
  if (!read_list(o, &octet, groups, width_widths, &g.width)) return "the group widths do not fit in the data section";
  if (!read_list(o, &octet, groups, width_lengths, &g.length))
    return "the group lengths do not fit in the data section";
  if (!read_list(o, &octet, groups, width_first, &g.first))
    return "the first-order values do not fit in the data section";
  if (const char *fault = check_groups(&g)) return fault;
  if (!o.has(octet, static_cast<int64_t>((g.bits + 7) / 8)))
    return "the second-order values do not fit in the data section";
  const int64_t expected = coded_points(in);
  if (g.values + order != expected) return "the groups hold a different number of values than the grid and bit map";

  values->resize(static_cast<size_t>(expected));
  const Scaling scaled = scaling(in);
  const uint64_t pos = Octets::bit_of(octet);
  float *out = values->data();
  switch (order) {
    case 0: unpack_groups<0>(o.body(), pos, g, given, bias, scaled, out); break;
    case 1: unpack_groups<1>(o.body(), pos, g, given, bias, scaled, out); break;
    case 2: unpack_groups<2>(o.body(), pos, g, given, bias, scaled, out); break;
    default: unpack_groups<3>(o.body(), pos, g, given, bias, scaled, out); break;
  }
  return nullptr;
}

const char *row_by_row(const SecondOrderInput &in, const Octets &o, unsigned flags, std::vector<float> *values) {
  if (flags & (kBoustrophedonic | 3))
    return "row-by-row second-order packing with boustrophedonic ordering or spatial differencing is not supported";
  if (!o.has(1, 21)) return "the second-order packing descriptors do not fit in the data section";
  const int64_t groups = static_cast<int64_t>(o.uint(17, 2) + 65536 * o.uint(21, 1));
  if (groups != static_cast<int64_t>(in.lines.size()))
    return "row-by-row second-order packing has a different number of groups than the grid has lines";
  const int width_first = static_cast<int>(o.at(11));
  if (width_first > 32) return "the first-order values are wider than 32 bits";
  Groups g;
  int64_t octet = 22;
  if (!read_list(o, &octet, groups, 8, &g.width)) return "the group widths do not fit in the data section";
  if (!read_list(o, &octet, groups, width_first, &g.first))
    return "the first-order values do not fit in the data section";
  g.length.resize(static_cast<size_t>(groups));
  int64_t start = 0;
  for (size_t k = 0; k < in.lines.size(); ++k) {
    g.length[k] = static_cast<uint32_t>(present(in.bitmap, start, in.lines[k]));
    start += in.lines[k];
  }
  if (const char *fault = check_groups(&g)) return fault;
  if (!o.has(octet, static_cast<int64_t>((g.bits + 7) / 8)))
    return "the second-order values do not fit in the data section";
  values->resize(static_cast<size_t>(g.values));
  unpack_groups<0>(o.body(), Octets::bit_of(octet), g, nullptr, 0, scaling(in), values->data());
  return nullptr;
}

// With a secondary bit map (0x20): octet 22 the width of every group, or (with
// 0x10) one width octet per group; then the secondary bit map, one bit per
// value, set where a group starts; the first-order values; the second-order
// values.  Octets 19-20 count the values.
const char *secondary_bitmap(const SecondOrderInput &in, const Octets &o, unsigned flags,
                             std::vector<float> *values) {
  if (flags & 3) return "second-order packing with a secondary bit map and spatial differencing is not supported";
  if (!o.has(1, 22)) return "the second-order packing descriptors do not fit in the data section";
  const int64_t groups = static_cast<int64_t>(o.uint(17, 2) + 65536 * o.uint(21, 1));
  const int64_t count = static_cast<int64_t>(o.uint(19, 2));
  const int width_first = static_cast<int>(o.at(11));
  if (width_first > 32) return "the first-order values are wider than 32 bits";
  if (count != coded_points(in)) return "the secondary bit map counts a different number of values than the grid";
  Groups g;
  int64_t octet = 22;
  const bool each = (flags & kDifferentWidths) != 0;
  if (!read_list(o, &octet, each ? groups : 1, 8, &g.width)) return "the group widths do not fit in the data section";
  std::vector<uint32_t> starts;
  if (!read_list(o, &octet, count, 1, &starts)) return "the secondary bit map does not fit in the data section";
  if (!read_list(o, &octet, groups, width_first, &g.first))
    return "the first-order values do not fit in the data section";
  if (count > 0 && starts[0] != 1) return "the secondary bit map does not start a group at the first value";
  for (const uint32_t start : starts) {
    if (start) {
      if (static_cast<int64_t>(g.length.size()) == groups) return "the secondary bit map starts more groups than there are";
      g.length.push_back(0);
    }
    ++g.length.back();
  }
  g.first.resize(g.length.size());
  g.width.resize(g.length.size(), g.width.empty() ? 0 : g.width[0]);  // a constant width serves every group
  if (const char *fault = check_groups(&g)) return fault;
  if (!o.has(octet, static_cast<int64_t>((g.bits + 7) / 8)))
    return "the second-order values do not fit in the data section";
  values->resize(static_cast<size_t>(count));
  unpack_groups<0>(o.body(), Octets::bit_of(octet), g, nullptr, 0, scaling(in), values->data());
  return nullptr;
}

}  // namespace

const char *grib_ed1_second_order(const SecondOrderInput &in, std::vector<float> *values, bool *boustrophedonic) {
  values->clear();
  *boustrophedonic = false;
  const Octets o(in);
  if (!o.has(1, 14)) return "the second-order packing descriptors do not fit in the data section";
  for (const int64_t n : in.lines)
    if (n < 0 || n > (int64_t{1} << 31)) return "the grid's lines cannot hold second-order packed values";
  const unsigned flags = o.at(14);
  if (flags & kMatrix) return "second-order packing of a matrix of values at each point is not supported";
  if (flags & kGeneralExtended) {
    *boustrophedonic = (flags & kBoustrophedonic) != 0;
    return general_extended(in, o, flags, values);
  }
  if (flags & kSecondaryBitmap) {
    *boustrophedonic = (flags & kBoustrophedonic) != 0;
    return secondary_bitmap(in, o, flags, values);
  }
  if (flags & kDifferentWidths) return row_by_row(in, o, flags, values);
  return "second-order packing of constant width without a secondary bit map is not supported";
}
