#include "frame/station_parameters.h"

#include <array>
#include <cmath>
#include <limits>

#include "frame/globals.h"
#include "frame/numeric.h"
#include "platform/control.h"
#include "platform/files.h"
#include "platform/keying.h"

namespace {

constexpr int itemCount = 13;

// What each item is, for the line that tells the operator which one to mend.
const std::array<const char*, itemCount + 1> itemNames = {
    "",
    "a number, not used",
    "own locator",
    "own longitude",
    "own latitude",
    "callsign",
    "CW identification",
    "period",
    "message speed",
    "timing calibration",
    "keying port",
    "display",
    "identification speed",
    "log switch",
};

// At most this much of a refused text is shown, so the detail stays on one screen line.
constexpr size_t shownItemLength = 16;

// The file being read and the item being read from it.
struct Record {
  pc::ItemReader in;
  std::string fileName;
  int item = 0;
  size_t itemStart = 0;
};

// The refused text as it stood in the file: control bytes written out, so that the line
// shows what is there (code page 437 bytes are characters of the screen and stay).
std::string shownText(const std::string& text, size_t maxLength = std::string::npos) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text.substr(0, maxLength)) {
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += char(c);
    }
  }
  if (text.size() > maxLength) out += "...";
  return out;
}

// The text of the item just read, without the blanks, line ends and comma around it.
std::string itemText(const Record& r) {
  std::string text = r.in.data.substr(r.itemStart, r.in.pos - r.itemStart);
  size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = text.find_last_not_of(" \t\r\n,");
  return text.substr(a, b - a + 1);
}

[[noreturn]] void refuse(const Record& r, int number, const std::string& why) {
  g.errorDetail = " " + r.fileName + " item " + std::to_string(r.item) + " (" +
                  itemNames[size_t(r.item)] + "): \"" + shownText(itemText(r), shownItemLength) + "\" " + why;
  throw pc::DeviceError{number};
}

// Runs the read of the next item; the end of the file or a text where a number belongs
// gets the line naming the item.
template <class Read>
auto nextItem(Record& r, Read read) {
  ++r.item;
  r.itemStart = r.in.pos;
  try {
    return read(r.in);
  } catch (const pc::DeviceError& e) {
    if (e.number != pc::inputPastEnd) throw;
    if (pc::atEndOfInput(r.in) && itemText(r).empty()) {
      g.errorDetail = " " + r.fileName + " holds " + std::to_string(r.item - 1) + " items, not " +
                      std::to_string(itemCount) + ": item " + std::to_string(r.item) + " (" +
                      itemNames[size_t(r.item)] + ") is missing";
      throw;
    }
    refuse(r, pc::inputPastEnd, "is not a number");
  }
}

double numberItem(Record& r) { return nextItem(r, pc::readNumberItem); }
std::string textItem(Record& r) { return nextItem(r, pc::readTextItem); }

// An integer item: rounded to the nearest whole number, halves to even, as the old
// 16-bit assignment did; out of range is an overflow.
int integerItem(Record& r) {
  double v = std::nearbyint(numberItem(r));
  if (!(v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max()))
    refuse(r, pc::overflowError, "is out of range");
  return int(v);
}

// A single-precision item; a value beyond its range is an overflow.
float realItem(Record& r) {
  double v = numberItem(r);
  if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
    refuse(r, pc::overflowError, "is out of range");
  return float(v);
}

// The sequencer counts in periods and the Morse timing divides by the speeds: a value no
// writer of the record gives is refused here, before any of them sees it. A period of 3 is
// taken, as the old program took it (the code of 2.5).
bool knownPeriod(float minutes) {
  return minutes == 1 || minutes == 2 || minutes == 2.5f || minutes == 3 || minutes == 5;
}

float periodItem(Record& r) {
  float minutes = realItem(r);
  if (!knownPeriod(minutes)) refuse(r, pc::inputPastEnd, "is not 1, 2, 2.5 or 5");
  return minutes;
}

int speedItem(Record& r) {
  int lpm = integerItem(r);
  if (lpm <= 0) refuse(r, pc::inputPastEnd, "is not above 0");
  return lpm;
}

void readItems(Record& r) {
  numberItem(r);  // item 1: read and ignored
  g.ownLocator = textItem(r);
  g.ownLongitudeDeg = realItem(r);
  g.ownLatitudeDeg = realItem(r);
  g.storedCall = textItem(r);
  g.storedCwId = textItem(r);
  g.periodMinutes = periodItem(r);
  g.msgSpeedLpm = speedItem(r);
  g.loopCalibration = realItem(r);
  g.keyingComNumber = integerItem(r);
  g.screenType = textItem(r);
  g.idSpeedLpm = speedItem(r);
  g.logSwitch = textItem(r);
}

void deriveStationValues() {
  g.keyingPort = g.keyingComNumber == 1 ? pc::com1ModemControl : pc::com2ModemControl;
  g.ownLongitudeWestRad = float((0 - g.ownLongitudeDeg) / radToDeg);
  g.ownLatitudeRad = float(g.ownLatitudeDeg / radToDeg);
}

}  // namespace

void readStationParametersFrom(const std::string& text) {
  Record r{pc::itemReaderFromText(text), stationFileName};
  readItems(r);
  deriveStationValues();
}

void readStationParameters() {
  // A DOS station folder holds SETUP.PAR: the file is found whatever the case of its name.
  const std::string name = pc::fileNameAsFound(stationFileName);
  Record r{{}, name};
  try {
    r.in = pc::openForInput(name, pc::stationRecordMaxBytes);
  } catch (const pc::FileError& e) {
    g.errorDetail = " " + shownText(e.problem);
    throw;
  }
  readItems(r);
  deriveStationValues();
}
