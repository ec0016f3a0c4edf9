// The bytes of a setup.par file: the 13 items in order, one a line, each line ended by
// CR LF, as the program's reader takes them.
#pragma once

#include <string>

#include "tools/setup_par/station_setup.h"

std::string setupParText(const StationSetup& s);

// A text item: plain, or in double quotes when the reader would otherwise cut it at a
// comma or drop its leading or trailing blanks.
std::string textItem(const std::string& text);
// A real item: the shortest plain decimal that reads back to the single-precision value
// the program keeps (52.0625, 2.5, -4.041667).
std::string realItem(double value);
