// Space view (satellite perspective) grids of both editions, placed on the
// domain's satellite projection in scan angles: the camera at Nr earth
// radii from the earth's centre above the sub-satellite point sees the
// earth's disk dx grid lengths across, so one grid length is
// 2 asin(1 / Nr) / dx radians of scan angle (dy times the polar over the
// equatorial radius along y on an ellipsoid), counted from the sub-satellite
// point (Xp, Yp); the image's first point is at (Xo, Yo), x growing
// eastwards and y southwards as the image is seen from the camera.
#include <cmath>
#include <cstdio>

#include "config/config.h"
#include "domain/domain.h"
#include "grib/decoder_state.h"
#include "grib/grib_internal.h"

namespace {

constexpr double kEquatorRadius = 63.78137;  // the satellite projection's ellipsoid, map units
constexpr double kPolarRadius = 63.56752;
constexpr double kSphereRadius = 63.7122;    // the program's sphere

bool refuse(FILE *fp, const char *reason) {
  grib_refuse_once(fp, kNoteSpaceView, reason);
  return false;
}

}  // namespace

bool grib_space_view(FILE *fp, const SpaceView &v, Domain &dom) {
  const GribDecoder &d = grib_decoder();
  if (v.lap != 0.0 || v.orientation != 0.0)
    return refuse(fp, "space view from a satellite off the equator or with a turned grid");
  if (d.xdir < 0 || d.ydir > 0 || d.jcons || d.xalt)
    return refuse(fp, "space view scanned other than rows from the north, each from the west");
  if (!(v.nr > 1.0) || v.dx <= 0 || v.dy <= 0 || !std::isfinite(v.nr))
    return refuse(fp, "space view with no usable camera altitude or apparent earth diameter");
  const double angular_size = 2.0 * std::asin(1.0 / v.nr);
  const double radius = v.oblate ? kEquatorRadius : kSphereRadius;
  const double rx = angular_size / v.dx;
  const double ry = (v.oblate ? kPolarRadius / kEquatorRadius : 1.0) * angular_size / v.dy;
  const double sat_rad = v.nr * radius;
  Domain sat;
  DOM_init(sat);
  sat.proj = DOM_PROJ_SAT;
  sat.plat = 0.0f;
  sat.plon = static_cast<float>(v.lop > 180.0 ? v.lop - 360.0 : v.lop);
  sat.param1 = static_cast<float>(sat_rad);
  sat.param2 = 1.0f;  // map coordinates are scan angles
  sat.ellipsoid = v.oblate ? 1 : 0;
  sat.nx = dom.nx;
  sat.ny = dom.ny;
  sat.dx = static_cast<float>(rx * sat_rad);
  sat.dy = static_cast<float>(ry * sat_rad);
  const double xc = (v.xo + 0.5 * (dom.nx - 1) - v.xp) * rx * sat_rad;
  const double yc = (v.yp - (v.yo + 0.5 * (dom.ny - 1))) * ry * sat_rad;
  Domain saved;
  MAP_get_domain(&saved);
  MAP_domain(&sat);
  float clat = 0, clon = 0;
  const int seen = MAP_untran(static_cast<float>(xc), static_cast<float>(yc), clat, clon);
  MAP_domain(&saved);
  if (!seen) return refuse(fp, "space view whose image centre is off the earth's disk");
  sat.clat = clat;
  sat.clon = clon;
  dom = sat;
  MESS_print(kMessDebugC, "Space view: sub-point %.3f E, Nr %.6f, centre %.3f N %.3f E\n", v.lop, v.nr, clat, clon);
  return true;
}
