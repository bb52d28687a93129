// Edition 1 data sections of IEEE floats.  Private to the edition 1 data
// section decoder.
#ifndef KVZ_GRIB_EDITION1_IEEE_H
#define KVZ_GRIB_EDITION1_IEEE_H

#include <cstdint>
#include <cstdio>

// Whether the data flag (octet 4 of the section) marks IEEE values.
bool grib_ed1_ieee(int flag);

// Prepares reading IEEE values from a data section of len octets whose first
// 11 octets were read: takes the precision from octet 12 (the stream is left
// where it was).  False, with a note once per file, for a precision the
// decoder does not read; the product is reported damaged when the section is
// too short to hold the octet.
bool grib_ed1_ieee_start(FILE *fp, int64_t len);

// The next IEEE value of the loaded section; missing (-9999) when the section
// has run out (which marks it short) or the value is not a finite number of
// single precision.
float grib_ed1_ieee_value();

#endif
