// Feeds any bytes (up to 64 KiB) to the MS_SKED reader. The reader may only return or raise
// a DeviceError (a short record, no number where a speed belongs, a speed beyond 16 bits);
// anything else, a crash, a hang or another exception, is a fault. A table that was read is
// written and read again: it must come back the same, records and kept rest alike.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/control.h"
#include "sked/sked_file.h"

namespace {

constexpr size_t largestInput = 64 * 1024;

bool sameFields(const SkedRecord& a, const SkedRecord& b) {
  return a.dateTime == b.dateTime && a.call == b.call && a.freq == b.freq && a.speed == b.speed &&
         a.rxsp == b.rxsp && a.str == b.str && a.info == b.info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > largestInput) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  SkedFileContents first;
  try {
    first = parseSkedFile(bytes);
  } catch (const pc::DeviceError&) {
    return 0;
  }
  if (first.records.size() > size_t(skedCapacity)) __builtin_trap();
  for (const SkedRecord& r : first.records) (void)dateKeyOf(r.dateTime);

  const std::string written =
      skedFileText(first.records.data(), int(first.records.size()), first.overflowText);
  SkedFileContents again;
  try {
    again = parseSkedFile(written);
  } catch (const pc::DeviceError&) {
    __builtin_trap();  // what was written could not be read back
  }
  if (again.records.size() != first.records.size()) __builtin_trap();
  for (size_t i = 0; i < first.records.size(); ++i)
    if (!sameFields(first.records[i], again.records[i])) __builtin_trap();
  if (again.overflowText != first.overflowText) __builtin_trap();
  return 0;
}
