// Feeds any bytes to the station-record reader as the text of setup.par. The reader may
// only return or raise a DeviceError (short or damaged file, overflow); anything else, a
// crash, a hang or another exception, is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/station_parameters.h"
#include "platform/control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    readStationParametersFrom(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const pc::DeviceError& e) {
    if (e.number != 62 && e.number != 6) __builtin_trap();
  }
  return 0;
}
