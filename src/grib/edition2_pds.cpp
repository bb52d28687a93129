// The product definition section (section 4) of GRIB edition 2: parameter,
// generating process, forecast time or statistical time range, fixed
// surfaces, ensemble member, derived ensemble and probability information,
// and what the newer templates add (percentiles, spatial processing,
// atmospheric constituents and aerosols, simulated satellite bands,
// reforecasts), then the grid's description labels.  Templates the decoder
// does not read keep what they share with template 4.0 and say which they are.
#include <sys/types.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "config/config.h"
#include "date/date.h"
#include "files/files.h"
#include "grib/decoder_state.h"
#include "grib/edition2_levels.h"
#include "grib/edition2_products.h"
#include "grib/edition2_section.h"
#include "grib/grib.h"
#include "grib/grib_internal.h"
#include "grid/grid.h"
#include "naming/naming.h"

namespace {

constexpr const char *kName = "product definition";
constexpr int32_t kMissing = -9999;
constexpr int kProbabilityVar = 191;
// The JMA local template 50008: parameter only, at the surface, analysis.
constexpr int kJmaLocal = 50008;

// Sign-and-magnitude scale octet: the value is multiplied by 10^-scale.
int scale_of(int octet) { return octet >= 128 ? 128 - octet : octet; }

// A scaled value as a float, or -9999.0 when it is missing (first two octets
// all ones, or a missing scale) or beyond single precision.
double scaled(const GribSection &s, int value_octet, int scale, bool scale_missing) {
  if (scale_missing || s.all_ones(value_octet, 2)) return kMissing;
  const double v = s.sm(value_octet, 4) * std::pow(10.0, -scale);
  return std::fabs(v) <= FLT_MAX ? v : kMissing;
}

// ---- fixed surfaces ------------------------------------------------------------

// The two fixed surfaces from octet `at` (23 in template 4.0): type, scale
// and value of each.
void fixed_surfaces(const GribSection &s, int at, GridRecord *rec) {
  FixedSurfaces f;
  f.type1 = s.u8(at);
  f.type2 = s.u8(at + 6);
  // Each surface has its own scale.  Octet 0xFF is a missing scale: producers
  // write it beside plain whole values (2 m, 10 m), which are taken unscaled,
  // as other GRIB readers take them.
  const int s1 = s.u8(at + 1) == 0xFF ? 0 : scale_of(s.u8(at + 1));
  const int s2 = s.u8(at + 7) == 0xFF ? 0 : scale_of(s.u8(at + 7));
  if (s1 != 0) MESS_print(kMessDebugC, "Scale: %d\n", s1);
  f.a = scaled(s, at + 2, s1, false);
  f.b = scaled(s, at + 8, s2, false);
  MESS_print(kMessDebugC, "LEV %d %d %f %f\n", f.type1, f.type2, f.a, f.b);
  const PackageLevel level = ed2_package_level(f);
  rec->ltype = level.ltype;
  rec->level = level.level;
}

// ---- time ------------------------------------------------------------------------

// The forecast time as written (octets 19-22 in template 4.0).
int64_t forecast_value(const GribSection &s, const ProductLayout &l) {
  return l.ftime_octets == 2 ? static_cast<int64_t>(s.u(l.ftime_at, 2)) : s.sm(l.ftime_at, 4);
}

// The forecast time counted in its unit (octet 18 in template 4.0).
bool forecast_time(const GribSection &s, const ProductLayout &l, TimeOffset *t) {
  return grib_time_offset(2, s.u8(l.unit_at), forecast_value(s, l), t);
}

// The time code of a product at a fixed time.
int32_t fixed_time(const GribSection &s, const ProductLayout &l) {
  TimeOffset t;
  if (!forecast_time(s, l, &t)) return kMissing;
  return grib_time_code(0, TimeOffset{}, t, grib_time_form(2, s.u8(l.unit_at)));
}

// A statistical time range keeps the end of its overall time interval (year
// in two octets, month, day, hour, minute, second), followed by the number
// of time ranges, the missing count, and the first time range: statistical
// process, type of increment, unit and length.

bool valid_date(const DateRec &t) {
  return t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 &&
         t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// The offset from the reference time to the end of the overall time
// interval; false when either date is not one.
bool interval_end(const GribSection &s, int at, const DateRec &base, TimeOffset *end) {
  DateRec from = base;
  if (from.minute == DATE_MISSING) from.minute = 0;
  if (from.second == DATE_MISSING) from.second = 0;
  DateRec to;
  DATE_init(&to);
  to.year = static_cast<int32_t>(s.u(at, 2));
  to.month = s.u8(at + 2);
  to.day = s.u8(at + 3);
  to.hour = s.u8(at + 4);
  to.minute = s.u8(at + 5);
  to.second = s.u8(at + 6);
  if (!valid_date(from) || !valid_date(to)) return false;
  end->seconds = DATE_num_sec(&to) - DATE_num_sec(&from);
  return true;
}

// The package's range of a statistical process: average, accumulation,
// maximum, minimum, difference; any other process is a plain time range.
int range_of(int process) {
  switch (process) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 6;
    case 3: return 7;
    case 4: return 5;
    default: return 2;
  }
}

// Some producers state an end of the overall time interval that the forecast
// time and the length of the time range do not reach.  The period is taken
// from those two, as the template defines it and other decoders show it; the
// disagreement is told once per file.
void note_interval_end(FILE *fp, const TimeOffset &end, const TimeOffset &stated) {
  if (!grib_note_once(fp, kNoteIntervalEnd)) return;
  const std::string reason = "the time range ends " + grib_offset_text(end) +
                             " after the reference time, but the product states an end of its overall interval " +
                             grib_offset_text(stated) + " after it; the time range is used";
  grib_field_warning(reason.c_str());
}

// Time code of a statistical (time range) template: the period runs from the
// forecast time for the length of the first time range, each counted in its
// own unit.  A length sent as missing, or the oversized one some producers
// write with an unknown process, is taken from the end of the overall
// interval instead.
int32_t range_time(FILE *fp, const GribSection &s, const ProductLayout &l, const DateRec &base) {
  const int end_at = l.stat_at;
  const int process = s.u8(end_at + 12);
  const int length_unit = s.u8(end_at + 14);
  const uint64_t length = s.u(end_at + 15, 4);
  MESS_print(kMessDebugC, "TIM %d %d %d\n", process, ed2_trace_int(forecast_value(s, l)),
             ed2_trace_int(static_cast<int64_t>(length)));
  TimeOffset start, span, end, stated;
  if (!forecast_time(s, l, &start)) return kMissing;
  const bool has_end = interval_end(s, end_at, base, &stated);
  const bool oversized = process == 255 && length_unit == 1 && length > 10000;
  if ((length == 0xFFFFFFFFu || oversized) && has_end) {
    end = stated;
    end.in_days = start.in_days;
  } else if (grib_time_offset(2, length_unit, static_cast<int64_t>(length), &span)) {
    end = grib_time_sum(start, span);
    if (has_end && end.months == 0 && end.seconds != stated.seconds) note_interval_end(fp, end, stated);
  } else {
    return kMissing;
  }
  return grib_time_code(range_of(process), start, end, grib_time_form(2, s.u8(l.unit_at)));
}

// ---- ensembles and probabilities ----------------------------------------------------

// Type of ensemble forecast and perturbation number, from octet `at`.
void ensemble_member(const GribSection &s, int at) {
  GribDecoder &d = grib_decoder();
  d.ens = 1;
  const int type = s.u8(at);
  if (type <= 1) d.ens_type = 1;
  if (type == 2 || type == 3) d.ens_type = type;
  d.ens_id = s.u8(at + 1);
  d.ens_prod = 1;
  d.ens_smooth = 0;
}

void derived_forecast(const GribSection &s, int number) {
  GribDecoder &d = grib_decoder();
  d.ens = 1;
  if (number == 2) {
    d.ens_type = 5;
    d.ens_id = 0;
    d.ens_smooth = 0;
  }
  const int derived = s.u8(35);
  // Unweighted (0) and weighted (1) means of all members; standard deviation (2).
  if (derived == 0 || derived == 1) d.ens_prod = 2;
  if (derived == 2) d.ens_prod = 11;
}

// The package's probability type from the probability type of the template
// (octet 37): limits of an ensemble (types 1 to 3) or, in template 4.9 for
// any other generating process, of a single forecast (4 to 6); a lower or
// upper limit alone (7, 8); equal to the lower limit (9); above, near and
// below normal (10 to 12).  0 for a type the package has no name for.
int probability_type(int number, int process, int type) {
  const int single = number == 9 && process != 4 ? 3 : 0;
  switch (type) {
    case 0: case 1: case 2: return type + 1 + single;
    case 3: case 4: case 5: case 6: case 7: case 8: return type + 4;
    default: return 0;
  }
}

// A probability limit: a sign-and-magnitude value with its own scale, exact
// in double precision for any scale; NaN when the product leaves it missing.
double limit(const GribSection &s, int scale_octet) {
  const int raw = s.u8(scale_octet);
  if (raw == 0xFF || s.all_ones(scale_octet + 1, 2)) return std::numeric_limits<double>::quiet_NaN();
  const int scale = scale_of(raw);
  const double value = s.sm(scale_octet + 1, 4);
  return scale >= 0 ? value / std::pow(10.0, scale) : value * std::pow(10.0, -scale);
}

void probability(const GribSection &s, int number, GridRecord *rec) {
  GribDecoder &d = grib_decoder();
  d.ens = 1;
  d.ens_type = 5;
  d.ens_id = 0;
  d.ens_prod = 0;
  d.ens_smooth = 0;
  d.ens_prob = true;
  d.ens_prob_var = rec->var;
  rec->var = kProbabilityVar;
  d.ens_prob_written = s.u8(37);
  d.ens_prob_type = probability_type(number, s.u8(12), d.ens_prob_written);
  d.ens_prob_low = limit(s, 38);
  d.ens_prob_up = limit(s, 43);
}

// No ensemble or probability information is carried over from another field.
void clear_ensemble() {
  GribDecoder &d = grib_decoder();
  d.ens = 0;
  d.ens_type = 0;
  d.ens_id = 0;
  d.ens_prod = 0;
  d.ens_smooth = 0;
  d.ens_prob = false;
  d.ens_prob_type = 0;
  d.product.clear();
}

// ---- the product ----------------------------------------------------------------------

// The record's parts that come from the sections in force: identification and grid.
void sections_in_force(GridRecord *rec) {
  const Edition2Sections &e = grib_decoder().ed2;
  rec->version = 2;
  rec->source = e.source;
  rec->base_date = e.date;
  rec->type = e.grid_code;
  rec->domain = e.dv;
  // A field whose grid cannot be placed keeps nothing of an earlier field's values.
  if (e.grid_unsupported) rec->values.clear();
}

void parameter(const GribSection &s, GridRecord *rec) {
  const GribDecoder &d = grib_decoder();
  const GribParam p = GRIB_get_ver2_param(d.ed2.source, d.discipline, s.u8(10), s.u8(11));
  rec->var = p.var;
  copy_text(rec->units, p.units);
}

// A product the decoder cannot read is described by its parameter and what
// it shares with template 4.0, never by what an earlier field left.  Its
// label and code say which template it is, so that it passes neither for
// the plain parameter nor for another product.
void undescribed(const GribSection &s, int number, GridRecord *rec) {
  rec->var = kMissing;
  rec->units[0] = '\0';
  if (s.has(10, 2)) parameter(s, rec);
  rec->model = kMissing;
  rec->time = kMissing;
  rec->ltype = kMissing;
  rec->level = kMissing;
  const SharedPrefix *p = ed2_shared_prefix(number);
  if (p && s.has(1, 34)) {
    const ProductLayout plain;
    rec->model = s.u8(plain.model_at);
    if (p->fixed_time) rec->time = fixed_time(s, plain);
    fixed_surfaces(s, plain.surface_at, rec);
  }
  ProductExtra &x = grib_decoder().product;
  x.tag = "Tmpl 4." + std::to_string(number) + " ";
  x.key = "template " + std::to_string(number);
}

// What the template adds before the generating process (after octet 11).
void read_head(const GribSection &s, Head head, ProductExtra *x) {
  switch (head) {
    case Head::chemical: ed2_constituent(s, 12, false, x); break;
    case Head::aerosol: case Head::optical:
      ed2_constituent(s, 12, true, x);
      ed2_size_interval(s, 14, x);
      if (head == Head::optical) ed2_wavelength_interval(s, 25, x);
      break;
    case Head::satellite: ed2_satellite_bands(s, 23, x); break;
    default: break;
  }
}

void read_tail(const GribSection &s, const ProductTemplate &t, const ProductLayout &l, GridRecord *rec) {
  ProductExtra *x = &grib_decoder().product;
  switch (t.tail) {
    case Tail::member: ensemble_member(s, l.tail_at); break;
    case Tail::derived: derived_forecast(s, t.number); break;
    case Tail::probability: probability(s, t.number, rec); break;
    case Tail::percentile: ed2_percentile(s, l.tail_at, x); break;
    case Tail::spatial: ed2_spatial(s, l.tail_at, x); break;
    case Tail::reforecast:
      ensemble_member(s, l.tail_at);
      ed2_reforecast(s, l.tail_at + 3, x);
      break;
    default: break;
  }
  // A percentile stands alone in its templates; anything more makes a checksum code.
  if (t.tail != Tail::percentile || t.head != Head::plain) x->percentile = -1;
}

void decode_template(FILE *fp, const GribSection &s, const ProductTemplate &t, GridRecord *rec) {
  const ProductLayout l = ed2_product_layout(t, s);
  parameter(s, rec);
  rec->model = s.u8(l.model_at);
  rec->time = t.statistical ? range_time(fp, s, l, rec->base_date) : fixed_time(s, l);
  if (l.surface_at != 0) {
    fixed_surfaces(s, l.surface_at, rec);
  } else {
    // Simulated satellite data are seen through the whole atmosphere: no level.
    rec->ltype = kMissing;
    rec->level = kMissing;
  }
  read_head(s, t.head, &grib_decoder().product);
  read_tail(s, t, l, rec);
}

void decode_jma_local(const GribSection &s, GridRecord *rec) {
  parameter(s, rec);
  rec->ltype = 1;
  rec->level = 0;
  rec->time = 0;
}

void describe(GridRecord *rec) {
  const DateRec &t = rec->base_date;
  MESS_print(kMessDebugC, "Source: %d\n", rec->source);
  MESS_print(kMessDebugC, "Model: %d\n", rec->model);
  MESS_print(kMessDebugC, "Init time: %d/%d/%d %2.2d:%2.2d\n", t.year, t.month, t.day, t.hour, t.minute);
  MESS_print(kMessDebugC, "Grid type: %d\n", rec->type);
  MESS_print(kMessDebugC, "Grid time: %d\n", rec->time);
  MESS_print(kMessDebugC, "Level type: %d\n", rec->ltype);
  MESS_print(kMessDebugC, "Level: %d\n", rec->level);
  MESS_print(kMessDebugC, "Variable: %d %s\n", rec->var, rec->units);
  GRIB_set_var(rec);
  if (rec->time != kMissing) {
    DATE_make_label_for_time(rec->time, GRD_model_key(rec), &rec->base_date, rec->datim);
    return;
  }
  // The time label of a missing time would show an analysis: name the
  // reference time only.
  char model[40], date[40];
  VAR_model(model, GRD_model_key(rec));
  DateRec base = rec->base_date;
  DATE_make_label(&base, date);
  const std::string label = std::string(model) + (model[0] != '\0' ? " time" : "Time") + " unknown, ref " + date;
  copy_text(rec->datim, label.c_str());
}

void report_unsupported(FILE *fp, int number) {
  if (!ed2_first_unsupported(fp, 4, number)) return;
  const SharedPrefix *p = ed2_shared_prefix(number);
  const char *kept = !p ? "time and level unknown"
                     : p->fixed_time ? "time and level read as template 4.0 has them, the rest not"
                                     : "level read as template 4.0 has it, time unknown";
  char reason[160];
  format_text(reason, sizeof reason, "GRIB edition 2 product template 4.%d is not supported; %s", number, kept);
  grib_field_warning(reason);
}

}  // namespace

int GRIB_PDS(int handle, GridRecord *rec) {
  FILE *fp = grib_stream(handle);
  if (!fp || !rec) return 0;
  GribSection s;
  if (!ed2_read_section(fp, 9, kName, s)) return 0;
  GribDecoder &d = grib_decoder();
  d.ed2.bitmap_unavailable = false;
  sections_in_force(rec);
  clear_ensemble();
  const int number = static_cast<int>(s.u(8, 2));
  if (number == kJmaLocal) {
    MESS_print(kMessDebugC, "JMA local sect 50008\n");
    const bool complete = s.has(1, 11);
    if (complete) decode_jma_local(s, rec);
    else ed2_section_too_short(kName);
    if (!complete) undescribed(s, number, rec);
    describe(rec);
    return complete ? 1 : 0;
  }
  const ProductTemplate *t = ed2_product_template(number);
  if (t) MESS_print(kMessDebugC, "%s", t->line);
  if (!t) report_unsupported(fp, number);
  // The satellite templates count their bands at octet 23 before their length is known.
  const bool complete = t && s.has(1, 23) && s.has(1, ed2_product_layout(*t, s).last_octet);
  if (t && !complete) ed2_section_too_short(kName);
  if (complete)
    decode_template(fp, s, *t, rec);
  else
    undescribed(s, number, rec);
  describe(rec);
  return complete || !t ? 1 : 0;
}
