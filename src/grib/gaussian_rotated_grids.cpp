// What the Gaussian and rotated grids of both editions share: the rows of a
// Gaussian grid placed on the exact Gaussian latitudes of its N, and a grid
// laid out in a rotated frame turned into its rotated domain (the domain's
// centre is the earth's position of the frame's centre point).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/config.h"
#include "domain/domain.h"
#include "grib/grib_internal.h"

bool grib_gaussian_rows(FILE *fp, int64_t n, double la1, double la2, Domain &dom) {
  char reason[160];
  if (n < 1 || n > DOM_GAUSS_MAX_N) {
    snprintf(reason, sizeof reason, "Gaussian grid with %lld parallels between pole and equator",
             static_cast<long long>(n));
    grib_refuse_once(fp, kNoteGaussianRows, reason);
    return false;
  }
  const int gauss_n = static_cast<int>(n);
  const double north = std::max(la1, la2), south = std::min(la1, la2);
  // Files round the latitudes (to thousandths of a degree in edition 1): a
  // quarter of the spacing of the rows tells each row from its neighbours.
  const double tolerance = 0.25 * 90.0 / static_cast<double>(n);
  const int64_t first = DOM_gaussian_nearest_row(gauss_n, north);
  const int64_t last = first + dom.ny - 1;
  if (first < 0 || dom.ny < 1 || last >= 2 * n ||
      std::fabs(DOM_gaussian_latitude(gauss_n, first) - north) > tolerance ||
      std::fabs(DOM_gaussian_latitude(gauss_n, last) - south) > tolerance) {
    snprintf(reason, sizeof reason,
             "Gaussian grid whose %d rows from %.3f to %.3f are not on the Gaussian latitudes of N = %lld", dom.ny,
             north, south, static_cast<long long>(n));
    grib_refuse_once(fp, kNoteGaussianRows, reason);
    return false;
  }
  const double top = DOM_gaussian_latitude(gauss_n, first), bottom = DOM_gaussian_latitude(gauss_n, last);
  dom.proj = DOM_PROJ_GAUSS;
  dom.plat = 0.0f;
  if (dom.plon == -9999.0f) dom.plon = dom.clon;  // the reference longitude, as for latitude/longitude
  dom.param1 = static_cast<float>(n);
  dom.param2 = static_cast<float>(first + 1);
  dom.clat = static_cast<float>((top + bottom) / 2.0);
  dom.dy = dom.ny > 1 ? static_cast<float>((top - bottom) / (dom.ny - 1)) : 0.0f;
  MESS_print(kMessDebugC, "Gaussian grid: N %lld, rows %lld to %lld\n", static_cast<long long>(n),
             static_cast<long long>(first + 1), static_cast<long long>(last + 1));
  return true;
}

bool grib_rotate_domain(FILE *fp, double pole_lat, double pole_lon, double angle, Domain &dom) {
  if (!std::isfinite(angle) || !std::isfinite(pole_lat) || pole_lat < -90.0 || pole_lat > 90.0) {
    grib_refuse_once(fp, kNoteRotation, "rotated grid whose pole or angle of rotation is not usable");
    return false;
  }
  if (angle != 0.0) {
    // Decoders disagree on the axis of this turn (ecCodes turns the earth's
    // longitudes, not the frame's): such a grid is not placed.
    char reason[128];
    snprintf(reason, sizeof reason, "rotated grid turned by %g degrees about its polar axis", angle);
    grib_refuse_once(fp, kNoteRotation, reason);
    return false;
  }
  const double rlat = dom.clat, rlon = dom.clon;
  if (dom.proj == DOM_PROJ_GAUSS) {
    dom.proj = DOM_PROJ_ROTGAUSS;
    dom.param3 = dom.param2;
    dom.param2 = dom.param1;
  } else {
    dom.proj = DOM_PROJ_ROTLL;
  }
  dom.plat = static_cast<float>(pole_lat);
  dom.plon = static_cast<float>(pole_lon > 180.0 ? pole_lon - 360.0 : pole_lon);
  dom.param1 = static_cast<float>(angle);
  double lat = 0, lon = 0;
  if (!DOM_rotated_to_earth(dom, rlat, rlon, lat, lon)) {
    grib_refuse_once(fp, kNoteRotation, "rotated grid whose pole or angle of rotation is not usable");
    return false;
  }
  dom.clat = static_cast<float>(lat);
  dom.clon = static_cast<float>(lon);
  MESS_print(kMessDebugC, "Rotated grid: southern pole %.3f N %.3f E, angle %.3f, centre %.3f N %.3f E\n", pole_lat,
             pole_lon, angle, lat, lon);
  return true;
}
