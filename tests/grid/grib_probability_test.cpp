// Probability products written by ecCodes (templates 4.5 and 4.9 with every
// probability type, NCEP edition 1 ensemble probabilities): each field's label
// names the limits ecCodes reads, and each gets its own code and label, by
// which a selection finds it alone (references from tests/oracle/make_samples.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "../test_support.h"
#include "config/config.h"
#include "grid/grid.h"
#include "naming/naming.h"

namespace {

std::string generated_dir() { return kvztest::testdata_dir() + "/generated"; }

struct Clause {
  std::string word;
  std::vector<double> limits;
};

// Reads the file's ".prob" reference, named after the last path component, one clause per line: a
// leading index that is read and dropped, the clause word, then each remaining field as a limit
// through strtod; lines stay in file order because the test pairs the k-th clause with the k-th
// grid.
std::vector<Clause> clauses(const std::string &file) {
  std::ifstream in(generated_dir() + "/" + file.substr(file.rfind('/') + 1) + ".prob");
  std::vector<Clause> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    int index = 0;
    Clause c;
    fields >> index >> c.word;
    for (std::string v; fields >> v;) c.limits.push_back(std::strtod(v.c_str(), nullptr));
    out.push_back(c);
  }
  return out;
}

// The limits the label gives after the clause word ("in 1.00-5.00" has two).
std::vector<double> label_limits(const std::string &info, const std::string &word) {
  // The word must stand between blanks; if it is absent the result is empty, so the size check
  // below fails whenever the reference holds limits.
  const size_t at = info.find(" " + word + " ");
  if (at == std::string::npos) return {};
  // The 2 steps over the blanks on both sides of the word.
  const char *p = info.c_str() + at + word.size() + 2;
  char *end = nullptr;
  std::vector<double> limits{std::strtod(p, &end)};
  // Only "in" takes a second limit: for "in 1.00-5.00" the first strtod gives 1.00 and stops at
  // '-', and the second reads 5.00.
  if (word == "in" && *end == '-') limits.push_back(std::strtod(end + 1, nullptr));
  return limits;
}

std::vector<std::string> probability_files() {
  std::ifstream in(generated_dir() + "/probability.txt");
  std::vector<std::string> files;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) files.push_back(line);
  return files;
}

TEST(GribProbability, EachThresholdHasItsOwnCodeAndLabel) {
  RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  const auto files = probability_files();
  KVZ_REQUIRE_DATA(!files.empty(), "generated/probability.txt");
  for (const std::string &file : files) {
    const auto refs = clauses(file);
    ASSERT_FALSE(refs.empty()) << file;
    int type = GRD_GRIB;
    const int h = GRD_open(file.c_str(), 0, &type);
    ASSERT_GE(h, 0) << file;
    GridFileInfo info{};
    ASSERT_EQ(GRD_getinfo(h, &info), 0) << file;
    std::vector<GridRecord> grids;
    for (int n = 0;; ++n) {
      GridRecord g{};
      GRD_init(&g);
      int number = n;
      // Mode 1 reads headers only; the first failing number ends the file.
      if (GRD_read(h, &g, 1, &number) != 0) break;
      ASSERT_LT(grids.size(), refs.size()) << file;
      // Grids are matched to reference clauses by position, not by the index in the reference
      // line.
      const Clause &ref = refs[grids.size()];
      const std::string what = file + " #" + std::to_string(n) + ": " + g.info;
      const std::vector<double> got = label_limits(g.info, ref.word);
      ASSERT_EQ(got.size(), ref.limits.size()) << what;
      for (size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], ref.limits[k], std::fabs(ref.limits[k]) * 1e-6) << what;
      EXPECT_STREQ(g.units, "%") << what;
      EXPECT_TRUE(VAR_is_product_code(g.var)) << what;
      grids.push_back(g);
    }
    GRD_close(h);
    ASSERT_EQ(grids.size(), refs.size()) << file;

    std::set<int> codes;
    std::set<std::string> labels;
    for (const GridRecord &g : grids) {
      const std::string what = file + ": " + g.info;
      // A set's insert reports false for a repeat, which marks a code shared by two fields.
      EXPECT_TRUE(codes.insert(g.var).second) << what << " has the code of another field: " << g.var;
      EXPECT_TRUE(labels.insert(g.info).second) << what << " has the label of another field";
      GridSpec wanted;
      // The code, as text, is decoded as a selection and tested against every grid of the file;
      // exactly one, the grid itself, may match.
      VAR_dec_var(std::to_string(g.var).c_str(), &wanted);
      int found = 0;
      for (const GridRecord &other : grids) found += GRD_test(&other, &wanted, -9999);
      EXPECT_EQ(found, 1) << what << ": selected by its code " << g.var;
    }
  }
}

}  // namespace
