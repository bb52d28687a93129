// The grid description section (GDS) of GRIB edition 1: grid size, scanning
// mode, quasi-regular row lengths and the domain of latitude/longitude,
// Mercator, Lambert conformal, polar stereographic, Gaussian, rotated and
// space view grids.  The domain
// describes the grid as memory holds it (rows north first, each west to
// east), whichever corner the data start from.
#include <sys/types.h>

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "domain/domain.h"
#include "grib/decoder_state.h"
#include "grib/grib.h"
#include "grib/grib_internal.h"
#include "grid/grid.h"

namespace {

constexpr int kGdsFixed = 32;

// Latitudes and longitudes: 24-bit sign and magnitude, millidegrees.
float degrees(const GribOctets &g, int k) { return static_cast<float>(g.sm(k, 3) / 1000.0); }
int u16(const GribOctets &g, int k) { return static_cast<int>(g.u(k, 2)); }
int u24(const GribOctets &g, int k) { return static_cast<int>(g.u(k, 3)); }

float east_of_180(float lon) { return lon > 180.0f ? lon - 360.0f : lon; }

// Reads the whole declared GDS.  1, 0 when it does not fit the product, -1 when the stream ends.
int read_gds(FILE *fp, GribSection &g) {
  unsigned char head[kGdsFixed];
  if (fread(head, 1, kGdsFixed, fp) < kGdsFixed) return -1;
  const int len = static_cast<int>(GribOctets(head, kGdsFixed).u(1, 3));
  if (len < kGdsFixed || len - kGdsFixed > grib_room(fp)) {
    grib_damaged("the grid description section does not fit");
    return 0;
  }
  unsigned char *octets = g.reset(len);
  std::copy(head, head + kGdsFixed, octets);
  const size_t more = static_cast<size_t>(len - kGdsFixed);
  if (more > 0 && fread(octets + kGdsFixed, 1, more, fp) < more) return -1;
  return 1;
}

// Row lengths of a quasi-regular grid.  The list follows the vertical
// coordinates, if any; octet 5 gives where those begin.  0 when it does not fit.
int read_rows(const GribOctets &g, int ny) {
  GribDecoder &d = grib_decoder();
  const int nv = g.u8(4);
  const int at = g.u8(5) + 4 * nv;
  if (at + 2 * ny - 1 > g.len()) {
    grib_damaged("the row lengths run past the grid description section");
    return 0;
  }
  d.thin_ptr.assign(static_cast<size_t>(ny), 0);
  int widest = 0;
  for (int i = 0; i < ny; ++i) {
    d.thin_ptr[static_cast<size_t>(i)] = u16(g, at + 2 * i);
    if (d.thin_ptr[static_cast<size_t>(i)] > widest) widest = d.thin_ptr[static_cast<size_t>(i)];
  }
  return widest;
}

void grid_size_line(const Domain &dom) { MESS_print(kMessDebugC, "Grid size: %3.2fx%3.2f\n", dom.dx, dom.dy); }

void latlon_grid(const GribOctets &g, Domain &dom, int grid_id) {
  GribDecoder &d = grib_decoder();
  MESS_print(kMessDebugC, "Lat-Lon Grid\n");
  dom.proj = DOM_PROJ_LATLON;
  const float la1 = degrees(g, 11);
  const float lo1 = degrees(g, 14);
  const float la2 = degrees(g, 18);
  const float lo2 = degrees(g, 21);
  // The columns run east from the western of the first and last points.
  const float west = d.xdir > 0 ? lo1 : lo2;
  float east = d.xdir > 0 ? lo2 : lo1;
  if (east < west) east += 360.0f;
  d.lat = la1;
  MESS_print(kMessDebugC, "Res/comp flag: %X\n", g.u8(17));
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E\n", la1, lo1);
  const float from_lats = dom.ny > 1 ? (la2 - la1) * d.ydir / (dom.ny - 1) : 0.0f;
  if (g.u8(17) & 0x80) {
    // An increment sent as all ones is missing (quasi-regular rows): take it from the corners.
    const int di = u16(g, 24);
    const int dj = u16(g, 26);
    dom.dx = di == 0xFFFF ? (dom.nx > 1 ? (east - west) / (dom.nx - 1) : 0.0f) : di / 1000.0f;
    dom.dy = dj == 0xFFFF ? from_lats : dj / 1000.0f;
  } else {
    dom.dx = from_lats;
    dom.dy = from_lats;
  }
  if (dom.dx > 30.0f && grid_id >= 37 && grid_id <= 44) dom.dx = 1.25f;
  grid_size_line(dom);
  dom.clon = east_of_180(static_cast<float>(lo1 + (dom.nx - 1) * d.xdir * 0.5 * dom.dx));
  dom.clat = static_cast<float>(la1 + ((dom.ny - 1) * d.ydir) * 0.5 * dom.dy);
}

void mercator_grid(const GribOctets &g, Domain &dom) {
  MESS_print(kMessDebugC, "Mercator Grid\n");
  dom.proj = DOM_PROJ_MERC;
  const float la1 = degrees(g, 11), lo1 = degrees(g, 14);
  const float la2 = degrees(g, 18), lo2 = degrees(g, 21);
  // The central meridian of the band from its western edge eastwards.
  const bool east_first = grib_decoder().xdir < 0;
  const float west = east_first ? lo2 : lo1;
  const float east = east_first ? lo1 : lo2;
  if (west > east) {
    float mid = (west - 360.0f + east) / 2.0f;
    if (mid < -180.0f) mid += 360.0f;
    dom.plon = mid;
  } else {
    dom.plon = (west + east) / 2.0f;
  }
  dom.plat = 0.0f;
  MAP_domain(&dom);
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  MAP_tran(la1, lo1, x1, y1);
  MAP_tran(la2, lo2, x2, y2);
  // Spacings are distances: rows sent north to south must not give a negative one.
  dom.dx = dom.nx > 1 ? std::fabs(x2 - x1) / (dom.nx - 1) : 0.0f;
  dom.dy = dom.ny > 1 ? std::fabs(y2 - y1) / (dom.ny - 1) : 0.0f;
  grid_size_line(dom);
  MAP_untran((x1 + x2) / 2.0f, (y1 + y2) / 2.0f, dom.clat, dom.clon);
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E\n", dom.clat, dom.clon);
}

void centre_flag(const GribOctets &g, Domain &dom, bool true_latitude) {
  const bool south = (g.u8(27) & 0x80) != 0;
  dom.plat = south ? -90.0f : 90.0f;
  if (true_latitude) dom.param1 = south ? -60.0f : 60.0f;
}

// The centre of a grid of nx × ny points spaced dx, dy from its first point
// (x1, y1), the data running from it the way the scanning mode says.
void centre_from_corner(Domain &dom, float x1, float y1) {
  const GribDecoder &d = grib_decoder();
  const double cx = x1 + (dom.nx - 1) * d.xdir * static_cast<double>(dom.dx) * 0.5;
  const double cy = y1 + (dom.ny - 1) * d.ydir * static_cast<double>(dom.dy) * 0.5;
  MAP_untran(static_cast<float>(cx), static_cast<float>(cy), dom.clat, dom.clon);
}

void lambert_grid(const GribOctets &g, Domain &dom) {
  MESS_print(kMessDebugC, "Lambert Conformal Grid\n");
  dom.proj = DOM_PROJ_LAMB;
  dom.plon = east_of_180(degrees(g, 18));
  centre_flag(g, dom, false);
  dom.param1 = degrees(g, 29);
  dom.param2 = degrees(g, 32);
  MESS_print(kMessDebugC, "Grid parallels: %3.2f N, %3.2f N\n", dom.param1, dom.param2);
  dom.param3 = 1.0f;
  MAP_domain(&dom);
  float x1 = 0, y1 = 0;
  MAP_tran(degrees(g, 11), degrees(g, 14), x1, y1);
  dom.dx = static_cast<float>(u24(g, 21) / 100000.0);
  dom.dy = static_cast<float>(u24(g, 24) / 100000.0);
  grid_size_line(dom);
  centre_from_corner(dom, x1, y1);
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E\n", dom.clat, dom.clon);
}

void polar_grid(const GribOctets &g, Domain &dom, const GridRecord &rec) {
  MESS_print(kMessDebugC, "Polar Stereographic Grid\n");
  dom.proj = DOM_PROJ_PSTEREO;
  const float lov = east_of_180(degrees(g, 18));
  dom.plon = (rec.source == 98 && rec.type == 45) ? 0.0f : lov;
  centre_flag(g, dom, true);
  MAP_domain(&dom);
  const float la1 = degrees(g, 11), lo1 = degrees(g, 14);
  float x1 = 0, y1 = 0;
  MAP_tran(la1, lo1, x1, y1);
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E - %3.2f E %f %f\n", la1, lo1, lov, x1, y1);
  dom.dx = static_cast<float>(u24(g, 21) / 100000.0);
  dom.dy = static_cast<float>(u24(g, 24) / 100000.0);
  grid_size_line(dom);
  centre_from_corner(dom, x1, y1);
  float cx = 0, cy = 0;
  MAP_tran(dom.clat, dom.clon, cx, cy);
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E - %3.2f E %f %f\n", dom.clat, dom.clon, lov, cx, cy);
}

// Gaussian grids (type 4, and 14 before its rotation): laid out as
// latitude/longitude grids, with N where those have the latitude step.
// False when the rows are refused.
// The longitude step comes from the first and last longitudes: the
// increment, in whole thousandths of a degree, misses the 2.8125 degrees
// of N = 32 and most other Gaussian steps.
bool gaussian_grid(FILE *fp, const GribOctets &g, Domain &dom, int grid_id) {
  const GribDecoder &d = grib_decoder();
  latlon_grid(g, dom, grid_id);
  const float lo1 = degrees(g, 14), lo2 = degrees(g, 21);
  const float west = d.xdir > 0 ? lo1 : lo2;
  float east = d.xdir > 0 ? lo2 : lo1;
  if (east < west) east += 360.0f;
  dom.dx = dom.nx > 1 ? (east - west) / static_cast<float>(dom.nx - 1) : 0.0f;
  dom.clon = east_of_180(static_cast<float>(west + 0.5 * (east - west)));
  return grib_gaussian_rows(fp, u16(g, 26), degrees(g, 11), degrees(g, 18), dom);
}

// The rotation of types 10 and 14: the southern pole of rotation in
// thousandths of a degree and the angle of rotation as an IBM float.
bool rotate(FILE *fp, const GribOctets &g, Domain &dom) {
  return grib_rotate_domain(fp, degrees(g, 33), degrees(g, 36), g.ibm32(39), dom);
}

// Space view (type 90): Xp, Yp, Xo and Yo in grid lengths, Nr in millionths
// of the earth's radius; resolution flag 0x40 makes the earth oblate.
bool space_view_grid(FILE *fp, const GribOctets &g, Domain &dom) {
  SpaceView v;
  v.lap = degrees(g, 11);
  v.lop = degrees(g, 14);
  v.oblate = (g.u8(17) & 0x40) != 0;
  v.dx = u24(g, 18);
  v.dy = u24(g, 21);
  v.xp = u16(g, 24);
  v.yp = u16(g, 26);
  v.orientation = degrees(g, 29);
  v.nr = u24(g, 32) * 1e-6;
  v.xo = u16(g, 35);
  v.yo = u16(g, 37);
  return grib_space_view(fp, v, dom);
}

// Decodes the grids of the types above; false when the field's points
// cannot be placed (the message is given).
bool placed_grid(FILE *fp, int type, const GribOctets &g, Domain &dom, int grid_id) {
  switch (type) {
    case 4: return gaussian_grid(fp, g, dom, grid_id);
    case 10:
      latlon_grid(g, dom, grid_id);
      return rotate(fp, g, dom);
    case 14: return gaussian_grid(fp, g, dom, grid_id) && rotate(fp, g, dom);
    default: return space_view_grid(fp, g, dom);
  }
}

// Size, scanning direction and rows; 1, or 0 when the grid is given up.
int grid_shape(const GribOctets &g, Domain &dom) {
  GribDecoder &d = grib_decoder();
  const int pv = g.u8(5);
  const int ni = u16(g, 7);
  // Octet 5 locates either the vertical coordinates or the row lengths: with
  // vertical coordinates present the grid is quasi-regular only when its
  // rows have no fixed length.
  d.thin = (pv >= 1 && pv <= 254 && (g.u8(4) == 0 || ni == 0xFFFF)) ? 1 : 0;
  if (d.thin) MESS_print(kMessDebugC, "Thinning grid\n");
  const int scan = g.u8(28);
  d.ydir = (scan & 0x40) || (scan & 0x02) ? 1 : -1;
  d.xdir = (scan & 0x80) ? -1 : 1;
  d.jcons = (scan & 0x20) ? 1 : 0;
  if (d.ydir > 0)
    MESS_print(kMessDebugC, "Gridpoint direction: %x : south to north\n", scan);
  else
    MESS_print(kMessDebugC, "Gridpoint direction: %x : north to south\n", scan);
  dom.nx = ni;
  dom.ny = u16(g, 9);
  if (d.thin) {
    const int widest = read_rows(g, dom.ny);
    if (widest <= 0) return 0;
    dom.nx = widest;
  }
  if (dom.nx < 1 || dom.ny < 1) {
    grib_damaged("the grid has no points");
    return 0;
  }
  MESS_print(kMessDebugC, "Number of gridpoints: %dx%d\n", dom.nx, dom.ny);
  return 1;
}

}  // namespace

int GRIB_GDB(int handle, GridRecord *rec) {
  FILE *fp = grib_stream(handle);
  if (!fp || !rec) return -1;
  GribDecoder &d = grib_decoder();
  d.thin = 0;
  d.thin_ptr.clear();
  d.xdir = 1;
  d.jcons = 0;
  if (!(grib_ed1_pds().u8(8) & 0x80)) return 1;  // no GDS: the predefined grid stands
  MESS_print(kMessDebugC, "Grid description block\n");
  GribSection g;
  const int r = read_gds(fp, g);
  if (r <= 0) {
    d.no_values = true;
    return r;
  }
  if (MESS_check(kMessDebugD)) {
    // The dump shows the byte before the section (the last PDS octet) and 31 octets of it.
    unsigned char dump[kGdsFixed];
    dump[0] = d.pds[d.pds_len > 0 ? d.pds_len : 0];
    std::copy_n(g.at(1, kGdsFixed - 1), kGdsFixed - 1, dump + 1);  // a GDS has at least kGdsFixed octets
    grib_dump_octets(dump, kGdsFixed);
  }
  const int type = g.u8(6);
  MESS_print(kMessDebugC, "Grid type: %d\n", type);
  Domain &dom = rec->domain;
  if (!grid_shape(g, dom)) {
    d.no_values = true;
    return 0;
  }
  const bool needs_42 = type == 1 || type == 3 || type == 10 || type == 14;
  if (needs_42 && g.len() < 42) {
    grib_damaged("the grid description section is too short for its projection");
    d.no_values = true;
    return 0;
  }
  Domain saved;
  MAP_get_domain(&saved);
  switch (type) {
    case 0: latlon_grid(g, dom, d.grid_id); break;
    case 1: mercator_grid(g, dom); break;
    case 3: lambert_grid(g, dom); break;
    case 5: polar_grid(g, dom, *rec); break;
    case 4:
    case 10:
    case 14:
    case 90:
      if (!placed_grid(fp, type, g, dom, d.grid_id)) {
        // Listed with its size only: the field gets no values.
        const int nx = dom.nx, ny = dom.ny;
        DOM_init(dom);
        dom.nx = nx;
        dom.ny = ny;
        d.no_values = true;
      }
      break;
    case 50:
    case 60:
    case 70:
    case 80:
      // Spherical harmonics (plain, rotated, stretched, or both): said once per
      // file, here rather than by the data section so that listings say it too.
      if (grib_note_once(fp, kNoteSpectral))
        MESS_print(kMessWarn,
                   "GRIB edition 1 grid type %d holds spherical harmonic coefficients, not values at grid points; "
                   "its fields get no values\n",
                   type);
      d.no_values = true;
      break;
    default: break;  // other grids keep the predefined or empty domain
  }
  MAP_domain(&saved);
  d.data_ptr = d.pds;
  return 1;
}
