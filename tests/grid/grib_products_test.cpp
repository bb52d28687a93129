// Edition 2 product templates written by ecCodes (percentiles, spatial
// processing, simulated satellite data, constituents and aerosols,
// reforecasts, templates the program does not read): each field's valid
// time, forecast steps, level and label are those ecCodes reads, and fields
// that differ only by what their template adds keep codes of their own, by
// which a selection finds each alone (references from
// tests/oracle/samples_products.py).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../test_support.h"
#include "config/config.h"
#include "grid/grid.h"
#include "naming/naming.h"

namespace {

std::string generated_dir() { return kvztest::testdata_dir() + "/generated"; }

// One line of NAME.products (see samples_products.py).
struct Ref {
  int tmpl = 0;
  long date = -1, time = -1;   // ecCodes' validity date and time; -1 where it has none
  long start = -1, end = -1;   // steps in minutes; -1 where it has none
  bool instant = true;
  int ltype = 0, level = 0;
  std::string tag;

  // What the field is, apart from its index and template.
  std::tuple<long, long, long, long, int, int, std::string> what() const {
    return {date, time, start, end, ltype, level, tag};
  }
};

long number_or_none(const std::string &text) { return text == "-" ? -1 : std::stol(text); }

std::vector<Ref> references(const std::string &file) {
  std::ifstream in(file + ".products");
  std::vector<Ref> refs;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
    if (f.size() != 10) continue;
    Ref r;
    r.tmpl = std::stoi(f[1]);
    r.date = number_or_none(f[2]);
    r.time = number_or_none(f[3]);
    r.start = number_or_none(f[4]);
    r.end = number_or_none(f[5]);
    r.instant = f[6] == "1";
    r.ltype = std::stoi(f[7]);
    r.level = std::stoi(f[8]);
    r.tag = f[9];
    refs.push_back(r);
  }
  return refs;
}

std::vector<std::string> product_files() {
  std::ifstream in(generated_dir() + "/products.txt");
  std::vector<std::string> files;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) files.push_back(line);
  return files;
}

const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The valid time of a time label ("... valid 1145Z WED 17 JAN 24") as YYYYMMDD, hhmm.
bool valid_time(const std::string &label, long *date, long *time) {
  static const std::regex valid(" valid ([0-9]+)Z [A-Z]{3} +([0-9]+) ([A-Z]{3}) ([0-9]{2})");
  std::smatch m;
  if (!std::regex_search(label, m, valid)) return false;
  const std::string hour = m[1];
  long month = 0;
  for (int i = 0; i < 12; ++i)
    if (m[3] == kMonths[i]) month = i + 1;
  *date = (2000 + std::stol(m[4])) * 10000 + month * 100 + std::stol(m[2]);
  *time = hour.size() > 2 ? std::stol(hour) : std::stol(hour) * 100;
  return true;
}

// The label up to the parameter's name: the time and level text, then the tag.
std::string label_head(const GridRecord &g, const std::string &tag) {
  char level[sizeof g.info];
  VAR_make_datalevel(g.time, g.ltype, g.level, level);
  std::string head = level;
  while (!head.empty() && head.back() == ' ') head.pop_back();
  if (!head.empty()) head += ' ';
  return head + tag + ' ';
}

std::vector<GridRecord> read_all(const std::string &file) {
  std::vector<GridRecord> grids;
  int type = GRD_GRIB;
  const int h = GRD_open(file.c_str(), 0, &type);
  if (h < 0) return grids;
  GridFileInfo info{};
  if (GRD_getinfo(h, &info) != 0) return grids;
  for (int n = 0;; ++n) {
    GridRecord g{};
    GRD_init(&g);
    int number = n;
    if (GRD_read(h, &g, 1, &number) != 0) break;
    grids.push_back(g);
  }
  GRD_close(h);
  return grids;
}

void expect_time(const GridRecord &g, const Ref &ref, const std::string &what) {
  if (ref.end < 0) {
    EXPECT_EQ(g.time, -9999) << what;
    EXPECT_EQ(std::string(g.datim).find("nalysis"), std::string::npos) << what << ": " << g.datim;
    return;
  }
  TimeSpan span;
  ASSERT_TRUE(VAR_split_time(g.time, &span)) << what << ": time " << g.time;
  EXPECT_EQ(span.end.months, 0) << what;
  EXPECT_EQ(span.end.seconds, ref.end * 60) << what;
  if (ref.instant) {
    EXPECT_LT(span.range, 2) << what;
  } else {
    EXPECT_GE(span.range, 2) << what;
    EXPECT_EQ(span.start.seconds, ref.start * 60) << what;
  }
  long date = 0, time = 0;
  ASSERT_TRUE(valid_time(g.datim, &date, &time)) << what << ": " << g.datim;
  EXPECT_EQ(date, ref.date) << what << ": " << g.datim;
  EXPECT_EQ(time, ref.time) << what << ": " << g.datim;
}

TEST(GribProducts, TimesLevelsAndLabelsAsEcCodesReadsThem) {
  RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  const auto files = product_files();
  KVZ_REQUIRE_DATA(!files.empty(), "generated/products.txt");
  for (const std::string &file : files) {
    const auto refs = references(file);
    ASSERT_FALSE(refs.empty()) << file;
    const auto grids = read_all(file);
    ASSERT_EQ(grids.size(), refs.size()) << file;
    for (size_t i = 0; i < grids.size(); ++i) {
      const GridRecord &g = grids[i];
      const Ref &ref = refs[i];
      const std::string what = file + " #" + std::to_string(i) + " (4." + std::to_string(ref.tmpl) + "): " + g.info;
      expect_time(g, ref, what);
      EXPECT_EQ(g.ltype, ref.ltype) << what;
      EXPECT_EQ(g.level, ref.level) << what;
      // The tag shows in full wherever the label has room for it.
      const std::string head = label_head(g, ref.tag);
      const std::string info = g.info;
      ASSERT_GT(info.size(), label_head(g, "").size()) << what;
      EXPECT_EQ(info.substr(0, head.size()), head.substr(0, info.size())) << what;
      EXPECT_TRUE(VAR_is_product_code(g.var)) << what << ": code " << g.var;
    }
  }
}

// Fields that differ only by what their template adds (percentiles,
// constituents, bands, model versions) get codes of their own; one product
// written in the two forms of template 4.44 gets one code.  A selection by
// code, time and level finds exactly the fields that are that product.
TEST(GribProducts, EachProductHasItsOwnCode) {
  RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  const auto files = product_files();
  KVZ_REQUIRE_DATA(!files.empty(), "generated/products.txt");
  const std::string file = files.front();
  const auto refs = references(file);
  const auto grids = read_all(file);
  ASSERT_EQ(grids.size(), refs.size()) << file;
  std::map<decltype(refs[0].what()), int> code_of;
  std::map<std::tuple<int, int, int, int>, decltype(refs[0].what())> product_of;
  for (size_t i = 0; i < grids.size(); ++i) {
    const GridRecord &g = grids[i];
    const std::string what = "#" + std::to_string(i) + ": " + g.info;
    const auto it = code_of.emplace(refs[i].what(), g.var).first;
    EXPECT_EQ(it->second, g.var) << what << ": the same product with another code";
    const auto at = product_of.emplace(std::make_tuple(g.var, g.time, g.ltype, g.level), refs[i].what()).first;
    EXPECT_TRUE(at->second == refs[i].what()) << what << ": the code, time and level of another product";
  }
  EXPECT_GE(code_of.size(), grids.size() - 1);
  for (size_t i = 0; i < grids.size(); ++i) {
    const GridRecord &g = grids[i];
    GridSpec wanted;
    VAR_dec_var(std::to_string(g.var).c_str(), &wanted);
    wanted.time = g.time;
    wanted.ltype = g.ltype;
    wanted.level = g.level;
    int found = 0, same = 0;
    for (size_t k = 0; k < grids.size(); ++k) {
      found += GRD_test(&grids[k], &wanted, -9999);
      same += refs[k].what() == refs[i].what() ? 1 : 0;
    }
    EXPECT_EQ(found, same) << "#" << i << ": " << g.info << " selected by its code " << g.var;
  }
}

}  // namespace
