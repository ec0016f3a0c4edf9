#include "sked/sked_file.h"

#include <pthread.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "frame/error_handler.h"
#include "frame/field_input.h"
#include "frame/number_text.h"
#include "frame/station_parameters.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/escaped_text.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/speaker.h"

namespace {

constexpr int itemsPerRecord = 7;
constexpr const char* itemNames[itemsPerRecord] = {"date-time", "call", "freq", "speed",
                                                   "rxsp",      "str",  "info"};

// ---------------------------------------------------------------------------------------
// Reading

bool isBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blank lines between records (and after the last) hold no sked; the blanks before a
// record's first item are the reader's to skip anyway.
void skipEmptyLines(pc::ItemReader& in) {
  while (in.pos < in.data.size() && isBlankOrLineEnd(in.data[in.pos])) ++in.pos;
}

struct RecordReader {
  pc::ItemReader& in;
  int record;  // counted from 1
  int item = 0;

  [[noreturn]] void fail(int number, const std::string& why) const {
    g.errorDetail = " " + std::string(skedFileName) + " record " + std::to_string(record) +
                    " (" + itemNames[item - 1] + ") " + why;
    g.errorInSkedFile = true;
    throw pc::DeviceError{number};
  }

  void begin() {
    ++item;
    if (pc::atEndOfInput(in))
      fail(pc::inputPastEnd, "is missing: the record ends after " + std::to_string(item - 1) +
                                 " of its " + std::to_string(itemsPerRecord) + " items");
  }

  std::string text() {
    begin();
    return pc::readTextItem(in);
  }

  int16_t number() {
    begin();
    const size_t start = in.pos;
    double value = 0;
    try {
      value = pc::readNumberItem(in);
    } catch (const pc::DeviceError&) {
      fail(pc::inputPastEnd, quotedItem(start) + " is not a number");
    }
    if (!std::isfinite(value)) fail(pc::inputPastEnd, quotedItem(start) + " is not a number");
    // An integer field takes the nearest whole number, as the old program's did.
    const double whole = std::nearbyint(value);
    if (whole < -32768 || whole > 32767) fail(pc::overflowError, quotedItem(start) + " is beyond 32767");
    return int16_t(whole);
  }

  std::string quotedItem(size_t start) const {
    size_t end = start;
    while (end < in.data.size() && in.data[end] != ',' && in.data[end] != '\r' &&
           in.data[end] != '\n' && end - start < 40)
      ++end;
    std::string item = in.data.substr(start, end - start);
    while (!item.empty() && isBlankOrLineEnd(item.front())) item.erase(0, 1);
    return "\"" + pc::escapedForTerminal(item) + "\"";
  }
};

SkedRecord readRecord(pc::ItemReader& in, int number) {
  RecordReader r{in, number};
  SkedRecord s;
  s.dateTime = r.text();
  s.call = r.text();
  s.freq = r.text();
  s.speed = r.number();
  s.rxsp = r.number();
  s.str = r.text();
  s.info = r.text();
  return s;
}

// ---------------------------------------------------------------------------------------
// Writing

bool isLineEndOrFileEnd(char c) { return c == '\r' || c == '\n' || c == 0x1A; }

// A text field as the file holds it. The reader ends a quoted text at the next quote, so a
// text holding a quote is written unquoted when it reads back whole that way (no comma, no
// blank at either end, not starting with the quote); a text that can be neither has its
// quotes written as apostrophes. Line ends and the end-of-file mark would end the record:
// they become blanks. Texts typed in the editor hold none of these.
std::string fieldText(std::string text) {
  for (char& c : text)
    if (isLineEndOrFileEnd(c)) c = ' ';
  if (text.find('"') == std::string::npos) return "\"" + text + "\"";
  const bool readsBackUnquoted = text.find(',') == std::string::npos && text.front() != '"' &&
                                 text.front() != ' ' && text.front() != '\t' &&
                                 text.back() != ' ' && text.back() != '\t';
  if (readsBackUnquoted) return text;
  for (char& c : text)
    if (c == '"') c = '\'';
  return "\"" + text + "\"";
}

// ---------------------------------------------------------------------------------------
// The screen

void showLoadingText() {
  pc::cls();
  pc::color(0, 3);
  pc::locate(10, 25);
  pc::print(" WAIT...LOADING SKED FILE");
  pc::color(1, 7);
}

void warnOfOverflow() {
  pc::color(15, 4);
  pc::locate(12, 7);
  pc::print(" MS_SKED holds more skeds than the table's 400: the first 400 are loaded. ");
  pc::locate(13, 7);
  pc::print(" The others stay in the file unchanged. Press a key.                      ");
  pc::color(1, 7);
  waitForKey();
}

void readEditorMyCall() {
  const std::string name = pc::fileNameAsFound(stationFileName);
  pc::ItemReader in;
  try {
    in = pc::openForInput(name, pc::stationRecordMaxBytes);
  } catch (const pc::FileError& e) {
    g.errorDetail = " " + pc::escapedForTerminal(e.problem);
    throw;
  }
  try {
    pc::readNumberItem(in);
    pc::readTextItem(in);
    pc::readNumberItem(in);
    pc::readNumberItem(in);
    g.editorMyCall = pc::readTextItem(in);
  } catch (const pc::DeviceError&) {
    g.errorDetail = " " + name + " ends or holds text where a number belongs in its first five items";
    throw;
  }
}

SkedFileContents readSkedFile() {
  const std::string name = pc::fileNameAsFound(skedFileName);
  pc::ItemReader in;
  try {
    in = pc::openForInput(name, pc::skedFileMaxBytes);
  } catch (const pc::FileError& e) {
    g.errorDetail = " " + pc::escapedForTerminal(e.problem);
    // A new station has no sked file yet; the line says how to give it one.
    if (e.number == pc::fileNotFound) g.errorDetail += " (an empty MS_SKED will do)";
    g.errorInSkedFile = true;
    throw;
  }
  return parseSkedFile(in.data);
}

void putIntoTable(SkedFileContents contents) {
  for (SkedRecord& slot : g.skedTable) slot = SkedRecord{};
  const int count = int(contents.records.size());
  for (int i = 0; i < count; ++i) g.skedTable[size_t(i + 1)] = std::move(contents.records[size_t(i)]);
  g.skedCount = count;
  g.skedOverflowText = std::move(contents.overflowText);
}

// What the text after position `start` (counted from 1) of length `length` is, as the old
// program's MID$ gave it; a length below 0 gives nothing.
std::string mid(const std::string& s, int start, int length) {
  if (length <= 0 || start < 1 || size_t(start) > s.size()) return "";
  return s.substr(size_t(start - 1), size_t(length));
}

// The copy's failure in the words a shell would use, one line: the source could not be
// read (a FileError of the reader) or the copy could not be written.
std::string readFailureText(const pc::FileError& e, const std::string& from) {
  if (e.number == pc::fileNotFound) return "File not found - " + pc::escapedForTerminal(from);
  return "Cannot read " + pc::escapedForTerminal(from) + " (error " + std::to_string(e.number) + ")";
}

std::string writeFailureText(int number, const std::string& to) {
  const std::string name = pc::escapedForTerminal(to);
  switch (number) {
    case pc::fileNotFound:
      return "Path not found - " + name;
    case pc::diskFull:
      return "Insufficient disk space - " + name;
    case pc::accessDenied:
      return "Access denied - " + name;
    case pc::diskNotReady:
      return "Not ready - " + name;
    default:
      return "Cannot write " + name + " (error " + std::to_string(number) + ")";
  }
}

// A write killed before its rename leaves its temporary file beside MS_SKED; the next
// write removes such leftovers, so a station killed again and again does not collect them.
// Only the writer's own names (MS_SKED.tmp- and six characters) are touched. A second
// program writing MS_SKED in the same folder at the same moment would lose its write to
// this (its rename fails and goes to the error handler); one table edited by two programs
// at once would lose an edit anyway, the last write replacing the other's whole.
void removeStaleTemporaries(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path target(name);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0 &&
        it->is_regular_file(ec))
      fs::remove(it->path(), ec);
  }
}

void sound(double frequency, double ticks) { pc::sound(frequency, ticks); }
void pause(double ticks) { pc::sound(pc::silentFrequency, ticks); }

// M E M L O: dash dash, dot, dash dash, dot dash dot dot, dash dash dash.
void soundMemoryAlarm() {
  constexpr double alarmHz = 800;
  const double steps[][2] = {{3, 1}, {3, 3}, {1, 3}, {3, 1}, {3, 3}, {1, 1}, {3, 1},
                             {1, 1}, {1, 3}, {3, 1}, {3, 1}, {3, 1}};
  for (const auto& step : steps) {
    sound(alarmHz, step[0]);
    pause(step[1]);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------

SkedFileContents parseSkedFile(const std::string& bytes, int firstRecord) {
  SkedFileContents contents;
  pc::ItemReader in = pc::itemReaderFromText(bytes);
  for (;;) {
    skipEmptyLines(in);
    if (pc::atEndOfInput(in)) break;
    if (int(contents.records.size()) == skedCapacity) {
      contents.overflowText = bytes.substr(in.pos);
      break;
    }
    contents.records.push_back(readRecord(in, firstRecord + int(contents.records.size())));
  }
  return contents;
}

std::string skedFileLine(const SkedRecord& r) {
  return fieldText(r.dateTime) + "," + fieldText(r.call) + "," + fieldText(r.freq) + "," +
         std::to_string(r.speed) + "," + std::to_string(r.rxsp) + "," + fieldText(r.str) + "," +
         fieldText(r.info);
}

std::string skedFileText(const SkedRecord* records, int count, const std::string& overflowText) {
  std::string text;
  for (int i = 0; i < count; ++i) text += skedFileLine(records[i]) + "\r\n";
  return text + overflowText;
}

void readSkedFileIntoTable() {
  putIntoTable(guarded([] { return readSkedFile(); }));
}

void loadSkedTable() {
  guarded([] { readEditorMyCall(); });
  showLoadingText();
  readSkedFileIntoTable();
  g.skedCursor = 1;
  if (!g.skedOverflowText.empty()) {
    warnOfOverflow();
    showLoadingText();
  }
}

void writeSkedTable() {
  const std::string text = skedFileText(&g.skedTable[1], g.skedCount, g.skedOverflowText);
  guarded([&] {
    const std::string name = pc::fileNameAsFound(skedFileName);
    removeStaleTemporaries(name);
    try {
      pc::writeFileAtomically(name, text);
    } catch (const pc::DeviceError&) {
      g.errorDetail = " " + pc::escapedForTerminal(name) + " was not written; the old file is kept";
      throw;
    }
  });
}

void saveOnLeave() {
  pc::cls();
  pc::locate(10, 15);
  pc::print("WAIT...COPYING OLD FILE TO MS_SKED.BAK");
  pc::locate(11, 1);
  // As with the shell's COPY, a failed copy is shown and the final write follows regardless.
  copyFileAsTheShellDid(pc::fileNameAsFound(skedFileName), pc::fileNameAsFound(skedBackupFileName));
  pc::cls();
  pc::locate(10, 25);
  pc::print("WAIT...SAVING FILES");
  pc::locate(20, 25);
  pc::print(" stack space " + numberText(double(freeStackBytes())));
  writeSkedTable();
}

bool copyFileAsTheShellDid(const std::string& from, const std::string& to) {
  // A drive A: folder that is the station folder itself: the shell refused such a copy.
  std::error_code ec;
  if (std::filesystem::equivalent(from, to, ec)) {
    pc::printLine("File cannot be copied onto itself");
    pc::idleSeconds(pc::shellMessageSeconds);
    return false;
  }
  try {
    pc::copyFile(from, to, pc::skedFileMaxBytes);
  } catch (const pc::FileError& e) {
    pc::printLine(readFailureText(e, from));
    pc::idleSeconds(pc::shellMessageSeconds);
    return false;
  } catch (const pc::DeviceError& e) {
    pc::printLine(writeFailureText(e.number, to));
    pc::idleSeconds(pc::shellMessageSeconds);
    return false;
  }
  pc::printLine("        1 file(s) copied");
  return true;
}

std::string dateKeyOf(const std::string& dateTime) {
  int q = 0, r = 0;
  for (size_t i = 0; i < dateTime.size(); ++i) {
    if (dateTime[i] == '-' || dateTime[i] == ',') q = int(i) + 1;
    if (dateTime[i] == '.') r = int(i) + 1;
  }
  std::string month, day;
  if (q == 2 || q == 3) {
    month = mid(dateTime, q + 1, r - q - 1);
    if (month.size() == 1) month = "0" + month;
    day = q == 2 ? "0" + dateTime.substr(0, 1) : dateTime.substr(0, 2);
  }
  // Another place of the separator gives no month and day: such a sked sorts first.
  return month + day + "." + mid(dateTime, r + 1, 4);
}

void computeDateKey(int slot) {
  SkedRecord& s = g.skedTable[size_t(slot)];
  s.dateKey = dateKeyOf(s.dateTime);
}

int freeTextSpace() {
  long used = 0;
  for (const SkedRecord& s : g.skedTable)
    used += long(s.dateTime.size() + s.call.size() + s.freq.size() + s.str.size() + s.info.size() +
                 s.dateKey.size() + s.sortKey.size());
  const long free = textSpaceBytes - used;
  return free < 0 ? 0 : int(free);
}

long freeStackBytes() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  size_t size = 0;
  const int got = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  if (got != 0) return 0;
  char here = 0;
  const long free = long(reinterpret_cast<uintptr_t>(&here) - reinterpret_cast<uintptr_t>(low));
  return free < 0 ? 0 : free;
}

void showFreeTextSpace() {
  const int free = freeTextSpace();
  const std::string figure = numberPrintText(double(free)) + "bytes free";
  pc::color(0, 11);
  pc::locate(2, 1);
  pc::print(std::string(17, ' '));
  pc::locate(2, 1);
  pc::print(figure);
  if (free >= lowTextSpaceBytes) return;
  pc::color(16, 11);
  pc::locate(2, 1);
  pc::print(figure);
  pc::color(0, 11);
  soundMemoryAlarm();
}
