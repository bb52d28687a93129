// The product templates of GRIB edition 2 that the decoder reads and where
// each keeps its parts, and the parts beyond the forecast time, the fixed
// surfaces, ensembles and probabilities: percentiles, spatial processing,
// atmospheric constituents and aerosols with their size and wavelength
// intervals, simulated satellite bands and reforecast model versions, each
// turned into label text and a description in a ProductExtra.  Private to the
// edition 2 product definition decoder.
#ifndef KVZ_GRIB_EDITION2_PRODUCTS_H
#define KVZ_GRIB_EDITION2_PRODUCTS_H

#include <string>

#include "grib/edition2_section.h"
#include "grib/product_extra.h"

// Each reader appends its part to x.tag and x.key.  The caller has checked
// that the section holds the octets named.

// Octet `at`: the percentile value (templates 4.6, 4.10).
void ed2_percentile(const GribSection &s, int at, ProductExtra *x);
// Octets at to at + 2: statistical process within the area, type of spatial
// processing and number of points used (template 4.15).
void ed2_spatial(const GribSection &s, int at, ProductExtra *x);
// Octets at, at + 1: an atmospheric chemical constituent or aerosol type
// (code tables 4.230, 4.233).
void ed2_constituent(const GribSection &s, int at, bool aerosol, ProductExtra *x);
// Octets at to at + 10: type of interval, then first and second limit, each
// a scale octet and a four-octet value, in metres: the aerosol size interval
// (templates 4.44 to 4.49) or the wavelength interval (4.48, 4.49).
void ed2_size_interval(const GribSection &s, int at, ProductExtra *x);
void ed2_wavelength_interval(const GribSection &s, int at, ProductExtra *x);
// Octet at: the number of contributing spectral bands, then eleven octets per
// band (satellite series, number and instrument type in two octets each, the
// central wave number's scale and four-octet value in m-1) (templates 4.32 to
// 4.34).  The section holds at + 11 x bands octets.
void ed2_satellite_bands(const GribSection &s, int at, ProductExtra *x);
// Octets at to at + 6: the model version date of a reforecast (year in two
// octets, month, day, hour, minute, second) (templates 4.60, 4.61).
void ed2_reforecast(const GribSection &s, int at, ProductExtra *x);

// ---- template layouts (edition2_templates.cpp) ----

// What lies between the parameter (octets 10-11) and the generating process.
enum class Head {
  plain,      // nothing: the layout of template 4.0
  chemical,   // a constituent type (2 octets)
  aerosol,    // an aerosol type and size interval (13 octets)
  optical,    // an aerosol type, size and wavelength intervals (24 octets)
  satellite,  // the layout of 4.0 up to the forecast time; spectral bands instead of fixed surfaces
};

// What follows the fixed surfaces (before a statistical time range).
enum class Tail { none, member, derived, probability, percentile, spatial, reforecast };

struct ProductTemplate {
  int number;
  Head head;
  Tail tail;
  bool statistical;  // a statistical time range follows the tail
  const char *line;  // the trace line announcing it
};

// Where a template keeps its parts (octet numbers of the section).
struct ProductLayout {
  int process_at = 12;     // type of generating process
  int model_at = 14;       // generating process identifier
  int unit_at = 18;        // unit of the forecast time
  int ftime_at = 19;       // forecast time
  int ftime_octets = 4;    // its length: 4 (signed), or 2 in the short form of template 4.44
  int surface_at = 23;     // first fixed surface; 0 when the template has none
  int tail_at = 35;        // what follows the surfaces
  int stat_at = 0;         // end of the overall time interval; 0 without a statistical time range
  int last_octet = 34;     // last octet the decoder reads
};

// The product templates the decoder reads; nullptr for any other.
const ProductTemplate *ed2_product_template(int number);
// The layout of a template in this section (the short form of 4.44 and the
// band count of the satellite templates depend on it: the section must hold
// octet 23).
ProductLayout ed2_product_layout(const ProductTemplate &t, const GribSection &s);

// Templates the decoder does not read whose octets 10 to 34 are those of
// template 4.0: their level, and at a fixed time their forecast time, are
// read as 4.0 has them.
struct SharedPrefix {
  int number;
  bool fixed_time;  // false: a statistical time range the decoder cannot place
};
const SharedPrefix *ed2_shared_prefix(int number);

// The short name of a constituent or aerosol type, or nullptr.
const char *ed2_constituent_name(int code);

#endif
