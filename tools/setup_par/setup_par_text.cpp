/*
 * Formats a checked StationSetup as the text of the file, turning each value into an item by its
 * kind and ending each item with CR LF.
 */
#include "tools/setup_par/setup_par_text.h"

#include <charconv>

namespace {

constexpr const char* lineEnd = "\r\n";
constexpr int ignoredFirstItem = 0;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string textItem(const std::string& text) {
  // No quote inside the text is escaped here; the value rules refuse that character beforehand.
  // "A,B" gets quotes, "A B" stays plain.
  bool needsQuotes = text.find(',') != std::string::npos ||
                     (!text.empty() && (isBlank(text.front()) || isBlank(text.back())));
  return needsQuotes ? '"' + text + '"' : text;
}

std::string realItem(double value) {
  // Room for the longest fixed form of any float (FLT_MAX has 39 digits, the smallest
  // subnormal about 50), so to_chars cannot run out of buffer.
  char buffer[128];
  // The float cast selects the shortest digits for single precision: 0.1 gives "0.1", not the
  // longer digits of the nearest float.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, float(value),
                              std::chars_format::fixed);
  // to_chars writes no closing NUL, so result.ptr marks the end.
  return std::string(buffer, result.ptr);
}

std::string setupParText(const StationSetup& s) {
  const std::string items[] = {
      std::to_string(ignoredFirstItem),
      textItem(s.locator),
      realItem(s.longitudeDeg),
      realItem(s.latitudeDeg),
      textItem(s.call),
      textItem(s.cwId),
      realItem(s.periodMinutes),
      std::to_string(s.messageSpeedLpm),
      realItem(s.loopCalibration),
      std::to_string(s.comPort),
      textItem(s.display),
      std::to_string(s.idSpeedLpm),
      textItem(s.logSwitch),
  };
  std::string text;
  for (const auto& item : items) text += item + lineEnd;
  return text;
}
