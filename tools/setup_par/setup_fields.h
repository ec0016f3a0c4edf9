// The twelve values an operator gives for setup.par (item 1 is always 0), with their
// option names, questions and defaults, and the building of a checked StationSetup.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tools/setup_par/station_setup.h"

enum class Field {
  locator, longitude, latitude, call, cwId, period,
  messageSpeed, calibration, comPort, display, idSpeed, logSwitch,
};
inline constexpr size_t fieldCount = 12;

struct FieldInfo {
  Field field;
  const char* option;    // on the command line, as "--locator"
  const char* question;  // asked on the terminal
  const char* fallback;  // the default text; nullptr when the operator must give a value
  const char* help;      // a line of --help
};

// In setup.par order.
const std::array<FieldInfo, fieldCount>& fieldTable();
const FieldInfo& fieldInfo(Field f);

// The texts given for the fields, in table order; empty where nothing was given.
using FieldTexts = std::array<std::optional<std::string>, fieldCount>;
std::optional<std::string>& givenText(FieldTexts& texts, Field f);
const std::optional<std::string>& givenText(const FieldTexts& texts, Field f);

// Checks the text of one field and stores its value; gives the broken rule, or "" when good.
std::string applyField(StationSetup& s, Field f, std::string_view text);

// The text a field takes when none is given: its fallback, or for longitude and latitude
// the centre of the locator already stored in s. Empty when there is none.
std::optional<std::string> defaultText(Field f, const StationSetup& sofar);

struct BuiltSetup {
  StationSetup setup;
  std::string error;  // one line naming the option and its rule; empty when all is good
};
// All fields from the given texts and the defaults, in table order; the first bad or
// missing value is reported.
BuiltSetup buildSetup(const FieldTexts& given);
