// Gaussian latitudes: the 2N roots of the Legendre polynomial of degree 2N,
// found by Newton iteration from the usual first guesses, as the other GRIB
// decoders compute them.  The rows of a Gaussian grid lie exactly on these
// latitudes; files give only rounded first and last latitudes.
#include <cmath>
#include <vector>

#include "domain/domain.h"

namespace {

struct GaussianCache {
  int n = 0;
  std::vector<double> lats;
};

GaussianCache &cache() {
  static GaussianCache c;
  return c;
}

// Legendre polynomial P_m(x) and its derivative.
void legendre(int m, double x, double &p, double &dp) {
  double p0 = 1.0, p1 = x;
  for (int k = 2; k <= m; ++k) {
    const double pk = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
    p0 = p1;
    p1 = pk;
  }
  p = p1;
  dp = m * (x * p1 - p0) / (x * x - 1.0);
}

void compute(int n, std::vector<double> &lats) {
  const int m = 2 * n;
  lats.assign(static_cast<size_t>(m), 0.0);
  for (int i = 0; i < n; ++i) {
    // Root i counted from the north: a first guess close enough for Newton.
    double x = std::cos(M_PI * (i + 0.75) / (m + 0.5));
    for (int iter = 0; iter < 100; ++iter) {
      double p = 0, dp = 0;
      legendre(m, x, p, dp);
      const double step = p / dp;
      x -= step;
      if (std::fabs(step) <= 1e-16) break;
    }
    const double lat = std::asin(x) * 180.0 / M_PI;
    lats[static_cast<size_t>(i)] = lat;
    lats[static_cast<size_t>(m - 1 - i)] = -lat;
  }
}

}  // namespace

const std::vector<double> &DOM_gaussian_latitudes(int n) {
  GaussianCache &c = cache();
  if (n < 1 || n > DOM_GAUSS_MAX_N) {
    static const std::vector<double> none;
    return none;
  }
  if (c.n != n) {
    compute(n, c.lats);
    c.n = n;
  }
  return c.lats;
}

bool DOM_gaussian_row(const Domain &domain, int row, double &lat) {
  float n_value = domain.param1, first_value = domain.param2;
  if (domain.proj == DOM_PROJ_ROTGAUSS) {
    n_value = domain.param2;
    first_value = domain.param3;
  } else if (domain.proj != DOM_PROJ_GAUSS) {
    return false;
  }
  if (!(n_value >= 1.0f && n_value <= DOM_GAUSS_MAX_N) || !(first_value >= 1.0f && first_value <= 2.0f * n_value))
    return false;
  const int n = static_cast<int>(n_value);
  const int64_t k = static_cast<int64_t>(first_value) - 1 + row;
  if (row < 0 || k >= 2 * n) return false;
  lat = DOM_gaussian_latitudes(n)[static_cast<size_t>(k)];
  return true;
}
