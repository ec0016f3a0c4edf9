/*
 * Shows a three-way menu beneath the major showers' dates, then obtains what the chosen mode needs
 * and tells the caller which planning step follows. The menu choice goes into g.selectionMode,
 * which selects the path. The list and manual paths share one radiant entry, which writes
 * g.radiantRA, g.radiantDE and g.showerName and is repeated until the radiant is in range. The
 * manual path also reads its own date, so it goes straight to computing; the other two continue at
 * the date entry.
 */
#include "astro/shower_choice.h"

#include <string>

#include "astro/shower_catalogue.h"
#include "frame/artwork.h"
#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/number_text.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace {

constexpr char enterKey = 13;

// The choice screen: the major showers from row 2, the hint at the foot, the menu of modes.
constexpr int majorMenuRow = 2, majorMenuCol = 25;
constexpr int hintRow = 25, hintCol = 25;
constexpr int choiceCol = 23;
constexpr int choiceColour = 7, chosenColour = 15;
struct Choice {
  int mode, row;
  const char* text;
};
// The mode and row numbers are equal here, but drawing uses the row while selection and key
// handling use the mode.
const Choice choices[] = {
    {manualRadiantMode, 19, "manual RIGHT ASCENSION/DECLINATION"},
    {smallShowerListMode, 20, "small shower list"},
    {showerByDateMode, 21, "date"},
};

// The radiant prompts.
constexpr int raRow = 21, deRow = 22, promptCol = 24;
constexpr int radiantFirstCol = 29, radiantLastCol = 34;

// The manual radiant's help and its own date entry on row 14.
const char* const manualHelp[] = {
    " Enter  RA and DE of desired shower or other celestial object (noise source).",
    " When tracking noise source, put any nearby locator as LOC and",
    " the shower azimuth = antenna bearing ",
    " and shower elevation = antenna elevation, disregard efficiency column.",
    "",
    "   Cassiopeia A          RA=350, DE=58",
    "   Cygnus A (polarised!) RA=299, DE=40",
    "   Taurus A              RA= 83, DE=22",
    "   Cold Sky              RA=150, DE=60",
};
constexpr int manualHelpRow = 3;
constexpr int manualDateRow = 14, manualDatePromptCol = 2, manualDateFirstCol = 19;
const char* const manualDatePrompt = "DATE? [DD-MM-YY]";

bool vga() { return g.screenType == "VGA"; }

// Every line is first drawn plain, so its two leading blanks erase the "> " left by the previous
// choice; the chosen line is then printed over in the brighter colour.
void drawChoices(int mode) {
  pc::color(choiceColour);
  for (const Choice& c : choices) pc::printAt(c.row, choiceCol, std::string("  ") + c.text);
  for (const Choice& c : choices) {
    if (c.mode != mode) continue;
    pc::color(chosenColour);
    pc::printAt(c.row, choiceCol, std::string("> ") + c.text);
  }
}

int chooseMode() {
  clearPlanningScreen();
  for (int i = 0; i < majorShowerMenuLines; ++i) pc::printAt(majorMenuRow + i, majorMenuCol, majorShowerMenu[i]);
  pc::printAt(hintRow, hintCol, std::string("<use ") + '\x18' + '\x19' + " to move, Enter to select>");
  int mode = showerByDateMode;
  drawChoices(mode);
  // An empty key matches neither test, so the loop polls again; the menu is redrawn only after an
  // arrow key.
  for (;;) {
    std::string key = pc::inkey();
    if (key.size() == 1 && key[0] == enterKey) break;
    if (key == pc::extendedCode(pc::scan::up) || key == pc::extendedCode(pc::scan::down)) {
      mode = choiceModeAfterKey(mode, key);
      drawChoices(mode);
    }
  }
  pc::color(choiceColour);
  return mode;
}

void printPage(const char* const* lines, int count) {
  pc::locate(1, 1);
  for (int i = 0; i < count; ++i) pc::printLine(lines[i]);
}

// Reads the radiant and names it; false when it is out of range.
bool radiantTyped() {
  radiantPrompt();
  // The globals are set before the range test, so refused values stay in them until the repeated
  // entry overwrites them.
  g.showerName = manualRadiantName(g.radiantRA, g.radiantDE);
  return radiantInRange(g.radiantRA, g.radiantDE);
}

PlanningStep fromSmallShowerList() {
  do {
    clearPlanningScreen();
    printPage(smallShowerListPage1.data(), smallShowerPage1Lines);
    waitForKey();
    // "C" skips the second page and goes straight to the radiant prompts; a refused radiant starts
    // again from page one.
    if (g.lastKey != "C") {
      clearPlanningScreen();
      printPage(smallShowerListPage2.data(), smallShowerPage2Lines);
    }
  } while (!radiantTyped());
  clearPlanningScreen();
  pc::printAt(1, 25, "RA=" + numberPrintText(g.radiantRA) + ", DE=" + numberPrintText(g.radiantDE));
  return PlanningStep::dateEntry;
}

PlanningStep fromManualRadiant() {
  // The background and help are redrawn on each pass, which also removes a refused entry from the
  // screen.
  do {
    if (vga()) {
      drawStarrySky();
      pc::color(7, 1);
    } else {
      pc::color(7, 1);
      pc::cls();
    }
    pc::locate(manualHelpRow, 1);
    for (const char* line : manualHelp) pc::printLine(line);
  } while (!radiantTyped());
  pc::printAt(manualDateRow, manualDatePromptCol, manualDatePrompt);
  readTableDate(manualDateRow, manualDateFirstCol);
  clearPlanningScreen();
  g.selectionMode = manualRadiantMode;
  return PlanningStep::computeAndShow;
}

}  // namespace

std::string manualRadiantName(float ra, float de) {
  return "RA,DE= " + numberText(ra) + "," + numberText(de);
}

// Both ends count: RA 0 and 360 and DE -90 and 90 pass, while RA 361 is refused.
bool radiantInRange(float ra, float de) { return ra >= 0 && ra <= 360 && de >= -90 && de <= 90; }

// The choice stops at the ends instead of wrapping: Up at 19 stays 19, Down at 20 gives 21. This
// relies on the three modes being consecutive numbers.
int choiceModeAfterKey(int mode, const std::string& key) {
  if (key == pc::extendedCode(pc::scan::up)) return mode > manualRadiantMode ? mode - 1 : mode;
  if (key == pc::extendedCode(pc::scan::down)) return mode < showerByDateMode ? mode + 1 : mode;
  return mode;
}

void radiantPrompt() {
  pc::printAt(raRow, promptCol, "RA\xF8?");
  g.fieldRow = raRow;
  g.fieldStartCol = radiantFirstCol;
  g.fieldEndCol = radiantLastCol;
  g.fieldKind = 2;
  fieldEntry();
  // The value is taken before the second entry because both entries return their text in
  // g.fieldText.
  g.radiantRA = float(enteredValue(g.fieldText));
  pc::printAt(deRow, promptCol, "DE\xF8?");
  // Only the row changes; the columns and field kind set for RA serve DE too, and the kind returns
  // to 0 after both.
  g.fieldRow = deRow;
  fieldEntry();
  g.radiantDE = float(enteredValue(g.fieldText));
  g.fieldKind = 0;
}

PlanningStep showerChoiceScreen() {
  g.selectionMode = int16_t(chooseMode());
  switch (g.selectionMode) {
    case smallShowerListMode:
      return fromSmallShowerList();
    case manualRadiantMode:
      return fromManualRadiant();
    default:
      clearPlanningScreen();
      return PlanningStep::dateEntry;
  }
}
