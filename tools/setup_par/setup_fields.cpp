/*
 * Turns the operator's texts into a checked StationSetup, driven by a table with one row per
 * field. A text, given or default, goes through applyField, which runs the field's check and
 * stores the value only when it is good. buildSetup walks the table once and stops at the first
 * problem. The order of the walk matters, because the longitude and latitude defaults are worked
 * out from the locator stored before them.
 */
#include "tools/setup_par/setup_fields.h"

#include "platform/escaped_text.h"
#include "tools/setup_par/locator_position.h"
#include "tools/setup_par/setup_par_text.h"
#include "tools/setup_par/value_rules.h"

namespace {

// Rows must stand in the order of the Field enumerators, since fieldInfo uses the enumerator as
// the index. One row too few would still compile and leave a last row of null pointers.
const std::array<FieldInfo, fieldCount> fields = {{
    {Field::locator, "--locator", "Own locator", nullptr,
     "own Maidenhead locator, six characters such as JO22AB"},
    {Field::longitude, "--longitude", "Longitude, degrees east", nullptr,
     "degrees, east positive (default: centre of the locator)"},
    {Field::latitude, "--latitude", "Latitude, degrees north", nullptr,
     "degrees, north positive (default: centre of the locator)"},
    {Field::call, "--call", "Callsign", nullptr, "own callsign, at most 10 characters"},
    {Field::cwId, "--cw-id", "CW identification (- for none)", "-",
     "CW identification, at most 12 characters; - for none (default -)"},
    {Field::period, "--period", "Period in minutes (1, 2, 2.5 or 5)", nullptr,
     "transmit/receive period: 1, 2, 2.5 or 5 minutes"},
    {Field::messageSpeed, "--speed", "Message speed, letters per minute", nullptr,
     "message Morse speed, letters per minute, 1 to 32767"},
    {Field::calibration, "--calibration", "Timing calibration (10.5 is the reference PC)", "10.5",
     "timing-loop calibration, above 0 (default 10.5)"},
    {Field::comPort, "--com", "Keying serial port (1 or 2)", "1",
     "serial port keying the transmitter: 1 or 2 (default 1)"},
    {Field::display, "--display", "Display (VGA, CGA or TEXT)", "TEXT",
     "VGA, CGA or TEXT (default TEXT)"},
    {Field::idSpeed, "--id-speed", "Identification speed, letters per minute", nullptr,
     "identification Morse speed, letters per minute, 1 to 32767"},
    {Field::logSwitch, "--log", "Run log ms_log (ON or OFF)", "ON",
     "ON writes the run log ms_log, OFF does not (default ON)"},
}};


size_t indexOf(Field f) { return static_cast<size_t>(f); }

// A failed check leaves the old value in place, so a caller can try another text on the same
// setup.
template <typename T>
std::string store(T& into, const Checked<T>& checked) {
  if (checked.ok()) into = checked.value;
  return checked.brokenRule;
}

}  // namespace

const std::array<FieldInfo, fieldCount>& fieldTable() { return fields; }
const FieldInfo& fieldInfo(Field f) { return fields[indexOf(f)]; }

std::optional<std::string>& givenText(FieldTexts& texts, Field f) { return texts[indexOf(f)]; }
const std::optional<std::string>& givenText(const FieldTexts& texts, Field f) {
  return texts[indexOf(f)];
}

std::string applyField(StationSetup& s, Field f, std::string_view text) {
  switch (f) {
    case Field::locator: return store(s.locator, checkLocator(text));
    case Field::longitude: return store(s.longitudeDeg, checkLongitude(text));
    case Field::latitude: return store(s.latitudeDeg, checkLatitude(text));
    case Field::call: return store(s.call, checkCall(text));
    case Field::cwId: return store(s.cwId, checkCwId(text));
    case Field::period: return store(s.periodMinutes, checkPeriod(text));
    case Field::messageSpeed: return store(s.messageSpeedLpm, checkSpeed(text));
    case Field::calibration: return store(s.loopCalibration, checkCalibration(text));
    case Field::comPort: return store(s.comPort, checkComPort(text));
    case Field::display: return store(s.display, checkDisplay(text));
    case Field::idSpeed: return store(s.idSpeedLpm, checkSpeed(text));
    case Field::logSwitch: return store(s.logSwitch, checkLogSwitch(text));
  }
  // The switch names every enumerator, so this is reached only when f holds some other number.
  return "is not a known value";
}

std::optional<std::string> defaultText(Field f, const StationSetup& sofar) {
  // An empty locator means none is stored yet, and centreOfLocator reads six characters without
  // looking at the length. For JO22AB the latitude is -90 + 140 + 2 + 2.5/60 + 1.25/60, which
  // gives the text "52.0625".
  if ((f == Field::longitude || f == Field::latitude) && !sofar.locator.empty()) {
    GeoPosition centre = centreOfLocator(sofar.locator);
    return realItem(f == Field::longitude ? centre.longitudeDeg : centre.latitudeDeg);
  }
  if (const char* fallback = fieldInfo(f).fallback) return std::string(fallback);
  return std::nullopt;
}

BuiltSetup buildSetup(const FieldTexts& given) {
  BuiltSetup built;
  for (const FieldInfo& info : fields) {
    const std::optional<std::string>& text = givenText(given, info.field);
    // Presence decides, not content: a given but empty text goes to the check and does not fall
    // back to the default.
    std::optional<std::string> value = text ? text : defaultText(info.field, built.setup);
    if (!value) {
      built.error = std::string(info.option) + " is needed (" + info.help + "; see --help)";
      return built;
    }
    std::string broken = applyField(built.setup, info.field, *value);
    if (!broken.empty()) {
      // After an error the setup holds only the fields before this one, so callers must look at
      // error before using it.
      built.error = std::string(info.option) + " " + broken + ", not \"" +
                    pc::escapedForTerminal(*value) + "\"";
      return built;
    }
  }
  return built;
}
