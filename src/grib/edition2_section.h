// Reading one GRIB edition 2 section into memory, and the checks made before
// any of its octets is used: the section is read whole, with one fread, only
// once its declared length has been found to fit the product; its decoder
// then reads it through the section reader (grib/octets.h).  Also the
// once-per-file warning about templates that are not decoded.  Private to
// the edition 2 section decoders.
#ifndef KVZ_GRIB_EDITION2_SECTION_H
#define KVZ_GRIB_EDITION2_SECTION_H

#include <cstdint>
#include <cstdio>

#include "grib/octets.h"

// Reads the section whose header the section walker has just read.  False
// when the section is shorter than `least` octets or claims more bytes than
// the product holds: the product is then reported damaged (naming the
// section) and the stream is left at the product's end marker, never past it.
bool ed2_read_section(FILE *fp, int64_t least, const char *name, GribSection &s);

// A number clamped to the range of int, for the traces that print ints.
inline int ed2_trace_int(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

// Reports a section whose octets do not hold what its template needs.
void ed2_section_too_short(const char *name);

// True the first time a template of the given section is met in this file.
bool ed2_first_unsupported(FILE *fp, int section, int number);

#endif
