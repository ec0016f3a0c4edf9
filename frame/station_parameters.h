// The station record setup.par: 13 items read strictly in order.
#pragma once

#include <string>

inline constexpr const char* stationFileName = "setup.par";

// Opens setup.par, reads the 13 items, closes it and sets the derived values.
// Failures are DeviceError (53 missing, 62 too short or damaged) for the error handler.
void readStationParameters();
// The same from the text of such a file (the reader behind it, also for the fuzz target).
void readStationParametersFrom(const std::string& text);
