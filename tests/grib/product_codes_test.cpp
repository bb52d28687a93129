// Decimal texts of the limits, sizes and wave numbers in product labels: the
// fewest digits that read back as the value, plainly written where a label
// meets them, never a rounded value that stands for another number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "grib/product_codes.h"

namespace {

TEST(GribDecimalText, FewestDigitsThatReadBack) {
  struct Case {
    double value;
    const char *text;
  };
  const Case cases[] = {
      {10.0, "10"},           {2.5, "2.5"},          {0.03, "0.03"},       {925.9, "925.9"},
      {1000.0, "1000"},       {-0.55, "-0.55"},      {0.00001, "0.00001"}, {123456789012345.0, "123456789012345"},
      {1e15, "1e+15"},        {1e-7, "1e-07"},       {-0.0, "0"},          {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const Case &c : cases) {
    const std::string text = grib_decimal_text(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
    }
  }
}

}  // namespace
