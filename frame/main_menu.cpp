#include "frame/main_menu.h"

#include <optional>
#include <vector>

#include "frame/escape_traps.h"
#include "frame/globals.h"
#include "frame/mode_entries.h"
#include "frame/text_case.h"
#include "frame/parameter_screen.h"
#include "frame/run_log.h"
#include "frame/welcome_background.h"
#include "frame/welcome_picture.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/shell.h"

namespace {

struct MenuLine {
  int row, col, colour;
  const char* text;
};

// The welcome screen's text: row, column, colour, text.
const MenuLine menuLines[] = {
    {13, 22, 7, "edit log <L>"},
    {15, 18, 7, "edit  skeds <Insert>"},
    {17, 15, 7, "m e t e o r  p e a k s <P>"},
    {19, 10, 7, "g  r  a  d  i  e  n  t  s .  .  .<G>"},
    {21, 5, 7, "C  W     M   S    t   r  a  n  s  m  i  t  <C>"},
    {23, 2, 14, "welcome to   VELKORA  V4.11"},
};

// Shown instead of starting the editor when its setting names no program or leaves a quote
// open.
const char* const editorSettingUnusable =
    "velkora.conf: the editor setting names no program or leaves a quote open";

bool vga() { return g.screenType == "VGA"; }

// What the modes that come back to the menu leave behind them.
void redrawAfterMode(bool clearFirst) {
  if (clearFirst) {
    pc::cls();
    pc::color(7, 0);
  }
  welcomeBackground();
  if (vga()) drawWelcomePicture();
  drawMenu();
}

// The editor setting is split as a shell splits words (quotes and backslashes), though no
// shell runs it; the log file (under the name it has in the folder) is the last argument.
std::optional<std::vector<std::string>> editorCommand() {
  std::optional<std::vector<std::string>> argv = pc::splitCommandWords(pc::platformSettings().editor);
  if (!argv || argv->empty()) return std::nullopt;
  argv->push_back(pc::fileNameAsFound(runLogFileName));
  return argv;
}

// Whatever the editor's end, the menu comes back; a line that says what went wrong stays
// readable for a moment first.
[[noreturn]] void editLog() {
  pc::screenMode(pc::ScreenMode::text80);
  std::optional<std::vector<std::string>> command = editorCommand();
  if (!command) {
    pc::printLine(editorSettingUnusable);
    pc::idleSeconds(pc::shellMessageSeconds);
  } else if (pc::runProgram(*command) != 0) {
    pc::idleSeconds(pc::shellMessageSeconds);
  }
  pc::color(0, 0);
  throw pc::RestartFromStep{5};
}

void dispatch(MenuAction action) {
  switch (action) {
    case MenuAction::meteorPeaks:
      runSkedEditorFromMenu();
      redrawAfterMode(true);
      break;
    case MenuAction::editSkeds:
      runSkedEditorFromMenu();
      redrawAfterMode(false);
      break;
    case MenuAction::gradients:
      if (modeEntries.gradientScreen) modeEntries.gradientScreen();
      redrawAfterMode(false);
      break;
    case MenuAction::transmit:
      if (modeEntries.transmitMode) {
        modeEntries.transmitMode();
      } else {  // until the contact mode is built in: its parameter screen
        startingParameterScreen();
      }
      redrawAfterMode(true);
      break;
    case MenuAction::quit:
      abortProgram();
      break;
    case MenuAction::editLog:
      editLog();
    case MenuAction::none:
      break;
  }
}

}  // namespace

void runSkedEditorFromMenu() {
  if (!modeEntries.runSkedEditor) return;
  pc::setFunctionKeyTraps(pc::TrapState::off);
  setEscapeTraps(pc::TrapState::off);
  modeEntries.runSkedEditor();
  if (vga()) {
    pc::screenMode(pc::ScreenMode::ega640x350);
  } else if (g.screenType == "CGA") {
    pc::screenMode(pc::ScreenMode::text80);
    pc::color(7, 1);
    pc::cls();
  }
  pc::setFunctionKeyTraps(pc::TrapState::on);
  setEscapeTraps(pc::TrapState::on);
}

MenuAction menuActionFor(const std::string& key) {
  if (key == "P") return MenuAction::meteorPeaks;
  if (key == pc::extendedCode(pc::scan::insert)) return MenuAction::editSkeds;
  if (key == "G") return MenuAction::gradients;
  if (key == "C") return MenuAction::transmit;
  if (key == "Q") return MenuAction::quit;
  if (key == "L") return MenuAction::editLog;
  return MenuAction::none;
}

void drawMenu() {
  for (const MenuLine& l : menuLines) {
    pc::locate(l.row, l.col);
    pc::color(l.colour);
    pc::printLine(l.text);
  }
}

void showWelcomeAndMenu() {
  pc::cls();
  welcomeBackground();
  if (vga()) {
    setEscapeTraps(pc::TrapState::off);
    drawWelcomePicture();
    drawMenu();
    meteorAnimation();
    setEscapeTraps(pc::TrapState::on);
    dispatch(menuActionFor(g.lastKey));
  } else {
    drawMenu();
  }
  for (;;) {
    MenuAction action = MenuAction::none;
    while (action == MenuAction::none) {
      g.lastKey = upperCasedKey(pc::inkey());
      action = menuActionFor(g.lastKey);
    }
    dispatch(action);
  }
}
