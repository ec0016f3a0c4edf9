#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/control.h"
#include "platform/whole_file.h"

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
    case ELOOP:
    case ENAMETOOLONG:
      return fileNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return accessDenied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return diskNotReady;
    default:
      return mediaError;
  }
}

namespace {


FileRead readFailure(ReadFailure failure, int err, std::string problem) {
  return FileRead{"", failure, err, std::move(problem)};
}

FileRead notAFile(const std::string& path, mode_t mode) {
  return readFailure(ReadFailure::notAFile, 0,
                     path + " is " + fileKindName(mode) + ", not an ordinary file");
}

FileRead tooLarge(const std::string& path, size_t maxBytes) {
  return readFailure(ReadFailure::tooLarge, 0,
                     path + " is larger than " + std::to_string(maxBytes) + " bytes");
}

// Reads at most maxBytes + 1 bytes: one more than the bound tells a file that is too large.
FileRead readOpenFile(int fd, const std::string& path, size_t maxBytes) {
  FileRead result;
  char chunk[16384];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      return readFailure(ReadFailure::readError, errno,
                         path + " cannot be read: " + std::strerror(errno));
    if (n == 0) return result;
    result.bytes.append(chunk, size_t(n));
    if (result.bytes.size() > maxBytes) return tooLarge(path, maxBytes);
  }
}

}  // namespace

FileRead readBoundedFile(const std::string& path, size_t maxBytes) {
  // A device is refused before it is opened: opening a serial port raises its lines, and a
  // terminal or an endless device would never end the read.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int err = errno;
    if (errorNumberForErrno(err) == fileNotFound)
      return readFailure(ReadFailure::missing, err, path + " is not there");
    return readFailure(ReadFailure::cannotOpen, err,
                       path + " cannot be opened: " + std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) return notAFile(path, st.st_mode);
  if (size_t(st.st_size) > maxBytes) return tooLarge(path, maxBytes);
  // Not blocking: should a FIFO have taken the file's place meanwhile, the open must not wait
  // for a writer; fstat then refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    if (errorNumberForErrno(err) == fileNotFound)
      return readFailure(ReadFailure::missing, err, path + " is not there");
    return readFailure(ReadFailure::cannotOpen, err,
                       path + " cannot be opened: " + std::strerror(err));
  }
  FileRead result;
  if (::fstat(fd, &st) != 0)
    result = readFailure(ReadFailure::readError, errno,
                         path + " cannot be read: " + std::strerror(errno));
  else if (!S_ISREG(st.st_mode))
    result = notAFile(path, st.st_mode);
  else
    result = readOpenFile(fd, path, maxBytes);
  ::close(fd);
  return result;
}

ItemReader openForInput(const std::string& path, size_t maxBytes) {
  FileRead file = readBoundedFile(path, maxBytes);
  switch (file.failure) {
    case ReadFailure::none:
      return itemReaderFromText(std::move(file.bytes));
    case ReadFailure::missing:
    case ReadFailure::cannotOpen:
      throw FileError{{errorNumberForErrno(file.err)}, file.problem};
    case ReadFailure::notAFile:
    case ReadFailure::tooLarge:
      throw FileError{{inputPastEnd}, file.problem};
    case ReadFailure::readError:
      break;
  }
  throw FileError{{mediaError}, file.problem};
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

void appendLines(const std::string& path, const std::vector<std::string>& lines) {
  // Not blocking at the open: a FIFO without a reader is "not ready" instead of a hang.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0644);
  if (fd < 0) throw DeviceError{errorNumberForErrno(errno)};
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  struct stat st {};
  int err = ::fstat(fd, &st) == 0 ? 0 : errno;
  const off_t sizeBefore = st.st_size;
  std::string bytes;
  for (const auto& l : lines) bytes += l + "\r\n";
  if (err == 0) err = writeAllBytes(fd, bytes);
  // A part of the lines may be on the disk: it goes again, so the retry writes them once.
  if (err != 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, sizeBefore) != 0) {
    // The part stays; the error below is reported all the same.
  }
  if (::close(fd) != 0 && err == 0) {
    err = errno;
    if (S_ISREG(st.st_mode) && ::truncate(path.c_str(), sizeBefore) != 0) {
      // As above.
    }
  }
  if (err != 0) throw DeviceError{errorNumberForErrno(err)};
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  WholeFileResult r = writeWholeFile(path, bytes, IfExists::replace);
  switch (r.outcome) {
    case WholeFileOutcome::written:
    case WholeFileOutcome::keptExisting:
      return;
    case WholeFileOutcome::refused:
      throw DeviceError{accessDenied};
    case WholeFileOutcome::failed:
      break;
  }
  throw DeviceError{errorNumberForErrno(r.err)};
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

namespace {

bool sameIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string fileNameAsFound(const std::string& name) {
  size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const std::string prefix = slash == std::string::npos ? "" : folder;
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty()) return name;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return name;
  // Of several spellings the exact one wins, then the first in byte order, so the choice
  // does not depend on the order the folder lists them in.
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    std::string entryName = entry->d_name;
    if (entryName == base) {
      found = base;
      break;
    }
    if (sameIgnoringCase(base, entry->d_name) && (found.empty() || entryName < found))
      found = entryName;
  }
  ::closedir(dir);
  return found.empty() ? name : prefix + found;
}

}  // namespace pc
