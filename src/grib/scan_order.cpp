// The data line to memory mapping of scan_order.h.
#include "grib/scan_order.h"

#include "grib/decoder_state.h"

ScanOrder::Line ScanOrder::line(int64_t l) const {
  const bool back = alternate && (l & 1);
  if (!j_consecutive) {
    const int64_t row = j_positive ? ny - 1 - l : l;
    const bool east_first = i_negative != back;
    return {row * nx + (east_first ? nx - 1 : 0), east_first ? -1 : 1};
  }
  const int64_t column = i_negative ? nx - 1 - l : l;
  const bool south_first = j_positive != back;
  return {(south_first ? ny - 1 : 0) * nx + column, south_first ? -nx : nx};
}

// Takes only the signs and flags of the decoder's scan fields.
ScanOrder grib_scan_order(const GribDecoder &d, int64_t nx, int64_t ny) {
  ScanOrder s;
  s.nx = nx;
  s.ny = ny;
  s.i_negative = d.xdir < 0;
  s.j_positive = d.ydir > 0;
  s.j_consecutive = d.jcons != 0;
  s.alternate = d.xalt != 0;
  return s;
}
