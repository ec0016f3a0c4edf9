// The station record setup.par: 13 items read strictly in order.
#pragma once

#include <string>

inline constexpr const char* stationFileName = "setup.par";

// Opens setup.par (found whatever the case of its name), reads the 13 items, closes it and
// sets the derived values. Failures are DeviceError for the error handler: 53 missing;
// 62 too short, damaged (text where a number belongs, a period other than 1, 2, 2.5, 3
// or 5, a speed below 1), larger than a station record or not an ordinary file; 6 a number
// beyond its range; 72 a read error. Each sets g.errorDetail to the line naming the file,
// the item and the refused text.
void readStationParameters();
// The same from the text of such a file (the reader behind it, also for the fuzz target).
void readStationParametersFrom(const std::string& text);
