// The values of one station record, checked and in the form they are written to setup.par.
#pragma once

#include <string>

struct StationSetup {
  std::string locator;          // item 2: six characters, upper case
  double longitudeDeg = 0;      // item 3: east positive
  double latitudeDeg = 0;       // item 4: north positive
  std::string call;             // item 5: upper case
  std::string cwId;             // item 6: upper case; "-" for no identification
  double periodMinutes = 0;     // item 7: 1, 2, 2.5 or 5
  int messageSpeedLpm = 0;      // item 8: letters per minute
  double loopCalibration = 0;   // item 9: 10.5 is the reference PC
  int comPort = 0;              // item 10: 1 or 2
  std::string display;          // item 11: VGA, CGA or TEXT
  int idSpeedLpm = 0;           // item 12: letters per minute
  std::string logSwitch;        // item 13: ON or OFF
};
