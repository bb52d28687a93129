// Label text and descriptions of what edition 2 products add to their
// parameter: percentiles, spatial processing, constituents, aerosol size and
// wavelength intervals, simulated satellite bands and reforecast model
// versions.  Limits and wave numbers are shown to the precision the product
// carries them, in the unit a reader expects (micrometres, nanometres, cm-1).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/files.h"
#include "grib/edition2_products.h"
#include "grib/product_codes.h"

namespace {

// Sign-and-magnitude scale octet: the value is multiplied by 10^-scale.
int scale_of(int octet) { return octet >= 128 ? 128 - octet : octet; }

// A scaled value (scale octet at `at`, four-octet value after it) in a unit
// 10^-shift of the written one (shift 6: metres shown in micrometres); NaN
// when the product leaves it missing.  Powers of ten up to 10^22 are exact,
// so one value written with two different scales reads the same.
double scaled_in(const GribSection &s, int at, int shift, bool signed_value) {
  if (s.u8(at) == 0xFF || s.all_ones(at + 1, 4)) return std::nan("");
  const double value = signed_value ? s.sm(at + 1, 4) : static_cast<double>(s.u(at + 1, 4));
  const int e = shift - scale_of(s.u8(at));
  return e >= 0 ? value * std::pow(10.0, e) : value / std::pow(10.0, -e);
}

std::string number_text(double v) { return std::isnan(v) ? "missing" : grib_decimal_text(v); }

// An interval of code table 4.91 around a quantity, its limits a and b:
// "<a", ">=b", "[a,b)" (a included, b not), "=a" ...
std::string interval_text(int type, double first, double second) {
  const std::string a = number_text(first);
  const std::string b = number_text(second);
  switch (type) {
    case 0: return "<" + a;
    case 1: return ">" + b;
    case 2: return "[" + a + "," + b + ")";
    case 3: return ">" + a;
    case 4: return "<" + b;
    case 5: return "<=" + a;
    case 6: return ">=" + b;
    case 7: return "[" + a + "," + b + "]";
    case 8: return ">=" + a;
    case 9: return "<=" + b;
    case 10: return "(" + a + "," + b + "]";
    case 11: return "=" + a;
    default: return "(type " + std::to_string(type) + " " + a + "," + b + ")";
  }
}

void append(ProductExtra *x, const std::string &tag, const std::string &key) {
  x->tag += tag + " ";
  if (!x->key.empty()) x->key += "; ";
  x->key += key;
}

// The statistical processes of code table 4.10 whose package word names
// them alone; the others are shown by number.
std::string process_word(int process) {
  switch (process) {
    case 0: return "avg";
    case 1: return "acc";
    case 2: return "max";
    case 3: return "min";
    case 5: return "rms";
    case 6: return "sd";
    case 255: return "";
    default: return "proc " + std::to_string(process);
  }
}

// Code table 4.15: how the value was had from the source grid.
std::string spatial_word(int type) {
  switch (type) {
    case 0: case 255: return "";  // straight from the source grid, or not said
    case 1: return "bilinear";
    case 2: return "bicubic";
    case 3: return "nearest";
    case 4: return "budget";
    case 5: return "spectral";
    case 6: return "nb-budget";
    default: return "interp " + std::to_string(type);
  }
}

}  // namespace

void ed2_percentile(const GribSection &s, int at, ProductExtra *x) {
  const int p = s.u8(at);
  append(x, "P" + std::to_string(p), "percentile " + std::to_string(p));
  x->percentile = p;
}

void ed2_spatial(const GribSection &s, int at, ProductExtra *x) {
  const int process = s.u8(at), type = s.u8(at + 1), points = s.u8(at + 2);
  std::string tag = "Area";
  for (const std::string &word : {process_word(process), spatial_word(type)})
    if (!word.empty()) tag += " " + word;
  tag += " " + std::to_string(points) + "pt";
  char key[64];
  format_text(key, sizeof key, "spatial %d %d %d", process, type, points);
  append(x, tag, key);
}

void ed2_constituent(const GribSection &s, int at, bool aerosol, ProductExtra *x) {
  const int code = static_cast<int>(s.u(at, 2));
  const char *name = ed2_constituent_name(code);
  const std::string tag = name != nullptr ? name : std::string(aerosol ? "Aerosol " : "Chem ") + std::to_string(code);
  // Both code tables number the same constituents alike: a product names the same
  // substance whichever template carries it.
  append(x, tag, "constituent " + std::to_string(code));
}

void ed2_size_interval(const GribSection &s, int at, ProductExtra *x) {
  const int type = s.u8(at);
  if (type == 255) return;  // no size interval
  const double first = scaled_in(s, at + 1, 6, true), second = scaled_in(s, at + 6, 6, true);
  append(x, "d" + interval_text(type, first, second) + "um",
         "size " + std::to_string(type) + " " + number_text(first) + " " + number_text(second));
}

void ed2_wavelength_interval(const GribSection &s, int at, ProductExtra *x) {
  const int type = s.u8(at);
  if (type == 255) return;
  const double first = scaled_in(s, at + 1, 9, true), second = scaled_in(s, at + 6, 9, true);
  const std::string text = type == 11 ? number_text(first) : "wl" + interval_text(type, first, second);
  append(x, text + "nm",
         "wavelength " + std::to_string(type) + " " + number_text(first) + " " + number_text(second));
}

// Every band in the label: series/number, instrument and central wave
// number ("Sat 333/72 i207 925.9cm-1"); bands of one instrument list their
// wave numbers after it ("Sat 333/72 i207 925.9,1612.9cm-1"), others follow
// with their own ("... +333/71 i207 1612.9cm-1").
void ed2_satellite_bands(const GribSection &s, int at, ProductExtra *x) {
  const int bands = s.u8(at);
  std::string tag = "Sat";
  std::string key = "bands " + std::to_string(bands);
  char first[48] = "";
  for (int b = 0; b < bands; ++b) {
    const int o = at + 1 + 11 * b;
    char source[48];
    format_text(source, sizeof source, "%d/%d i%d", static_cast<int>(s.u(o, 2)), static_cast<int>(s.u(o + 2, 2)),
                static_cast<int>(s.u(o + 4, 2)));
    // The central wave number is written in m-1 and shown in cm-1.
    const std::string wave = number_text(scaled_in(s, o + 6, -2, false));
    key += std::string("; ") + source + " " + wave;
    if (b == 0) {
      copy_text(first, source);
      tag += std::string(" ") + source + " " + wave;
    } else if (std::string(source) == first) {
      tag += "," + wave;
    } else {
      tag += std::string("cm-1 +") + source + " " + wave;
    }
  }
  if (bands > 0) tag += "cm-1";
  append(x, tag, key);
}

void ed2_reforecast(const GribSection &s, int at, ProductExtra *x) {
  const int year = static_cast<int>(s.u(at, 2));
  const int month = s.u8(at + 2), day = s.u8(at + 3), hour = s.u8(at + 4), minute = s.u8(at + 5),
            second = s.u8(at + 6);
  // The date, then hour and minute when the version is not at midnight, and seconds when it has them.
  char tag[48];
  if (hour == 0 && minute == 0 && second == 0)
    format_text(tag, sizeof tag, "v%04d%02d%02d", year, month, day);
  else if (second == 0)
    format_text(tag, sizeof tag, "v%04d%02d%02d%02d%02d", year, month, day, hour, minute);
  else
    format_text(tag, sizeof tag, "v%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
  char key[64];
  format_text(key, sizeof key, "model version %d %d %d %d %d %d", year, month, day, hour, minute, second);
  append(x, tag, key);
  x->reforecast = true;
}
