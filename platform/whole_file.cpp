#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc {

namespace {

constexpr mode_t newFileMode = 0644;
constexpr mode_t permissionBits = 07777;
// As many links as the kernel itself follows before it answers ELOOP.
constexpr int maxLinkHops = 40;

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A link's text names a file relative to the folder that holds the link.
std::string besideLink(const std::string& link, const std::string& text) {
  if (!text.empty() && text[0] == '/') return text;
  size_t slash = link.rfind('/');
  if (slash == std::string::npos) return text;
  return link.substr(0, slash + 1) + text;
}

WholeFileResult failure(const std::string& what, int err) {
  return {WholeFileOutcome::failed, err, what + ": " + std::strerror(err)};
}


// What the write will replace: the file the path finally names, after every link.
struct Target {
  std::string path;
  bool exists = false;
  struct stat st {};
};

// Follows the links of the path; a failure or a refusal comes back as a result.
bool findTarget(const std::string& path, Target& target, WholeFileResult& refusal) {
  target.path = path;
  for (int hops = 0;; ++hops) {
    if (::lstat(target.path.c_str(), &target.st) != 0) {
      if (errno == ENOENT) return true;  // created below, also at the end of a dangling link
      refusal = failure("cannot look at " + target.path, errno);
      return false;
    }
    if (S_ISREG(target.st.st_mode)) {
      target.exists = true;
      return true;
    }
    if (!S_ISLNK(target.st.st_mode)) {
      std::string what = target.path == path ? path + " is " : path + " leads to " + target.path + ", ";
      refusal = {WholeFileOutcome::refused, 0,
                 what + fileKindName(target.st.st_mode) + ", not an ordinary file; it is left as it is"};
      return false;
    }
    if (hops == maxLinkHops) {
      refusal = failure("cannot follow the links of " + path, ELOOP);
      return false;
    }
    char text[4096];
    ssize_t n = ::readlink(target.path.c_str(), text, sizeof text);
    if (n < 0 || size_t(n) == sizeof text) {
      refusal = failure("cannot read the link " + target.path, n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    target.path = besideLink(target.path, std::string(text, size_t(n)));
  }
}

// The replaced file's permission bits and, where we may, its owner: the file stays what
// it was, only its bytes change.
int takeOverAttributes(int fd, const Target& target) {
  if (!target.exists) return ::fchmod(fd, newFileMode) == 0 ? 0 : errno;
  const bool otherOwner = target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid();
  if (otherOwner && ::fchown(fd, target.st.st_uid, target.st.st_gid) != 0) {
    // Only a privileged writer may give the file away; for anyone else the new file is theirs.
  }
  return ::fchmod(fd, target.st.st_mode & permissionBits) == 0 ? 0 : errno;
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

int writeAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(size_t(n));
  }
  return 0;
}

const char* fileKindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a file";
}

WholeFileResult wholeFileTargetCheck(const std::string& path, IfExists ifExists) {
  Target target;
  WholeFileResult refusal;
  if (!findTarget(path, target, refusal)) return refusal;
  if (target.exists && ifExists == IfExists::keep) return {WholeFileOutcome::keptExisting, 0, ""};
  return {WholeFileOutcome::written, 0, ""};
}

WholeFileResult writeWholeFile(const std::string& path, std::string_view bytes, IfExists ifExists) {
  Target target;
  WholeFileResult refusal;
  if (!findTarget(path, target, refusal)) return refusal;
  if (target.exists && ifExists == IfExists::keep) return {WholeFileOutcome::keptExisting, 0, ""};

  std::string temp = target.path + ".tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failure("cannot create a file in " + folderOf(target.path), errno);

  int err = takeOverAttributes(fd, target);
  if (err == 0) err = writeAllBytes(fd, bytes);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return failure("cannot write " + temp, err);
  }
  err = moveIntoPlace(temp, target.path, ifExists);
  if (err != 0) {
    ::unlink(temp.c_str());
    if (err == EEXIST) return {WholeFileOutcome::keptExisting, 0, ""};
    return failure("cannot name the file " + target.path, err);
  }
  syncFolder(folderOf(target.path));
  return {WholeFileOutcome::written, 0, ""};
}

}  // namespace pc
