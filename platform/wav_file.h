// WAV files of sound: what the audio keying sends, what the receiver recorded, what the
// channel simulator makes. Written as 16-bit PCM, mono; read from PCM of 8, 16, 24 or 32
// bits or 32-bit float, mono or more channels (mixed down to one), as any sound editor or
// recorder writes them. Standalone (it depends on the whole-file writer only), so the
// station program, the ping finder's tools and the tests all link it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct Sound {
  int sampleRate = 48000;
  std::vector<float> samples;  // mono, full scale is -1..1
};

// The bytes of a WAV file of the sound as 16-bit PCM, mono. Samples beyond full scale are
// clipped; the length fits the format's 32-bit sizes or the call throws std::length_error.
std::string wavBytes(const Sound& sound);
std::string wavBytes(int sampleRate, const int16_t* samples, size_t count);

// The header of a 16-bit mono WAV file whose data is dataBytes long: 44 bytes, for a writer
// that streams the samples after it (and writes the header again at the end).
std::string wavHeader(int sampleRate, uint32_t dataBytes);

// Reads a WAV file's bytes; "" in problem when it was read, else one line of what is wrong
// (not a WAV file, a format it cannot read, a cut-off data chunk is read as far as it goes
// and is no error). The bytes come from outside: every size is checked before it is used.
struct WavReadResult {
  Sound sound;
  std::string problem;
};
WavReadResult parseWav(std::string_view bytes);
WavReadResult readWavFile(const std::string& path);

// Writes the sound whole or not at all (writeWholeFile); "" or what failed.
std::string writeWavFile(const std::string& path, const Sound& sound);

}  // namespace pc
