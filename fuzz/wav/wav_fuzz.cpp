// The WAV reader on any bytes: recordings, simulated files and whatever an operator hands
// the pings program. It must answer with a sound or a problem line, never read outside the
// bytes, and what it reads must be a sound that can be written again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::WavReadResult r = pc::parseWav(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.problem.empty()) return 0;
  if (r.sound.sampleRate <= 0) std::abort();
  // Every sample read is a number (a float file's NaN or infinity is read as silence).
  for (float s : r.sound.samples)
    if (!std::isfinite(s)) std::abort();
  // A sound read is one the writer takes and the reader reads back with as many samples.
  pc::WavReadResult again = pc::parseWav(pc::wavBytes(r.sound));
  if (!again.problem.empty() || again.sound.samples.size() != r.sound.samples.size()) std::abort();
  return 0;
}
