// Upper-casing as the old program did it: only the letters a to z change.
#pragma once

#include <string>

std::string upperCased(std::string text);
// A key as read: an ordinary key upper-cased; an extended key ("\0" + scan code) unchanged,
// so no scan code is mistaken for a letter.
std::string upperCasedKey(std::string key);
