// The binary data section (BDS) of GRIB edition 1: simple packing of
// grid-point values, unpacked into the record with row 0 the northern row and
// each row west to east, whatever the scanning mode, for regular grids, the
// NCEP hemispheric grids with one-value pole rows, grid 50 with its
// shortened rows, and quasi-regular grids whose rows are spread over the
// widest row by linear blending; second-order packed values
// (edition1_second_order.cpp) are laid out the same way.
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "config/config.h"
#include "grib/bit_reader.h"
#include "grib/decoder_state.h"
#include "grib/edition1_ieee.h"
#include "grib/edition1_second_order.h"
#include "grib/grib.h"
#include "grib/grib_internal.h"
#include "grib/scan_order.h"
#include "grid/grid.h"

namespace {

constexpr int kBdsHeader = 11;
constexpr float kMissing = -9999.0f;

// Values unpacked ahead of their placement (second-order packing), in data order.
struct Unpacked {
  const float *values = nullptr;
  int64_t count = 0, next = 0;
};
Unpacked unpacked;

// The next point: missing where the bit map says so, where the data section
// has run out, or once the bad-value check has tripped.
float next_point() {
  const GribDecoder &d = grib_decoder();
  if (!GRIB_BMB_read()) return kMissing;
  if (unpacked.values) return unpacked.next < unpacked.count ? unpacked.values[unpacked.next++] : kMissing;
  if (d.ieee_bytes != 0) return grib_ed1_ieee_value();
  const int64_t x = grib_read_value();
  if (x < 0 || d.bad == 1) return kMissing;
  return static_cast<float>((d.ref + static_cast<double>(x) * d.sfac) * d.dscale);
}

// A field packed with no bits per value and no bit map holds one value at
// every point: lines are filled with it instead of being read point by point,
// so a constant field of many millions of points costs no more than its memory.
bool constant_field() {
  const GribDecoder &d = grib_decoder();
  return d.bpval == 0 && d.ieee_bytes == 0 && d.bmb.empty() && unpacked.values == nullptr;
}

bool at_pole(float lat) { return std::fabs(std::fabs(lat) - 90.0f) < 0.001f; }

// One data line of n points (a row, or a column when the points run along
// j), placed where `line` says: a pole row sends one value for all of them.
void read_pole_line(float *values, const ScanOrder::Line &line, int64_t n) {
  grib_bad_window_clear();
  const float v = next_point();
  for (int64_t k = 0; k < n; ++k) values[line.first + k * line.step] = v;
}

void read_line(float *values, const ScanOrder::Line &line, int64_t n, bool last_repeats_first) {
  grib_bad_window_clear();
  const int64_t count = last_repeats_first && n > 1 ? n - 1 : n;
  float *at = values + line.first;
  if (constant_field()) {
    const float v = next_point();
    for (int64_t k = 0; k < count; ++k, at += line.step) *at = v;
  } else {
    for (int64_t k = 0; k < count; ++k, at += line.step) *at = next_point();
  }
  if (count < n) *at = values[line.first];
}

// Regular grids line by line; the hemispheric grids' pole rows hold one value
// (their data run along rows: see columns_of_short_rows).
void unpack_regular(float *values, const ScanOrder &order, float dy) {
  GribDecoder &d = grib_decoder();
  const int64_t lines = order.lines(), n = order.line_length();
  const bool repeat = d.grid_id == 25 || d.grid_id == 26;
  const float step = d.ydir * dy;
  int64_t i = 0;
  if (d.pole && at_pole(d.lat)) {
    read_pole_line(values, order.line(0), n);
    d.lat += step;
    i = 1;
  }
  for (; i < lines; ++i) {
    read_line(values, order.line(i), n, repeat);
    d.lat += step;
    if (d.pole && i + 1 < lines && at_pole(d.lat)) {
      read_pole_line(values, order.line(i + 1), n);
      break;
    }
  }
}

// Grid 50: 33 rows of 36 points sent from the top row down; row r lacks
// (r - 1) div 4 points at each end.
void unpack_grid50(float *values, bool east_first) {
  for (int r = 32; r >= 0; --r) {
    grib_bad_window_clear();
    const int gap = r > 0 ? (r - 1) / 4 : 0;
    float *row = values + r * 36;
    for (int x = gap; x < 36 - gap; ++x) row[east_first ? 35 - x : x] = next_point();
  }
}

// One quasi-regular row of n points spread over the nx columns of a memory
// row, from its first point on (step -1: a row running east to west), by
// linear blending at exact positions: the row's own points land on their
// columns unblended, so a point with a value keeps it beside a missing one.
void spread_row(float *values, const ScanOrder::Line &line, int n, int nx) {
  grib_bad_window_clear();
  if (n <= 0) return;  // the row stays missing
  static std::vector<float> pts;
  pts.resize(static_cast<size_t>(n));
  if (constant_field())
    std::fill(pts.begin(), pts.end(), next_point());
  else
    for (float &p : pts) p = next_point();
  float *row = values + line.first;
  const int64_t stride = line.step;
  for (int64_t x = 0; x < nx; ++x) {
    float v = pts[0];
    if (n > 1 && nx > 1) {
      const int64_t num = x * (n - 1);
      const size_t k = static_cast<size_t>(num / (nx - 1));
      const int64_t rem = num % (nx - 1);
      v = pts[k];
      if (rem != 0) {
        const float u = pts[k], w = pts[k + 1];
        const float f = static_cast<float>(rem) / static_cast<float>(nx - 1);
        v = (u == kMissing || w == kMissing) ? kMissing : f * w + (1.0f - f) * u;
      }
    }
    row[x * stride] = v;
  }
}

void unpack_thin(float *values, const ScanOrder &order) {
  const GribDecoder &d = grib_decoder();
  for (int64_t i = 0; i < order.ny; ++i) {
    const int n = d.thin_ptr[static_cast<size_t>(i)];
    spread_row(values, order.line(i), n, static_cast<int>(order.nx));
  }
}

// Sets the packing parameters from the section header; false when the data
// cannot be unpacked.  The data flag (octet 4): 0x80 spherical harmonics,
// 0x40 second-order packing (*second_order; its own flags are in octet 14,
// whether 0x10 says so or not), 0x20 integer values (packed as floating-point
// values are), 0x10 additional flags in octet 14 (a matrix of values at each
// point) except in the IEEE convention, which sets 0x20 and 0x10 together.
bool packing(FILE *fp, const unsigned char *head, const GridRecord &rec, bool *second_order) {
  GribDecoder &d = grib_decoder();
  d.ieee_bytes = 0;
  const GribOctets h(head, kBdsHeader);
  const int flag = h.u8(4);
  if (flag & 0x80) {
    if (grib_note_once(fp, kNoteSpectral))
      MESS_print(kMessWarn, "GRIB spherical harmonic data are not supported; no values\n");
    return false;
  }
  *second_order = (flag & 0x40) != 0;
  if (*second_order) return true;
  if (grib_ed1_ieee(flag)) return grib_ed1_ieee_start(fp, grib_bds1_length(head));
  if (flag & 0x10) {
    if (grib_note_once(fp, kNoteDataFlags))
      grib_field_warning("GRIB data with additional flags (matrix values) are not supported; no values");
    return false;
  }
  if (h.u8(11) > 32) {
    grib_damaged("more than 32 bits per value");
    return false;
  }
  d.sfac = h.power2(5);
  d.ref = h.ibm32(7);
  d.bpval = h.u8(11);
  d.bit_mask = d.bpval >= 32 ? 0xFFFFFFFFu : (1u << d.bpval) - 1u;
  d.bad_limit = d.bpval > 0 ? (int64_t{1} << (d.bpval - 1)) : 0;
  if (d.bad == -9 && (rec.ltype == 6 || rec.ltype == 7 || rec.ltype > 89)) d.bad_limit = int64_t{1} << d.bpval;
  d.bad = 0;
  grib_bad_window_clear();
  MESS_print(kMessDebugD, "Decimal Scale factor: %f\n", d.dscale);
  MESS_print(kMessDebugD, "Scale factor: %f\n", d.sfac);
  MESS_print(kMessDebugD, "Reference value: %f\n", d.ref);
  MESS_print(kMessDebugD, "Bits per value: %d\n", d.bpval);
  MESS_print(kMessDebugD, "Bad limit value: %lld\n", static_cast<long long>(d.bad_limit));
  return true;
}

bool grid_fits(const Domain &dom) {
  const GribDecoder &d = grib_decoder();
  if (dom.nx < 1 || dom.ny < 1) return false;
  return !d.thin || d.thin_ptr.size() == static_cast<size_t>(dom.ny);
}

bool is_grid50(const Domain &dom) { return grib_decoder().grid_id == 50 && dom.nx == 36 && dom.ny == 33; }

// Rows of their own length (quasi-regular rows, one-value pole rows, grid
// 50's shortened rows) are read only as rows: data running along the
// columns of such a grid cannot be placed.
bool columns_of_short_rows(FILE *fp, const Domain &dom) {
  const GribDecoder &d = grib_decoder();
  if (!d.jcons || !(d.thin || d.pole || is_grid50(dom))) return false;
  grib_refuse_once(fp, kNoteColumnsOfRows, kColumnsOfShortRows);
  return true;
}

constexpr const char *kTooFewValues = "the binary data section holds fewer values than the grid";

// Whether a grid that sends one value for every point (no bit map, no rows
// of their own length) has more points than the data bytes can hold: such a
// section is damaged, and is refused before a grid of its size is made.
bool too_few_values(const Domain &dom, int64_t data_bytes) {
  const GribDecoder &d = grib_decoder();
  if (!d.bmb.empty() || d.thin || d.pole || is_grid50(dom)) return false;
  const int64_t bits_per_value = d.ieee_bytes != 0 ? int64_t{8} * d.ieee_bytes : d.bpval;
  const int64_t points = int64_t{dom.nx} * dom.ny;
  return bits_per_value > 0 && points > data_bytes * 8 / bits_per_value;
}

// The decimal scale 10^-D of the product, in double precision.
double decimal_scale() {
  const GribDecoder &d = grib_decoder();
  if (d.pds_len < 28) return d.dscale;
  return std::pow(10.0, -grib_ed1_pds().sm(27, 2));
}

void refuse_second_order(FILE *fp, const char *reason) {
  grib_refuse_once(fp, kNoteSecondOrder, (std::string("second-order packing: ") + reason).c_str());
}

// Second-order packed values (the section body loaded), placed as simple
// packed ones are; false, with a message once per file, when they cannot be.
bool unpack_second_order(FILE *fp, const unsigned char *head, const Domain &dom, const ScanOrder &order,
                         float *values) {
  GribDecoder &d = grib_decoder();
  if (d.pole || is_grid50(dom)) {
    refuse_second_order(fp, "grids with one-value pole rows or shortened rows are not supported");
    return false;
  }
  SecondOrderInput in;
  in.head = head;
  in.body_size = static_cast<int64_t>(d.bits.size());
  d.bits.resize(d.bits.size() + 8, 0);  // a 64-bit word can be read at any octet
  in.body = d.bits.data();
  in.dscale = decimal_scale();
  if (d.thin) in.lines.assign(d.thin_ptr.begin(), d.thin_ptr.end());
  else in.lines.assign(static_cast<size_t>(order.lines()), order.line_length());
  if (!d.bmb.empty()) in.bitmap = d.bmb.data();
  std::vector<float> packed;
  bool boustrophedonic = false;
  if (const char *fault = grib_ed1_second_order(in, &packed, &boustrophedonic)) {
    refuse_second_order(fp, fault);
    return false;
  }
  if (boustrophedonic) {
    if (order.j_consecutive) {
      refuse_second_order(fp, "boustrophedonic ordering of data running along the columns is not supported");
      return false;
    }
    if (!d.bmb.empty()) {  // every other line runs back, counting the points without a value too
      std::vector<float> all;
      size_t m = 0;
      for (const int64_t n : in.lines)
        for (int64_t k = 0; k < n; ++k) all.push_back(GRIB_BMB_read() ? packed[m++] : kMissing);
      packed.swap(all);
      d.bmb.clear();
    }
    float *line = packed.data();
    for (size_t l = 0; l < in.lines.size(); line += in.lines[l], ++l)
      if (l & 1) std::reverse(line, line + in.lines[l]);
  }
  unpacked = {packed.data(), static_cast<int64_t>(packed.size()), 0};
  if (d.thin) {
    unpack_thin(values, order);
  } else if (d.bmb.empty()) {
    const float *from = packed.data();
    const int64_t n = order.line_length();
    for (int64_t l = 0; l < order.lines(); ++l) {
      const ScanOrder::Line line = order.line(l);
      float *to = values + line.first;
      for (int64_t k = 0; k < n; ++k) to[k * line.step] = from[k];
      from += n;
    }
  } else {
    unpack_regular(values, order, dom.dy);
  }
  unpacked = {};
  return true;
}

int give_up(GridRecord *rec, int result) {
  GribDecoder &d = grib_decoder();
  rec->values.clear();
  d.bmb.clear();
  d.thin_ptr.clear();
  return result;
}

}  // namespace

int GRIB_BDB(int handle, GridRecord *rec) {
  FILE *fp = grib_stream(handle);
  if (!fp || !rec) return -1;
  GribDecoder &d = grib_decoder();
  d.bmoff = 0;
  if (d.no_values) return give_up(rec, 0);
  unsigned char head[kBdsHeader];
  if (fread(head, 1, kBdsHeader, fp) < kBdsHeader) return give_up(rec, -1);
  const int64_t len = grib_bds1_length(head);
  if (len < kBdsHeader || len - kBdsHeader > grib_room(fp)) {
    grib_damaged("the binary data section does not fit");
    return give_up(rec, 0);
  }
  bool second_order = false;
  if (!packing(fp, head, *rec, &second_order)) return give_up(rec, 0);
  const Domain &dom = rec->domain;
  if (!grid_fits(dom)) {
    MESS_print(kMessDebugC, "GRIB grid %d has no usable size; no values\n", d.grid_id);
    return give_up(rec, 0);
  }
  // The widest row bounds every quasi-regular row, so the size bounds their sum too.
  if (grib_too_many_points(dom.nx, dom.ny) || columns_of_short_rows(fp, dom)) return give_up(rec, 0);
  if (!second_order && too_few_values(dom, len - kBdsHeader)) {
    grib_damaged(kTooFewValues);
    return give_up(rec, 0);
  }
  grib_bits_load(fp, len - kBdsHeader);
  rec->values.assign(static_cast<size_t>(dom.nx) * static_cast<size_t>(dom.ny), kMissing);
  const ScanOrder order = grib_scan_order(d, dom.nx, dom.ny);
  if (second_order) {
    if (!unpack_second_order(fp, head, dom, order, rec->values.data())) return give_up(rec, 0);
    d.bmb.clear();
    d.thin_ptr.clear();
    return 1;
  }
  if (d.thin)
    unpack_thin(rec->values.data(), order);
  else if (is_grid50(dom))
    unpack_grid50(rec->values.data(), order.i_negative);
  else
    unpack_regular(rec->values.data(), order, dom.dy);
  d.data_bytes = grib_bits_used();
  if (d.bits_short) {
    grib_damaged(kTooFewValues);
    return give_up(rec, 0);
  }
  d.bmb.clear();
  d.thin_ptr.clear();
  return 1;
}
