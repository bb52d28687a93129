// Message levels, destinations, log files and paging; program flags.
#include "config_fixture.h"

#include <unistd.h>

namespace {

// After MESS_reset the level is 0x000FFFFF, so +debugd adds 0x80000000 to it. A minus removes a
// level's bits, so out1 without print's 0xF leaves 0xFFF0. Names ignore letter case, and unknown
// or empty text gives 0, like none.
TEST_F(ConfigTest, LevelSettings) {
  const struct { const char *setting; uint32_t level; } cases[] = {
      {"mess", 0x00000FFF},   {"out2", 0x000FFFFF},  {"out2a", 0x0001FFFF}, {"debug", 0xFFFFFFFF},
      {"warn", 0x000000FF},   {"messc", 0x000007FF}, {"none", 0},           {"bogus", 0},
      {"print", 0x0000000F},  {"+debugd", 0x800FFFFF}, {"out1,-print", 0x0000FFF0},
      {"mess,+debugd", 0x80000FFF}, {"OUT3", 0x00FFFFFF}, {"", 0},
  };
  for (const auto &c : cases) {
    MESS_reset();
    MESS_set_str(c.setting);
    EXPECT_EQ(MESS_get_level(), c.level) << c.setting;
  }
}

// Code 20 replaces the reset level only while no explicit setting exists; after code 1,
// MESS_check_set reports 1.
TEST_F(ConfigTest, SetCodesAndDefaults) {
  MESS_set(20, 0xF);  // a default applies while nothing was set explicitly
  EXPECT_EQ(MESS_get_level(), 0xFu);
  MESS_set(1, 0x100000);  // explicit: add
  EXPECT_EQ(MESS_get_level(), 0x10000Fu);
  MESS_set(20, 0xFFFF);  // ignored now
  EXPECT_EQ(MESS_get_level(), 0x10000Fu);
  MESS_set(9, 0xF);  // always applies, not counted
  // Code 9 cleared the 0xF bits, leaving only 0x100000.
  EXPECT_EQ(MESS_get_level(), 0x100000u);
  EXPECT_EQ(MESS_check_set(), 1);
}

// At the reset level, out2 messages reach stdout and out3 messages are dropped. A printed message
// returns 1 and a dropped one 0; warnings and errors go to stderr.
TEST_F(ConfigTest, DefaultLevelRoutesByClass) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(MESS_print(kMessOut3A, "out3 %d\n", 3), 0);
  EXPECT_EQ(MESS_print(kMessOut2A, "out2 %d\n", 2), 1);
  EXPECT_EQ(MESS_print(kMessWarn, "warn\n"), 1);
  EXPECT_EQ(MESS_print(kMessErrorA, "error\n"), 1);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warn\nerror\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "out2 2\n");
}

// fi: sends messages to the file only, so stdout stays empty. MESS_print returns 0 even for text
// that reaches the log, and out1 is filtered out at the mess level.
TEST_F(ConfigTest, LogFileOnly) {
  const std::string log = dir.file("run.log");
  MESS_set_str(("mess,fi:" + log).c_str());
  testing::internal::CaptureStdout();
  EXPECT_EQ(MESS_print(kMessMess, "one %s\n", "x"), 0);
  EXPECT_EQ(MESS_print(kMessOut1A, "hidden\n"), 0);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(kvztest::read_file(log), "one x\n");
}

TEST_F(ConfigTest, LogFileModes) {
  const std::string log = dir.write("run.log", "old\n");
  // +fi: appends to the existing file and keeps the screen copy, -fi: empties the file first, and
  // @fi: stamps every call, so text split over two calls gets two prefixes.
  MESS_set_str(("+fi:" + log).c_str());
  testing::internal::CaptureStdout();
  MESS_print(kMessMess, "appended\n");
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "appended\n");
  EXPECT_EQ(kvztest::read_file(log), "old\nappended\n");

  MESS_set_str(("-fi:" + log).c_str());
  MESS_print(kMessMess, "fresh\n");
  EXPECT_EQ(kvztest::read_file(log), "fresh\n");

  const std::string stamped = dir.file("stamped.log");
  MESS_set_str(("@fi:" + stamped).c_str());
  testing::internal::CaptureStdout();
  MESS_print(kMessMess, "a");
  MESS_print(kMessMess, "b\n");
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab\n");
  const std::string text = kvztest::read_file(stamped);
  // Each call gets its own "<date>Z -- " prefix.
  ASSERT_EQ(text.size(), 2 * (20 + 4) + 3u) << text;
  // The prefix is a 20-character date whose Z sits at index 19, followed by a 4-character
  // separator, so a starts at index 24.
  EXPECT_EQ(text.substr(19, 5), "Z -- ");
  EXPECT_EQ(text.substr(24, 1), "a");
  EXPECT_EQ(text.substr(text.size() - 2), "b\n");

  const std::string reopened = dir.file("reopen.log");
  MESS_set_str(("mess,dfi:" + reopened).c_str());
  MESS_print(kMessMess, "first\n");
  unlink(reopened.c_str());  // the file is reopened for every message
  MESS_print(kMessMess, "second\n");
  EXPECT_EQ(kvztest::read_file(reopened), "second\n");
}

TEST_F(ConfigTest, PagingCountsFormatNewlines) {
  const std::string in = dir.write("keys", "\n\n\n");
  ASSERT_TRUE(freopen(in.c_str(), "r", stdin));
  // Three newlines wait on stdin. With a page of 2 lines, the third counted newline prints and
  // then holds.
  MESS_set_str("mess,page,line:2");
  testing::internal::CaptureStdout();
  MESS_print(kMessMess, "%s", "1\n2\n3\n4\n");  // newlines in arguments do not count
  MESS_print(kMessMess, "a\nb\n");
  MESS_print(kMessMess, "c\n");  // third line: hold
  fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "1\n2\n3\n4\na\nb\nc\nPress return to continue\n");
  EXPECT_EQ(fgetc(stdin), '\n');  // exactly one key was taken
}

// A page length of zero or below is the default of 22 lines: the 22nd line
// still shows without a hold, the 23rd holds.
TEST_F(ConfigTest, PageLengthZeroOrNegativeIsTwentyTwoLines) {
  // line:0 and line:-3 each replace the earlier page length of 2. Two keys wait, so the one left
  // after the hold can be checked.
  for (const char *length : {"line:0", "line:-3"}) {
    SCOPED_TRACE(length);
    MESS_reset();
    const std::string in = dir.write("keys", "\n\n");
    ASSERT_TRUE(freopen(in.c_str(), "r", stdin));
    MESS_set_str("mess,page,line:2");
    MESS_set_str((std::string("mess,") + length).c_str());  // replaces the 2
    std::string page;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 22; ++i) {
      MESS_print(kMessMess, "x\n");
      page += "x\n";
    }
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), page);
    testing::internal::CaptureStdout();
    MESS_print(kMessMess, "y\n");
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "y\nPress return to continue\n");
    EXPECT_EQ(fgetc(stdin), '\n');  // one key taken, one left
    EXPECT_EQ(fgetc(stdin), EOF);
  }
}

// Batch mode prints every line even with a one-line page and reads no key.
TEST_F(ConfigTest, HoldIsSkippedInBatchMode) {
  FLAG_set(kFlagBatch, 1);
  MESS_set_str("mess,page,line:1");
  testing::internal::CaptureStdout();
  MESS_print(kMessMess, "a\nb\nc\n");
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\nb\nc\n");
}

// The name is indented by six spaces and followed by the version in parentheses and an empty line.
TEST_F(ConfigTest, Banner) {
  testing::internal::CaptureStdout();
  MESS_print_prog("GRID FILE PARSER");
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("      GRID FILE PARSER (Ver ") + KVZ_version() + ")\n\n");
  // Release number of three parts, platform tag, display tag.
  EXPECT_TRUE(testing::internal::RE::FullMatch(KVZ_version(), "[0-9]+\\.[0-9]+\\.[0-9]+-[a-z0-9_]+-[a-z0-9_]+"));
}

// Slots 30 and -1 are out of range: setting them returns -1 and reading gives 0, while a valid set
// returns 0.
TEST_F(ConfigTest, FlagSlots) {
  EXPECT_EQ(FLAG_set(30, 1), -1);
  EXPECT_EQ(FLAG_set(-1, 1), -1);
  EXPECT_EQ(FLAG_get(30), 0);
  EXPECT_EQ(FLAG_set(kFlagOverwrite, 2), 0);
  EXPECT_EQ(FLAG_get(kFlagOverwrite), 2);
  EXPECT_FALSE(FLAG_help());
  FLAG_set(kFlagHelp, 1);
  EXPECT_TRUE(FLAG_help());
}

// Groups read as sums over their slots. With text off, all reads 5 from slots 7 to 11; switching
// kPlotTextUR on lifts text to 1 and all to 7; all on gives text 6 and all 17.
TEST_F(ConfigTest, PlotSwitchesKeepTheirSums) {
  FLAG_setplot(kPlotText, 0);
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(FLAG_getplot(i), 0) << i;
  EXPECT_EQ(FLAG_getplot(kPlotAll), 5);  // slots 7 to 11 still on
  FLAG_setplot(kPlotTextUR, 1);
  EXPECT_EQ(FLAG_getplot(kPlotText), 1);
  EXPECT_EQ(FLAG_getplot(kPlotAll), 7);
  FLAG_setplot(kPlotAll, 1);
  EXPECT_EQ(FLAG_getplot(kPlotText), 6);
  EXPECT_EQ(FLAG_getplot(kPlotAll), 17);
}

}  // namespace
