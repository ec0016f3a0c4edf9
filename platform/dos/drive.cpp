/*
 * Resolves DOS names against either a host folder or the in-memory map, chosen by whether
 * drive.folder is empty. dosPathParts turns a name into checked upper-case parts, which are then
 * joined into a map key or matched one directory at a time on the host. Reading and deleting first
 * ask dosOpenKind, so devices and directories are refused there.
 */
#include "platform/dos/drive.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace dospc {

namespace fs = std::filesystem;

static char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The comparison uses the unsigned value: bytes from 80h up are allowed, while as a signed char
// they would compare below 21h and be refused.
static bool allowedInName(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x21 || u == 0x7F) return false;
  for (char bad : std::string_view("\"*+,:;<=>?[]|/\\")) if (c == bad) return false;
  return true;
}

// For example "c:\sub\a.txt" gives SUB and A.TXT, while "D:A.TXT" gives nothing. A returned list
// holds at least one part, so callers may use back() and front() on it.
std::optional<std::vector<std::string>> dosPathParts(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') {
    if (upperAscii(name[0]) != 'C') return std::nullopt;
    name.remove_prefix(2);
  }
  std::vector<std::string> parts;
  std::string part;
  auto finishPart = [&]() {
    // Twelve is eight characters, a dot and three more. Because an empty part fails, a doubled or
    // trailing separator refuses the whole name.
    if (part.empty() || part == "." || part == ".." || part.size() > 12) return false;
    parts.push_back(part);
    part.clear();
    return true;
  };
  size_t start = (!name.empty() && (name[0] == '\\' || name[0] == '/')) ? 1 : 0;
  for (size_t i = start; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\\' || c == '/') {
      if (!finishPart()) return std::nullopt;
    } else if (allowedInName(c) || c == '.') {
      part.push_back(upperAscii(c));
    } else {
      return std::nullopt;
    }
  }
  if (!finishPart()) return std::nullopt;
  return parts;
}

static std::string joinParts(const std::vector<std::string>& parts) {
  std::string key;
  for (const auto& p : parts) key += (key.empty() ? "" : "\\") + p;
  return key;
}

static std::string upperText(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = upperAscii(c);
  return out;
}

// The host path of a DOS path in the drive folder, matching each part
// without regard to case; nothing when a part does not exist.
static std::optional<fs::path> hostPathOf(const fs::path& folder, const std::vector<std::string>& parts) {
  fs::path at = folder;
  for (const auto& part : parts) {
    std::error_code ec;
    std::optional<fs::path> found;
    // An error while opening or stepping through the directory ends the loop, and the part then
    // counts as missing unless it was already matched.
    for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec))
      if (upperText(it->path().filename().string()) == part) found = it->path();
    if (!found) return std::nullopt;
    at = *found;
  }
  return at;
}

static bool isDeviceName(const DosPc& pc, const std::string& lastPart) {
  // Only the text before the first dot counts, so NUL.TXT is the device too, in any directory.
  const std::string base = lastPart.substr(0, lastPart.find('.'));
  return base == "NUL" || (base == "EMMXXXX0" && pc.ems.installed);
}

OpenKind dosOpenKind(const DosPc& pc, std::string_view name) {
  const auto parts = dosPathParts(name);
  if (!parts) return OpenKind::NotFound;
  if (isDeviceName(pc, parts->back())) return OpenKind::Device;
  if (pc.drive.folder.empty()) return pc.drive.files.count(joinParts(*parts)) ? OpenKind::File : OpenKind::NotFound;
  const auto host = hostPathOf(pc.drive.folder, *parts);
  std::error_code ec;
  return (host && fs::is_regular_file(*host, ec)) ? OpenKind::File : OpenKind::NotFound;
}

std::optional<std::vector<uint8_t>> dosReadFile(const DosPc& pc, std::string_view name) {
  if (dosOpenKind(pc, name) != OpenKind::File) return std::nullopt;
  // dosOpenKind answered File, so the name has already parsed and the optional holds a value.
  const auto parts = *dosPathParts(name);
  if (pc.drive.folder.empty()) return pc.drive.files.at(joinParts(parts));
  std::ifstream in(*hostPathOf(pc.drive.folder, parts), std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool dosDeleteFile(DosPc& pc, std::string_view name) {
  if (dosOpenKind(pc, name) != OpenKind::File) return false;
  const auto parts = *dosPathParts(name);
  if (pc.drive.folder.empty()) return pc.drive.files.erase(joinParts(parts)) == 1;
  std::error_code ec;
  return fs::remove(*hostPathOf(pc.drive.folder, parts), ec);
}

bool dosWriteFile(DosPc& pc, std::string_view name, const std::vector<uint8_t>& data) {
  const auto parts = dosPathParts(name);
  if (!parts || parts->size() != 1 || isDeviceName(pc, parts->back())) return false;
  if (pc.drive.folder.empty()) {
    pc.drive.files[parts->front()] = data;
    return true;
  }
  // Reuses an existing file whose name differs only in case, so that writing A.TXT replaces a.txt
  // rather than adding a second file.
  const fs::path host = hostPathOf(pc.drive.folder, *parts).value_or(pc.drive.folder / parts->front());
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  return bool(out);
}

}  // namespace dospc
