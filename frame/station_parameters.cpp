#include "frame/station_parameters.h"

#include <cmath>
#include <limits>

#include "frame/globals.h"
#include "frame/numeric.h"
#include "platform/control.h"
#include "platform/files.h"
#include "platform/keying.h"

namespace {


// An integer item: rounded to the nearest whole number, halves to even, as the old
// 16-bit assignment did; out of range is an overflow.
int integerItem(pc::ItemReader& in) {
  double v = std::nearbyint(pc::readNumberItem(in));
  if (!(v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max()))
    throw pc::DeviceError{pc::overflowError};
  return int(v);
}

// A single-precision item; a value beyond its range is an overflow.
float realItem(pc::ItemReader& in) {
  double v = pc::readNumberItem(in);
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) throw pc::DeviceError{pc::overflowError};
  return float(v);
}

void readItems(pc::ItemReader& in) {
  pc::readNumberItem(in);  // item 1: read and ignored
  g.ownLocator = pc::readTextItem(in);
  g.ownLongitudeDeg = realItem(in);
  g.ownLatitudeDeg = realItem(in);
  g.storedCall = pc::readTextItem(in);
  g.storedCwId = pc::readTextItem(in);
  g.periodMinutes = realItem(in);
  g.msgSpeedLpm = integerItem(in);
  g.loopCalibration = realItem(in);
  g.keyingComNumber = integerItem(in);
  g.screenType = pc::readTextItem(in);
  g.idSpeedLpm = integerItem(in);
  g.logSwitch = pc::readTextItem(in);
}

void deriveStationValues() {
  g.keyingPort = g.keyingComNumber == 1 ? pc::com1ModemControl : pc::com2ModemControl;
  g.ownLongitudeWestRad = float((0 - g.ownLongitudeDeg) / radToDeg);
  g.ownLatitudeRad = float(g.ownLatitudeDeg / radToDeg);
}

}  // namespace

void readStationParametersFrom(const std::string& text) {
  pc::ItemReader in = pc::itemReaderFromText(text);
  readItems(in);
  deriveStationValues();
}

void readStationParameters() {
  pc::ItemReader in = pc::openForInput(stationFileName);
  readItems(in);
  deriveStationValues();
}
