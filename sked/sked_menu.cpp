/*
 * Shows the sked menu and carries out its choices in a loop until Insert or End returns to the
 * caller. Insert reloads the table before returning, so the list opens on what MS_SKED holds. The
 * printout also reads the file again, turns the records into finished lines in memory and then
 * sends them to the printer one by one. The backup copies the file itself and leaves the table
 * alone.
 */
#include "sked/sked_menu.h"

#include <string>
#include <utility>
#include <vector>

#include "frame/error_handler.h"
#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/number_text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "sked/sked_file.h"

namespace {

// ---------------------------------------------------------------------------------------
// The menu screen

constexpr char crossingLine = char(197);
constexpr char fullBlock = char(219);
// boxWidth is boxRight - boxLeft, so it leaves out the right border's column: 45 blanks from
// column 18 end at 62, and the border stands at 63. Change the three together.
constexpr int boxTop = 4, boxLeft = 18, boxBottom = 14, boxRight = 63, boxWidth = 45;
constexpr int lightGreen = 10;

struct MenuText {
  int row, col;
  const char* text;
};
constexpr MenuText title = {5, 30, " MS SKEDS  "};
constexpr MenuText choices[] = {
    {7, 30, " Insert...to edit skeds      "},
    {9, 30, " 2........print              "},
    {11, 30, " 3........backup skeds to A:"},
    {13, 30, " End......exit editor       "},
};

void at(int row, int col, const std::string& text) {
  pc::locate(row, col);
  pc::print(text);
}

void drawBoxWithShadow() {
  pc::color(1, lightGreen);
  for (int row = boxTop; row <= boxBottom; ++row) at(row, boxLeft, std::string(boxWidth, ' '));
  // 44 characters from column 19 end at 62, just between the two corners.
  const std::string across(boxWidth - 1, char(205));
  at(boxTop, boxLeft, std::string(1, char(201)));
  at(boxTop, boxRight, std::string(1, char(187)));
  at(boxBottom, boxLeft, std::string(1, char(200)));
  at(boxBottom, boxRight, std::string(1, char(188)));
  at(boxTop, boxLeft + 1, across);
  at(boxBottom, boxLeft + 1, across);
  for (int row = boxTop + 1; row < boxBottom; ++row) {
    at(row, boxLeft, std::string(1, char(186)));
    at(row, boxRight, std::string(1, char(186)));
  }
  pc::color(1, 0);
  // The shadow lies one row down and one column right of the box: column 64 on rows 5 to 15, then
  // row 15 from column 19 for 46 characters, which meets it at 64.
  for (int row = boxTop + 1; row <= boxBottom + 1; ++row) at(row, boxRight + 1, std::string(1, fullBlock));
  at(boxBottom + 1, boxLeft + 1, std::string(boxWidth + 1, fullBlock));
}

void drawMenu() {
  pc::cls();
  pc::color(1, 7);
  for (int row = 1; row <= pc::textRows; ++row) at(row, 1, std::string(80, crossingLine));
  drawBoxWithShadow();
  pc::color(1, 11);
  at(title.row, title.col, title.text);
  pc::color(0, lightGreen);
  for (const MenuText& c : choices) at(c.row, c.col, c.text);
  pc::locate(14, 1);
  pc::color(0, 7);
}

// ---------------------------------------------------------------------------------------
// The listing

constexpr char shiftOut = 14;  // double width for the line on the printer
constexpr char escape = 27;
constexpr size_t printerWidth = 80;

// Lines as the old printer statement built them: a field goes to its print position, or
// to that position on a new line when the line is already past it; a line longer than the
// printer's width goes on on the next.
struct PrinterLines {
  std::vector<std::string> lines;
  std::string line;

  // Positions count from 1 and must not be 0, since position - 1 is unsigned. A call of 10
  // characters put at 17 fills up to 26, so tab(27) stays on the line; with 11 the frequency
  // starts a new line at column 27.
  void tab(size_t position) {
    if (line.size() + 1 > position) endLine();
    line.resize(position - 1, ' ');
  }
  void put(const std::string& text) {
    for (char c : text) {
      // The break comes only when a further character follows, so a text ending exactly in column
      // 80 leaves no empty line behind it.
      if (line.size() == printerWidth) endLine();
      line += c;
    }
  }
  void endLine() {
    lines.push_back(line);
    line.clear();
  }
};

void putSked(PrinterLines& p, const SkedRecord& s) {
  p.tab(5);
  p.put(s.dateTime);
  p.tab(17);
  p.put(s.call);
  p.tab(27);
  p.put(s.freq);
  p.tab(32);
  p.put(numberPrintText(s.speed));
  p.tab(38);
  p.put(numberPrintText(s.rxsp));
  p.tab(45);
  p.put(s.str);
  p.tab(50);
  p.put(s.info);
  p.endLine();
}

// The skeds of the file that the table had no room for, read from the rest it keeps.
std::vector<SkedRecord> skedsBeyondTable() {
  std::vector<SkedRecord> beyond;
  std::string rest = g.skedOverflowText;
  while (!rest.empty()) {
    // One parse yields at most skedCapacity records, hence the loop. The record number passed on
    // continues the file's count for error messages: with 400 in the table the first round starts
    // at 401, a second at 801.
    SkedFileContents part = parseSkedFile(rest, g.skedCount + int(beyond.size()) + 1);
    for (SkedRecord& s : part.records) beyond.push_back(std::move(s));
    rest = std::move(part.overflowText);
  }
  return beyond;
}

// Swaps by fixed places: "12-08-2024" becomes "08-12-2024".
std::string dayMonthYear(const std::string& mmddyyyy) {
  return mmddyyyy.substr(3, 2) + "-" + mmddyyyy.substr(0, 2) + "-" + mmddyyyy.substr(6, 4);
}

}  // namespace

std::vector<std::string> skedListingLines(const std::string& ddmmyyyy,
                                          const std::vector<SkedRecord>& beyondTable) {
  const int count = g.skedCount + int(beyondTable.size());
  PrinterLines p;
  // The heading lines go straight into the list, so their control characters take no part in the
  // column count and put does not wrap them.
  p.lines.push_back(std::string(1, shiftOut) + "  METEOR-SCATTER SCHEDULES");
  p.lines.push_back(std::string(1, shiftOut) + escape + ":" + "    " + g.editorMyCall +
                    ", status @: " + ddmmyyyy + "  " + numberPrintText(count) + " schedules");
  p.lines.push_back("");
  for (int i = 1; i <= g.skedCount; ++i) putSked(p, g.skedTable[size_t(i)]);
  for (const SkedRecord& s : beyondTable) putSked(p, s);
  return p.lines;
}

void printSkedListing() {
  readSkedFileIntoTable();
  // Parsed before the first line is printed, so a bad record in the rest is met before any paper
  // is used.
  const std::vector<SkedRecord> beyond = guarded([] { return skedsBeyondTable(); });
  for (const std::string& line : skedListingLines(dayMonthYear(pc::dateText()), beyond))
    guarded([&] { pc::printerLine(line); });
  guarded([] { pc::printerFinish(); });
}

void backupToDriveA() {
  pc::cls();
  pc::locate(1, 1);
  pc::print(" making backup....wait");
  pc::locate(2, 1);
  const std::string folder = pc::platformSettings().driveA;
  // An empty setting gives plain "MS_SKED", a relative name; "a" gives "a/MS_SKED".
  const std::string to = folder.empty() || folder.back() == '/' ? folder + skedFileName
                                                                : folder + "/" + skedFileName;
  copyFileAsTheShellDid(pc::fileNameAsFound(skedFileName), pc::fileNameAsFound(to));
}

SkedMenuChoice skedMenu() {
  const std::string insertKey = pc::extendedCode(pc::scan::insert);
  const std::string endKey = pc::extendedCode(pc::scan::end);
  for (;;) {
    drawMenu();
    waitForKey();
    // Insert and a typed 1 take the same path; a key that matches no choice just draws the menu
    // again.
    const std::string key = g.lastKey == insertKey ? "1" : g.lastKey;
    if (key == "1") {
      loadSkedTable();
      return SkedMenuChoice::editSkeds;
    }
    if (key == "2") printSkedListing();
    if (key == "3") backupToDriveA();
    if (key == endKey) {
      pc::screenMode(pc::ScreenMode::text80);
      return SkedMenuChoice::leaveEditor;
    }
  }
}
