#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/control.h"

namespace pc {

namespace {

constexpr char endOfFileMark = 0x1A;  // Ctrl+Z ends a DOS text file

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

bool atEnd(const ItemReader& in) {
  return in.pos >= in.data.size() || in.data[in.pos] == endOfFileMark;
}

void skipBlanks(ItemReader& in) {
  while (!atEnd(in) && isBlank(in.data[in.pos])) ++in.pos;
}

void skipBlanksAndLineEnds(ItemReader& in) {
  while (!atEnd(in) && (isBlank(in.data[in.pos]) || isLineEnd(in.data[in.pos]))) ++in.pos;
}

// Steps over the delimiter that ends an item: a comma, or one line end (CR LF, LF or CR).
void skipDelimiter(ItemReader& in) {
  skipBlanks(in);
  if (atEnd(in)) return;
  char c = in.data[in.pos];
  if (c == ',') {
    ++in.pos;
  } else if (c == '\r') {
    ++in.pos;
    if (!atEnd(in) && in.data[in.pos] == '\n') ++in.pos;
  } else if (c == '\n') {
    ++in.pos;
  }
}

// Text up to the next comma or line end, or up to a closing quote; what follows a closing
// quote up to the delimiter is dropped.
std::string takeText(ItemReader& in) {
  std::string text;
  if (!atEnd(in) && in.data[in.pos] == '"') {
    ++in.pos;
    while (!atEnd(in) && in.data[in.pos] != '"' && !isLineEnd(in.data[in.pos]))
      text += in.data[in.pos++];
    if (!atEnd(in) && in.data[in.pos] == '"') ++in.pos;
    while (!atEnd(in) && in.data[in.pos] != ',' && !isLineEnd(in.data[in.pos])) ++in.pos;
    return text;
  }
  while (!atEnd(in) && in.data[in.pos] != ',' && !isLineEnd(in.data[in.pos]))
    text += in.data[in.pos++];
  while (!text.empty() && isBlank(text.back())) text.pop_back();
  return text;
}

}  // namespace

int errorNumberForErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return fileNotFound;
    case ENOSPC:
    case EDQUOT:
      return diskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return accessDenied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return diskNotReady;
    default:
      return mediaError;
  }
}

ItemReader openForInput(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw DeviceError{errorNumberForErrno(errno ? errno : ENOENT)};
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) throw DeviceError{mediaError};
  return itemReaderFromText(bytes.str());
}

ItemReader itemReaderFromText(std::string text) { return ItemReader{std::move(text), 0}; }

bool atEndOfInput(const ItemReader& in) { return atEnd(in); }

std::string readTextItem(ItemReader& in) {
  skipBlanks(in);
  if (atEnd(in)) throw DeviceError{inputPastEnd};
  std::string text = takeText(in);
  skipDelimiter(in);
  return text;
}

double readNumberItem(ItemReader& in) {
  skipBlanksAndLineEnds(in);
  if (atEnd(in)) throw DeviceError{inputPastEnd};
  std::string token;
  while (!atEnd(in) && in.data[in.pos] != ',' && !isLineEnd(in.data[in.pos]) &&
         !isBlank(in.data[in.pos]))
    token += in.data[in.pos++];
  skipDelimiter(in);
  // A leading plus sign is allowed in the old files; from_chars does not take it.
  std::string_view digits = token;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    throw DeviceError{inputPastEnd};
  return value;
}

namespace {

// Writes all bytes; errno of the failure, or 0.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(size_t(n));
  }
  return 0;
}

}  // namespace

void appendLines(const std::string& path, const std::vector<std::string>& lines) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw DeviceError{errorNumberForErrno(errno)};
  std::string bytes;
  for (const auto& l : lines) bytes += l + "\r\n";
  int err = writeAll(fd, bytes);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) throw DeviceError{errorNumberForErrno(err)};
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw DeviceError{errorNumberForErrno(errno)};
  int err = writeAll(fd, bytes);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    throw DeviceError{errorNumberForErrno(err)};
  }
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace pc
