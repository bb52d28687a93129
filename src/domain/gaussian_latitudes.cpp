// Gaussian latitudes: the 2N roots of the Legendre polynomial of degree 2N,
// found by Newton iteration from the usual first guesses, as the other GRIB
// decoders compute them.  The rows of a Gaussian grid lie exactly on these
// latitudes; files give only rounded first and last latitudes.
#include <algorithm>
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

// Root i (0 = the northernmost) of P_2n, from a first guess close enough
// for Newton's iteration to reach that root and no other.
double northern_root(int n, int i) {
  const int m = 2 * n;
  double x = std::cos(M_PI * (i + 0.75) / (m + 0.5));
  for (int iter = 0; iter < 100; ++iter) {
    double p = 0, dp = 0;
    legendre(m, x, p, dp);
    const double step = p / dp;
    x -= step;
    if (std::fabs(step) <= 1e-16) break;
  }
  return std::asin(x) * 180.0 / M_PI;
}

void compute(int n, std::vector<double> &lats) {
  const int m = 2 * n;
  lats.assign(static_cast<size_t>(m), 0.0);
  for (int i = 0; i < n; ++i) {
    const double lat = northern_root(n, i);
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

double DOM_gaussian_latitude(int n, int64_t k) {
  if (n < 1 || n > DOM_GAUSS_MAX_N || k < 0 || k >= 2 * static_cast<int64_t>(n)) return -9999.0;
  const GaussianCache &c = cache();
  if (c.n == n) return c.lats[static_cast<size_t>(k)];
  const int i = static_cast<int>(k < n ? k : 2 * static_cast<int64_t>(n) - 1 - k);
  const double lat = northern_root(n, i);
  return k < n ? lat : -lat;
}

int64_t DOM_gaussian_nearest_row(int n, double lat) {
  if (n < 1 || n > DOM_GAUSS_MAX_N || !std::isfinite(lat)) return -1;
  // The first guesses of the roots, inverted, give the row; its neighbours
  // settle which of them is nearest.
  const double x = std::sin(std::max(-90.0, std::min(90.0, lat)) * M_PI / 180.0);
  const int64_t m = 2 * static_cast<int64_t>(n);
  const int64_t guess = std::llround(std::acos(x) * (static_cast<double>(m) + 0.5) / M_PI - 0.75);
  int64_t best = -1;
  double gap = 0;
  for (int64_t k = std::max<int64_t>(0, guess - 2); k <= std::min<int64_t>(m - 1, guess + 2); ++k) {
    const double g = std::fabs(DOM_gaussian_latitude(n, k) - lat);
    if (best < 0 || g < gap) {
      best = k;
      gap = g;
    }
  }
  return best;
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
  lat = DOM_gaussian_latitude(n, k);
  return true;
}
