// The text form of a Domain, as printed after "Proj:" in grid listings:
// name[:e]:plat:plon:param1:param2:param3,clat,clon,nx,ny,dx,dy — the form 3
// that DOM_decode reads back.
#include "domain/domain.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "config/config.h"

namespace {

// Codes without a case here, such as -9999 or 25, give an empty name, so the printed text then
// opens with ':' or ',' and no keyword.
const char *projection_name(int code) {
  switch (code) {
    case DOM_PROJ_PSTEREO: return "pstereo";
    case DOM_PROJ_LATLON: return "latlon";
    case DOM_PROJ_MERC: return "merc";
    case DOM_PROJ_LAMB: return "lamb";
    case DOM_PROJ_ORTHO: return "ortho";
    case DOM_PROJ_GNOM: return "gnom";
    case DOM_PROJ_MOLL: return "moll";
    case DOM_PROJ_LAMBAZ: return "lambaz";
    case DOM_PROJ_SAT: return "sat";
    case DOM_PROJ_GAUSS: return "gauss";
    case DOM_PROJ_ROTLL: return "rotll";
    case DOM_PROJ_ROTGAUSS: return "rotgauss";
    case DOM_PROJ_XY: return "xy";
    case DOM_PROJ_XZ: return "xz";
    case DOM_PROJ_XLOGP: return "xlogp";
    case DOM_PROJ_POLAR: return "polar";
    case DOM_PROJ_CAT: return "cat";
    case DOM_PROJ_SKEWT: return "skewt";
    case DOM_PROJ_STUVE: return "stuve";
    case DOM_PROJ_EMA: return "ema";
    case DOM_PROJ_ZOOM: return "zoom";
    case DOM_PROJ_PIXEL: return "pixel";
    default: return "";
  }
}

// Appends printf-style text. The longest piece is the last one with four
// floats near FLT_MAX in fixed notation (under 50 characters each).
void append(std::string &text, const char *format, ...) __attribute__((format(printf, 2, 3)));

void append(std::string &text, const char *format, ...) {
  char piece[512];
  va_list args;
  va_start(args, format);
  // vsnprintf reports the length it needed, so a piece over 511 characters is cut at the buffer;
  // an error or an empty piece (n <= 0) appends nothing.
  const int n = vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  if (n > 0) text += piece;
}

}  // namespace

// The level is checked first, so nothing is formatted when it is not shown; the result is 0 either
// way.
int DOM_print(uint32_t level, const Domain &domain) {
  if (!MESS_check(level)) return 0;
  std::string text = projection_name(domain.proj);
  if (domain.ellipsoid) text += ":e";
  // Only five parameters are printed; param4 and param5 never are. A missing value leaves a bare
  // ':' so later values keep their positions: plat 60 with the rest missing gives ":60.000::::".
  for (const float value : {domain.plat, domain.plon, domain.param1, domain.param2, domain.param3}) {
    if (value == -9999.0f) text += ":";
    else append(text, ":%3.3f", static_cast<double>(value));
  }
  // These fields are printed even when missing, as -9999.000 for the floats or -9999 for nx and
  // ny.
  append(text, ",%3.3f,%3.3f,%d,%d,%4.4f,%4.4f\n", static_cast<double>(domain.clat),
         static_cast<double>(domain.clon), domain.nx, domain.ny, static_cast<double>(domain.dx),
         static_cast<double>(domain.dy));
  // The text goes through "%s" so that any '%' in it is not read as a format.
  MESS_print(level, "%s", text.c_str());
  return 0;
}
