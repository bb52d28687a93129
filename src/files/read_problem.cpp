// Why a file named as input cannot be read, in words a user can act on, and
// its first bytes shown as text, for the message that follows a failed open.
#include "files/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lower-case system text for an error number ("No such file" reads oddly mid-line).
std::string system_reason(int error) {
  std::string text = strerror(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

std::string FILE_read_problem(const char *name) {
  if (name == nullptr || FILE_is_stdio(name) || name[0] == '|') return "";
  std::string path;
  FILE_add_user_path(name, path);
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    const int error = errno;
    struct stat link;
    if (error == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return "a link to a file that does not exist";
    if (error == ENOENT) return "no such file";
    if (error == EACCES) return "permission denied";
    return system_reason(error);
  }
  if (S_ISDIR(status.st_mode)) return "a directory, not a file";
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return errno == EACCES ? "permission denied" : system_reason(errno);
  close(fd);
  if (S_ISREG(status.st_mode) && status.st_size == 0) return "an empty file";
  return "";
}

std::string FILE_head_text(const char *name, size_t count) {
  if (name == nullptr || FILE_is_stdio(name) || name[0] == '|') return "";
  std::string path;
  FILE_add_user_path(name, path);
  struct stat status;
  // Only a plain file is read again: a pipe's bytes were taken by the first read.
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return "";
  FILE *fp = fopen(path.c_str(), "rb");
  if (fp == nullptr) return "";
  std::string bytes(count, '\0');
  bytes.resize(fread(&bytes[0], 1, count, fp));
  fclose(fp);
  std::string text;
  for (const char c : bytes) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') text += std::string("\\") + c;
    else if (c == '\n') text += "\\n";
    else if (c == '\r') text += "\\r";
    else if (c == '\t') text += "\\t";
    else if (u >= 0x20 && u < 0x7f) text += c;
    else append_format(text, "\\x%02x", u);
  }
  return text;
}
