#include "frame/run_log.h"

#include <array>
#include <vector>

#include "frame/error_handler.h"
#include "frame/escape_traps.h"
#include "frame/globals.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/keying.h"
#include "platform/keytraps.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/signals.h"

namespace {

const char boxLine = '\xC4';
const char* const versionTag = "vkra v4.11";
const char* const receivedPrefix = "            R ";
const char* const emptyReceived = " nil";
const char* const restartedText = "              PROGRAM RESTARTED @";
const char* const abortedText = "              PROGRAM ABORTED @";
const char* const farewellMiddle = "    ms soft terminated @ ";
const char* const farewellEnd = ", bye...";

// The farewell star field: two layers of 40 stars on the 640 x 350 screen.
constexpr int starsPerLayer = 40;
constexpr int starColour = 7;
constexpr int screenWidth = 640;
constexpr int screenHeight = 350;
constexpr double farewellFrameSeconds = 0.03;

bool logging() { return g.logSwitch == "ON"; }

// "mm-dd-yyyy" reordered as "dd-mm-yyyy".
std::string dayMonthYear(const std::string& mmddyyyy) {
  return mmddyyyy.substr(3, 2) + "-" + mmddyyyy.substr(0, 2) + "-" + mmddyyyy.substr(6);
}

void appendToLog(const std::vector<std::string>& lines) {
  // An ms_log of a DOS station folder may be MS_LOG: it is appended to under that name.
  guarded([&] { pc::appendLines(pc::fileNameAsFound(runLogFileName), lines); });
}

// The first steps shared by the restart and the abort: key up and the end record.
void writeEndRecord(bool restarted) {
  if (!logging() || g.runState == -3) return;
  if (g.receivedText.empty()) g.receivedText = emptyReceived;
  std::vector<std::string> lines;
  if (g.startAnswer != "Y") lines.push_back("");
  lines.push_back(receivedLine(g.receivedText));
  if (g.startAnswer == "Y") lines.push_back("");
  if (g.runState == 1) lines.push_back(periodLine());
  lines.push_back(endLine(restarted, pc::timeText()));
  appendToLog(lines);
}

struct Star {
  int x, y;
};

void drawStar(const Star& s, int colour) { pc::line(s.x - 1, s.y, s.x, s.y, colour); }

void moveStar(Star& s) {
  drawStar(s, 0);
  if (--s.x < 0) s.x += screenWidth + 1;
  drawStar(s, starColour);
}

void farewellStarField() {
  pc::screenMode(pc::ScreenMode::ega640x350);
  pc::cls();
  pc::color(3, 0);
  pc::cls();
  pc::randomizeFromClock();
  std::array<std::array<Star, starsPerLayer>, 2> layers;
  for (auto& layer : layers)
    for (Star& s : layer) {
      s = {int(pc::rnd() * screenWidth + 0.5), int(pc::rnd() * screenHeight + 0.5)};
      drawStar(s, starColour);
    }
  while (pc::inkey().empty()) {
    for (Star& s : layers[0]) moveStar(s);
    for (int pass = 0; pass < 2; ++pass)
      for (Star& s : layers[1]) moveStar(s);
    pc::idleSeconds(farewellFrameSeconds);
  }
  pc::screenMode(pc::ScreenMode::text80);
  pc::cls();
}

}  // namespace

std::string runHeaderLine(const std::string& mmddyyyy) {
  return std::string(17, boxLine) + dayMonthYear(mmddyyyy) + std::string(4, boxLine) +
         versionTag + std::string(26, boxLine);
}

std::string receivedLine(const std::string& text) {
  return receivedPrefix + (text.empty() ? std::string(emptyReceived) : text);
}

std::string periodLine() {
  return g.txStartTime + " p" + std::to_string(g.periodNumber) + " T " + g.messageHistory;
}

std::string endLine(bool restarted, const std::string& hhmmss) {
  return (restarted ? restartedText : abortedText) + hhmmss;
}

void writePeriodRecord() {
  std::string date = pc::dateText();
  setEscapeTraps(pc::TrapState::held);
  if (logging() && g.runState >= 0) {
    if (g.receivedText.empty()) g.receivedText = emptyReceived;
    std::vector<std::string> lines;
    if (g.periodNumber == 1) lines.push_back(runHeaderLine(date));
    if ((g.periodNumber == 1 && g.startAnswer != "Y") || g.periodNumber > 1)
      lines.push_back(receivedLine(g.receivedText));
    if (g.startAnswer == "Y") lines.push_back("");
    lines.push_back(periodLine());
    if (g.startAnswer != "Y") lines.push_back("");
    appendToLog(lines);
  }
  setEscapeTraps(pc::TrapState::on);
}

void restartRun() {
  pc::portOut(g.keyingPort, 0);
  writeEndRecord(true);
  g.skedLine.clear();
  g.hisCall.clear();
  g.startAnswer.clear();
  pc::cls();
  pc::color(0, 0);
  throw pc::RestartFromStep{5};
}

void abortProgram() {
  pc::portOut(g.keyingPort, 0);
  // An end signal that came before this point is this end; one that comes during the
  // farewell ends the farewell (signals.h).
  pc::beginOrderlyEnd();
  // The program is ending: from here no key trap acts, so Esc or a function key ends the
  // farewell like any other key instead of starting the abort (and its end line) once more
  // or opening a field of the transmit screen over the stars.
  pc::resetKeyTraps();
  pc::cls();
  writeEndRecord(false);
  // The star field lasts until a key; an end asked for by a signal (kill, shutdown, a
  // closed terminal) must end by itself, so it says farewell with the text line.
  if (g.screenType == "VGA" && pc::endSignal() == 0) {
    farewellStarField();
    throw pc::EndProgram{0};
  }
  pc::screenMode(pc::ScreenMode::text80);
  pc::color(7, 0);
  pc::cls();
  pc::printLine(g.lastKey + farewellMiddle + pc::timeText() + farewellEnd);
  throw pc::EndProgram{0};
}
