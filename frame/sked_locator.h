// Picks the other station's locator out of the info text of a sked.
#pragma once

#include <string>

// Looks for a locator in info: the first six characters, then the last six, then any six
// standing between two blanks. Found: hisLocator <- it (upper-cased), locatorNotFound <- 0,
// hisLocatorKnown <- 1. Not found: hisLocator <- "", locatorNotFound <- 1, hisLocatorKnown
// left as it was.
void locatorFromSkedLine(const std::string& info);
