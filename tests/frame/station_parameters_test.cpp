// Reading setup.par: the 13 items, the derived values, short and damaged files.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/globals.h"
#include "frame/numeric.h"
#include "frame/station_parameters.h"
#include "platform/control.h"
#include "platform/keys.h"
#include "scenario.h"

namespace {

// Turns the outcome of a read into a number: that of the DeviceError thrown, or 0 when the text is
// accepted. Any other exception passes through and fails the test. It does not reset g, so a test
// that looks at errorDetail afterwards has to do so first.
int errorOf(const std::string& text) {
  try {
    readStationParametersFrom(text);
  } catch (const pc::DeviceError& e) {
    return e.number;
  }
  return 0;
}

TEST(StationParameters, ReadsTheItemsInOrderAndDerivesValues) {
  g = Globals{};
  StationRecord r;
  r.longitude = "-4.5";
  // The quotes belong to the file's notation only: the stored value below is PA0XYZ/P without
  // them.
  r.cwId = "\"PA0XYZ/P\"";
  r.screenType = "VGA";
  readStationParametersFrom(r.text());
  EXPECT_EQ(g.ownLocator, "JO22AB");
  EXPECT_FLOAT_EQ(g.ownLongitudeDeg, -4.5f);
  EXPECT_FLOAT_EQ(g.ownLatitudeDeg, 52.0f);
  EXPECT_EQ(g.storedCall, "PA0XYZ");
  EXPECT_EQ(g.storedCwId, "PA0XYZ/P");
  EXPECT_FLOAT_EQ(g.periodMinutes, 2.5f);
  EXPECT_EQ(g.msgSpeedLpm, 1000);
  EXPECT_FLOAT_EQ(g.loopCalibration, 10.5f);
  EXPECT_EQ(g.keyingComNumber, 1);
  EXPECT_EQ(g.screenType, "VGA");
  EXPECT_EQ(g.idSpeedLpm, 60);
  EXPECT_EQ(g.logSwitch, "ON");
  EXPECT_EQ(g.keyingPort, 0x3FC);
  // The degrees keep the file's sign, but the radians count west as positive, so the sign flips:
  // -4.5 in the file becomes +4.5 / radToDeg, about 0.0785. The latitude below keeps its sign.
  EXPECT_FLOAT_EQ(g.ownLongitudeWestRad, float(4.5 / radToDeg));
  EXPECT_FLOAT_EQ(g.ownLatitudeRad, float(52.0 / radToDeg));
}

// Only 1 selects 0x3FC. Any other number that fits falls through to 0x2FC, even 0 and -1, and is
// not refused.
TEST(StationParameters, AnyComNumberButOneKeysTheSecondPort) {
  for (const char* com : {"2", "3", "0", "-1"}) {
    StationRecord r;
    r.comNumber = com;
    readStationParametersFrom(r.text());
    EXPECT_EQ(g.keyingPort, 0x2FC) << "com " << com;
  }
}

TEST(StationParameters, CommaSeparatedOnOneLineReadsTheSame) {
  // The text has no line end at all, so the thirteenth item must also be accepted when it is
  // closed by the end of the text.
  readStationParametersFrom("0,JO22AB,4.5,52,PA0XYZ,-,1,2000,10.5,2,CGA,50,OFF");
  EXPECT_EQ(g.storedCwId, "-");
  EXPECT_EQ(g.msgSpeedLpm, 2000);
  EXPECT_EQ(g.screenType, "CGA");
  EXPECT_EQ(g.logSwitch, "OFF");
}

TEST(StationParameters, ShortOrDamagedFilesAreErrors) {
  StationRecord r;
  std::string full = r.text();
  // Cuts at the last "ON" with its line end, which is item 13. Item 12 keeps its own line end, so
  // exactly twelve whole items are left.
  std::string twelve = full.substr(0, full.rfind("ON\r\n"));
  StationRecord damaged;
  damaged.msgSpeed = "fast";
  StationRecord overflow;
  // 40000 is a well-formed number above 32767, the top of a signed 16-bit integer. That is why it
  // gives 6 (out of range), while "fast" gives 62.
  overflow.msgSpeed = "40000";
  EXPECT_EQ(errorOf(twelve), 62) << "12 items";
  EXPECT_EQ(errorOf(""), 62) << "empty file";
  EXPECT_EQ(errorOf(damaged.text()), 62) << "text where a number belongs";
  EXPECT_EQ(errorOf(overflow.text()), 6) << "a speed beyond the 16-bit range";
  // The uncut record passes, so the errors above come from the edits and not from the record they
  // start from.
  EXPECT_EQ(errorOf(full), 0);
}

TEST(StationParameters, MissingFileIsFileNotFound) {
  // The scenario makes a fresh folder the current directory, and nothing is written to it, so the
  // reader finds no file there.
  Scenario s;
  try {
    readStationParameters();
    FAIL() << "no error";
  } catch (const pc::DeviceError& e) {
    EXPECT_EQ(e.number, 53);
  }
}

// Each refused item: the error number of the handler's table, and the line below its text
// that names the file, the item and what stood there, so the operator can mend it.
TEST(StationParameters, ARefusedItemGivesItsErrorAndALineNamingIt) {
  // One refused record: change spoils a single item of a good record, and a null change stands for
  // a file with no text at all. The detail is the whole expected line, with its leading blank.
  struct Case {
    const char* name;
    void (*change)(StationRecord&);
    int number;
    std::string detail;
  } cases[] = {
      {"a speed beyond 16 bits", [](StationRecord& r) { r.msgSpeed = "99999"; }, 6,
       " setup.par item 8 (message speed): \"99999\" is out of range"},
      {"a port of 32768", [](StationRecord& r) { r.comNumber = "32768"; }, 6,
       " setup.par item 10 (keying port): \"32768\" is out of range"},
      {"a longitude nan", [](StationRecord& r) { r.longitude = "nan"; }, 6,
       " setup.par item 3 (own longitude): \"nan\" is out of range"},
      {"a latitude inf", [](StationRecord& r) { r.latitude = "-inf"; }, 6,
       " setup.par item 4 (own latitude): \"-inf\" is out of range"},
      {"a calibration 1e39", [](StationRecord& r) { r.calibration = "1e39"; }, 6,
       " setup.par item 9 (timing calibration): \"1e39\" is out of range"},
      {"a period of 0", [](StationRecord& r) { r.period = "0"; }, 62,
       " setup.par item 7 (period): \"0\" is not 1, 2, 2.5 or 5"},
      {"a period of 7", [](StationRecord& r) { r.period = "7"; }, 62,
       " setup.par item 7 (period): \"7\" is not 1, 2, 2.5 or 5"},
      {"a period of 2.4", [](StationRecord& r) { r.period = "2.4"; }, 62,
       " setup.par item 7 (period): \"2.4\" is not 1, 2, 2.5 or 5"},
      {"a speed of 0", [](StationRecord& r) { r.msgSpeed = "0"; }, 62,
       " setup.par item 8 (message speed): \"0\" is not above 0"},
      {"an identification speed below 0", [](StationRecord& r) { r.idSpeed = "-60"; }, 62,
       " setup.par item 12 (identification speed): \"-60\" is not above 0"},
      {"text for a number", [](StationRecord& r) { r.msgSpeed = "fast"; }, 62,
       " setup.par item 8 (message speed): \"fast\" is not a number"},
      {"control bytes shown escaped", [](StationRecord& r) { r.msgSpeed = "1\x1b[2J"; }, 62,
       " setup.par item 8 (message speed): \"1\\x1b[2J\" is not a number"},
      {"a long text cut", [](StationRecord& r) { r.latitude = "52.000000000000000000000001x"; }, 62,
       " setup.par item 4 (own latitude): \"52.0000000000000...\" is not a number"},
      {"twelve items", [](StationRecord& r) { r.logSwitch = ""; }, 62,
       " setup.par holds 12 items, not 13: item 13 (log switch) is missing"},
      {"an empty file", nullptr, 62,
       " setup.par holds 0 items, not 13: item 1 (a number, not used) is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the detail of the case before, so that each case has to produce its own.
    g = Globals{};
    StationRecord r;
    std::string text;
    if (c.change) {
      c.change(r);
      text = r.text();
      // An emptied item 13 still leaves its CR LF behind, which would be a blank thirteenth line.
      // Dropping these two characters makes the text end right after the line end of item 12.
      if (r.logSwitch.empty()) text = text.substr(0, text.size() - 2);  // no 13th line at all
    }
    EXPECT_EQ(errorOf(text), c.number);
    // Compared whole, so the item's number and name, the escaping of control bytes and the cutting
    // of long text are all fixed here.
    EXPECT_EQ(g.errorDetail, c.detail);
  }
}

// The period of 3 is the old program's quirk (kept), and a whole record leaves no detail.
TEST(StationParameters, ThePeriodsThatAreTakenAndNoDetailForAGoodRecord) {
  // The item is judged by its value and not its spelling: "5.0" and "+2" pass as 5 and 2. There is
  // no rounding to a permitted period, as the refused 2.4 above shows.
  for (const char* period : {"1", "2", "2.5", "3", "5", "5.0", "+2"}) {
    g = Globals{};
    StationRecord r;
    r.period = period;
    EXPECT_EQ(errorOf(r.text()), 0) << period;
    EXPECT_EQ(g.errorDetail, "") << period;
  }
}

// The file itself: found whatever the case of its name, and when it cannot be a station
// record, refused with the line that says why.
TEST(StationParameters, TheFileIsFoundWhateverItsCaseAndBoundedInSize) {
  namespace fs = std::filesystem;
  {
    // The inner block ends this scenario before the table below makes its own, since each one
    // changes the current directory. The call differs from the default PA0XYZ, so a value left in
    // g cannot pass for one that was read.
    Scenario s;
    StationRecord r;
    r.call = "DOS1ABC";
    s.writeFile("SETUP.PAR", r.text());
    readStationParameters();
    EXPECT_EQ(g.storedCall, "DOS1ABC");
  }
  // Each prepare runs inside the new station folder, so its relative names land there. The giant
  // starts with a good record, so only its size can refuse it. /dev/zero never ends, so it must be
  // refused by its kind and not by reading to its end. On Linux /proc/self/mem looks like an
  // ordinary file, but reading it from address 0 fails, which gives the read error.
  const struct {
    const char* name;
    void (*prepare)(Scenario&);
    int number;
    const char* detail;
  } cases[] = {
      {"missing", [](Scenario&) {}, 53, " setup.par is not there"},
      {"a link to an endless device", [](Scenario&) { fs::create_symlink("/dev/zero", "setup.par"); },
       62, " setup.par is a character device, not an ordinary file"},
      {"a giant in capitals",
       [](Scenario& s) { s.writeFile("SETUP.PAR", StationRecord{}.text() + std::string(70000, ' ')); },
       62, " SETUP.PAR is larger than 65536 bytes"},
      {"a folder", [](Scenario&) { fs::create_directory("Setup.par"); }, 62,
       " Setup.par is a folder, not an ordinary file"},
      {"a read error", [](Scenario&) { fs::create_symlink("/proc/self/mem", "setup.par"); }, 72,
       " setup.par cannot be read: Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    c.prepare(s);
    try {
      readStationParameters();
      ADD_FAILURE() << "read";
    } catch (const pc::DeviceError& e) {
      EXPECT_EQ(e.number, c.number);
    }
    // The detail travels in g and not in the exception, so it is checked after the catch. It names
    // the file as spelled in the folder, such as Setup.par.
    EXPECT_EQ(g.errorDetail, c.detail);
  }
}

// The whole program in a DOS station folder: SETUP.PAR in capitals reaches the menu.
TEST(StationParameters, ADosStationFolderReachesTheMenu) {
  Scenario s;
  s.writeFile("SETUP.PAR", StationRecord{}.text());
  // The key waits for the menu's text. If that never appears, the script runs out, runVelkora
  // returns -1 and scriptEndReason tells why.
  s.machine.keyWhenText("welcome to", pc::keyChar('Q'));
  EXPECT_EQ(s.runVelkora(), 0) << s.scriptEndReason;
  // The echoed Q takes column 1 and the farewell follows it. The 25 characters stop at the @, so
  // the time of day does not matter.
  EXPECT_EQ(Scenario::text(1, 1, 25), "Q    ms soft terminated @");
}

}  // namespace
