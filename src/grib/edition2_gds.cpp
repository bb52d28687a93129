// The grid definition section (section 3) of GRIB edition 2: grid size,
// scanning direction, quasi-regular row lengths, the domain of
// latitude/longitude (template 3.0), rotated latitude/longitude (3.1, and
// NCEP's 3.32769), Gaussian (3.40, rotated 3.41), Mercator (3.10), polar
// stereographic (3.20), Lambert conformal (3.30) and space view (3.90)
// grids, and the grid code that stands in for a grid number.  The domain describes the grid as memory holds it (rows
// north first, each west to east), whichever corner the data start from.
// The grid stays in force for the later fields of the message until another
// grid definition comes.
#include <sys/types.h>

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "domain/domain.h"
#include "grib/decoder_state.h"
#include "grib/edition2_section.h"
#include "grib/grib.h"
#include "grib/grib_internal.h"
#include "grid/grid.h"

namespace {

constexpr const char *kName = "grid definition";
constexpr uint64_t kAllOnes32 = 0xFFFFFFFFu;

// What the section must hold for each supported template.
struct GridTemplate {
  int number;
  int scan_octet;  // the scanning mode
  int last_octet;  // the template's last octet
};

constexpr GridTemplate kTemplates[] = {
    {0, 72, 72},   // latitude/longitude
    {1, 72, 84},   // rotated latitude/longitude
    {40, 72, 72},  // Gaussian
    {41, 72, 84},  // rotated Gaussian
    {90, 64, 80},  // space view
    {32769, 72, 80},  // NCEP's rotated latitude/longitude (Arakawa staggered, non-E)
    {10, 60, 72},  // Mercator
    {20, 65, 65},  // polar stereographic
    {30, 65, 81},  // Lambert conformal
};

// Scanning bits of rows offset from one another by half a step (odd rows,
// even rows, or the points along j).  The templates read here are placed as
// plain rectangles: grids that set them get no values.
constexpr int kOffsetRows = 0x08 | 0x04 | 0x02;

const GridTemplate *find_template(int number) {
  for (const GridTemplate &t : kTemplates)
    if (t.number == number) return &t;
  return nullptr;
}

double east_of_180(double lon) { return lon > 180.0 ? lon - 360.0 : lon; }

// Templates laid out as 3.0 is up to octet 72: latitude/longitude, Gaussian
// and their rotated forms.
bool latlon_layout(int number) { return number == 0 || number == 1 || number == 40 || number == 41; }

// Angles of the section in degrees: millionths of a degree, or for the
// templates laid out as 3.0 a fraction of its basic angle when one is given.
struct Angles {
  double unit = 1e-6;
  double at(const GribSection &s, int k) const { return s.sm(k, 4) * unit; }
};

Angles latlon_angles(const GribSection &s) {
  Angles a;
  const uint64_t basic = s.u(39, 4);
  const uint64_t parts = s.u(43, 4);
  if (basic == 0 || basic == kAllOnes32 || parts == 0 || parts == kAllOnes32) return a;
  // Units coarser than a degree are not in use; they would only come from damage.
  const double unit = static_cast<double>(basic) / static_cast<double>(parts);
  if (unit <= 1.0) a.unit = unit;
  return a;
}

// Bits 0x80 (rows east to west), 0x40 (columns south to north), 0x20
// (adjacent points along a column) and 0x10 (every other line runs back).
void scanning_mode(const GribSection &s, const GridTemplate &t) {
  GribDecoder &d = grib_decoder();
  const int scan = s.u8(t.scan_octet);
  d.ydir = (scan & 0x40) ? 1 : -1;
  d.xdir = (scan & 0x80) ? -1 : 1;
  d.jcons = (scan & 0x20) ? 1 : 0;
  d.xalt = (scan & 0x10) ? 1 : 0;
  if (d.ydir > 0)
    MESS_print(kMessDebugC, "Gridpoint direction: %x : south to north\n", scan);
  else
    MESS_print(kMessDebugC, "Gridpoint direction: %x : north to south\n", scan);
}

// Row lengths of a quasi-regular grid, listed after the template with the
// octet count per number that octet 11 gives.  The widest row, or 0 when the
// list is absent or damaged.
int64_t quasi_regular_rows(const GribSection &s, const GridTemplate &t, int64_t ny) {
  GribDecoder &d = grib_decoder();
  const int width = s.u8(11);
  if (width < 1 || width > 4) {
    grib_damaged("a quasi-regular grid has no list of row lengths");
    return 0;
  }
  if (!s.has(t.last_octet + 1, ny * width)) {
    grib_damaged("the row lengths run past the grid definition section");
    return 0;
  }
  d.thin_ptr.assign(static_cast<size_t>(ny), 0);
  int64_t widest = 0;
  for (int64_t i = 0; i < ny; ++i) {
    const int64_t n = static_cast<int64_t>(s.u(t.last_octet + 1 + i * width, width));
    if (n > kGribMaxPoints) {
      grib_damaged("a quasi-regular row is longer than any grid");
      return 0;
    }
    d.thin_ptr[static_cast<size_t>(i)] = static_cast<int32_t>(n);
    widest = std::max(widest, n);
  }
  MESS_print(kMessDebugC, "Thinning grid\n");
  return widest;
}

// Grid size and rows; false when the grid is given up.  A grid too large to
// be given values keeps its description: the data section refuses its values.
bool grid_shape(const GribSection &s, const GridTemplate &t, Domain &dv) {
  GribDecoder &d = grib_decoder();
  const uint64_t ni = s.u(31, 4);
  const int64_t ny = static_cast<int64_t>(s.u(35, 4));
  int64_t nx = static_cast<int64_t>(ni);
  if (latlon_layout(t.number) && ni == kAllOnes32) {
    d.thin = 1;
    nx = quasi_regular_rows(s, t, ny);
    if (nx <= 0) return false;
  }
  if (nx < 1 || ny < 1) {
    grib_damaged("the grid has no points");
    return false;
  }
  if (nx > INT32_MAX || ny > INT32_MAX) {
    grib_damaged("the grid has more rows or columns than any grid");
    return false;
  }
  dv.nx = static_cast<int>(nx);
  dv.ny = static_cast<int>(ny);
  return true;
}

void grid_size_line(const Domain &dv) { MESS_print(kMessDebugC, "Grid size: %3.2fx%3.2f\n", dv.dx, dv.dy); }

float spacing(double extent, int n) { return n > 1 ? static_cast<float>(std::fabs(extent) / (n - 1)) : 0.0f; }

// The western and eastern ends of a band from its first and last points:
// the first is the eastern end when the rows run east to west.
void west_and_east(double lo1, double lo2, double *west, double *east) {
  const bool east_first = grib_decoder().xdir < 0;
  *west = east_first ? lo2 : lo1;
  *east = east_first ? lo1 : lo2;
}

void latlon_grid(const GribSection &s, Domain &dv) {
  MESS_print(kMessDebugC, "Lat-lon Grid\n");
  const Angles a = latlon_angles(s);
  dv.proj = DOM_PROJ_LATLON;
  const double la1 = a.at(s, 47);
  const double lo1 = east_of_180(a.at(s, 51));
  const double la2 = a.at(s, 56);
  const double lo2 = east_of_180(a.at(s, 60));
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E - %3.2f N %3.2f E %3.2f - %d %d\n", la1, lo1, la2, lo2,
             s.u(39, 4) * 1e-6, static_cast<int>(s.u(31, 4)), dv.ny);
  double west = 0, east = 0;
  west_and_east(lo1, lo2, &west, &east);
  if (east < west) east += 360.0;  // the band crosses the date line
  dv.plat = 0.0f;
  dv.clon = static_cast<float>(east_of_180((west + east) / 2.0));
  dv.plon = dv.clon;
  dv.clat = static_cast<float>((la1 + la2) / 2.0);
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E\n", dv.clat, dv.clon);
  dv.dx = spacing(east - west, dv.nx);
  dv.dy = spacing(la2 - la1, dv.ny);
  grid_size_line(dv);
  DOM_print(kMessDebug, dv);
}

// The central meridian of a band from its western end eastwards to its
// eastern end, which may cross the date line.
float middle_longitude(double west, double east) {
  if (west <= east) return static_cast<float>((west + east) / 2.0);
  double mid = (west - 360.0 + east) / 2.0;
  if (mid < -180.0) mid += 360.0;
  return static_cast<float>(mid);
}

void mercator_grid(const GribSection &s, Domain &dv) {
  MESS_print(kMessDebugC, "Mercator Grid\n");
  const Angles a;
  dv.proj = DOM_PROJ_MERC;
  const double la1 = a.at(s, 39), lo1 = east_of_180(a.at(s, 43));
  const double la2 = a.at(s, 52), lo2 = east_of_180(a.at(s, 56));
  dv.plat = 0.0f;
  double west = 0, east = 0;
  west_and_east(lo1, lo2, &west, &east);
  dv.plon = middle_longitude(west, east);
  MAP_domain(&dv);
  float p1[2] = {0, 0}, p2[2] = {0, 0}, centre[2] = {0, 0};
  MAP_tran_ep(static_cast<float>(la1), static_cast<float>(lo1), p1);
  MAP_tran_ep(static_cast<float>(la2), static_cast<float>(lo2), p2);
  const float mx = (p1[0] + p2[0]) / 2.0f, my = (p1[1] + p2[1]) / 2.0f;
  MAP_tran_pe(mx, my, centre);
  dv.clat = centre[0];
  dv.clon = centre[1];
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E - %3.2f N %3.2f E - %f %f\n", la1, lo1, la2, lo2, mx, my);
  dv.dx = spacing(p2[0] - p1[0], dv.nx);
  dv.dy = spacing(p2[1] - p1[1], dv.ny);
  grid_size_line(dv);
}

// Projection centre flag: bit 0x80 puts the pole of the projection in the south.
float pole_latitude(const GribSection &s) { return (s.u8(64) & 0x80) ? -90.0f : 90.0f; }

// Dx and Dy in millimetres, as map units of 100 km.
void projected_spacing(const GribSection &s, Domain &dv) {
  dv.dx = static_cast<float>(static_cast<double>(s.u(56, 4)) * 1e-8);
  dv.dy = static_cast<float>(static_cast<double>(s.u(60, 4)) * 1e-8);
  grid_size_line(dv);
}

// The centre of the grid, from its first point (x1, y1) in map units, the
// data running from it the way the scanning mode says.
void centre_from_first_point(Domain &dv, float x1, float y1) {
  const GribDecoder &d = grib_decoder();
  const double cx = x1 + (dv.nx - 1) * d.xdir * static_cast<double>(dv.dx) * 0.5;
  const double cy = y1 + (dv.ny - 1) * d.ydir * static_cast<double>(dv.dy) * 0.5;
  float centre[2] = {0, 0};
  MAP_tran_pe(static_cast<float>(cx), static_cast<float>(cy), centre);
  dv.clat = centre[0];
  dv.clon = centre[1];
}

void polar_grid(const GribSection &s, Domain &dv) {
  MESS_print(kMessDebugC, "Polar Stereographic Grid\n");
  const Angles a;
  dv.proj = DOM_PROJ_PSTEREO;
  const float la1 = static_cast<float>(a.at(s, 39));
  const float lo1 = static_cast<float>(east_of_180(a.at(s, 43)));
  dv.param1 = static_cast<float>(a.at(s, 48));
  dv.plon = static_cast<float>(east_of_180(a.at(s, 52)));
  dv.plat = pole_latitude(s);
  MAP_domain(&dv);
  float p1[2] = {0, 0};
  MAP_tran_ep(la1, lo1, p1);
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E - %3.2f E %f %f\n", la1, lo1, dv.plon, p1[0], p1[1]);
  projected_spacing(s, dv);
  centre_from_first_point(dv, p1[0], p1[1]);
  float c[2] = {0, 0};
  MAP_tran_ep(dv.clat, dv.clon, c);
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E - %3.2f E %f %f\n", dv.clat, dv.clon, dv.plon, c[0], c[1]);
}

void lambert_grid(const GribSection &s, Domain &dv) {
  MESS_print(kMessDebugC, "Lambert Conformal Grid\n");
  const Angles a;
  dv.proj = DOM_PROJ_LAMB;
  dv.plon = static_cast<float>(east_of_180(a.at(s, 52)));
  dv.plat = pole_latitude(s);
  dv.param1 = static_cast<float>(a.at(s, 66));
  dv.param2 = static_cast<float>(a.at(s, 70));
  MESS_print(kMessDebugC, "Grid parallels: %3.2f N, %3.2f N\n", dv.param1, dv.param2);
  dv.param3 = 1.0f;
  MAP_domain(&dv);
  const float la1 = static_cast<float>(a.at(s, 39));
  const float lo1 = static_cast<float>(east_of_180(a.at(s, 43)));
  MESS_print(kMessDebugC, "Grid start: %3.2f N, %3.2f E\n", la1, lo1);
  float p1[2] = {0, 0};
  MAP_tran_ep(la1, lo1, p1);
  projected_spacing(s, dv);
  centre_from_first_point(dv, p1[0], p1[1]);
  MESS_print(kMessDebugC, "Grid locate: %3.2f N, %3.2f E\n", dv.clat, dv.clon);
}

// A field whose grid cannot be placed gets no values; its description
// keeps only the grid's size.
void unplaceable(Domain &dv) {
  grib_decoder().ed2.points_unplaceable = true;
  const int nx = dv.nx, ny = dv.ny;
  DOM_init(dv);
  dv.nx = nx;
  dv.ny = ny;
}

// Rotated latitude/longitude (3.1) and the rotation of rotated Gaussian
// grids (3.41): the corners are in the rotated frame, the southern pole of
// rotation and the angle follow octet 72.
void rotated_grid(FILE *fp, const GribSection &s, Domain &dv) {
  const double pole_lat = s.sm(73, 4) * 1e-6;
  const double pole_lon = static_cast<double>(s.u(77, 4)) * 1e-6;
  const float angle = s.ieee32(81);
  if (!grib_rotate_domain(fp, pole_lat, pole_lon, angle, dv)) unplaceable(dv);
}

// Gaussian grids (3.40): laid out as 3.0, with N (parallels between a pole
// and the equator) where 3.0 has the latitude step.  False when refused.
bool gaussian_grid(FILE *fp, const GribSection &s, Domain &dv) {
  latlon_grid(s, dv);
  const Angles a = latlon_angles(s);
  if (grib_gaussian_rows(fp, static_cast<int64_t>(s.u(68, 4)), a.at(s, 47), a.at(s, 56), dv)) return true;
  unplaceable(dv);
  return false;
}

// Earth shapes (code table 3.2) that are ellipsoids.
bool oblate_earth(int shape) { return shape == 2 || shape == 3 || shape == 4 || shape == 5 || shape == 7 || shape == 9; }

// Space view (3.90): Xp and Yp in thousandths of a grid length, Nr in
// millionths of the earth's radius.
void space_view_grid(FILE *fp, const GribSection &s, Domain &dv) {
  MESS_print(kMessDebugC, "Space view Grid\n");
  SpaceView v;
  v.lap = s.sm(39, 4) * 1e-6;
  v.lop = s.sm(43, 4) * 1e-6;
  v.dx = static_cast<double>(s.u(48, 4));
  v.dy = static_cast<double>(s.u(52, 4));
  v.xp = static_cast<double>(s.u(56, 4)) * 1e-3;
  v.yp = static_cast<double>(s.u(60, 4)) * 1e-3;
  v.orientation = s.sm(65, 4) * 1e-6;
  v.nr = s.all_ones(69, 4) ? 0.0 : static_cast<double>(s.u(69, 4)) * 1e-6;
  v.xo = static_cast<double>(s.u(73, 4));
  v.yo = static_cast<double>(s.u(77, 4));
  v.oblate = oblate_earth(s.u8(15));
  if (!grib_space_view(fp, v, dv)) unplaceable(dv);
}

// NCEP's rotated latitude/longitude grid of the RAP and HRRR native files
// (3.32769): the first and last points in earth coordinates, the frame's
// centre (0, 0) at the earth's (LaC, LoC), so its southern pole is at
// (LaC - 90, LoC) and it is not turned.  The spacing comes from the corners,
// as for 3.0.
void ncep_rotated_grid(FILE *fp, const GribSection &s, Domain &dv) {
  MESS_print(kMessDebugC, "NCEP rotated Lat-lon Grid\n");
  const Angles a = latlon_angles(s);
  const double lac = a.at(s, 56), loc = static_cast<double>(s.u(60, 4)) * a.unit;
  Domain frame;
  DOM_init(frame);
  frame.proj = DOM_PROJ_ROTLL;
  frame.plat = static_cast<float>(lac - 90.0);
  frame.plon = static_cast<float>(east_of_180(loc));
  frame.param1 = 0.0f;
  double r1lat = 0, r1lon = 0, r2lat = 0, r2lon = 0;
  if (lac < -90.0 || lac > 90.0 ||
      !DOM_earth_to_rotated(frame, a.at(s, 47), static_cast<double>(s.u(51, 4)) * a.unit, r1lat, r1lon) ||
      !DOM_earth_to_rotated(frame, a.at(s, 73), static_cast<double>(s.u(77, 4)) * a.unit, r2lat, r2lon)) {
    grib_refuse_once(fp, kNoteRotation, "rotated grid whose pole or angle of rotation is not usable");
    unplaceable(dv);
    return;
  }
  double west = 0, east = 0;
  west_and_east(r1lon, r2lon, &west, &east);
  if (east < west) east += 360.0;
  const int nx = dv.nx, ny = dv.ny;
  dv = frame;
  dv.nx = nx;
  dv.ny = ny;
  dv.dx = spacing(east - west, nx);
  dv.dy = spacing(r2lat - r1lat, ny);
  double lat = 0, lon = 0;
  DOM_rotated_to_earth(dv, (r1lat + r2lat) / 2.0, east_of_180((west + east) / 2.0), lat, lon);
  dv.clat = static_cast<float>(lat);
  dv.clon = static_cast<float>(lon);
  grid_size_line(dv);
  DOM_print(kMessDebug, dv);
}

// The grid code that stands for a grid number in edition 2:
// T × 10000000 + A × 1000000 + B × 10000 + (Ni div 10) × 100 + C, A and B the
// tens of degrees of the first latitude and longitude (B counted back from
// 36 for a western longitude and forward by 36 for a southern latitude), C
// the longitude step in tenths of a degree for template 3.0, else octets
// 56-59 in millions.  Computed modulo 2^32, as it must fit the record.
int32_t grid_code(const GribSection &s, int number, int64_t ni) {
  const bool latlon = latlon_layout(number) || number == 32769;
  const Angles a = latlon ? latlon_angles(s) : Angles{};
  const int first = latlon ? 47 : 39;
  const double lat = a.at(s, first);
  const double lon = east_of_180(a.at(s, first + 4));
  int64_t b = static_cast<int64_t>(std::fabs(lon) / 10.0);
  if (lon < 0) b = 36 - b;
  if (lat < 0) b += 36;
  int64_t c = 0;
  if (latlon) {
    double west = 0, east = 0;
    west_and_east(lon, east_of_180(a.at(s, number == 32769 ? 77 : 60)), &west, &east);
    if (east <= west) east += 360.0;
    if (ni > 1) c = static_cast<int64_t>((east - west) / static_cast<double>(ni - 1) * 10.0);
  } else {
    c = s.sm(56, 4) / 1000000;
  }
  const int64_t code = number * int64_t{10000000} + static_cast<int64_t>(std::fabs(lat) / 10.0) * 1000000 +
                       b * 10000 + (ni / 10) * 100 + c;
  return static_cast<int32_t>(static_cast<uint32_t>(code));
}

void report_unsupported(FILE *fp, int number) {
  if (number == 50 || number == 51 || number == 52 || number == 53) {
    if (ed2_first_unsupported(fp, 3, number))
      MESS_print(kMessWarn,
                 "GRIB edition 2 grid template 3.%d holds spherical harmonic coefficients, not values at grid "
                 "points; its fields get no values\n",
                 number);
    return;
  }
  // 3.61 to 3.63: a limited-area model's bi-Fourier spectral coefficients on
  // a Mercator, polar stereographic or Lambert domain.
  if (number >= 61 && number <= 63) {
    if (ed2_first_unsupported(fp, 3, number))
      MESS_print(kMessWarn,
                 "GRIB edition 2 grid template 3.%d holds bi-Fourier spectral coefficients, not values at grid "
                 "points; its fields get no values\n",
                 number);
    return;
  }
  if (ed2_first_unsupported(fp, 3, number))
    MESS_print(kMessWarn, "GRIB edition 2 grid template 3.%d is not supported; its fields get no values\n",
               number);
}

// Starts a grid definition: nothing of the previous grid stays in force.
void forget_grid(Edition2Sections &e) {
  GribDecoder &d = grib_decoder();
  DOM_init(e.dv);
  d.ydir = 1;
  d.xdir = 1;
  d.jcons = 0;
  d.xalt = 0;
  d.thin = 0;
  d.thin_ptr.clear();
  e.grid_unsupported = true;
  e.points_unplaceable = false;
  e.grid_code = 0;
}

// Whether the grid's points can be placed as its scanning mode lays them
// out; if not, says so once per file and the fields on it get no values.
bool points_placeable(FILE *fp, const GribSection &s, const GridTemplate &t) {
  const GribDecoder &d = grib_decoder();
  const int scan = s.u8(t.scan_octet);
  if (scan & kOffsetRows) {
    char reason[96];
    snprintf(reason, sizeof reason, "grid with rows offset from one another (scanning mode 0x%02X)", scan);
    grib_refuse_once(fp, kNoteOffsetRows, reason);
    return false;
  }
  if (d.thin && d.jcons) {
    grib_refuse_once(fp, kNoteColumnsOfRows, kColumnsOfShortRows);
    return false;
  }
  return true;
}

// Decodes a supported template into dv; false when the grid is given up.
bool decode_grid(FILE *fp, const GribSection &s, const GridTemplate &t, Domain &dv) {
  if (!s.has(1, t.last_octet)) {
    ed2_section_too_short(kName);
    return false;
  }
  scanning_mode(s, t);
  if (!grid_shape(s, t, dv)) return false;
  Domain saved;
  MAP_get_domain(&saved);
  switch (t.number) {
    case 0: latlon_grid(s, dv); break;
    case 1:
      latlon_grid(s, dv);
      rotated_grid(fp, s, dv);
      break;
    case 40: gaussian_grid(fp, s, dv); break;
    case 41:
      if (gaussian_grid(fp, s, dv)) rotated_grid(fp, s, dv);
      break;
    case 90: space_view_grid(fp, s, dv); break;
    case 32769: ncep_rotated_grid(fp, s, dv); break;
    case 10: mercator_grid(s, dv); break;
    case 20: polar_grid(s, dv); break;
    default: lambert_grid(s, dv); break;
  }
  MAP_domain(&saved);
  return true;
}

}  // namespace

int GRIB_GDS(int handle, GridRecord *rec) {
  FILE *fp = grib_stream(handle);
  if (!fp || !rec) return 0;
  Edition2Sections &e = grib_decoder().ed2;
  forget_grid(e);
  GribSection s;
  if (!ed2_read_section(fp, 14, kName, s)) return 0;
  const int number = static_cast<int>(s.u(13, 2));
  e.grid_template = number;
  MESS_print(kMessDebugD, "GDS: %d\n", number);
  const GridTemplate *t = find_template(number);
  if (t && !decode_grid(fp, s, *t, e.dv)) {
    DOM_init(e.dv);
    return 0;
  }
  if (t && !points_placeable(fp, s, *t)) e.points_unplaceable = true;
  if (!t) report_unsupported(fp, number);
  e.grid_unsupported = t == nullptr;
  const int64_t ni = grib_decoder().thin ? e.dv.nx : static_cast<int64_t>(s.u(31, 4));
  e.grid_code = grid_code(s, number, ni);
  rec->domain = e.dv;
  rec->type = e.grid_code;
  return 1;
}
