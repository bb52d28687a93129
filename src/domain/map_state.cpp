// The projection module's one current projection: loading a Domain as the
// projection, its limits, and the dispatch of MAP_tran / MAP_untran to the
// per-projection transforms.
#include "domain/map_state.h"

#include <algorithm>
#include <cmath>

namespace kvz_map {
namespace {

bool is_map_projection(int proj) { return proj >= DOM_PROJ_PSTEREO && proj <= DOM_PROJ_ROTGAUSS; }

void prepare_pstereo(MapState &s) {
  const Domain &d = s.domain;
  if (d.param1 != kMissing) {
    s.tlat1 = d.param1;
  } else {
    // With no true latitude given, the default is 60 degrees in the pole's hemisphere, so plat -90
    // gives -60. plat has already been filled from clat by map_load when it was missing.
    s.tlat1 = d.plat < 0 ? -60.0f : 60.0f;
  }
}

// A Lambert cone given only its first standard parallel is the tangent cone
// at that parallel.
void prepare_lamb(MapState &s) {
  const Domain &d = s.domain;
  // With no standard parallels at all, the cone defaults to 30 and 60. With param1 45 and param2
  // missing, both parallels become 45.
  if (d.param1 == kMissing) {
    s.tlat1 = 30.0f;
    s.tlat2 = 60.0f;
    return;
  }
  s.tlat1 = d.param1;
  s.tlat2 = d.param2 == kMissing ? d.param1 : d.param2;
}

void prepare_sat(MapState &s) {
  // The satellite distance defaults to the geostationary value, and its powers are cached for the
  // transforms. With 421.61, sat2_earth2 is about 177755.0 - 4068.063, which is 173686.9.
  s.sat_rad = s.domain.param1 != kMissing ? s.domain.param1 : kGeostationary;
  s.sat_rad2 = s.sat_rad * s.sat_rad;
  s.sat_rad4 = s.sat_rad2 * s.sat_rad2;
  s.sat2_earth2 = s.sat_rad2 - static_cast<float>(kEquatorRadius2);
}

// The corners may come in either order; sorting them keeps limits[0] <= limits[1] and limits[2] <=
// limits[3].
void set_box(MapState &s, float x1, float y1, float x2, float y2) {
  s.limits[0] = std::min(x1, x2);
  s.limits[1] = std::max(x1, x2);
  s.limits[2] = std::min(y1, y2);
  s.limits[3] = std::max(y1, y2);
}

void limits_of_map(MapState &s) {
  const Domain &d = s.domain;
  float cx = kMissing;
  float cy = kMissing;
  // The centre is projected through map_tran, so it gets the same longitude wrapping and
  // finiteness checks as any other point.
  map_tran(s, d.clat, d.clon, cx, cy);
  // Widen before subtracting: nx and ny come from files.
  const float half_w = static_cast<float>((static_cast<double>(d.nx) - 1.0) * 0.5 * d.dx);
  const float half_h = static_cast<float>((static_cast<double>(d.ny) - 1.0) * 0.5 * d.dy);
  s.limits[0] = cx - half_w;
  s.limits[1] = cx + half_w;
  s.limits[2] = cy - half_h;
  s.limits[3] = cy + half_h;
}

// Diagrams: the corners in the diagram's plain (unskewed) mode.
void limits_of_diagram(MapState &s) {
  const Domain &d = s.domain;
  // The zero factors hold only for the three transforms below. Putting xfactor back to kMissing
  // afterwards marks the first-use constants as not yet computed.
  s.xfactor = 0.0f;
  s.yfactor = 0.0f;
  float cx = kMissing, cy = kMissing, x2 = kMissing, y2 = kMissing, unused = kMissing;
  map_tran(s, d.clat, d.clon, cx, cy);
  // x2 comes from a step of dx along the first coordinate, and y2 from a step of dy along the
  // second.
  map_tran(s, d.clat + d.dx, d.clon, x2, unused);
  map_tran(s, d.clat, d.clon + d.dy, unused, y2);
  s.xfactor = kMissing;
  set_box(s, cx, cy, x2, y2);
}

// Linear charts: the scale factors from plot size over data extent; a zero
// or unusable extent leaves the chart without transforms.
void limits_of_linear(MapState &s, float y_origin) {
  const Domain &d = s.domain;
  // The box runs from clat over nx units across, and from y_origin over ny units up. XY_DOWN
  // passes -clon, so its vertical origin is negated.
  set_box(s, d.clat, y_origin, d.clat + static_cast<float>(d.nx), y_origin + static_cast<float>(d.ny));
  // A zero dx or dy is replaced only to avoid dividing by zero; degenerate is still set below.
  // With nx 800 and dx 40, xfactor is 20.
  const double fx = static_cast<double>(d.nx) / (d.dx != 0.0f ? d.dx : 1.0f);
  const double fy = static_cast<double>(d.ny) / (d.dy != 0.0f ? d.dy : 1.0f);
  s.xfactor = static_cast<float>(fx);
  s.yfactor = static_cast<float>(fy);
  s.degenerate = d.dx == 0.0f || d.dy == 0.0f || !std::isfinite(s.xfactor) ||
                 !std::isfinite(s.yfactor) || s.xfactor == 0.0f || s.yfactor == 0.0f;
}

void limits_of_other(MapState &s) {
  const Domain &d = s.domain;
  float x1 = kMissing, y1 = kMissing, x2 = kMissing, y2 = kMissing;
  // The box lies between the projections of (clat, clon) and (clat + dx, clon + dy).
  map_tran(s, d.clat, d.clon, x1, y1);
  map_tran(s, d.clat + d.dx, d.clon + d.dy, x2, y2);
  set_box(s, x1, y1, x2, y2);
}

int map_projection_tran(MapState &s, double lat, double lon, float &x, float &y) {
  // The Gaussian projection uses the latitude-longitude transform. ROTLL and ROTGAUSS share the
  // rotated transform.
  switch (s.domain.proj) {
    case DOM_PROJ_PSTEREO: return pstereo_tran(s, lat, lon, x, y);
    case DOM_PROJ_LATLON: return latlon_tran(s, lat, lon, x, y);
    case DOM_PROJ_MERC: return merc_tran(s, lat, lon, x, y);
    case DOM_PROJ_LAMB: return lamb_tran(s, lat, lon, x, y);
    case DOM_PROJ_ORTHO: return ortho_tran(s, lat, lon, x, y);
    case DOM_PROJ_MOLL: return moll_tran(s, lat, lon, x, y);
    case DOM_PROJ_LAMBAZ: return lambaz_tran(s, lat, lon, x, y);
    case DOM_PROJ_SAT: return sat_tran(s, lat, lon, x, y);
    case DOM_PROJ_GAUSS: return latlon_tran(s, lat, lon, x, y);
    case DOM_PROJ_ROTLL:
    case DOM_PROJ_ROTGAUSS: return rotated_tran(s, lat, lon, x, y);
    default: return 1;  // gnomonic: named only, outputs untouched
  }
}

int map_projection_untran(MapState &s, double x, double y, float &lat, float &lon) {
  switch (s.domain.proj) {
    case DOM_PROJ_PSTEREO: return pstereo_untran(s, x, y, lat, lon);
    case DOM_PROJ_LATLON: return latlon_untran(s, x, y, lat, lon);
    case DOM_PROJ_MERC: return merc_untran(s, x, y, lat, lon);
    case DOM_PROJ_LAMB: return lamb_untran(s, x, y, lat, lon);
    case DOM_PROJ_ORTHO: return ortho_untran(s, x, y, lat, lon);
    case DOM_PROJ_MOLL: return moll_untran(s, x, y, lat, lon);
    case DOM_PROJ_LAMBAZ: return lambaz_untran(s, x, y, lat, lon);
    case DOM_PROJ_SAT: return sat_untran(s, x, y, lat, lon);
    case DOM_PROJ_GAUSS: return latlon_untran(s, x, y, lat, lon);
    case DOM_PROJ_ROTLL:
    case DOM_PROJ_ROTGAUSS: return rotated_untran(s, x, y, lat, lon);
    default: return 1;
  }
}

}  // namespace

int map_load(MapState &s, const Domain *domain) {
  // A null record leaves no projection and returns -1. The limits are not recomputed in that case.
  if (domain == nullptr) {
    s.domain.proj = DOM_PROJ_NONE;
    s.xfactor = kMissing;
    s.sat_ratio = kMissing;
    s.degenerate = false;
    return -1;
  }
  s.domain = *domain;
  // The pole must be filled in before the prepare functions, because prepare_pstereo reads plat.
  if (s.domain.plat == kMissing) s.domain.plat = s.domain.clat;
  if (s.domain.plon == kMissing) s.domain.plon = s.domain.clon;
  if (s.domain.proj == DOM_PROJ_PSTEREO) prepare_pstereo(s);
  if (s.domain.proj == DOM_PROJ_LAMB) prepare_lamb(s);
  if (s.domain.proj == DOM_PROJ_SAT) prepare_sat(s);
  // Resetting these values makes the first-use constants be recomputed for the new record.
  s.xfactor = kMissing;
  s.sat_ratio = kMissing;
  s.earth_ratio2 = kAxisRatio2;
  s.degenerate = false;
  // Limits come last, because limits_of_map calls map_tran, which needs the prepared tlat and
  // satellite values.
  map_set_limits(s);
  return 0;
}

int map_set_limits(MapState &s) {
  const Domain &d = s.domain;
  switch (d.proj) {
    case DOM_PROJ_SKEWT:
    case DOM_PROJ_TEPHI:
    case DOM_PROJ_TLOGTHETA: limits_of_diagram(s); break;
    // Polar limits are taken straight from the record's values, with no transform.
    case DOM_PROJ_POLAR: set_box(s, d.clat, d.clon, d.clat + d.dx, d.clon + d.dy); break;
    case DOM_PROJ_XY:
    case DOM_PROJ_CAT: limits_of_linear(s, d.clon); break;
    case DOM_PROJ_XY_DOWN: limits_of_linear(s, -d.clon); break;
    default:
      if (is_map_projection(d.proj)) {
        limits_of_map(s);
      } else {
        limits_of_other(s);
      }
  }
  return 0;
}

int map_tran(MapState &s, float a, float b, float &x, float &y) {
  const int proj = s.domain.proj;
  if (proj == DOM_PROJ_NONE) {
    x = a;
    y = b;
    return 1;
  }
  // Non-map codes reach chart_tran before the finiteness check, so charts see non-finite input as
  // it is.
  if (!is_map_projection(proj)) return chart_tran(s, a, b, x, y);
  if (!std::isfinite(a) || !std::isfinite(b)) return map_fail(x, y);
  // Only the longitude is wrapped: 190 becomes -170. Latitude is passed unchanged.
  return map_projection_tran(s, a, wrap_longitude(b), x, y);
}

int map_untran(MapState &s, float x, float y, float &a, float &b) {
  const int proj = s.domain.proj;
  if (proj == DOM_PROJ_NONE) {
    a = x;
    b = y;
    return 1;
  }
  if (!is_map_projection(proj)) return chart_untran(s, x, y, a, b);
  if (!std::isfinite(x) || !std::isfinite(y)) return map_fail(a, b);
  return map_projection_untran(s, x, y, a, b);
}

}  // namespace kvz_map

// ---- the public interface on the module's current projection ---------------

namespace {
// Every MAP_ function reads or changes this single state.
kvz_map::MapState current;  // the current projection; starts with none
}  // namespace

int MAP_domain(const Domain *domain) { return kvz_map::map_load(current, domain); }

const Domain *MAP_get_domain(Domain *record) {
  // A null argument gives a pointer to the live record, whose contents change with the next
  // MAP_domain call. Otherwise the record is copied out.
  if (record == nullptr) return &current.domain;
  *record = current.domain;
  return record;
}

int MAP_tran(float a, float b, float &x, float &y) { return kvz_map::map_tran(current, a, b, x, y); }

int MAP_untran(float x, float y, float &a, float &b) { return kvz_map::map_untran(current, x, y, a, b); }

int MAP_tran_center(float &x, float &y) {
  // This projects the record's centre point. Chart codes send it through chart_tran.
  return kvz_map::map_tran(current, current.domain.clat, current.domain.clon, x, y);
}

// pair[0] receives x and pair[1] receives y.
int MAP_tran_ep(float lat, float lon, float (&pair)[2]) { return MAP_tran(lat, lon, pair[0], pair[1]); }

int MAP_tran_pe(float x, float y, float (&pair)[2]) { return MAP_untran(x, y, pair[0], pair[1]); }

int MAP_set_limits() { return kvz_map::map_set_limits(current); }
