// A fresh folder for one file test, removed afterwards, and a way to run a piece of code
// as an ordinary user: the tests run as root, whom no permission bit stops.
#pragma once

#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

struct FileTestFolder {
  std::filesystem::path path;

  FileTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkora-files-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    // Open to the ordinary user of asOrdinaryUser.
    std::filesystem::permissions(path, std::filesystem::perms::all);
  }
  ~FileTestFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  FileTestFolder(const FileTestFolder&) = delete;
  FileTestFolder& operator=(const FileTestFolder&) = delete;

  std::string file(const std::string& name) const { return (path / name).string(); }

  // The names in a folder of it, sorted: a leftover temporary file shows up here.
  std::vector<std::string> names(const std::string& sub = "") const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path / sub))
      out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

inline std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void putBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs code in a child process as the user "nobody" (when we are root) and gives back its
// result, 0 to 255. 255 means the child could not become that user.
inline int asOrdinaryUser(const std::function<int()>& code) {
  pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t nobody = 65534;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
      ::_exit(255);
    ::_exit(code() & 0xFF);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}
