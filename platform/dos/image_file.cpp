#include "platform/dos/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/dos/ems.h"
#include "platform/whole_file.h"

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

// Where the folder name length and the handle count stand, so the reader knows
// the whole length after the fixed header.
static size_t expectedImageBytes(const std::vector<uint8_t>& header) {
  const uint16_t handles = get16(&header[24]);
  const uint16_t folderBytes = get16(&header[26]);
  return kFixedHeaderBytes + folderBytes + kEmsRecordBytes * handles + 1024 + kMemoryBytes + 4;
}

// Reads until `bytes` holds `want` bytes or the input ends. False on a read error.
static bool readUpTo(int fd, std::vector<uint8_t>& bytes, size_t want) {
  while (bytes.size() < want) {
    uint8_t chunk[65536];
    const size_t ask = std::min(sizeof chunk, want - bytes.size());
    const ssize_t got = ::read(fd, chunk, ask);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return true;
}

// An image has a known length, so no more than that and one byte beyond (to
// tell an image that is too long) is ever read: endless input such as a device
// or a pipe that never ends is cut there and refused as any bad image is.
static std::string readImageBytes(int fd, std::vector<uint8_t>& bytes) {
  if (!readUpTo(fd, bytes, kFixedHeaderBytes)) return std::string("cannot read machine image: ") + std::strerror(errno);
  const bool headerIsOurs = bytes.size() == kFixedHeaderBytes && std::memcmp(bytes.data(), kImageMagic, 8) == 0 &&
                            get32(&bytes[8]) == kImageVersion;
  if (headerIsOurs && !readUpTo(fd, bytes, expectedImageBytes(bytes) + 1))
    return std::string("cannot read machine image: ") + std::strerror(errno);
  return "";
}

// Follows a symbolic link (a chain of them) to the file it names; a relative
// target counts from the folder of the link. A path that is no link is its own
// real file.
static fs::path followLinks(const fs::path& file, std::string& problem) {
  fs::path at = file;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) {
      problem = "cannot follow the symbolic link: " + ec.message();
      return at;
    }
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  problem = "cannot follow the symbolic link: " + std::string(std::strerror(ELOOP));
  return at;
}

ImageFile resolveImageFile(const fs::path& file) {
  ImageFile image;
  image.real = followLinks(file, image.problem);
  if (!image.problem.empty()) return image;
  std::error_code ec;
  const fs::file_status status = fs::status(image.real, ec);
  if (!fs::exists(status) || fs::is_regular_file(status)) return image;
  image.problem = fs::is_directory(status) ? "is a folder, not a machine image"
                                           : "is not an ordinary file (a FIFO, a device or the like), not a machine image";
  return image;
}

std::string loadImage(const fs::path& file, DosPc& pc) {
  // Not blocking on the open: a FIFO nobody writes to reads as empty instead of waiting for ever.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return file.string() + ": cannot open machine image: " + std::strerror(errno);
  struct stat info {};
  std::string error;
  if (::fstat(fd, &info) != 0) error = std::string("cannot open machine image: ") + std::strerror(errno);
  else if (S_ISDIR(info.st_mode)) error = "is a folder, not a machine image";
  std::vector<uint8_t> bytes;
  if (error.empty()) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    error = readImageBytes(fd, bytes);
  }
  ::close(fd);
  DosPc loaded;
  if (error.empty()) error = decodeImage(bytes, loaded);
  if (!error.empty()) return file.string() + ": " + error;
  // Drive C: lies beside the real image file, wherever links to it are.
  std::string ignored;
  const fs::path real = followLinks(file, ignored);
  if (!loaded.drive.folder.empty() && loaded.drive.folder.is_relative())
    loaded.drive.folder = real.parent_path() / loaded.drive.folder;
  pc = std::move(loaded);
  return "";
}

std::string saveImage(const DosPc& pc, const fs::path& file) {
  const ImageFile image = resolveImageFile(file);
  if (!image.problem.empty()) return file.string() + ": " + image.problem;
  DosPc stored = pc;
  // Keep the drive folder relative to the image, so the pair can be moved together.
  if (!pc.drive.folder.empty()) {
    std::error_code ec;
    const fs::path base = image.real.parent_path().empty() ? fs::path(".") : image.real.parent_path();
    const fs::path relative = fs::relative(pc.drive.folder, base, ec);
    if (!ec && !relative.empty()) stored.drive.folder = relative;
  }
  const std::vector<uint8_t> bytes = encodeImage(stored);
  const pc::WholeFileResult written =
      pc::writeWholeFile(image.real.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         pc::IfExists::replace);
  if (written.outcome != pc::WholeFileOutcome::written)
    return file.string() + ": cannot write machine image: " + written.problem;
  return "";
}

}  // namespace dospc
