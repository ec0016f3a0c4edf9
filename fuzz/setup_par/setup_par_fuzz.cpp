// Feeds any bytes to the station-record reader as setup.par. The reader may only return or
// raise a DeviceError (short or damaged file, overflow); anything else, a crash, a hang or
// another exception, is a fault.
//
// Two shapes: the bytes are the text of the file (read from memory); or, after a first byte
// 0, they make a setup.par on disk that never ends: the rest repeated past the largest
// station record (second byte even), or followed by gigabytes of a sparse file (odd). Such a
// file is answered at the reader's bound as damaged (62), never read on.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/station_parameters.h"
#include "platform/control.h"
#include "platform/files.h"

namespace {

constexpr off_t endlessFileBytes = off_t(4) << 30;

std::filesystem::path& fuzzFolder() {
  static std::filesystem::path folder;
  return folder;
}

void removeFuzzFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(fuzzFolder(), ignored);
}

void writeEndlessFile(const std::string& body, bool sparse) {
  int fd = ::open(stationFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) __builtin_trap();
  std::string bytes = body.empty() ? std::string("0\r\n") : body;
  if (!sparse)
    while (bytes.size() <= pc::stationRecordMaxBytes) bytes += bytes;
  if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) __builtin_trap();
  if (sparse && ::ftruncate(fd, endlessFileBytes) != 0) __builtin_trap();
  ::close(fd);
}

// The reader reads setup.par of the current folder: for an endless file that is a folder
// of the fuzzer's own, only while it reads (the corpus paths are relative to the start).
struct InFuzzFolder {
  std::filesystem::path previous = std::filesystem::current_path();
  InFuzzFolder() { std::filesystem::current_path(fuzzFolder()); }
  ~InFuzzFolder() { std::filesystem::current_path(previous); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "setup-par-fuzz-XXXXXX").string();
  if (!::mkdtemp(folder.data())) __builtin_trap();
  fuzzFolder() = folder;
  std::atexit(removeFuzzFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size >= 2 && data[0] == 0) {
    int number = 0;
    {
      InFuzzFolder here;
      writeEndlessFile(bytes.substr(2), (data[1] & 1) != 0);
      try {
        readStationParameters();
      } catch (const pc::DeviceError& e) {
        number = e.number;
      }
    }
    if (number != pc::inputPastEnd) __builtin_trap();  // read whole, or not refused at the bound
    return 0;
  }
  try {
    readStationParametersFrom(bytes);
  } catch (const pc::DeviceError& e) {
    if (e.number != pc::inputPastEnd && e.number != pc::overflowError) __builtin_trap();
  }
  return 0;
}
