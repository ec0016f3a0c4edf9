#include "platform/shell.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/backend.h"
#include "platform/control.h"
#include "platform/files.h"
#include "platform/screen.h"

namespace pc {

namespace {
constexpr int notStarted = 127;
}

int runProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return notStarted;
  int status = backend().runProgram(argv);
  if (status == notStarted) printLine(argv[0] + ": command not found");
  return status;
}

void copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) throw DeviceError{fileNotFound};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw DeviceError{mediaError};
  writeFileAtomically(to, bytes.str());
}

}  // namespace pc
