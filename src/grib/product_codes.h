// Codes and threshold texts of derived GRIB products (ensemble statistics and
// probabilities) whose parts do not fit the fixed code forms.  Private to the
// label makers of the grib subsystem.
#ifndef KVZ_GRIB_PRODUCT_CODES_H
#define KVZ_GRIB_PRODUCT_CODES_H

#include <string>

// A code from 1000000000 to 1899999999 computed from the product's full
// description (64-bit FNV-1a): the same description always gives the same code.
int grib_checksum_code(const std::string &description);

// A threshold as printed in labels: "%.2f" where that shows the value to the
// precision of the number that carried it (about six significant digits),
// else the shortest "%g" form that does; "missing" for NaN.
std::string grib_threshold_text(double value);

// The shortest decimal text that reads back as exactly this value: as few
// significant digits as it takes, written plainly ("10", "0.03", "925.9")
// for magnitudes from 0.00001 up to 10^15, with an exponent beyond.
std::string grib_decimal_text(double value);

// The fixed form's packed threshold (float2int, negative values as 5000 plus
// the magnitude's code) when it stands for exactly this value and cannot be
// mistaken for another: 0, or two significant digits with a magnitude from
// 0.00001 up to 100000.  -1 otherwise.
int grib_packed_threshold(double value);

#endif
