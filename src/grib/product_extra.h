// What a GRIB edition 2 product adds to its parameter beyond time, level,
// ensemble member and probability: a percentile, a spatial process, an
// atmospheric constituent or aerosol with its size and wavelength intervals,
// simulated satellite bands, a reforecast's model version, or the number of
// a product template the decoder does not read.  The product definition
// fills it; the label maker puts `tag` before the variable's name and makes
// the variable code from `key`, so that fields differing only by it keep
// codes and labels of their own.  Part of GribDecoder.
#ifndef KVZ_GRIB_PRODUCT_EXTRA_H
#define KVZ_GRIB_PRODUCT_EXTRA_H

#include <string>

struct ProductExtra {
  std::string tag;        // label text before the variable ("O3 ", "P90 "), ending with a blank
  std::string key;        // the full description the checksum code is made from; empty when none
  std::string name;       // the parameter's own label when the package's tables cannot name it
                          // (a centre's local edition 1 parameter); empty: the variable's name
  int percentile = -1;    // the percentile when the product adds nothing else; -1 otherwise
  bool reforecast = false;  // an ensemble member of a reforecast: tagged "Rfc[..]" instead of "Ens[..]"

  bool empty() const { return key.empty(); }
  void clear() { *this = ProductExtra{}; }
};

#endif
