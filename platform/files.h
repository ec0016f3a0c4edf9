// Sequential text files as the old program used them: items separated by commas or line
// ends (CR LF, LF or CR), texts plain or in double quotes, numbers as decimal text; lines
// written with CR LF. Each file is opened, read or written and closed within one call.
// Failures are DeviceError: 53 file not found, 62 input past end (or text where a number
// belongs), 71 not ready, 72 media error, 61 disk full, 75 access denied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// A whole input file in memory and the read position in it.
struct ItemReader {
  std::string data;
  size_t pos = 0;
};

ItemReader openForInput(const std::string& path);
ItemReader itemReaderFromText(std::string text);

// The next item as text: leading blanks skipped, a quoted text taken up to its closing
// quote, a plain one up to the next comma or line end with trailing blanks removed.
std::string readTextItem(ItemReader& in);
// The next item as a number: blank lines and blanks skipped, the digits up to the next
// comma, blank or line end.
double readNumberItem(ItemReader& in);
bool atEndOfInput(const ItemReader& in);

// Appends lines, each ended with CR LF; the file is created when missing.
void appendLines(const std::string& path, const std::vector<std::string>& lines);
// Writes a whole file anew, through a temporary file, so a failure never leaves half a file.
void writeFileAtomically(const std::string& path, std::string_view bytes);
bool fileExists(const std::string& path);

// Maps an errno value onto the old error numbers.
int errorNumberForErrno(int err);

}  // namespace pc
