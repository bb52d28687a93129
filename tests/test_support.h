// Helpers shared by the test suites: temporary directories and files, running
// the program as a user would, and resetting module state between cases.
#ifndef KVZ_TESTS_TEST_SUPPORT_H
#define KVZ_TESTS_TEST_SUPPORT_H

#include <string>
#include <vector>

namespace kvztest {

// A fresh directory under /tmp, removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  // Writes a file inside the directory and returns its path.
  std::string write(const std::string &name, const std::string &content) const;

 private:
  std::string path_;
};

std::string read_file(const std::string &path);

// Removes every environment variable whose name starts with "kvz", so no
// setting of the machine reaches a test.
void clear_kvz_environment();

struct RunResult {
  int status = -1;  // exit status, or -1 when the program died by a signal
  std::string out;
  std::string err;
};

// Runs the program with the arguments in the given directory, with the
// environment variables given as NAME=VALUE added, and standard input from
// the text given.  Environment variables starting with "kvz" are cleared first.
RunResult run_program(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
                      const std::string &cwd = "", const std::string &input = "");

// The folder `make testdata` fills: KVZ_TESTDATA_DIR from the environment when
// set (the sanitizer build shares the Release build's data), else the folder
// the build was configured with.
std::string testdata_dir();

// Path of a real sample file, or "" when the test data is not installed.
std::string sample_file(const std::string &name);

// Path of a file written by the test data script (tests/oracle), present or not.
std::string generated_file(const std::string &name);

// Whether a command can be found on the search path (an oracle's tool).
bool command_present(const std::string &name);

// Whether ecCodes' Python module and numpy import in /usr/bin/python3.
bool python_eccodes_present();

// Cases skip for missing test data or a missing oracle only when the developer
// asks for it with KVZ_ALLOW_SKIP=1; otherwise they fail, so that a suite run
// without its data never reports success.
bool skips_allowed();
std::string missing_text(const std::string &what);

// Calls the program's start-up with a command line (argument 0 is "rudevodu").
void start_program(const std::vector<std::string> &args);

}  // namespace kvztest

// Ends the case when what it needs is absent: a failure, or a skip under
// KVZ_ALLOW_SKIP=1.  Usable in a test body or a fixture's SetUp.
#define KVZ_REQUIRE_DATA(present, what)                                  \
  switch (0)                                                             \
  case 0:                                                                \
  default:                                                               \
    if (present) {                                                       \
    } else if (kvztest::skips_allowed())                                 \
      GTEST_SKIP() << kvztest::missing_text(what);                       \
    else                                                                 \
      GTEST_FAIL() << kvztest::missing_text(what)

#endif
