// Numbers as the old BASIC turned them into text: a blank in place of a plus sign, no
// leading zero before the point (.5), at most 7 significant digits for single precision
// and 16 for double, exponent form (1E+07) outside the fixed range.
#pragma once

#include <string>

// Inside a string: " 12", "-3", " 2.5".
std::string numberText(double value, bool doublePrecision = false);
// As printed on the screen: the same with one trailing blank, " 12 ".
std::string numberPrintText(double value, bool doublePrecision = false);
