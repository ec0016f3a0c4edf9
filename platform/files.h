// Sequential text files as the old program used them: items separated by commas or line
// ends (CR LF, LF or CR), texts plain or in double quotes, numbers as decimal text; lines
// written with CR LF. Each file is opened, read or written and closed within one call.
// Failures are DeviceError: 53 file not found, 62 input past end (or text where a number
// belongs, or a file that cannot be what it is read as), 71 not ready, 72 media error,
// 61 disk full, 75 access denied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"

namespace pc {

// The largest file each reader takes. No station file is larger; one that is (a sparse
// giant, a link to an endless device) is answered like a damaged file instead of being
// read whole.
inline constexpr size_t stationRecordMaxBytes = 64 * 1024;  // setup.par: 13 short items
inline constexpr size_t settingsFileMaxBytes = 64 * 1024;   // velkora.conf
inline constexpr size_t skedFileMaxBytes = 256 * 1024;      // MS_SKED: 400 skeds of ~200 bytes

// A whole file read into memory, and why not when it could not be.
enum class ReadFailure {
  none,
  missing,     // no file of that name (also a dangling link, a folder part missing)
  notAFile,    // a folder, FIFO, socket or device: not opened at all
  tooLarge,    // larger than the reader's bound
  cannotOpen,  // it is there but may not be opened (permission)
  readError,   // reading failed on the way
};

struct FileRead {
  std::string bytes;
  ReadFailure failure = ReadFailure::none;
  int err = 0;          // the errno of the failing step, where there was one
  std::string problem;  // one line naming the file and what went wrong
};

FileRead readBoundedFile(const std::string& path, size_t maxBytes);

// A DeviceError of the file layer with the line that says what went wrong, for the
// error handler's detail line.
struct FileError : DeviceError {
  std::string problem;
};

// A whole input file in memory and the read position in it.
struct ItemReader {
  std::string data;
  size_t pos = 0;
};

// Missing: 53; not an ordinary file or beyond maxBytes: 62; a read error: 72; a refused
// open by its errno. Thrown as FileError.
ItemReader openForInput(const std::string& path, size_t maxBytes);
ItemReader itemReaderFromText(std::string text);

// The next item as text: leading blanks skipped, a quoted text taken up to its closing
// quote, a plain one up to the next comma or line end with trailing blanks removed.
std::string readTextItem(ItemReader& in);
// The next item as a number: blank lines and blanks skipped, the digits up to the next
// comma, blank or line end.
double readNumberItem(ItemReader& in);
bool atEndOfInput(const ItemReader& in);

// Appends lines, each ended with CR LF; the file is created when missing. A failed append
// leaves the file as it was before, so the error handler's retry does not repeat a part.
void appendLines(const std::string& path, const std::vector<std::string>& lines);
// Writes a whole file anew through pc::writeWholeFile: never half a file; a link is
// followed; a target that is not an ordinary file is refused (75).
void writeFileAtomically(const std::string& path, std::string_view bytes);
bool fileExists(const std::string& path);

// The station folder's files are found whatever the case of their names, as on DOS: the
// name of the entry in the path's folder that equals its last part ignoring case (the
// exact name first), or the name as given when there is none. Reads and writes both use
// it, so a file is written back under the name it was found by.
std::string fileNameAsFound(const std::string& name);

// Maps an errno value onto the old error numbers.
int errorNumberForErrno(int err);

}  // namespace pc
