#pragma once
// Running a guest program (release, flagclr) on a machine image from the
// host's command line: load the image, build the DOS command tail from the
// arguments, run the program inside the PC as DOS would, print what it wrote,
// save the image, and exit with its exit code.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos/process.h"

namespace dospc {

// The one setting of the host programs: the machine image to work on.
constexpr const char* kImageSetting = "DOSPC_IMAGE";

// The DOS command tail for these arguments: each preceded by one blank.
std::string commandTailOf(const std::vector<std::string>& args);

// Runs `program` with `args` on the image in `image`. Messages of the host
// side (a bad image, a program DOS could not load) go to `err` prefixed with
// `hostName`, and give exit code 1 with the image unchanged.
int runOnImage(const GuestProgram& program, const std::filesystem::path& image, const std::vector<std::string>& args,
               const std::string& hostName, std::ostream& out, std::ostream& err);

// main() of a host program: the image comes from the DOSPC_IMAGE setting.
int runFromSetting(const GuestProgram& program, int argc, char** argv);

}  // namespace dospc
