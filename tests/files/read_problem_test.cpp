// Tests of the reasons given when an input file cannot be read, and of the
// first bytes shown for a file of no known kind.
#include "files/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void write(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// FILE_read_problem as an unprivileged user sees it: the superuser reads any
// file, so under root the call is made in a child that has given up its rights.
std::string problem_as_user(const std::string &path) {
  if (geteuid() != 0) return FILE_read_problem(path.c_str());
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    const std::string why = FILE_read_problem(path.c_str());
    const ssize_t written = ::write(fds[1], why.data(), why.size());
    _exit(written == static_cast<ssize_t>(why.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string why;
  char chunk[128];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) why.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? why : "child failed";
}

TEST(ReadProblem, NamesWhatStopsReading) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // the unprivileged user may look inside
  const std::string d = dir.path() + "/";
  write(d + "data.grb", "GRIB");
  write(d + "empty.grb", "");
  write(d + "locked.grb", "GRIB");
  ASSERT_EQ(chmod((d + "locked.grb").c_str(), 0), 0);
  ASSERT_EQ(mkdir((d + "private").c_str(), 0700), 0);
  write(d + "private/inside.grb", "GRIB");
  ASSERT_EQ(symlink("gone.grb", (d + "dangling.grb").c_str()), 0);

  EXPECT_EQ(FILE_read_problem((d + "data.grb").c_str()), "");
  EXPECT_EQ(FILE_read_problem((d + "missing.grb").c_str()), "no such file");
  EXPECT_EQ(FILE_read_problem((d + "missing/x.grb").c_str()), "no such file");
  EXPECT_EQ(FILE_read_problem((d + "data.grb/x").c_str()), "not a directory");
  EXPECT_EQ(FILE_read_problem(dir.path().c_str()), "a directory, not a file");
  EXPECT_EQ(FILE_read_problem((d + "empty.grb").c_str()), "an empty file");
  EXPECT_EQ(FILE_read_problem((d + "dangling.grb").c_str()), "a link to a file that does not exist");
  EXPECT_EQ(problem_as_user(d + "locked.grb"), "permission denied");
  EXPECT_EQ(problem_as_user(d + "private/inside.grb"), "permission denied");
  // Standard input and command pipes are not files to look at.
  EXPECT_EQ(FILE_read_problem("-"), "");
  EXPECT_EQ(FILE_read_problem("|cat missing.grb"), "");
}

TEST(ReadProblem, HeadTextShowsBytesSafely) {
  TempDir dir;
  const std::string path = dir.path() + "/page";
  write(path, std::string("<a href=\"x\\y\">\t\r\n\x1b\0\xfe" "after", 25));
  EXPECT_EQ(FILE_head_text(path.c_str(), 20), "<a href=\\\"x\\\\y\\\">\\t\\r\\n\\x1b\\x00\\xfe");
  EXPECT_EQ(FILE_head_text(path.c_str(), 2), "<a");
  write(path, "ab");
  EXPECT_EQ(FILE_head_text(path.c_str(), 16), "ab");  // a short file shows what it has
  EXPECT_EQ(FILE_head_text((dir.path() + "/missing").c_str(), 16), "");
  EXPECT_EQ(FILE_head_text(dir.path().c_str(), 16), "");
}

}  // namespace
