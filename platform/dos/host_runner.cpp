#include "platform/dos/host_runner.h"

#include <cstdlib>
#include <iostream>

#include "platform/dos/image_file.h"
#include "platform/dos/pc_layout.h"

namespace dospc {

std::string commandTailOf(const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& a : args) tail += " " + a;
  return tail;
}

int runOnImage(const GuestProgram& program, const std::filesystem::path& image, const std::vector<std::string>& args,
               const std::string& hostName, std::ostream& out, std::ostream& err) {
  const std::string tail = commandTailOf(args);
  if (tail.size() > kCommandTailMaxText) {
    err << hostName << ": the command line is longer than DOS allows (126 characters)\n";
    return 1;
  }
  DosPc pc;
  if (const std::string error = loadImage(image, pc); !error.empty()) {
    err << hostName << ": " << error << "\n";
    return 1;
  }
  std::string loadError;
  const int code = execProgram(pc, program, tail, &loadError);
  if (code < 0) {
    err << hostName << ": DOS could not load " << program.name << ": " << loadError << "\n";
    return 1;
  }
  out << pc.console << std::flush;
  if (const std::string error = saveImage(pc, image); !error.empty()) {
    err << hostName << ": " << error << "\n";
    return 1;
  }
  return code;
}

int runFromSetting(const GuestProgram& program, int argc, char** argv) {
  const std::string hostName = std::filesystem::path(argv[0]).filename().string();
  const char* image = std::getenv(kImageSetting);
  if (image == nullptr || *image == '\0') {
    std::cerr << hostName << ": no machine image given; set " << kImageSetting
              << " to an image made with 'dospc create'\n";
    return 1;
  }
  return runOnImage(program, image, std::vector<std::string>(argv + 1, argv + argc), hostName, std::cout, std::cerr);
}

}  // namespace dospc
