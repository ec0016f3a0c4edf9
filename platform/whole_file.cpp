#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc {

namespace {

constexpr mode_t fileMode = 0644;

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

WholeFileResult failure(const std::string& what, int err) {
  return {WholeFileOutcome::failed, err, what + ": " + std::strerror(err)};
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// Gives the temporary file its final name. Without replace the name must be free, which
// renameat2 checks in the same step; a file system that cannot do that gets a hard link,
// which also fails on an existing name.
int moveIntoPlace(const std::string& temp, const std::string& path, IfExists ifExists) {
  if (ifExists == IfExists::replace) return std::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(temp.c_str(), path.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

// The new name only lasts a crash once the folder itself is on the disk.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

WholeFileResult writeWholeFile(const std::string& path, std::string_view bytes, IfExists ifExists) {
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failure("cannot create a file in " + folderOf(path), errno);

  int err = 0;
  if (::fchmod(fd, fileMode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return failure("cannot write " + temp, err);
  }
  err = moveIntoPlace(temp, path, ifExists);
  if (err != 0) {
    ::unlink(temp.c_str());
    if (err == EEXIST) return {WholeFileOutcome::keptExisting, 0, ""};
    return failure("cannot name the file " + path, err);
  }
  syncFolder(folderOf(path));
  return {WholeFileOutcome::written, 0, ""};
}

}  // namespace pc
