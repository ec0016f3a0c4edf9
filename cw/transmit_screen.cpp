// The transmit screen: every fixed text, row, column and colour of it stands in the tables
// and constants at the top of this file; the procedures below only place them.
#include "cw/transmit_screen.h"

#include <algorithm>
#include <string>

#include "frame/globals.h"
#include "frame/number_text.h"
#include "platform/audio_keying.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keying.h"
#include "platform/push_to_talk.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace {

// --- Colours ---
constexpr int labelColour = 7;
constexpr int valueColour = 14;
constexpr int receiveColour = 2;    // "RECEIVE PERIOD", "waiting for start", received lines
constexpr int transmitColour = 12;  // "XMIT PERIOD"
constexpr int bottomLineColour = 3;

struct PlacedText {
  int row;
  int col;
  const char* text;
};

// --- Fixed labels, colour 7 ---
constexpr PlacedText fixedLabels[] = {
    {1, 27, "in QSO with:               "},
    // "message:" padded to column 78, where the message line's 68 blanks end.
    {3, 2, "message:                                                                     "},
    {4, 2, "                                                                           "},
    {7, 2, "running @     min. period #:    "},
    {8, 2, "speed:...      LPM, report:...    "},
    {9, 42, " Automatic period sequencer"},
    {11, 2, "PATH AND SHOWER DATA TO:              "},
    {12, 2, "bearing:.....         "},
    {13, 2, "elevation:...            "},
    {14, 2, "QRB:.........          "},
};
constexpr PlacedText showerLabels[] = {
    {15, 2, "efficiency:..       "},
    {16, 2, "shower azim:.       "},
    {17, 2, "elevation:...       "},
};
constexpr int skedLineRow = 24;
constexpr int skedLineCol = 2;
constexpr PlacedText logLabel = {11, 42, "LOG:       "};
constexpr const char* logHint = "hit <L> for rcvd text";  // follows the label while the log is on
constexpr int logSwitchRow = 11;
constexpr int logSwitchCol = 47;

// --- The period text of the whole screen (the status line has its own, shorter blanks) ---
constexpr PlacedText receivePeriodText = {1, 2, "RECEIVE PERIOD     "};
constexpr PlacedText transmitPeriodText = {1, 2, "XMIT PERIOD       "};
constexpr PlacedText skedTimeLabel = {9, 2, "sked time "};
constexpr PlacedText utLabel = {1, 69, "UT"};

// The program's clock before "UT", refreshed at the service points when its second changes.
constexpr int clockRow = 1;
constexpr int clockCol = 60;

// --- Values, colour 14 ---
constexpr int hisCallRow = 1, hisCallCol = 40;
constexpr int periodMinutesRow = 7, periodMinutesCol = 11;
constexpr int periodNumberRow = 7, periodNumberCol = 30;
constexpr int speedRow = 8, speedCol = 10;
constexpr int reportRow = 8, reportCol = 33;
constexpr int skedTimesRow = 9, skedTimesCol = 12;
constexpr int autoSequencerRow = 9, autoSequencerCol = 70;
constexpr int pathTargetRow = 11, pathTargetCol = 27;
constexpr int pathValueCol = 16;
constexpr int comNumberRow = 25, comNumberCol = 77;
const std::string degreeSign = "\xF8";  // code page 437
constexpr const char* bearingTail = "   ";
constexpr const char* elevationTail = "           ";
constexpr const char* distanceTail = "km    ";
constexpr const char* showerTail = "   ";

// The speed shown after a speed entry and by the timing: its label again, then the value.
constexpr PlacedText speedLabel = {8, 2, "speed:...       "};
constexpr int speedEntryCol = 11;
constexpr const char* speedUnit = "LPM";

// --- Key bar, colour 7 ---
constexpr PlacedText keyBar[] = {
    {20, 2, " F1    F2    F3    F4       F5    F6    F7    F8       F9    F10  PgUp  Insert"},
    {21, 2, "CALLS CALLS CALLS  RRRR    R73R   CQ   TEXT  XMIT    SET CW  SET   SET   EDIT "},
    {22, 2, "      +RPRT R RPR SUFFIX   +CALL       INP   RCV     SPEED   LOC   TIME  SKEDS"},
};
struct Blanks {
  int row;
  int col;
  int count;
};
// The time and sked keys are not read while a transmit period runs.
constexpr Blanks transmitPeriodKeyBlanks[] = {{20, 68, 12}, {21, 69, 10}, {22, 69, 11}};

struct KeyLabel {
  int inputType;
  int col;
  const char* label;
};
constexpr int keyLabelRow = 20;
constexpr KeyLabel keyLabels[] = {
    {1, 3, "F1"},  {2, 9, "F2"},  {3, 15, "F3"}, {4, 21, "F4"},  {5, 30, "F5"},
    {6, 36, "F6"}, {7, 42, "F7"}, {9, 57, "F9"}, {10, 63, "F10"},
};
constexpr int highlightMessageKey = 10;
constexpr int highlightTransmitting = 12;
constexpr int highlightSetting = 7;
constexpr int highlightFieldOpen = 11;

// --- Bottom line, colour 3 ---
constexpr PlacedText bottomLine = {25, 40, "<Esc><Ctrl+R><Ctrl+T>      Keying Com"};
constexpr PlacedText title = {25, 2, "Velkora Ms Soft V4.11"};
constexpr int titleSlideSteps = 33;
constexpr double titleStepTicks = 1;

// --- Frame on the graphics screen, colour 7 ---
struct Segment {
  int x1, y1, x2, y2;
};
constexpr Segment frameLines[] = {
    {200, 0, 200, 14}, {0, 14, 640, 14},
    {320, 80, 320, 250}, {639, 80, 639, 250},
    // under the key bar
    {0, 265, 200, 265}, {220, 265, 410, 265}, {430, 265, 640, 265},
    {0, 310, 200, 310}, {220, 310, 410, 310}, {430, 310, 640, 310},
    {0, 335, 640, 335},
};
constexpr Segment frameBoxes[] = {{0, 80, 640, 135}, {0, 136, 640, 250}};
constexpr int keyBarVerticalTop = 265;
constexpr int keyBarVerticalBottom = 310;
constexpr int keyBarVerticalsX[] = {0,   50,  100, 150, 200, 220, 265, 310,
                                    360, 410, 430, 481, 531, 580, 639};
constexpr int frameColour = 7;

// --- Frame on a text screen: rows of box lines ---
constexpr int boxLineRows[] = {2, 6, 10, 19, 23};
constexpr int boxLineCol = 1;
constexpr int boxLineLength = 78;
constexpr char boxLineChar = '\xC4';  // code page 437 196

// --- Decoration on the graphics screen: two bands of dots ---
struct DotBand {
  double top;
  double height;
};
constexpr DotBand dotBands[] = {{17, 60}, {255, 80}};
struct DotGroup {
  int count;
  int colour;
};
constexpr DotGroup dotGroups[] = {{35, 9}, {10, 11}, {35, 15}, {10, 5}};
constexpr double dotWidth = 640;

// --- The start question and the selection ---
constexpr int questionRow = 3, hintRow = 4, questionCol = 11;
constexpr const char* startQuestion = "DO I START? (Y/*)";
constexpr const char* skedHint = "or hit Insert key to get sked from sked editor!";
constexpr const char* selectFirstMessage = "SELECT FIRST MESSAGE!!! <F1> ";
constexpr const char* changeBackground = "or change background colour (arrow up/dwn) NOW!";

// --- After the sked editor: the stage of the run at row 1 column 2 ---
constexpr const char* stageReceive = "RECEIVE PERIOD";
constexpr const char* stageTransmit = "XMIT PERIOD";

// --- The clock entry's prompt ---
constexpr PlacedText clockPrompt = {7, 42, "set time"};
constexpr int clockPromptColour = 11;

// --- Status line, row 1 column 2 ---
constexpr int statusRow = 1, statusCol = 2;
constexpr const char* statusTransmit = "XMIT PERIOD      ";
constexpr const char* statusReceive = "RECEIVE PERIOD   ";
constexpr const char* statusWaiting = "waiting for start";

// --- The message line ---
constexpr int messageRow = 3, messageCol = 11;
constexpr int messageBlanks = 68;
constexpr int messageTakenBlanks = 17;  // the start question's length
constexpr int promptRowsFrom = 2;       // rows 4 and 5 are cleared from here
constexpr int promptRowBlanks = 75;
constexpr const char* receivePeriodOpen = "[current message: ";
constexpr const char* receivePeriodClose = "]";

// --- Received lines ---
constexpr int receivedFirstRow = 12, receivedCol = 48;

// --- The notice that the transmitter is not keyed: row 18 holds no text of the screen on
// any kind of screen (on "VGA" only the box's bottom line at y 250 runs through it, and the
// frame is drawn again over the notice).
constexpr int noticeRow = 18;
constexpr int noticeCol = 2;
constexpr int noticeWidth = 78;
constexpr int noticeFg = 15;
constexpr int noticeBg = 4;
// The graphics screen has one background for the whole screen (a colour's background there
// changes them all): the notice stands out in light red on it instead.
constexpr int noticeFgGraphics = 12;
constexpr const char* noticeKeysNothing = "NOT ON THE AIR: COM";
constexpr const char* noticeKeysNothingMiddle = " keys nothing (velkora.conf: ";
constexpr const char* noticeKeysNothingEnd = ")";
constexpr const char* noticeFault = "NOT ON THE AIR, keying stopped: ";
// Push-to-talk failed or its watchdog switched it off: the keying goes on, the transmitter
// may not follow it.
constexpr const char* noticePushToTalkFault = "PTT FAULT, keying goes on: ";
// A port set to audio with no sound device behind it: "NOT ON THE AIR: COM1 audio: no sound
// device (audio_output = none)". A record, if set, is still written.
constexpr const char* noticeAudioMiddle = " audio: ";
// The record of a transmit period (audio_record) could not be written; the tone went out.
constexpr const char* noticeRecordNotWritten = "TX RECORD NOT WRITTEN: ";

// The clock text last shown, so that the service points print it only when it changes.
std::string shownClock;

bool graphicsScreen() { return g.screenType == "VGA"; }

void place(const PlacedText& t) { pc::printAt(t.row, t.col, t.text); }

void blanks(int row, int col, int count) { pc::printAt(row, col, std::string(count, ' ')); }

void drawGraphicsFrame() {
  for (const Segment& s : frameLines) pc::line(s.x1, s.y1, s.x2, s.y2, frameColour);
  for (const Segment& b : frameBoxes) pc::box(b.x1, b.y1, b.x2, b.y2, frameColour);
  for (int x : keyBarVerticalsX)
    pc::line(x, keyBarVerticalTop, x, keyBarVerticalBottom, frameColour);
}

void drawTextFrame() {
  pc::color(labelColour);
  for (int row : boxLineRows) pc::printAt(row, boxLineCol, std::string(boxLineLength, boxLineChar));
}


void drawDecorationOnce() {
  if (!graphicsScreen() || g.starsDrawn) return;
  pc::randomizeFromClock();
  for (const DotGroup& group : dotGroups)
    for (int i = 0; i < group.count; ++i)
      for (const DotBand& band : dotBands) {
        const int x = int(dotWidth * pc::rnd());
        const int y = int(band.top + band.height * pc::rnd());
        pc::pset(x, y, group.colour);
      }
  g.starsDrawn = true;
}

void drawLabels() {
  pc::color(labelColour);
  for (const PlacedText& t : fixedLabels) place(t);
  pc::printAt(skedLineRow, skedLineCol, g.skedLine);
  if (!g.showerName.empty())
    for (const PlacedText& t : showerLabels) place(t);
  place(logLabel);
  if (g.logSwitch == "ON") pc::print(logHint);
  pc::color(valueColour);
  pc::printAt(logSwitchRow, logSwitchCol, g.logSwitch);
}

bool skedOrStopTimeSet() { return !g.skedStartTime.empty() || !g.qrtTime.empty(); }

void drawPeriodText() {
  if (g.runState == 0) {
    pc::color(receiveColour);
    place(receivePeriodText);
  } else if (g.runState == 1) {
    pc::color(transmitColour);
    place(transmitPeriodText);
  }
}

void drawPathValues() {
  pc::printAt(pathTargetRow, pathTargetCol,
              g.hisLocatorKnown == 1 ? g.hisLocator : g.lastPathCall);
  pc::printAt(12, pathValueCol, numberPrintText(g.pathBearingDeg) + degreeSign + bearingTail);
  pc::printAt(13, pathValueCol, numberPrintText(g.pathElevationDeg) + degreeSign + elevationTail);
  pc::printAt(14, pathValueCol, numberPrintText(g.pathDistanceKm) + distanceTail);
  if (g.showerName.empty()) return;
  pc::printAt(15, pathValueCol, numberPrintText(g.pathEfficiencyPct) + "%, " + g.showerName);
  pc::printAt(16, pathValueCol, numberPrintText(g.radiantAzimuthNowDeg) + degreeSign + showerTail);
  pc::printAt(17, pathValueCol,
              numberPrintText(g.radiantElevationNowDeg) + degreeSign + showerTail);
}

void drawValues() {
  drawPeriodText();
  pc::color(labelColour);
  if (skedOrStopTimeSet()) place(skedTimeLabel);
  place(utLabel);
  showClock();
  pc::color(valueColour);
  pc::printAt(hisCallRow, hisCallCol, g.hisCall);
  pc::printAt(periodMinutesRow, periodMinutesCol, numberPrintText(g.runPeriodMinutes));
  pc::printAt(periodNumberRow, periodNumberCol, numberPrintText(g.periodNumber));
  pc::printAt(speedRow, speedCol, numberPrintText(g.msgSpeedLpm));
  pc::printAt(reportRow, reportCol, g.report);
  if (skedOrStopTimeSet())
    pc::printAt(skedTimesRow, skedTimesCol, g.skedStartTime + "-" + g.qrtTime + " UT");
  pc::printAt(autoSequencerRow, autoSequencerCol, g.autoSequencer);
  drawPathValues();
  pc::printAt(comNumberRow, comNumberCol, numberPrintText(g.keyingComNumber));
}

void drawKeyBar() {
  pc::color(labelColour);
  place(keyBar[0]);
  highlightKey();
  pc::color(labelColour);
  place(keyBar[1]);
  place(keyBar[2]);
  if (g.runState == 1)
    for (const Blanks& b : transmitPeriodKeyBlanks) blanks(b.row, b.col, b.count);
}

// The title is revealed from the right on the first drawing of the run, one character more
// each clock tick; later drawings show it whole.
void drawTitle() {
  const std::string whole = title.text;
  if (!g.screenDrawnOnce) {
    g.screenDrawnOnce = true;
    for (int step = 1; step <= titleSlideSteps; ++step) {
      const size_t shown = std::min<size_t>(size_t(step), whole.size());
      pc::printAt(title.row, title.col, whole.substr(whole.size() - shown));
      pc::sound(pc::silentFrequency, titleStepTicks);
    }
  }
  pc::printAt(title.row, title.col, whole);
}

void drawBottomLine() {
  pc::color(bottomLineColour);
  place(bottomLine);
  drawTitle();
}

std::string portName(int comNumber) { return comNumber == 1 ? "1" : "2"; }

// The notice's text: the keying fault of this run, or a port with nothing behind it, or "".
std::string notOnTheAirText() {
  if (!g.keyingFault.empty())
    return (pc::isPushToTalkFaultText(g.keyingFault) ? noticePushToTalkFault : noticeFault) +
           g.keyingFault;
  if (pc::keyingPortSetting(g.keyingComNumber) == "audio" && !pc::audioKeyingProblem().empty())
    return noticeKeysNothing + portName(g.keyingComNumber) + noticeAudioMiddle +
           pc::audioKeyingProblem();
  if (pc::keyingPortKeysNothing(g.keyingComNumber))
    return noticeKeysNothing + portName(g.keyingComNumber) + noticeKeysNothingMiddle + "com" +
           portName(g.keyingComNumber) + " = " + pc::keyingPortSetting(g.keyingComNumber) +
           noticeKeysNothingEnd;
  if (pc::keyingPortSetting(g.keyingComNumber) == "audio" && !pc::audioRecordProblem().empty())
    return noticeRecordNotWritten + pc::audioRecordProblem();
  return "";
}

// Whether the notice row holds a notice: a record problem ends with the next record written.
bool noticeOnScreen = false;

void showNotOnTheAir() {
  std::string text = notOnTheAirText();
  if (text.empty() && !noticeOnScreen) return;
  noticeOnScreen = !text.empty();
  if (text.empty()) {
    pc::color(labelColour, g.backgroundColour);
    pc::printAt(noticeRow, noticeCol, std::string(noticeWidth, ' '));
    if (graphicsScreen()) drawGraphicsFrame();
    return;
  }
  if (int(text.size()) > noticeWidth) text.resize(noticeWidth);
  if (graphicsScreen()) {
    pc::color(noticeFgGraphics, g.backgroundColour);
  } else {
    pc::color(noticeFg, noticeBg);
  }
  pc::printAt(noticeRow, noticeCol, text);
  pc::color(labelColour, g.backgroundColour);
  // Text on the graphics screen clears its cells: the frame's line through the row again.
  if (graphicsScreen()) drawGraphicsFrame();
}

// The frame. A text screen cannot draw lines, so every text screen shows the rows of box
// characters of the "CGA" screen instead of nothing. On the graphics screen the lines are
// drawn after the texts: a text clears its cells there, and the lines run through cells
// the texts leave blank (the key bar's spaces between the keys, column 41, row 2).
void drawTextFrameFirst() {
  if (!graphicsScreen()) drawTextFrame();
}
void drawGraphicsFrameLast() {
  if (graphicsScreen()) drawGraphicsFrame();
}

}  // namespace

void drawTransmitScreen() {
  drawTextFrameFirst();
  drawDecorationOnce();
  drawLabels();
  drawValues();
  drawKeyBar();
  drawBottomLine();
  showNotOnTheAir();
  drawGraphicsFrameLast();
  pc::locate(1, 1);
  pc::color(labelColour);
}

void showClock() {
  const std::string now = pc::timeText();
  if (now == shownClock && pc::textAt(clockRow, clockCol, int(now.size())) == now) return;
  shownClock = now;
  // The cursor stays where it was: a field's mark or the clock entry may stand there.
  pc::ScreenModel& m = pc::screenModel();
  const int row = m.cursorRow, col = m.cursorCol, fg = m.fg;
  pc::color(labelColour);
  pc::printAt(clockRow, clockCol, now);
  pc::locate(row, col);
  pc::color(fg);
}

void showStatusLine() {
  const char* text = nullptr;
  int colour = labelColour;
  if (g.runState == 1) {
    text = statusTransmit;
    colour = transmitColour;
  } else if (g.runState == 0) {
    text = statusReceive;
    colour = receiveColour;
  } else if (g.runState == -1) {
    text = statusWaiting;
    colour = receiveColour;
  }
  if (text != nullptr) {
    pc::color(colour);
    pc::printAt(statusRow, statusCol, text);
  }
  pc::color(labelColour);
}

void showStartQuestion() {
  pc::color(labelColour);
  pc::printAt(questionRow, questionCol, startQuestion);
  if (g.skedLine.empty()) pc::printAt(hintRow, questionCol, skedHint);
}

void showSelectFirstMessage() {
  pc::color(labelColour);
  pc::printAt(questionRow, questionCol, selectFirstMessage);
  pc::printAt(hintRow, questionCol, changeBackground);
}

void showCurrentMessage(bool clearFirst) {
  if (clearFirst) blanks(messageRow, messageCol, messageTakenBlanks);
  pc::color(valueColour);
  pc::printAt(messageRow, messageCol, g.currentMessage);
  pc::color(labelColour);
}

void repaintMessageLine() {
  pc::color(valueColour);
  blanks(messageRow, messageCol, messageBlanks);
  pc::printAt(messageRow, messageCol, g.currentMessage);
  blanks(messageRow + 1, promptRowsFrom, promptRowBlanks);
  blanks(messageRow + 2, promptRowsFrom, promptRowBlanks);
  highlightKey();
  pc::color(labelColour);
}

void showStageAfterSkedEditor() {
  const char* stage = nullptr;
  int colour = receiveColour;
  switch (g.runState) {
    case -2:
      showSelectFirstMessage();
      return;
    case -1: stage = statusWaiting; break;
    case 0: stage = stageReceive; break;
    case 1:
      stage = stageTransmit;
      colour = transmitColour;
      break;
    default:
      return;
  }
  pc::color(colour);
  pc::printAt(statusRow, statusCol, stage);
  pc::color(valueColour);
  pc::printAt(messageRow, messageCol, g.currentMessage);
  pc::color(labelColour);
}

void showClockPrompt() {
  pc::color(clockPromptColour);
  place(clockPrompt);
}

void showReceivePeriodMessage() {
  pc::color(valueColour);
  pc::printAt(messageRow, messageCol, receivePeriodOpen + g.currentMessage + receivePeriodClose);
  pc::color(labelColour);
}

void showSpeed() {
  pc::color(labelColour);
  place(speedLabel);
  pc::color(valueColour);
  pc::printAt(speedLabel.row, speedEntryCol, numberPrintText(g.msgSpeedLpm) + speedUnit);
  pc::color(labelColour);
}

void showReceivedLines() {
  pc::color(receiveColour);
  for (int i = 1; i <= 5; ++i)
    pc::printAt(receivedFirstRow + i - 1, receivedCol, g.receivedLines[size_t(i)]);
  pc::color(labelColour);
}

void showKeyingFault() { showNotOnTheAir(); }

namespace {

// The rules in order, the last that applies winning.
int highlightColour() {
  int colour = labelColour;
  if (g.inputType < 8) colour = highlightMessageKey;
  if (g.runState == 1) colour = highlightTransmitting;
  if (g.inputType > 8) colour = highlightSetting;
  if (g.inputState == 1) colour = highlightFieldOpen;
  return colour;
}

}  // namespace

void highlightKey() {
  for (const KeyLabel& k : keyLabels) {
    if (k.inputType != g.inputType) continue;
    pc::color(highlightColour());
    pc::printAt(keyLabelRow, k.col, k.label);
  }
}

void resetKeyLabels() {
  if (g.inputType > 8 || g.inputState == 1) return;
  pc::color(labelColour);
  for (const KeyLabel& k : keyLabels)
    if (k.inputType <= 7) pc::printAt(keyLabelRow, k.col, k.label);
}
