// Where each point of a GRIB data section lands in memory, for both editions.
// In memory a grid is nx columns by ny rows, row 0 the northern row and each
// row running west to east.  In the data the points come in lines: rows, or
// columns when adjacent points run along j (scanning bit 0x20).  A row runs
// east to west when bit 0x80 is set and a column south to north when bit
// 0x40 is; the lines follow one another the same way (rows from the north or
// the south, columns from the west or the east), and with alternate lines
// (edition 2 bit 0x10) every other line runs back.  Only files of the grib
// subsystem include it.
#ifndef KVZ_GRIB_SCAN_ORDER_H
#define KVZ_GRIB_SCAN_ORDER_H

#include <cstdint>

struct GribDecoder;

struct ScanOrder {
  int64_t nx = 0, ny = 0;
  bool i_negative = false;     // points along a row run east to west
  bool j_positive = false;     // points along a column run south to north
  bool j_consecutive = false;  // adjacent points of the data run along a column
  bool alternate = false;      // every other line runs the opposite way

  int64_t line_length() const { return j_consecutive ? ny : nx; }
  int64_t lines() const { return j_consecutive ? nx : ny; }
  // The data are already in memory order.
  bool memory_order() const { return !i_negative && !j_positive && !j_consecutive && !alternate; }

  // Point k (0 to line_length() - 1) of data line l (0 to lines() - 1) is at
  // memory index first + k * step.
  struct Line {
    int64_t first;
    int64_t step;
  };
  Line line(int64_t l) const;
};

// The scanning order the decoder state gives (ydir, xdir, jcons, xalt) for a
// grid of nx by ny points.
ScanOrder grib_scan_order(const GribDecoder &d, int64_t nx, int64_t ny);

#endif
