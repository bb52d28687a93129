// Description label of a decoded GRIB grid.  Ensemble members, ensemble
// means and spreads, probability products and what newer edition 2 products
// add (percentiles, constituents, aerosol sizes, satellite bands, ...) fold
// their extra information into the variable code, so that each kind, and
// each threshold, percentile or constituent, stays a distinct variable.
#include "files/files.h"
#include "grib/decoder_state.h"
#include "grib/grib.h"
#include "grib/product_codes.h"
#include "grid/grid.h"
#include "naming/naming.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

constexpr int kEnsMember = 1;
constexpr int kEnsMean = 2;
constexpr int kEnsSpreadFirst = 11;
constexpr int kEnsSpreadLast = 12;
constexpr int kProbVar = 191;
constexpr int kNormProbVar = 192;

constexpr int kMemberBase = 19300000;
constexpr int kPercentileBase = 1930000000;
constexpr int kMeanBase = 19000000;
constexpr int kSpreadBase = 19001000;

// The long time-and-level text, with one blank after it when it is not empty.
std::string level_label(const GridRecord &rec) {
  char buf[sizeof rec.info];
  VAR_make_datalevel(rec.time, rec.ltype, rec.level, buf);
  std::string label(buf);
  // A time with no level ends in a blank already.
  while (!label.empty() && label.back() == ' ') label.pop_back();
  if (!label.empty()) label += ' ';
  return label;
}

std::string var_text(int var, const char *units) {
  char buf[sizeof(GridRecord::info)];
  VAR_str(buf, var, units);
  return buf;
}

// "Ens[+2] ": the member's kind and number; a reforecast's members are "Rfc[..]".
std::string member_tag(int ens_type, int ens_id, const char *word = "Ens") {
  const char *format = nullptr;
  switch (ens_type) {
    case 1: format = "%s[%d] "; break;
    case 2: format = "%s[-%d] "; break;
    case 3: format = "%s[+%d] "; break;
    case 4: format = "%s[c%d] "; break;
    case 5: format = "%s[w%d] "; break;
    default: return "";
  }
  char buf[32];
  format_text(buf, sizeof buf, format, word, ens_id);
  return buf;
}

// The fixed ensemble and probability forms hold a variable of the table in
// their last three digits; a product of any other variable gets the checksum
// code of its description.
bool table_variable(int var) { return var >= 0 && var < 1000; }

int fold(int64_t fixed_code, int var, const std::string &description) {
  return table_variable(var) ? static_cast<int32_t>(fixed_code) : grib_checksum_code(description);
}

std::string numbers(const char *kind, std::initializer_list<int64_t> values) {
  std::string text = kind;
  for (const int64_t v : values) text += ' ' + std::to_string(v);
  return text;
}

void label_member(GridRecord *rec, const GribDecoder &dec) {
  const std::string info = level_label(*rec) + member_tag(dec.ens_type, dec.ens_id) + var_text(rec->var, rec->units);
  copy_text(rec->info, info.c_str());
  const int64_t code = int64_t{kMemberBase} + (int64_t{dec.ens_type} - 1) * 20000 + int64_t{dec.ens_id} * 1000 + rec->var;
  rec->var = fold(code, rec->var, numbers("member", {dec.ens_type, dec.ens_id, rec->var}));
}

void label_statistic(GridRecord *rec, int base, const char *tag) {
  const std::string info = level_label(*rec) + tag + var_text(rec->var, rec->units);
  copy_text(rec->info, info.c_str());
  rec->var = fold(int64_t{rec->var} + base, rec->var, numbers(tag, {rec->var}));
}

// The threshold clause of a probability type, with the limits it names.
std::string threshold_clause(const GribDecoder &dec) {
  const std::string low = grib_threshold_text(dec.ens_prob_low);
  const std::string up = grib_threshold_text(dec.ens_prob_up);
  switch (dec.ens_prob_type) {
    case 1: case 4: return " below " + low;
    case 2: case 5: return " above " + up;
    case 3: case 6: return " in " + low + "-" + up;
    case 7: return " above " + low;
    case 8: return " below " + up;
    case 9: return " equal to " + low;
    case 10: return " above normal";
    case 11: return " near normal";
    case 12: return " below normal";
    default: return " type " + std::to_string(dec.ens_prob_written) + " " + low + "-" + up;
  }
}

// The fixed probability form's packed threshold, or -1 when the product does
// not fit it: a variable of the table and one limit that the packing holds
// exactly (negative limits only for type 4, where the code's fourth digit,
// 9, is taken by no other type).
int packed_threshold(const GribDecoder &dec) {
  if (!table_variable(dec.ens_prob_var)) return -1;
  double limit = 0.0;
  switch (dec.ens_prob_type) {
    case 1: case 4: case 7: limit = dec.ens_prob_low; break;
    case 2: case 5: case 8: limit = dec.ens_prob_up; break;
    default: return -1;
  }
  if (limit < 0.0 && dec.ens_prob_type != 4) return -1;
  return grib_packed_threshold(limit);
}

// The kind of probability: from an ensemble (types 1 to 3) or not, and
// normalised to climatology (variable 192) or not.
const char *probability_kind(int var, int type) {
  const bool ensemble = type < 4;
  if (var == kNormProbVar) return ensemble ? "Ens norm prob (%) " : "Norm prob (%) ";
  return ensemble ? "Ens prob (%) " : "Prob (%) ";
}

void label_probability(GridRecord *rec, const GribDecoder &dec) {
  const std::string clause = threshold_clause(dec);
  std::string info =
      level_label(*rec) + probability_kind(rec->var, dec.ens_prob_type) + var_text(dec.ens_prob_var, nullptr) + clause;
  // The units of the limits follow them where the label has room: the limits
  // themselves are never cut for them.
  const std::string units = rec->units[0] != '\0' ? std::string(" ") + rec->units : "";
  if (info.size() + units.size() < sizeof rec->info) info += units;
  copy_text(rec->info, info.c_str());
  copy_text(rec->units, "%");
  const int t = packed_threshold(dec);
  if (t >= 0) {
    rec->var = static_cast<int32_t>(int64_t{rec->var} * 10000000 + int64_t{dec.ens_prob_var} * 10000 +
                                    int64_t{dec.ens_prob_type} * 1000 + t);
  } else {
    rec->var = grib_checksum_code(numbers("prob", {rec->var, dec.ens_prob_var, dec.ens_prob_type}) + clause);
  }
}

// A product that adds something to its parameter (ProductExtra): its tag
// goes before the variable's name, after an ensemble member's; the code is
// the fixed percentile form (1930000000 + 1000 x percentile + n) for a
// percentile alone of a variable of the table, else the checksum code of the
// full description.
void label_extra(GridRecord *rec, const GribDecoder &dec) {
  const ProductExtra &x = dec.product;
  const bool member = dec.ens == 1 && dec.ens_prod == kEnsMember;
  const std::string tag = member ? member_tag(dec.ens_type, dec.ens_id, x.reforecast ? "Rfc" : "Ens") : "";
  const std::string name = x.name.empty() ? var_text(rec->var, rec->units) : x.name;
  const std::string info = level_label(*rec) + tag + x.tag + name;
  copy_text(rec->info, info.c_str());
  if (!member && x.percentile >= 0 && x.percentile <= 100 && table_variable(rec->var)) {
    rec->var = kPercentileBase + x.percentile * 1000 + rec->var;
    return;
  }
  std::string description = x.key;
  if (member) description += "; " + numbers("member", {dec.ens_type, dec.ens_id});
  rec->var = grib_checksum_code(description + "; " + numbers("var", {rec->var}));
}

}  // namespace

int GRIB_set_var(GridRecord *rec) {
  if (rec == nullptr) return 0;
  const GribDecoder &dec = grib_decoder();
  if (!dec.product.empty()) {
    label_extra(rec, dec);
  } else if (dec.ens == 1 && dec.ens_prod == kEnsMember) {
    label_member(rec, dec);
  } else if (dec.ens == 1 && dec.ens_prod == kEnsMean) {
    label_statistic(rec, kMeanBase, "Ens mean ");
  } else if (dec.ens == 1 && (dec.ens_prod == kEnsSpreadFirst || dec.ens_prod == kEnsSpreadLast)) {
    label_statistic(rec, kSpreadBase, "Ens std dev ");
  } else if ((rec->var == kProbVar || rec->var == kNormProbVar) && dec.ens_prob) {
    label_probability(rec, dec);
  } else {
    VAR_make_datatype(rec->time, rec->ltype, rec->level, rec->var, rec->units, rec->info);
  }
  return 0;
}
