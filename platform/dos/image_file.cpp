#include "platform/dos/image_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "platform/dos/ems.h"

namespace dospc {

namespace fs = std::filesystem;

constexpr size_t kFixedHeaderBytes = 28;
constexpr size_t kEmsRecordBytes = 5;
constexpr uint8_t kFlagEms = 1;
constexpr uint8_t kFlagInterrupts = 2;

uint32_t crc32Of(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

static void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
static void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, uint16_t(v));
  put16(out, uint16_t(v >> 16));
}
static uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
static uint32_t get32(const uint8_t* p) { return get16(p) | (uint32_t(get16(p + 2)) << 16); }

std::vector<uint8_t> encodeImage(const DosPc& pc) {
  std::vector<uint8_t> out(kImageMagic, kImageMagic + 8);
  put32(out, kImageVersion);
  out.push_back(uint8_t(pc.machineType));
  out.push_back(uint8_t((pc.ems.installed ? kFlagEms : 0) | (pc.interruptsEnabled ? kFlagInterrupts : 0)));
  out.push_back(pc.masterMask);
  out.push_back(pc.slaveMask);
  put16(out, pc.ems.totalPages);
  out.push_back(pc.ems.queryStatus);
  out.push_back(0);
  put16(out, pc.refuseFreeSegment);
  put16(out, pc.batchBlockSeg);
  put16(out, uint16_t(pc.ems.handles.size()));
  const std::string folder = pc.drive.folder.generic_string();
  put16(out, uint16_t(folder.size()));
  out.insert(out.end(), folder.begin(), folder.end());
  for (const EmsHandle& h : pc.ems.handles) {
    put16(out, h.handle);
    put16(out, h.pages);
    out.push_back(h.failOnFree ? 1 : 0);
  }
  out.insert(out.end(), pc.bootVectors.begin(), pc.bootVectors.end());
  out.insert(out.end(), pc.memory.bytes.begin(), pc.memory.bytes.end());
  put32(out, crc32Of(out.data(), out.size()));
  return out;
}

std::string decodeImage(const std::vector<uint8_t>& in, DosPc& pc) {
  if (in.size() < 12 || std::memcmp(in.data(), kImageMagic, 8) != 0) return "not a DOS PC machine image";
  const uint32_t version = get32(&in[8]);
  if (version != kImageVersion)
    return "machine image of format version " + std::to_string(version) + "; this program reads version 1";
  if (in.size() < kFixedHeaderBytes) return "machine image is truncated";
  const uint16_t handles = get16(&in[24]);
  const uint16_t folderBytes = get16(&in[26]);
  const size_t expected = kFixedHeaderBytes + folderBytes + kEmsRecordBytes * handles + 1024 + kMemoryBytes + 4;
  if (in.size() < expected) return "machine image is truncated";
  if (in.size() > expected) return "machine image has trailing bytes; it is not of format version 1";
  if (crc32Of(in.data(), in.size() - 4) != get32(&in[in.size() - 4])) return "machine image is damaged (checksum mismatch)";
  if ((in[12] != 'I' && in[12] != 'N') || handles > kEmsMaxHandles) return "machine image holds impossible values";

  DosPc loaded;
  loaded.machineType = char(in[12]);
  loaded.ems.installed = in[13] & kFlagEms;
  loaded.interruptsEnabled = in[13] & kFlagInterrupts;
  loaded.masterMask = in[14];
  loaded.slaveMask = in[15];
  loaded.ems.totalPages = get16(&in[16]);
  loaded.ems.queryStatus = in[18];
  loaded.refuseFreeSegment = get16(&in[20]);
  loaded.batchBlockSeg = get16(&in[22]);
  size_t at = kFixedHeaderBytes;
  loaded.drive.folder = std::string(in.begin() + long(at), in.begin() + long(at + folderBytes));
  at += folderBytes;
  for (uint16_t i = 0; i < handles; ++i, at += kEmsRecordBytes)
    loaded.ems.handles.push_back({get16(&in[at]), get16(&in[at + 2]), in[at + 4] != 0});
  std::copy(in.begin() + long(at), in.begin() + long(at + 1024), loaded.bootVectors.begin());
  at += 1024;
  std::copy(in.begin() + long(at), in.begin() + long(at + kMemoryBytes), loaded.memory.bytes.begin());
  pc = std::move(loaded);
  return "";
}

std::string loadImage(const fs::path& file, DosPc& pc) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": cannot open machine image: " + std::strerror(errno);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  DosPc loaded;
  const std::string error = decodeImage(bytes, loaded);
  if (!error.empty()) return file.string() + ": " + error;
  if (!loaded.drive.folder.empty() && loaded.drive.folder.is_relative())
    loaded.drive.folder = file.parent_path() / loaded.drive.folder;
  pc = std::move(loaded);
  return "";
}

std::string saveImage(const DosPc& pc, const fs::path& file) {
  DosPc stored = pc;
  // Keep the drive folder relative to the image, so the pair can be moved together.
  if (!pc.drive.folder.empty()) {
    std::error_code ec;
    const fs::path base = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const fs::path relative = fs::relative(pc.drive.folder, base, ec);
    if (!ec && !relative.empty()) stored.drive.folder = relative;
  }
  const std::vector<uint8_t> bytes = encodeImage(stored);
  const fs::path temporary = file.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return file.string() + ": cannot write machine image";
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return file.string() + ": cannot replace machine image";
  }
  return "";
}

}  // namespace dospc
