// Implementation of the shared test helpers.
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config/config.h"

extern char **environ;

namespace kvztest {

TempDir::TempDir() {
  // mkdtemp fills in the X's in place, so the template must be a writable array; on failure the
  // path falls back to /tmp.
  char tmpl[] = "/tmp/kvztest.XXXXXX";
  const char *p = mkdtemp(tmpl);
  path_ = p ? p : "/tmp";
}

TempDir::~TempDir() {
  // Only directories with the kvztest prefix are removed, so the /tmp fallback is never deleted.
  if (path_.rfind("/tmp/kvztest.", 0) == 0) {
    const std::string cmd = "rm -rf '" + path_ + "'";
    if (system(cmd.c_str()) != 0) perror("rm");
  }
}

std::string TempDir::write(const std::string &name, const std::string &content) const {
  const std::string p = file(name);
  // Binary mode writes the bytes unchanged; the temporary stream flushes and closes at the end of
  // the statement.
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void clear_kvz_environment() {
  std::vector<std::string> names;
  // Names are collected first, because unsetting changes environ while it is being walked; each
  // name is copied up to its '='.
  for (char **e = environ; *e; ++e)
    if (strncmp(*e, "kvz", 3) == 0) names.emplace_back(*e, strcspn(*e, "="));
  for (const auto &n : names) unsetenv(n.c_str());
}

RunResult run_program(const std::vector<std::string> &args, const std::vector<std::string> &env,
                      const std::string &cwd, const std::string &input) {
  // io outlives the child, so the output files can be read before the directory is removed.
  TempDir io;
  const std::string in_path = io.write("stdin", input);
  const std::string out_path = io.file("stdout");
  const std::string err_path = io.file("stderr");
  const pid_t pid = fork();
  if (pid == 0) {
    // In the child, every failure ends with _exit(127), so the parent's exit handlers and stdio
    // buffers are not run a second time.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    if (!freopen(in_path.c_str(), "r", stdin) || !freopen(out_path.c_str(), "w", stdout) ||
        !freopen(err_path.c_str(), "w", stderr))
      _exit(127);
    clear_kvz_environment();
    // putenv keeps the pointer it is given, so each entry is a strdup copy that stays valid up to
    // execv.
    for (const auto &kv : env) putenv(strdup(kv.c_str()));
    std::vector<char *> argv;
    const std::string prog = KVZ_PROGRAM;
    argv.push_back(const_cast<char *>(prog.c_str()));
    for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  RunResult r;
  // A child killed by a signal reports -1.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  return r;
}

std::string testdata_dir() {
  const char *dir = getenv("KVZ_TESTDATA_DIR");
  return dir && *dir ? dir : KVZ_TESTDATA;
}

std::string sample_file(const std::string &name) {
  const std::string p = testdata_dir() + "/usr/share/doc/python-grib-doc/examples/" + name;
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? p : "";
}

std::string generated_file(const std::string &name) { return testdata_dir() + "/generated/" + name; }

bool command_present(const std::string &name) {
  const std::string cmd = "command -v '" + name + "' > /dev/null 2>&1";
  return system(cmd.c_str()) == 0;
}

bool python_eccodes_present() {
  // The static keeps the result, so Python is started only once per process.
  static const bool present = system("/usr/bin/python3 -c 'import eccodes, numpy' > /dev/null 2>&1") == 0;
  return present;
}

bool skips_allowed() {
  const char *allow = getenv("KVZ_ALLOW_SKIP");
  return allow && strcmp(allow, "1") == 0;
}

std::string missing_text(const std::string &what) {
  return "missing: " + what + " (test data in " + testdata_dir() +
         "; run `make testdata` and `make deps`, or set KVZ_ALLOW_SKIP=1 to skip the cases that need it)";
}

void start_program(const std::vector<std::string> &args) {
  // Being static, the strings and pointer array stay valid after this function returns; each call
  // replaces the previous command line.
  static std::vector<std::string> keep;
  static std::vector<char *> argv;
  keep = args;
  keep.insert(keep.begin(), "rudevodu");
  argv.clear();
  for (auto &a : keep) argv.push_back(a.data());
  argv.push_back(nullptr);
  static const int keyed[] = {57, 3, 73, 48, 41, 39, 55, 94, 63, 106, 112, 113, 114,
                              76, 64, 80, 47, 68, 82, 40, 58, 78, 74, 54, 56, 83, 0};
  static const int positional[] = {50, 0};
  RES_init(static_cast<int>(keep.size()), argv.data(), keyed, positional);
}

}  // namespace kvztest
