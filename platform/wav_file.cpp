/*
 * Turns mono float sound into 16-bit PCM WAV bytes and reads several WAV formats back into floats.
 * Writing clips the samples to integers, puts a 44-byte header before them and hands the whole
 * string to the file writer. Reading loads the whole file into memory and walks its chunks, where
 * the format chunk must come before the data because it sets the frame size. Bad input comes back
 * as text in the result, while a sound too long to write throws.
 */
#include "platform/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/whole_file.h"

namespace pc {

namespace {

// Low byte first whatever the machine's own order: 0x11223344 becomes 44 33 22 11.
void putU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void putU16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}
// Does no bounds check: the caller must know that four bytes from `at` exist. The cast to uint8_t
// keeps a byte of 0x80 or more from spreading its sign over the higher bits.
uint32_t getU32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
  return v;
}
uint16_t getU16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

int16_t toPcm16(float v) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (!(v == v)) return 0;  // no number is silence
  float scaled = std::round(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  return int16_t(scaled);
}

// One sample of the data chunk as -1..1.
float sampleAt(std::string_view data, size_t at, int bits, bool isFloat) {
  if (isFloat) {
    uint32_t raw = getU32(data, at);
    float f;
    std::memcpy(&f, &raw, sizeof f);
    return std::isfinite(f) ? f : 0.0f;
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128, so 0 gives -1 and 192 gives 0.5.
      return (float(uint8_t(data[at])) - 128.0f) / 128.0f;
    case 16:
      return float(int16_t(getU16(data, at))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back down by 8 carries the
      // sign: FF FF FF becomes 0xFFFFFF00, which is -256, then -1.
      int32_t v = int32_t(uint32_t(uint8_t(data[at])) << 8 | uint32_t(uint8_t(data[at + 1])) << 16 |
                          uint32_t(uint8_t(data[at + 2])) << 24);
      return float(v >> 8) / 8388608.0f;
    }
    default:
      return float(double(int32_t(getU32(data, at))) / 2147483648.0);
  }
}

}  // namespace

std::string wavHeader(int sampleRate, uint32_t dataBytes) {
  std::string h;
  h.reserve(44);
  h += "RIFF";
  // The RIFF size counts what follows its own field: the 44 header bytes less 8, plus the data.
  // Near the 32-bit limit it stays at the maximum instead of wrapping to a small number.
  putU32(h, dataBytes > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu : dataBytes + 36);
  h += "WAVEfmt ";
  putU32(h, 16);
  putU16(h, 1);  // PCM
  putU16(h, 1);  // mono
  putU32(h, uint32_t(sampleRate));
  putU32(h, uint32_t(sampleRate) * 2);
  putU16(h, 2);
  putU16(h, 16);
  h += "data";
  putU32(h, dataBytes);
  return h;
}

std::string wavBytes(int sampleRate, const int16_t* samples, size_t count) {
  // Keeps count * 2 + 36 within 32 bits, so the cast below loses nothing.
  if (count > (0xFFFFFFFFu - 36) / 2) throw std::length_error("a sound too long for a WAV file");
  std::string out = wavHeader(sampleRate, uint32_t(count * 2));
  out.reserve(44 + count * 2);
  for (size_t i = 0; i < count; ++i) putU16(out, uint16_t(samples[i]));
  return out;
}

std::string wavBytes(const Sound& sound) {
  std::vector<int16_t> pcm(sound.samples.size());
  std::transform(sound.samples.begin(), sound.samples.end(), pcm.begin(), toPcm16);
  return wavBytes(sound.sampleRate, pcm.data(), pcm.size());
}

WavReadResult parseWav(std::string_view b) {
  WavReadResult r;
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
    r.problem = "not a WAV file (no RIFF WAVE header)";
    return r;
  }
  int channels = 0, bits = 0;
  bool isFloat = false, haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string_view id = b.substr(at, 4);
    // Held in 64 bits so that adding the pad byte to a size of 0xFFFFFFFF cannot wrap to 0.
    uint64_t size = getU32(b, at + 4);
    size_t body = at + 8;
    uint64_t available = b.size() - body;
    if (id == "fmt ") {
      if (size < 16 || size > available) {
        r.problem = "a WAV file with a broken format chunk";
        return r;
      }
      uint16_t tag = getU16(b, body);
      channels = getU16(b, body + 2);
      uint32_t rate = getU32(b, body + 4);
      bits = getU16(b, body + 14);
      // The extensible form keeps the real format tag at offset 24, so the chunk must hold at
      // least 26 bytes.
      if (tag == 0xFFFE && size >= 26) tag = getU16(b, body + 24);  // WAVE_FORMAT_EXTENSIBLE
      isFloat = tag == 3;
      bool pcmBits = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      // Also guards the arithmetic below: with at least one channel and 8 bits, frameBytes cannot
      // be zero when it divides.
      if (!(pcmBits || (isFloat && bits == 32)) || channels < 1 || rate < 1000 || rate > 384000) {
        r.problem = "a WAV format this program does not read (format " + std::to_string(tag) + ", " +
                    std::to_string(bits) + " bits, " + std::to_string(channels) + " channels, " +
                    std::to_string(rate) + " Hz)";
        return r;
      }
      r.sound.sampleRate = int(rate);
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        r.problem = "a WAV file with its data before its format";
        return r;
      }
      // A recording cut off (a program that ended before it wrote its sizes) is read as far
      // as its bytes go.
      std::string_view data = b.substr(body, size_t(std::min<uint64_t>(size, available)));
      const size_t frameBytes = size_t(channels) * size_t(bits / 8);
      // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
      // frames.
      const size_t frames = data.size() / frameBytes;
      r.sound.samples.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        // In double: the channels of a float file near the largest float would sum to infinity.
        double sum = 0;
        for (int c = 0; c < channels; ++c) sum += sampleAt(data, f * frameBytes + size_t(c) * size_t(bits / 8), bits, isFloat);
        r.sound.samples[f] = float(sum / channels);
      }
      return r;
    }
    // Chunks are padded to an even length, so a size of 5 moves on by 6, but never past the end of
    // the bytes.
    at = body + size_t(std::min<uint64_t>(size + (size & 1), available));
    if (size > available) break;
  }
  r.problem = haveFormat ? "a WAV file without sound data" : "a WAV file without a format chunk";
  return r;
}

WavReadResult readWavFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    WavReadResult r;
    r.problem = path + ": " + std::strerror(errno);
    return r;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  WavReadResult r = parseWav(bytes.str());
  if (!r.problem.empty()) r.problem = path + ": " + r.problem;
  return r;
}

// The bytes are built before the writer is called, so a std::length_error leaves here with the
// target untouched.
std::string writeWavFile(const std::string& path, const Sound& sound) {
  WholeFileResult w = writeWholeFile(path, wavBytes(sound), IfExists::replace);
  return w.outcome == WholeFileOutcome::written ? std::string() : w.problem;
}

}  // namespace pc
