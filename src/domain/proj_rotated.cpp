// Rotated latitude-longitude (and rotated Gaussian) grids: map coordinates
// are the longitude and latitude, in degrees, in a frame whose southern pole
// lies at (plat, plon) on the earth and which is turned by param1 degrees
// about its polar axis.  The rotation is the one GRIB defines: the frame's
// southern pole is moved to (plat, plon), then the frame is turned about its
// new axis.
#include "domain/map_state.h"

#include <cmath>

namespace kvz_map {
namespace {

struct Rotation {
  double sin_t, cos_t, sin_o, cos_o;
};

// Tilt by 90 + plat about the y axis, then turn by plon about the polar axis.
Rotation rotation_of(const Domain &d) {
  const double t = kD2r * (90.0 + d.plat);
  const double o = kD2r * d.plon;
  return {std::sin(t), std::cos(t), std::sin(o), std::cos(o)};
}

double angle_of(const Domain &d) { return d.param1 == kMissing ? 0.0 : d.param1; }

void to_xyz(double lat, double lon, double (&v)[3]) {
  const double la = kD2r * lat, lo = kD2r * lon;
  v[0] = std::cos(la) * std::cos(lo);
  v[1] = std::cos(la) * std::sin(lo);
  v[2] = std::sin(la);
}

void from_xyz(const double (&v)[3], double &lat, double &lon) {
  lat = safe_asin(v[2]) * kR2d;
  lon = (v[0] == 0.0 && v[1] == 0.0) ? 0.0 : std::atan2(v[1], v[0]) * kR2d;
}

bool usable(const Domain &d) {
  return std::isfinite(d.plat) && std::isfinite(d.plon) && std::isfinite(angle_of(d)) && d.plat != kMissing &&
         d.plon != kMissing;
}

}  // namespace

// Rotated frame to the earth.
bool rotated_to_earth(const Domain &d, double rlat, double rlon, double &lat, double &lon) {
  if (!usable(d)) return false;
  const Rotation r = rotation_of(d);
  double p[3];
  to_xyz(rlat, rlon + angle_of(d), p);
  // Tilt the frame's pole down to plat, then turn it to plon.
  const double x1 = r.cos_t * p[0] - r.sin_t * p[2];
  const double z1 = r.sin_t * p[0] + r.cos_t * p[2];
  const double y1 = p[1];
  const double v[3] = {r.cos_o * x1 - r.sin_o * y1, r.sin_o * x1 + r.cos_o * y1, z1};
  from_xyz(v, lat, lon);
  lon = wrap_longitude(lon);
  return true;
}

// The earth to the rotated frame: the same steps undone in reverse order.
bool earth_to_rotated(const Domain &d, double lat, double lon, double &rlat, double &rlon) {
  if (!usable(d)) return false;
  const Rotation r = rotation_of(d);
  double v[3];
  to_xyz(lat, lon, v);
  const double x1 = r.cos_o * v[0] + r.sin_o * v[1];
  const double y1 = -r.sin_o * v[0] + r.cos_o * v[1];
  const double z1 = v[2];
  const double p[3] = {r.cos_t * x1 + r.sin_t * z1, y1, -r.sin_t * x1 + r.cos_t * z1};
  from_xyz(p, rlat, rlon);
  rlon = wrap_longitude(rlon - angle_of(d));
  return true;
}

int rotated_tran(MapState &s, double lat, double lon, float &x, float &y) {
  double rlat = 0, rlon = 0;
  if (!earth_to_rotated(s.domain, lat, lon, rlat, rlon)) return map_fail(x, y);
  x = static_cast<float>(rlon);
  y = static_cast<float>(rlat);
  return 1;
}

int rotated_untran(MapState &s, double x, double y, float &lat, float &lon) {
  double la = 0, lo = 0;
  if (y < -90.0 || y > 90.0 || !rotated_to_earth(s.domain, y, x, la, lo)) return map_fail(lat, lon);
  lat = static_cast<float>(la);
  lon = static_cast<float>(lo);
  return 1;
}

}  // namespace kvz_map

bool DOM_rotated_to_earth(const Domain &domain, double rlat, double rlon, double &lat, double &lon) {
  if (domain.proj != DOM_PROJ_ROTLL && domain.proj != DOM_PROJ_ROTGAUSS) return false;
  return kvz_map::rotated_to_earth(domain, rlat, rlon, lat, lon);
}

bool DOM_earth_to_rotated(const Domain &domain, double lat, double lon, double &rlat, double &rlon) {
  if (domain.proj != DOM_PROJ_ROTLL && domain.proj != DOM_PROJ_ROTGAUSS) return false;
  return kvz_map::earth_to_rotated(domain, lat, lon, rlat, rlon);
}
