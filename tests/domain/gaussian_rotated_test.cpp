// Gaussian latitudes (the roots of the Legendre polynomials, to double
// precision) and the rotated frames of rotated grids, against values other
// decoders give: the Gauss-Legendre nodes of numpy and ecCodes, and ecCodes' positions
// of rotated latitude/longitude points.
#include <gtest/gtest.h>

#include <cmath>

#include "domain/domain.h"
#include "map_test_util.h"

namespace {

using map_test::make_domain;

TEST(GaussianLatitudes, RootsOfTheLegendrePolynomial) {
  struct Case {
    int n;
    size_t row;
    double lat;
  };
  const Case cases[] = {
      {1, 0, 35.264389682754654},    // asin(1 / sqrt 3)
      {32, 0, 87.863798839232629},   // ecCodes' first latitude of N32
      {32, 31, 1.3953069108194958},  // the row nearest the equator
      {640, 0, 89.892396445590066},  // ERA5's N640
      {1280, 0, 89.946187715665616},
  };
  for (const Case &c : cases) {
    const std::vector<double> &lats = DOM_gaussian_latitudes(c.n);
    ASSERT_EQ(lats.size(), static_cast<size_t>(2 * c.n));
    EXPECT_NEAR(lats[c.row], c.lat, 1e-11) << "N " << c.n << " row " << c.row;
    EXPECT_NEAR(lats[lats.size() - 1 - c.row], -c.lat, 1e-11) << "symmetric about the equator";
    for (size_t k = 1; k < lats.size(); ++k) ASSERT_LT(lats[k], lats[k - 1]) << "north to south";
  }
  for (const int bad : {0, -3, DOM_GAUSS_MAX_N + 1}) EXPECT_TRUE(DOM_gaussian_latitudes(bad).empty()) << bad;
}

// One latitude computed alone is the one of the whole set, and the row
// nearest a latitude is found without computing the set.
TEST(GaussianLatitudes, SingleRowsAndNearestRows) {
  for (const int n : {1, 2, 32, 160, 640}) {
    const std::vector<double> all = DOM_gaussian_latitudes(n);
    DOM_gaussian_latitudes(n == 1 ? 2 : 1);  // another N is kept: rows are computed alone
    for (int64_t k = 0; k < 2 * n; k += (n > 100 ? 37 : 1)) {
      ASSERT_EQ(DOM_gaussian_latitude(n, k), all[static_cast<size_t>(k)]) << n << " " << k;
      const double gap = k + 1 < 2 * n ? all[static_cast<size_t>(k)] - all[static_cast<size_t>(k + 1)] : 1.0;
      EXPECT_EQ(DOM_gaussian_nearest_row(n, all[static_cast<size_t>(k)] - 0.3 * gap), k) << n << " " << k;
      EXPECT_EQ(DOM_gaussian_nearest_row(n, all[static_cast<size_t>(k)] + 0.3 * gap), k) << n << " " << k;
    }
    EXPECT_EQ(DOM_gaussian_nearest_row(n, 90.0), 0);
    EXPECT_EQ(DOM_gaussian_nearest_row(n, -90.0), 2 * n - 1);
  }
  EXPECT_EQ(DOM_gaussian_latitude(32, 64), -9999.0);
  EXPECT_EQ(DOM_gaussian_latitude(32, -1), -9999.0);
  EXPECT_EQ(DOM_gaussian_latitude(0, 0), -9999.0);
  EXPECT_EQ(DOM_gaussian_nearest_row(DOM_GAUSS_MAX_N + 1, 10.0), -1);
  EXPECT_EQ(DOM_gaussian_nearest_row(32, std::nan("")), -1);
}

TEST(GaussianLatitudes, RowsOfAGaussianDomain) {
  Domain d = make_domain(DOM_PROJ_GAUSS, 0, 0, 32, 6);  // a sub-area from the sixth row
  double lat = 0;
  ASSERT_TRUE(DOM_gaussian_row(d, 0, lat));
  EXPECT_DOUBLE_EQ(lat, DOM_gaussian_latitudes(32)[5]);
  ASSERT_TRUE(DOM_gaussian_row(d, 58, lat));
  EXPECT_DOUBLE_EQ(lat, DOM_gaussian_latitudes(32)[63]);
  EXPECT_FALSE(DOM_gaussian_row(d, 59, lat)) << "past the southernmost row";
  EXPECT_FALSE(DOM_gaussian_row(d, -1, lat));
  d.param2 = 65;
  EXPECT_FALSE(DOM_gaussian_row(d, 0, lat)) << "a first row beyond the 2N";
  Domain rotated = make_domain(DOM_PROJ_ROTGAUSS, -35, -20, 0, 32);
  rotated.param3 = 1;
  ASSERT_TRUE(DOM_gaussian_row(rotated, 1, lat));
  EXPECT_DOUBLE_EQ(lat, DOM_gaussian_latitudes(32)[1]);
  EXPECT_FALSE(DOM_gaussian_row(make_domain(DOM_PROJ_LATLON, 0, 0, 32, 1), 0, lat));
}

// ecCodes' earth positions of points of rotated latitude/longitude grids
// (which it gives to millionths of a degree).
TEST(RotatedFrames, PointsLandWhereEcCodesPutsThem) {
  struct Case {
    float pole_lat, pole_lon;
    double rlat, rlon, lat, lon;
  };
  const Case cases[] = {
      {-30, 15, 60, 0, 60, -165},
      {-30, 15, 0, 30, 48.590376, 64.106604},
      {0, 0, 60, 0, 30, 180},
      {-40, 10, 0, 0, 50, 10},        // the frame's centre sits 90 degrees from its southern pole
      {-90, 0, 12.5, -33, 12.5, -33},  // a pole in its place: no rotation
  };
  for (const Case &c : cases) {
    const Domain d = make_domain(DOM_PROJ_ROTLL, c.pole_lat, c.pole_lon, 0);
    double lat = 0, lon = 0, rlat = 0, rlon = 0;
    ASSERT_TRUE(DOM_rotated_to_earth(d, c.rlat, c.rlon, lat, lon));
    EXPECT_NEAR(lat, c.lat, 5e-6) << c.pole_lat << " " << c.pole_lon << ": " << c.rlat << " " << c.rlon;
    EXPECT_NEAR(map_test::lon_diff(lon, c.lon), 0.0, 5e-6) << c.rlat << " " << c.rlon;
    ASSERT_TRUE(DOM_earth_to_rotated(d, c.lat, c.lon, rlat, rlon));
    EXPECT_NEAR(rlat, c.rlat, 5e-6);
    EXPECT_NEAR(map_test::lon_diff(rlon, c.rlon), 0.0, 5e-6);
  }
  double lat = 0, lon = 0;
  EXPECT_FALSE(DOM_rotated_to_earth(make_domain(DOM_PROJ_LATLON, -40, 10), 0, 0, lat, lon));
  EXPECT_FALSE(DOM_rotated_to_earth(make_domain(DOM_PROJ_ROTLL, map_test::kMiss, 10), 0, 0, lat, lon))
      << "no pole of rotation";
}

}  // namespace
