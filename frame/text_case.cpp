/*
 * Byte-wise ASCII upper-casing, independent of the locale, for text and keys.
 */
#include "frame/text_case.h"

std::string upperCased(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::string upperCasedKey(std::string key) {
  // Scan code 0x68 would otherwise turn into 0x48, another key.
  if (key.size() == 2 && key[0] == '\0') return key;
  return upperCased(std::move(key));
}
