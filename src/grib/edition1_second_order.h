// Second-order packing of GRIB edition 1 grid-point data (data flag 0x40), as
// ECMWF writes it: row by row, groups marked by a secondary bit map (of one
// width or each of its own), and general extended second-order packing with
// spatial differencing of order 0 to 3 and boustrophedonic ordering.  Private
// to the edition 1 data section decoder.
#ifndef KVZ_GRIB_EDITION1_SECOND_ORDER_H
#define KVZ_GRIB_EDITION1_SECOND_ORDER_H

#include <cstdint>
#include <vector>

// The data section and the grid its values belong to.
struct SecondOrderInput {
  const unsigned char *head = nullptr;  // octets 1 to 11 of the section
  const unsigned char *body = nullptr;  // octets 12 onwards, followed in memory by 8 zero bytes
  int64_t body_size = 0;                // octets of body (the section length less 11)
  double dscale = 1.0;                  // 10^-D
  // Points of each data line (rows, or columns when the points run along j)
  // in the order the data send them.
  std::vector<int64_t> lines;
  // The bit map (one bit per point of the lines, most significant first), or
  // null when every point has a value; it holds at least the lines' points.
  const unsigned char *bitmap = nullptr;
};

// The packed values in data order (one for each point the bit map keeps),
// scaled; *boustrophedonic tells whether every other data line runs back
// (counting all points, with or without values).  Returns nullptr, or the
// reason the section cannot be read (a count, width or offset that disagrees
// with the section or the grid, or a variant the decoder does not read).
const char *grib_ed1_second_order(const SecondOrderInput &in, std::vector<float> *values, bool *boustrophedonic);

#endif
