// The parts of GRIB edition 2 product definitions beyond the forecast time,
// the fixed surfaces, ensembles and probabilities: percentiles, spatial
// processing, atmospheric constituents and aerosols with their size and
// wavelength intervals, simulated satellite bands and reforecast model
// versions, each turned into label text and a description in a ProductExtra.
// Private to the edition 2 product definition decoder.
#ifndef KVZ_GRIB_EDITION2_PRODUCTS_H
#define KVZ_GRIB_EDITION2_PRODUCTS_H

#include <string>

#include "grib/edition2_section.h"
#include "grib/product_extra.h"

// Each reader appends its part to x.tag and x.key.  The caller has checked
// that the section holds the octets named.

// Octet `at`: the percentile value (templates 4.6, 4.10).
void ed2_percentile(const Ed2Section &s, int at, ProductExtra *x);
// Octets at to at + 2: statistical process within the area, type of spatial
// processing and number of points used (template 4.15).
void ed2_spatial(const Ed2Section &s, int at, ProductExtra *x);
// Octets at, at + 1: an atmospheric chemical constituent or aerosol type
// (code tables 4.230, 4.233).
void ed2_constituent(const Ed2Section &s, int at, bool aerosol, ProductExtra *x);
// Octets at to at + 10: type of interval, then first and second limit, each
// a scale octet and a four-octet value, in metres: the aerosol size interval
// (templates 4.44 to 4.49) or the wavelength interval (4.48, 4.49).
void ed2_size_interval(const Ed2Section &s, int at, ProductExtra *x);
void ed2_wavelength_interval(const Ed2Section &s, int at, ProductExtra *x);
// Octet at: the number of contributing spectral bands, then eleven octets per
// band (satellite series, number and instrument type in two octets each, the
// central wave number's scale and four-octet value in m-1) (templates 4.32 to
// 4.34).  The section holds at + 11 x bands octets.
void ed2_satellite_bands(const Ed2Section &s, int at, ProductExtra *x);
// Octets at to at + 6: the model version date of a reforecast (year in two
// octets, month, day, hour, minute, second) (templates 4.60, 4.61).
void ed2_reforecast(const Ed2Section &s, int at, ProductExtra *x);

// The short name of a constituent or aerosol type, or nullptr.
const char *ed2_constituent_name(int code);

#endif
