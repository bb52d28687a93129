// Files beyond 2 GiB: a sparse file whose first edition 2 message carries a
// local use section spanning the 2 GiB mark, with a second message after it.
// Both grids are listed and decoded by searching and through a header file.
// Edition 1 products past 2,000,000 bytes and past 8 MiB (plain, and in the
// large form of 120-byte units) are listed, copied and indexed whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../test_support.h"
#include "feed_fixture.h"

using kvztest::run_program;

namespace {

constexpr uint64_t kGap = (uint64_t{1} << 31) + 4096;  // the local use section's length

uint64_t octets(const std::string &b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::string be(uint64_t v, int n) {
  std::string s(n, '\0');
  for (int i = n - 1; i >= 0; --i, v >>= 8) s[i] = static_cast<char>(v & 0xFF);
  return s;
}

class LargeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    product_ = kvztest::read_file(std::string(KVZ_SOURCE_DIR) + "/fuzz/corpus/grib/ed2_simple_j0.grb");
    ASSERT_EQ(product_.compare(0, 4, "GRIB"), 0);
    // The first message: the product with a local use section after section 1.
    const size_t after_ids = 16 + octets(product_, 16, 4);
    head_ = product_.substr(0, after_ids) + be(kGap, 4) + '\2';
    tail_ = product_.substr(after_ids);
    head_.replace(8, 8, be(product_.size() + kGap, 8));
    path_ = dir.file("big.grb");
    FILE *fp = fopen(path_.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(fwrite(head_.data(), 1, head_.size(), fp), head_.size());
    ASSERT_EQ(fseeko(fp, static_cast<off_t>(head_.size() - 5 + kGap), SEEK_SET), 0);  // a hole, no disk space
    ASSERT_EQ(fwrite(tail_.data(), 1, tail_.size(), fp), tail_.size());
    ASSERT_EQ(fwrite(product_.data(), 1, product_.size(), fp), product_.size());
    ASSERT_EQ(fclose(fp), 0);
    second_ = head_.size() - 5 + kGap + tail_.size();
  }
  kvztest::RunResult run(std::vector<std::string> extra) {
    extra.insert(extra.begin(), {"-fp", std::string(KVZ_SOURCE_DIR) + "/etc/"});
    return run_program(extra, {"kvzdefault=" + dir.path()}, dir.path());
  }
  // The grids of a file converted to a binary grid file: its bytes.
  std::string converted(const std::vector<std::string> &how, const std::string &file = "big.grb") {
    std::vector<std::string> args = how;
    args.insert(args.end(), {"-pf", "over", "-of", "kvzb", file});
    const auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string created = "Creating grid file: ";
    const size_t at = r.out.find(created);
    if (at == std::string::npos) return "";
    const size_t start = at + created.size();
    return kvztest::read_file(dir.path() + "/" + r.out.substr(start, r.out.find('\n', start) - start));
  }
  kvztest::TempDir dir;
  std::string product_, head_, tail_, path_;
  uint64_t second_ = 0;
};

TEST_F(LargeFileTest, ProductAfterTheTwoGigabyteMarkIsListedAndDecoded) {
  const auto searched = run({"-pa", "nohdr", "-me", "out3", "big.grb"});
  ASSERT_EQ(searched.status, 0) << searched.err;
  EXPECT_EQ(searched.err, "");
  EXPECT_NE(searched.out.find("  0: "), std::string::npos) << searched.out;
  EXPECT_NE(searched.out.find("  1: "), std::string::npos) << searched.out;

  // Both messages hold the product's field: the binary grid file holds the
  // grid that the product alone converts to, twice.
  dir.write("one.grb", product_);
  const std::string one = converted({"-pa", "nohdr"}, "one.grb");
  ASSERT_GT(one.size(), 8u) << "the product alone gives a grid";
  const std::string grid = one.substr(8);
  const std::string grids = converted({"-pa", "nohdr"});
  ASSERT_GE(grids.size(), 8u);
  EXPECT_EQ(grids.substr(0, 8), "KVZGRID\n");
  EXPECT_TRUE(grids.substr(8) == grid + grid) << grids.size() << " bytes, a grid has " << grid.size();

  // The header file records the offset beyond 2 GiB; through it the grids
  // list and decode the same.
  const auto index = run({"-ou", "hdrfile", "-me", "out2", "big.grb"});
  ASSERT_EQ(index.status, 0) << index.err;
  const std::string lines = kvztest::read_file(dir.file("big.grb.hdr"));
  EXPECT_NE(lines.find("\n" + std::to_string(second_) + " "), std::string::npos) << lines;
  EXPECT_EQ(run({"-me", "out3", "big.grb"}).out, searched.out);
  EXPECT_EQ(converted({}), grids);
}

}  // namespace

namespace {

// Files written with ecCodes (by the test data script), with the offset and
// length of each message as ecCodes reads them: the raw copy is the file, the
// header file records those offsets, and the product after a large one is
// reached by number.  (Their values are compared with ecCodes' by the
// conformance tests.)
TEST(LargeEditionOneProducts, CopiedAndIndexedAtTheOffsetsEcCodesReads) {
  for (const char *name : {"large_ed1.grib1", "large_form_ed1.grib1", "large_eccodes_ed1.grib1"}) {
    SCOPED_TRACE(name);
    const std::string path = kvztest::testdata_dir() + "/generated/" + name;
    const auto messages = feedtest::lines(kvztest::read_file(path + ".offsets"));
    KVZ_REQUIRE_DATA(!messages.empty(), "generated/" + std::string(name) + ".offsets");
    feedtest::Runner runner;
    runner.write("big.grb", kvztest::read_file(path));
    const auto listed = runner.run({"-me", "out2", "big.grb"});
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(feedtest::grid_lines(listed.out).size(), messages.size());
    EXPECT_TRUE(runner.raw_copy("big.grb") == runner.read("big.grb"));
    ASSERT_EQ(runner.run({"-ou", "hdrfile", "big.grb"}).status, 0);
    const auto index = feedtest::lines(runner.read("big.grb.hdr"));
    ASSERT_EQ(index.size(), messages.size());
    for (size_t i = 0; i < index.size(); ++i) EXPECT_EQ(std::stoll(index[i]), std::stoll(messages[i]));
    // The last, small product by number, through the header file and by searching.
    const std::string last = std::to_string(messages.size() - 1);
    const long long at = std::stoll(messages.back());
    const std::string product = runner.read("big.grb").substr(static_cast<size_t>(at));
    EXPECT_TRUE(runner.raw_copy("big.grb#" + last) == product);
    runner.remove("big.grb.hdr");
    EXPECT_TRUE(runner.raw_copy("big.grb#" + last) == product);
  }
}

}  // namespace
