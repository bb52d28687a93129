// The manual page renders without a warning and describes every option the
// program's help lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>

#include "../test_support.h"

namespace {

const std::string kPage = std::string(KVZ_SOURCE_DIR) + "/rudevodu.1";

// What a command writes to standard output.
std::string command_output(const std::string &command) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  char chunk[512];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  const int status = pclose(pipe);
  if (status != 0) out += "\n(exit status " + std::to_string(status) + ")";
  return out;
}

TEST(ManualPage, RendersWithoutWarnings) {
  // Every warning groff can give, on standard error; a missing groff fails too.
  const std::string errors = command_output("groff -man -ww -Tutf8 '" + kPage + "' 2>&1 >/dev/null");
  EXPECT_EQ(errors, "");
}

TEST(ManualPage, DescribesEveryOptionOfTheHelp) {
  const std::string page = kvztest::read_file(kPage);
  ASSERT_FALSE(page.empty()) << kPage;
  // The headings of the tagged paragraphs: the line after each ".TP".
  std::set<std::string> described;
  const std::regex option_heading(R"(^\.B[IR]? \\-([a-z]+)\b)");
  std::istringstream lines(page);
  bool after_tp = false;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (after_tp && std::regex_search(line, m, option_heading)) described.insert(m[1]);
    after_tp = line == ".TP";
  }
  const auto help = kvztest::run_program({"-h"});
  ASSERT_EQ(help.status, 0);
  const std::regex help_option(R"(^ -([a-z]+) )");
  int options = 0;
  std::istringstream help_lines(help.out);
  for (std::string line; std::getline(help_lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, help_option)) continue;
    ++options;
    EXPECT_TRUE(described.count(m[1])) << "-" << m[1] << " is not described";
  }
  EXPECT_EQ(options, 28);  // -df, -na and the 26 keyed options
}

}  // namespace
