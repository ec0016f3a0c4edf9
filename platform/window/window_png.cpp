/*
 * Finds a free screenshot name by probing numbers upward from 1, so a gap left by a deleted
 * picture is filled first; no file is created.
 */
#include "platform/window/window_png.h"

#include <sys/stat.h>

#include <cstdio>

namespace pc {

std::string nextScreenshotName(const std::string& folder) {
  for (int n = 1; n < 100000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "screen-%03d.png", n);
    std::string path = folder.empty() ? name : folder + "/" + name;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return path;
  }
  return folder.empty() ? "screen-last.png" : folder + "/screen-last.png";
}

}  // namespace pc
