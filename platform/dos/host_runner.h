#pragma once
// Running a guest program (release, flagclr) on a machine image from the
// host's command line: load the image, build the DOS command tail from the
// arguments, run the program inside the PC as DOS would, print what it wrote,
// save the image, and exit with its exit code.
//
// The host speaks UTF-8 and the PC code page 437: arguments are turned into
// code page 437 on the way in, and what the program prints back into UTF-8.
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/process.h"

namespace dospc {

// The one setting of the host programs: the machine image to work on.
constexpr const char* kImageSetting = "DOSPC_IMAGE";

// A UTF-8 text in code page 437. ASCII stays as it is; any other character
// takes its code from 80h up. A character with no such code (a glyph the PC
// shows only for a control code, or none at all) or bytes that are not UTF-8
// leave the result empty and `error` set to a one-line reason.
std::string codePage437Of(std::string_view utf8, std::string& error);

// Text the PC wrote (code page 437) as UTF-8 for the host's terminal; bytes
// below 80h stay as they are, so line ends and ASCII are untouched.
std::string hostTextOf(std::string_view cp437);

// The DOS command tail for these arguments: each in code page 437, preceded
// by one blank. `error` is set (one line) when an argument cannot be put in
// code page 437 or the tail is longer than DOS allows (126 characters).
struct DosCommandTail {
  std::string bytes;
  std::string error;
};
DosCommandTail dosCommandTail(const std::vector<std::string>& args);

// What a program says to a command line it answers before it looks at the PC
// (release's help text and its command-line errors): output in code page 437
// and the exit code. `given` is false when the command line needs the PC.
struct AnswerWithoutPc {
  bool given = false;
  std::string output;
  int exitCode = 1;
};
using CommandLineAnswer = AnswerWithoutPc (*)(std::string_view tail);

// Runs `program` with `args` on the image in `image`. Messages of the host
// side (a bad image, one that cannot be replaced, a program DOS could not
// load, a command line DOS cannot take) go to `err` as one line prefixed with
// `hostName`, and give exit code 1 with the image unchanged.
int runOnImage(const GuestProgram& program, const std::filesystem::path& image, const std::vector<std::string>& args,
               const std::string& hostName, std::ostream& out, std::ostream& err);

// The host program's work with the image named by `image` (nullptr or "" when
// none is set): a command line that `answer` takes needs no image and is
// answered without one; any other needs the image.
int runHostProgram(const GuestProgram& program, const char* image, const std::vector<std::string>& args,
                   const std::string& hostName, CommandLineAnswer answer, std::ostream& out, std::ostream& err);

// main() of a host program: the image comes from the DOSPC_IMAGE setting.
int runFromSetting(const GuestProgram& program, int argc, char** argv, CommandLineAnswer answer = nullptr);

}  // namespace dospc
