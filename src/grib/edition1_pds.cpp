// The product definition section (PDS) of GRIB edition 1 and edition 0
// products: originating centre, model, grid number, reference date, time
// range, level, parameter, decimal scale and the NCEP ensemble extension.
#include <sys/types.h>

#include <cmath>
#include <cstring>
#include <string>

#include "config/config.h"
#include "date/date.h"
#include "domain/domain.h"
#include "grib/decoder_state.h"
#include "grib/grib.h"
#include "grib/grib_internal.h"
#include "grid/grid.h"

namespace {

// PDS octets kept in memory (octet k at pds[k], so one fewer than the buffer
// holds); a longer PDS is passed over.
constexpr int kPdsKept = static_cast<int>(sizeof(GribDecoder::pds)) - 1;
constexpr int kEcmwfCentre = 98;

// The time code from octets 18 to 23: unit, P1, P2, time range indicator
// and the number N of averaged products.  Indicators the package has no
// code for leave the time as it was.
void decode_time(const GribOctets &pds, GridRecord *rec) {
  const int unit = pds.u8(18);
  const int p1 = pds.u8(19);
  const int p2 = pds.u8(20);
  const int indicator = pds.u8(21);
  const int64_t n = static_cast<int64_t>(pds.u(22, 2));
  int range = 0;
  int64_t from = 0, to = 0;
  switch (indicator) {
    case 0: to = p1; break;
    case 1: rec->time = 0; return;
    case 2: case 3: case 4: case 5: range = indicator, from = p1, to = p2; break;
    case 10: to = p1 * 256 + p2; break;  // P1 takes both octets
    case 113: case 118: range = indicator - 100, from = p1, to = p2 * n; break;
    case 123: range = 23, to = p2 * n; break;
    default: return;
  }
  TimeOffset start, end;
  rec->time = -9999;
  if (!grib_time_offset(1, unit, from, &start) || !grib_time_offset(1, unit, to, &end)) return;
  rec->time = grib_time_code(range, start, end, grib_time_form(1, unit));
}

void decode_level(const GribOctets &pds, GridRecord *rec) {
  const int ltype = pds.u8(10);
  const int a = pds.u8(11);
  const int b = pds.u8(12);
  rec->ltype = ltype;
  switch (ltype) {
    case 1: case 4: case 6: case 7: case 102: case 200:
      rec->level = 0;
      break;
    case 5: case 100: case 103: case 105: case 107: case 111: case 113: case 117: case 119:
      rec->level = a * 256 + b;
      break;
    case 101: case 104: case 106: case 108: case 109: case 112: case 114: case 116: case 120:
      rec->level = a * 1000 + b;
      break;
    default: break;  // other level types leave the level as it was
  }
}

void decode_date(const GribOctets &pds, GridRecord *rec) {
  DATE_init(&rec->base_date);
  // Edition 0 has no century octet.
  rec->base_date.year = grib_full_year(pds.u8(13), rec->version == 1 ? pds.u8(25) : 0);
  rec->base_date.month = pds.u8(14);
  rec->base_date.day = pds.u8(15);
  rec->base_date.hour = pds.u8(16);
  rec->base_date.minute = pds.u8(17);
}

// ECMWF numbers its edition 1 parameters in tables of its own (128 the main
// one, 140 ocean waves, 162, 171, 228 and more), where a number means
// something else than in the package's (NCEP) numbering: 128.34 is the sea
// surface temperature, 140.229 the significant wave height.  Only the table
// 128 entries GRIB_units maps are named; every other local parameter is
// labelled unknown rather than by the package variable of its number.  The
// international part of the table (versions 1 to 3, parameters 1 to 127) is
// the package's own numbering.
bool ecmwf_local_unnamed(const GridRecord &rec, int table, int param) {
  if (rec.source != kEcmwfCentre || rec.version != 1) return false;
  if (table <= 3 && param <= 127) return false;
  return table != 128 || !grib_ecmwf_param_known(param);
}

// The label and code of a parameter no table names, made like those of the
// products that add to their parameter: the code is the checksum of the
// parameter's centre, table and number.
void name_local_parameter(int table, int param, GridRecord *rec) {
  ProductExtra &x = grib_decoder().product;
  x.key = "edition 1 parameter; centre " + std::to_string(rec->source) + "; table " + std::to_string(table) +
          "; number " + std::to_string(param);
  x.name = "Unknown parameter " + std::to_string(table) + "." + std::to_string(param) + " (centre " +
           std::to_string(rec->source) + ")";
}

void decode_var(const GribOctets &pds, GridRecord *rec) {
  const int param = pds.u8(9);
  if (ecmwf_local_unnamed(*rec, pds.u8(4), param)) {
    rec->var = param;
    rec->units[0] = '\0';
    MESS_print(kMessWarnC, "Invalid GRIB variable: %d\n", param);
    return;
  }
  if (pds.u8(4) == 129) {
    if (param == 212) rec->var = 491;
  } else {
    rec->var = param == 177 ? 571 : param;
  }
  GRIB_units(rec);
}

// NCEP ensemble extension: octets 41 on, when the sub-centre is 2.
void decode_ensemble(const GribOctets &pds, GridRecord *rec) {
  GribDecoder &d = grib_decoder();
  d.ens = 0;
  d.ens_prob = false;
  d.product.clear();  // nothing an edition 2 product added carries over
  if (rec->source != 7 || pds.u8(26) != 2) return;
  d.ens = 1;
  d.ens_type = pds.u8(42);
  d.ens_id = pds.u8(43);
  d.ens_prod = pds.u8(44);
  d.ens_smooth = pds.u8(45);
  MESS_print(kMessDebugC, "Ens: %d %d %d %d\n", d.ens_type, d.ens_id, d.ens_prod, d.ens_smooth);
  if (rec->var != 191 && rec->var != 192) return;
  // Probability products: the units are those of the underlying variable.
  d.ens_prob_var = pds.u8(46);
  const int var = rec->var;
  rec->var = d.ens_prob_var;
  GRIB_units(rec);
  rec->var = var;
  d.ens_prob = true;
  d.ens_prob_written = pds.u8(47);
  d.ens_prob_type = pds.u8(47) >= 1 && pds.u8(47) <= 8 ? pds.u8(47) : 0;
  d.ens_prob_low = pds.ibm32(48);
  d.ens_prob_up = pds.ibm32(52);
  MESS_print(kMessDebugC, "%d %d %f %f\n", d.ens_prob_var, d.ens_prob_type, d.ens_prob_low, d.ens_prob_up);
}

// The predefined grid of the product's grid number; the NCEP hemispheric
// grids send their pole row as one value.
void predefined_grid(GridRecord *rec) {
  GribDecoder &d = grib_decoder();
  d.ydir = 1;
  d.xalt = 0;
  d.pole = 0;
  GRIB_set_domain(d.grid_id, &rec->domain);
  switch (d.grid_id) {
    case 21: case 22: case 25: case 61: case 62:
      d.pole = 1;
      d.lat = 0.0f;
      break;
    case 23: case 24: case 26: case 63: case 64:
      d.pole = 1;
      d.lat = -90.0f;
      break;
    default: break;
  }
}

void trace_pds(const GribOctets &pds, const GridRecord *rec) {
  MESS_print(kMessDebugC, "Source: %d\n", rec->source);
  MESS_print(kMessDebugC, "Model: %d\n", rec->model);
  MESS_print(kMessDebugC, "Init time: %d/%d/%d %2.2d:%2.2d\n", pds.u8(13), pds.u8(14), pds.u8(15), pds.u8(16), pds.u8(17));
  MESS_print(kMessDebugC, "Grid type: %d\n", rec->type);
  MESS_print(kMessDebugC, "Grid time: %d\n", rec->time);
  if (pds.u8(21) != 0) {
    MESS_print(kMessDebugC, "Time range: %d\n", pds.u8(21));
    MESS_print(kMessDebugC, "Time units: %d\n", pds.u8(18));
    MESS_print(kMessDebugC, "P1,P2: %d,%d\n", pds.u8(19), pds.u8(20));
  }
  MESS_print(kMessDebugC, "Level type: %d\n", rec->ltype);
  MESS_print(kMessDebugC, "Flag: %X\n", pds.u8(8));
}

// Reads the PDS into the decoder state; 1, 0 for a damaged product, -1 when the stream ends.
int read_pds(FILE *fp, GridRecord *rec) {
  GribDecoder &d = grib_decoder();
  memset(d.pds, 0, sizeof d.pds);
  d.pds_len = 0;
  const bool edition0 = d.data[7] != 1;
  // Edition 0 has a 4-byte indicator: PDS octets 1 to 4 came with the tag search.
  const int first = edition0 ? 5 : 1;
  if (edition0) memcpy(d.pds + 1, d.data + 4, 4);
  d.pds[0] = edition0 ? d.data[3] : d.data[7];
  if (fread(d.pds + first, 1, 20, fp) < 20) return -1;
  d.pds_len = first + 19;
  rec->version = d.data[7];
  const int len = static_cast<int>(GribOctets(d.pds + 1, first + 19).u(2, 2));  // octet 1 is not used
  const int least = edition0 ? 24 : 28;
  if (len < least || len - (first + 19) > grib_room(fp)) {
    grib_damaged("the product definition section does not fit");
    return 0;
  }
  const int keep = len < kPdsKept ? len : kPdsKept;
  const int more = keep - (first + 19);
  if (more > 0 && fread(d.pds + first + 20, 1, more, fp) < static_cast<size_t>(more)) return -1;
  if (len > keep) fseeko(fp, len - keep, SEEK_CUR);  // the rest of a long PDS is not used
  d.pds_len = keep;
  return 1;
}

}  // namespace

GribOctets grib_ed1_pds() {
  const GribDecoder &d = grib_decoder();
  return GribOctets(d.pds + 1, d.pds_len);
}

int GRIB_decode_PDB(const unsigned char *octets, int len, GridRecord *rec) {
  const GribOctets pds(octets + 1, len);
  GribDecoder &d = grib_decoder();
  rec->source = pds.u8(5);
  rec->model = pds.u8(6);
  rec->type = pds.u8(7);
  d.grid_id = pds.u8(7);
  decode_time(pds, rec);
  decode_date(pds, rec);
  decode_level(pds, rec);
  trace_pds(pds, rec);
  decode_var(pds, rec);
  d.dscale = 1.0f;
  decode_ensemble(pds, rec);
  if (ecmwf_local_unnamed(*rec, pds.u8(4), pds.u8(9))) name_local_parameter(pds.u8(4), pds.u8(9), rec);
  if (rec->version == 1) {
    if (rec->ltype == 1 && rec->model == 44 && rec->var == 7) rec->var = 161;
    const int scale = pds.sm(27, 2);
    d.dscale = static_cast<float>(std::pow(10.0, -scale));
  }
  DOM_init(rec->domain);
  MESS_print(kMessDebugC, "Level: [%d %d %d] %d\n", pds.u8(10), pds.u8(11), pds.u8(12), rec->level);
  MESS_print(kMessDebugC, "Variable: [%d] %d %s\n", pds.u8(9), rec->var, rec->units);
  predefined_grid(rec);
  return 1;
}

int GRIB_PDB(int handle, GridRecord *rec) {
  FILE *fp = grib_stream(handle);
  if (!fp || !rec) return -1;
  GribDecoder &d = grib_decoder();
  d.no_values = false;
  const int r = read_pds(fp, rec);
  if (r <= 0) {
    d.no_values = true;
    return r;
  }
  if (MESS_check(kMessDebugD)) grib_dump_octets(d.pds, 32);
  d.data_ptr = d.pds;
  GRIB_decode_PDB(d.pds, d.pds_len, rec);
  GRIB_set_var(rec);
  DATE_make_label_for_time(rec->time, GRD_model_key(rec), &rec->base_date, rec->datim);
  return 1;
}
