// The transmit screen: its texts at their rows, columns and colours on the text screens, its
// frame on the graphics screen, the key bar and its highlight, the title, the clock, and the
// notice of a transmitter that is not keyed.
#include <gtest/gtest.h>

#include <algorithm>

#include "cw/transmit_screen.h"
#include "platform/delay.h"
#include "platform/graphics.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/speaker.h"
#include "transmit_screen_fixture.h"

namespace {

// Fills in a contact after enterTransmitRun and before the drawing, which takes its values from g.
// The shower and the locator are left unset, so a test that wants their rows sets them itself.
void contactValues() {
  g.hisCall = "OTHER";
  g.lastPathCall = "OTHER";
  g.periodNumber = 7;
  g.report = "26";
  g.skedStartTime = "12:30:00";
  g.qrtTime = "13:00:00";
  g.skedLine = "10-05.1230 OTHER 144 1000 1000 PER JO40MM";
  g.pathBearingDeg = 112;
  g.pathElevationDeg = 3;
  g.pathDistanceKm = 561;
}

// An expected text with its place, counted from 1, and its foreground; the background is given
// once, in the check.
struct Placed {
  int row;
  int col;
  const char* text;
  int fg;
};

// The blanks around the values are part of what is expected: a positive number keeps a leading
// blank where a minus sign would stand. \xF8 is the degree sign of the PC character set.
TEST(TransmitScreen, TextScreenPlacesEveryLabelAndValue) {
  Scenario s;
  // Run state 0 is the receive period, so the heading in row 1 and the PgUp and Insert labels in
  // rows 20 to 22 are due; in state 1 those labels are blank.
  enterTransmitRun(s, {"TEXT", "ON", 0});
  contactValues();
  drawTransmitScreen();
  const Placed rows[] = {
      {1, 2, "RECEIVE PERIOD     ", 2},
      {1, 27, "in QSO with: ", 7},
      {1, 40, "OTHER", 14},
      {1, 60, "12:00:00", 7},
      {1, 69, "UT", 7},
      {3, 2, "message:", 7},
      {7, 2, "running @", 7},
      {7, 11, " 2.5 ", 14},
      {7, 16, "min. period #:", 7},
      {7, 30, " 7 ", 14},
      {8, 2, "speed:..", 7},
      {8, 10, " 1000 ", 14},
      {8, 17, "LPM, report:...", 7},
      {8, 33, "26", 14},
      {9, 2, "sked time ", 7},
      {9, 12, "12:30:00-13:00:00 UT", 14},
      {9, 42, " Automatic period sequencer", 7},
      {9, 70, "ON", 14},
      {11, 2, "PATH AND SHOWER DATA TO: ", 7},
      {11, 27, "OTHER", 14},
      {11, 42, "LOG: ", 7},
      {11, 47, "ON", 14},
      {11, 53, "hit <L> for rcvd text", 7},
      {12, 2, "bearing:.....", 7},
      {12, 16, " 112 \xF8   ", 14},
      {13, 16, " 3 \xF8           ", 14},
      {14, 16, " 561 km    ", 14},
      {20, 2, " F1    F2    F3    F4       F5    F6    F7    F8       F9    F10  PgUp  Insert", 7},
      {21, 2, "CALLS CALLS CALLS  RRRR    R73R   CQ   TEXT  XMIT    SET CW  SET   SET   EDIT ", 7},
      {22, 2, "      +RPRT R RPR SUFFIX   +CALL       INP   RCV     SPEED   LOC   TIME  SKEDS", 7},
      {24, 2, "10-05.1230 OTHER 144 1000 1000 PER JO40MM", 7},
      {25, 2, "Velkora Ms Soft V4.11", 3},
      {25, 40, "<Esc><Ctrl+R><Ctrl+T>      Keying Com", 3},
      {25, 77, " 1 ", 14},
  };
  for (const Placed& p : rows) {
    SCOPED_TRACE(p.text);
    EXPECT_SCREEN_TEXT(p.row, p.col, p.text, p.fg, 1);
  }
  // The drawing ends with the cursor back in the top left corner, wherever its last text went.
  EXPECT_EQ(pc::screenModel().cursorRow, 1);
  EXPECT_EQ(pc::screenModel().cursorCol, 1);
  EXPECT_EQ(Scenario::text(15, 2, 20), std::string(20, ' '));  // no shower: no shower rows
}

// With the locator known it takes the place in row 11 where the call stands otherwise. The
// elevation of -4 starts in column 16 itself, its minus filling the blank that 42 and 35 have
// there.
TEST(TransmitScreen, ShowerRowsAndTheLocatorStandWhenKnown) {
  Scenario s;
  enterTransmitRun(s);
  contactValues();
  g.showerName = "Perseids";
  g.pathEfficiencyPct = 42;
  g.radiantAzimuthNowDeg = 35;
  g.radiantElevationNowDeg = -4;
  g.hisLocator = "JO40MM";
  g.hisLocatorKnown = 1;
  g.logSwitch = "OFF";
  drawTransmitScreen();
  EXPECT_SCREEN_TEXT(15, 2, "efficiency:..", 7, 1);
  EXPECT_SCREEN_TEXT(16, 2, "shower azim:.", 7, 1);
  EXPECT_SCREEN_TEXT(17, 2, "elevation:...", 7, 1);
  EXPECT_SCREEN_TEXT(15, 16, " 42 %, Perseids", 14, 1);
  EXPECT_SCREEN_TEXT(16, 16, " 35 \xF8   ", 14, 1);
  EXPECT_SCREEN_TEXT(17, 16, "-4 \xF8   ", 14, 1);
  EXPECT_SCREEN_TEXT(11, 27, "JO40MM", 14, 1);
  EXPECT_SCREEN_TEXT(11, 47, "OFF", 14, 1);
  EXPECT_EQ(Scenario::text(11, 53, 21), std::string(21, ' '));  // no hint with the log off
}

// \xC4 is the horizontal line character. On the text screens it fills columns 1 to 78 of the five
// rows; on the graphics screen the frame is made of pixels, so the same cells must not hold it.
TEST(TransmitScreen, TextScreensShowTheBoxRowsAndTheGraphicsScreenNone) {
  for (const char* type : {"TEXT", "CGA", "VGA"}) {
    SCOPED_TRACE(type);
    Scenario s;
    enterTransmitRun(s, {type});
    drawTransmitScreen();
    const bool boxRows = std::string(type) != "VGA";
    for (int row : {2, 6, 10, 19, 23}) {
      // Comparing the match with boxRows lets one check demand the line on TEXT and CGA and its
      // absence on VGA.
      EXPECT_EQ(Scenario::text(row, 1, 78) == std::string(78, '\xC4'), boxRows) << "row " << row;
      EXPECT_EQ(Scenario::text(row, 79, 1), " ") << "row " << row;
    }
  }
}

// Each point samples one line of the frame on the 640 by 350 screen, where x 639 is the last
// column. The points off the frame catch a line that runs too far: y 265 is drawn at x 100 but
// must be open at x 215.
TEST(TransmitScreen, GraphicsFrameLinesLieOnTheModel) {
  Scenario s;
  enterTransmitRun(s, {"VGA"});
  drawTransmitScreen();
  struct Pixel {
    const char* what;
    int x, y;
  } onFrame[] = {
      {"the top line", 205, 14},       {"the top line's right end", 639, 14},
      {"the short vertical", 200, 5},  {"the upper box's corner", 0, 80},
      {"the upper box's bottom", 400, 135}, {"the lower box's top", 400, 136},
      {"the middle vertical", 320, 200},    {"the right edge", 639, 100},
      {"the lower box's bottom", 330, 250}, {"under the key bar", 100, 265},
      {"the vertical at 481", 481, 290},    {"the vertical at 265", 265, 300},
      {"the line at 335", 330, 335},
  };
  for (const Pixel& p : onFrame) EXPECT_EQ(pc::pointColour(p.x, p.y), 7) << p.what;
  struct Pixel offFrame[] = {
      {"a blank key-bar cell between two verticals", 35, 272}, {"the gap in the key-bar lines", 215, 265},
      {"inside the lower box", 160, 200},
  };
  // Only the frame colour is ruled out here; the point may have any other.
  for (const Pixel& p : offFrame) EXPECT_NE(pc::pointColour(p.x, p.y), 7) << p.what;
}

// The dots are drawn once: a second drawing of the run draws no new ones.
TEST(TransmitScreen, DecorationDotsAreDrawnOnceInTheirBands) {
  Scenario s;
  enterTransmitRun(s, {"VGA"});
  drawTransmitScreen();
  // Counts pixels of one colour over the full width in rows 17 to 76, the band the dots keep to.
  auto countDots = [](int colour) {
    int n = 0;
    for (int y = 17; y < 77; ++y)
      for (int x = 0; x < 640; ++x) n += pc::pointColour(x, y) == colour;
    return n;
  };
  const int magenta = countDots(5);
  EXPECT_GT(magenta, 0);
  // Ten is an upper limit and not an exact count, so dots that fall on the same pixel do not fail
  // the test.
  EXPECT_LE(magenta, 10);
  EXPECT_TRUE(g.starsDrawn);
  // Clearing takes the first dots off the screen while g.starsDrawn stays set, so a count of 0
  // afterwards shows that the second drawing added none.
  pc::cls();
  drawTransmitScreen();
  EXPECT_EQ(countDots(5), 0);
}

// The slide is timed by silent tones of one timer tick each, 1/18.2 second: 33 of them take about
// 1.81 seconds. The tolerance of 0.05 is less than a tick (0.055), so one step too many or too few
// fails.
TEST(TransmitScreen, TitleSlidesInOnTheFirstDrawingOnly) {
  Scenario s;
  enterTransmitRun(s);
  std::vector<std::string> shown;
  // Keeps what the 21 cells of the title show at each screen update, since the steps on the way
  // are gone once the drawing returns.
  s.machine.onPresent = [&](const pc::ScreenModel&) { shown.push_back(pc::textAt(25, 2, 21)); };
  auto silentSteps = [&] {
    return std::count_if(s.machine.tones.begin(), s.machine.tones.end(),
                         [](const pc::ToneRecord& t) { return t.frequencyHz == 0; });
  };
  const double before = s.machine.secondsSinceStart();
  drawTransmitScreen();
  EXPECT_EQ(silentSteps(), 33);
  EXPECT_NEAR(s.machine.secondsSinceStart() - before, 33 / 18.2, 0.05);
  // A part of the title, revealed from the right, was on the screen on the way.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& t) {
    // The finished title starts with "Velkora", so "V4.11" in its first cell can only be a step at
    // which just the tail had come in.
    return t.rfind("V4.11", 0) == 0;
  }));
  EXPECT_SCREEN_TEXT(25, 2, "Velkora Ms Soft V4.11", 3, 1);
  drawTransmitScreen();
  // The tones add up over the whole scenario, so a total still at 33 means the second drawing made
  // no slide.
  EXPECT_EQ(silentSteps(), 33);
}

// In run state 1 the last two labels give way to blanks in all three rows of the key bar, in
// keeping with Insert not being read during a transmit period. Waiting (-1) and receiving (0) both
// show them.
TEST(TransmitScreen, TimeAndSkedKeysAreBlankDuringATransmitPeriod) {
  const struct {
    int runState;
    const char* row20;
    const char* row21;
    const char* row22;
  } rows[] = {
      {1, "            ", "          ", "           "},
      {0, "PgUp  Insert", "SET   EDIT", "TIME  SKEDS"},
      {-1, "PgUp  Insert", "SET   EDIT", "TIME  SKEDS"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.runState);
    Scenario s;
    enterTransmitRun(s, {"TEXT", "ON", r.runState});
    drawTransmitScreen();
    EXPECT_EQ(Scenario::text(20, 68, 12), r.row20);
    EXPECT_EQ(Scenario::text(21, 69, 10), r.row21);
    EXPECT_EQ(Scenario::text(22, 69, 11), r.row22);
  }
}

// The colour starts as 10, becomes 12 in a transmit period, then 7 for F9, and 11 while a field is
// open. A later rule overrides an earlier one: F9 in state 1 is 7 and not 12, and F7 with its
// field open is 11 and not 12. Input state 2 does not count as an open field, so F4 stays 12.
TEST(TransmitScreen, HighlightColourFollowsItsRulesLastWins) {
  const struct {
    int inputType, runState, inputState, col;
    const char* label;
    int colour;
  } rows[] = {
      {1, 0, 0, 3, "F1", 10},   {2, -1, 0, 9, "F2", 10},   {3, 1, 0, 15, "F3", 12},
      {4, 1, 2, 21, "F4", 12},  {5, 0, 0, 30, "F5", 10},   {6, 0, 0, 36, "F6", 10},
      {7, 1, 1, 42, "F7", 11},  {9, 0, 0, 57, "F9", 7},    {9, 1, 0, 57, "F9", 7},
      {10, 1, 1, 63, "F10", 11}, {1, 0, 1, 3, "F1", 11},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.label) + " in state " + std::to_string(r.runState) + "/" +
                 std::to_string(r.inputState));
    Scenario s;
    enterTransmitRun(s, {"TEXT", "ON", r.runState});
    g.inputType = int16_t(r.inputType);
    g.inputState = int16_t(r.inputState);
    // No key bar has been drawn, so the label's text as well as its colour has to come from this
    // call.
    highlightKey();
    EXPECT_SCREEN_TEXT(20, r.col, r.label, r.colour, 1);
  }
}

// Type 0 is no input, 8 is F8, which gets no highlight, and 11 is the received-text field, which
// no function key opens. An unchanged screen version shows that nothing was written, not even the
// same text again.
TEST(TransmitScreen, TypesWithoutALabelPaintNothing) {
  for (int type : {0, 8, 11}) {
    Scenario s;
    enterTransmitRun(s);
    g.inputType = int16_t(type);
    const uint64_t version = pc::screenModel().version;
    highlightKey();
    EXPECT_EQ(pc::screenModel().version, version) << "type " << type;
  }
}

TEST(TransmitScreen, ResetKeyLabelsOnlyWhileNoFieldIsOpen) {
  Scenario s;
  enterTransmitRun(s);
  drawTransmitScreen();
  g.inputType = 4;
  highlightKey();
  // The field is opened only after the highlight was painted, so F4 still has colour 10 and not 11
  // when the reset is refused.
  g.inputState = 1;
  resetKeyLabels();
  EXPECT_SCREEN_TEXT(20, 21, "F4", 10, 1);
  g.inputState = 0;
  resetKeyLabels();
  // These are the columns of F1 to F7; with no field open all of them go back to 7, whichever was
  // highlighted.
  for (int col : {3, 9, 15, 21, 30, 36, 42}) EXPECT_EQ(Scenario::cell(20, col).fg, 7) << col;
}

// Each text is padded to 17 cells, so a shorter one wipes out a longer one left from the stage
// before. State -2, the start question, has no text of its own.
TEST(TransmitScreen, StatusLineByStage) {
  const struct {
    int runState;
    const char* text;
    int colour;
  } rows[] = {{1, "XMIT PERIOD      ", 12}, {0, "RECEIVE PERIOD   ", 2}, {-1, "waiting for start", 2}};
  for (const auto& r : rows) {
    Scenario s;
    enterTransmitRun(s, {"TEXT", "ON", r.runState});
    showStatusLine();
    EXPECT_SCREEN_TEXT(1, 2, r.text, r.colour, 1);
  }
  Scenario s;
  enterTransmitRun(s, {"TEXT", "ON", -2});
  showStatusLine();
  EXPECT_EQ(Scenario::text(1, 2, 17), std::string(17, ' '));
}

TEST(TransmitScreen, StartQuestionHintOnlyWithoutASked) {
  Scenario s;
  enterTransmitRun(s, {"TEXT", "ON", -2});
  showStartQuestion();
  EXPECT_SCREEN_TEXT(3, 11, "DO I START? (Y/*)", 7, 1);
  EXPECT_SCREEN_TEXT(4, 11, "or hit Insert key to get sked from sked editor!", 7, 1);
  // Takes the first hint away, so that a blank row 4 means the second call wrote none.
  pc::cls();
  g.skedLine = "10-05.1230 OTHER";
  showStartQuestion();
  EXPECT_EQ(Scenario::text(4, 11, 10), std::string(10, ' '));
  showSelectFirstMessage();
  EXPECT_EQ(Scenario::text(3, 11, 29), "SELECT FIRST MESSAGE!!! <F1> ");
  EXPECT_EQ(Scenario::text(4, 11, 47), "or change background colour (arrow up/dwn) NOW!");
}

// The rows are filled with leftovers first, so the repaint has to erase as well as write: 12
// letters and 56 blanks cover columns 11 to 78, more than the 60 x's did.
TEST(TransmitScreen, MessageLineEchoClearsThePromptRows) {
  Scenario s;
  enterTransmitRun(s);
  pc::printAt(3, 11, std::string(60, 'x'));
  pc::printAt(4, 2, "or hit Insert");
  pc::printAt(5, 2, "CALL:?");
  g.currentMessage = "OTHER OWN1AB";
  repaintMessageLine();
  EXPECT_SCREEN_TEXT(3, 11, "OTHER OWN1AB" + std::string(56, ' '), 14, 1);
  EXPECT_EQ(Scenario::text(4, 2, 75), std::string(75, ' '));
  EXPECT_EQ(Scenario::text(5, 2, 75), std::string(75, ' '));
  showReceivePeriodMessage();
  EXPECT_SCREEN_TEXT(3, 11, "[current message: OTHER OWN1AB]", 14, 1);
}

TEST(TransmitScreen, ClockBeforeUtFollowsTheProgramClock) {
  Scenario s;
  enterTransmitRun(s);
  drawTransmitScreen();
  EXPECT_EQ(Scenario::text(1, 60, 11), "12:00:00 UT");
  // The drawing leaves the cursor at 1,1; another place is chosen here so that a clock that failed
  // to put it back would be noticed.
  pc::locate(5, 12);
  pc::idleSeconds(3);  // the title took 1.8 s of them before
  showClock();
  // 1.8 seconds of title and 3 of idling make 4.8, and the clock shows whole seconds only.
  EXPECT_EQ(Scenario::text(1, 60, 8), "12:00:04");
  EXPECT_EQ(pc::screenModel().cursorRow, 5);  // the cursor stays on the field
  EXPECT_EQ(pc::screenModel().cursorCol, 12);
}

// Row 18 holds no text of the screen; the notice stands there on every kind of screen, and
// every other row is as it would be without it.
TEST(TransmitScreen, NotOnTheAirNoticeCoversNoTextOfTheScreen) {
  for (const char* type : {"TEXT", "CGA", "VGA"}) {
    SCOPED_TRACE(type);
    std::vector<std::string> withoutNotice;
    {
      // The reference screen, drawn without the notice. The block ends this Scenario before the
      // next one starts, because both work on the same global g.
      Scenario s;
      enterTransmitRun(s, {type, "ON", 0});
      contactValues();
      g.showerName = "Perseids";
      drawTransmitScreen();
      EXPECT_EQ(pc::rowText(18), std::string(80, ' '));
      for (int row = 1; row <= 25; ++row) withoutNotice.push_back(pc::rowText(row));
    }
    Scenario s;
    // The ports are closed and opened again with nothing on COM1, the port enterTransmitRun
    // selects, before the drawing that has to report it.
    pc::closeKeyingPorts();
    pc::openKeyingPorts("none", "memory");
    enterTransmitRun(s, {type, "ON", 0});
    contactValues();
    g.showerName = "Perseids";
    drawTransmitScreen();
    const std::string notice = "NOT ON THE AIR: COM1 keys nothing (velkora.conf: com1 = none)";
    // White on red on a text screen; on the graphics screen, whose background is one colour
    // for the whole screen, light red on it: its pixels are drawn in that colour.
    if (std::string(type) == "VGA") {
      EXPECT_SCREEN_TEXT(18, 2, notice, 12, 1);
      // A character cell is 8 by 14 pixels here (640 / 80 and 350 / 25), so row 18 covers y 238 to
      // 251.
      bool redPixel = false;
      for (int x = 8; x < 16 && !redPixel; ++x)  // the N at column 2 of row 18
        for (int y = 17 * 14; y < 18 * 14; ++y) redPixel = redPixel || pc::pointColour(x, y) == 12;
      EXPECT_TRUE(redPixel) << "the notice's letters are not drawn in light red";
    } else {
      EXPECT_SCREEN_TEXT(18, 2, notice, 15, 4);
    }
    for (int row = 1; row <= 25; ++row) {
      if (row == 18 || row == 1) continue;  // row 1 holds the clock
      // The saved rows count from 0, so row 19 is at index 18.
      EXPECT_EQ(pc::rowText(row), withoutNotice[size_t(row - 1)]) << "row " << row;
    }
    if (std::string(type) == "VGA") {
      // The bottom line of the lower box runs at y 250, inside the pixels of row 18, and x 330
      // lies under the notice, which covers columns 2 to 62. Its letters must not wipe the line
      // out.
      EXPECT_EQ(pc::pointColour(330, 250), 7);
    }
  }
}

TEST(TransmitScreen, KeyingFaultIsShownInTheNoticePlace) {
  Scenario s;
  enterTransmitRun(s, {"TEXT", "ON", 1});
  // 62 characters and 40 x's make 102, too long for a row of 80 even before the notice puts its
  // own words in front.
  g.keyingFault = "COM1 (serial:/dev/ttyUSB0): the modem lines could not be set: " +
                  std::string(40, 'x');
  showKeyingFault();
  const std::string shown = Scenario::text(18, 2, 78);
  EXPECT_EQ(shown.rfind("NOT ON THE AIR, keying stopped: COM1 (serial:/dev/ttyUSB0)", 0), 0u);
  EXPECT_EQ(Scenario::cell(18, 2).bg, 4);
  EXPECT_EQ(Scenario::text(18, 80, 1), " ");  // cut to the row, nothing wraps onto row 19
  // Only the fault was drawn on a cleared screen, so any text in row 19 would be an overflow from
  // row 18.
  EXPECT_EQ(Scenario::text(19, 1, 5), "     ");
}

TEST(TransmitScreen, ReceivedLinesAtTheirRows) {
  Scenario s;
  enterTransmitRun(s);
  // The lines are numbered from 1, and line i goes to row 11 + i: rows 12 to 16, just above the
  // "rcvd?:" prompt in row 17.
  for (int i = 1; i <= 5; ++i) g.receivedLines[size_t(i)] = "line" + std::to_string(i);
  showReceivedLines();
  for (int i = 1; i <= 5; ++i)
    EXPECT_SCREEN_TEXT(11 + i, 48, "line" + std::to_string(i), 2, 1);
}

}  // namespace
