/*
 * Refreshes the path and shower block in a fixed order: the locator is settled, the path and then
 * the shower figures are computed, and labels and values are drawn last. The steps pass their
 * results through the global g rather than through arguments. computePresentMoment comes after
 * computePath because the trail efficiency depends on the path's bearing.
 */
#include "astro/path_and_shower.h"

#include <optional>
#include <string>

#include "astro/locator.h"
#include "astro/path.h"
#include "astro/radiant.h"
#include "astro/shower_catalogue.h"
#include "frame/globals.h"
#include "frame/number_text.h"
#include "frame/numeric.h"
#include "platform/clock.h"
#include "platform/screen.h"

namespace {

constexpr int labelColour = 7;
constexpr int valueColour = 14;
constexpr int valueCol = 16;
const std::string degreeSign = "\xF8";  // code page 437

// Non-digits are skipped and a short string ends the scan, so a field without digits gives 0;
// "07-15-2024" read at 3 for length 2 gives 15.
int dateField(const std::string& mmddyyyy, size_t at, size_t length) {
  int value = 0;
  for (size_t i = at; i < at + length && i < mmddyyyy.size(); ++i)
    if (mmddyyyy[i] >= '0' && mmddyyyy[i] <= '9') value = value * 10 + (mmddyyyy[i] - '0');
  return value;
}

// Another station than at the last refresh: its locator, period count and sked line go.
void forgetPreviousStation() {
  g.hisLocator.clear();
  g.periodNumber = 1;
  g.skedLine.clear();
  pc::printAt(24, 2, std::string(75, ' '));
  pc::locate(1, 1);
}

void drawLabels() {
  pc::color(labelColour);
  pc::printAt(11, 2, "PATH AND SHOWER DATA TO: ");
  pc::printAt(12, 2, "bearing:.....");
  pc::printAt(13, 2, "elevation:...");
  pc::printAt(14, 2, "QRB:.........");
  if (g.showerName.empty()) return;
  pc::printAt(15, 2, "efficiency:..");
  pc::printAt(16, 2, "shower azim:.");
  pc::printAt(17, 2, "elevation:...");
}

void drawValues() {
  pc::color(valueColour);
  if (g.callPrefix.empty() && g.hisLocator.empty()) g.callPrefix.assign(1, '-');
  pc::printAt(11, 27, g.callPrefix);
  if (g.hisLocatorKnown == 1) pc::printAt(11, 27, g.hisLocator);
  // The trailing blanks wipe digits left by a longer earlier figure, as when 120 gives way to 5.
  pc::printAt(12, valueCol, numberPrintText(g.pathBearingDeg) + degreeSign + "   ");
  pc::printAt(13, valueCol, numberPrintText(g.pathElevationDeg) + degreeSign + "           ");
  pc::printAt(14, valueCol, numberPrintText(g.pathDistanceKm) + "km    ");
  if (!g.showerName.empty()) {
    pc::printAt(15, valueCol, numberPrintText(g.pathEfficiencyPct) + "%, " + g.showerName);
    pc::printAt(16, valueCol, numberPrintText(g.radiantAzimuthNowDeg) + degreeSign + "   ");
    pc::printAt(17, valueCol, numberPrintText(g.radiantElevationNowDeg) + degreeSign + "   ");
  }
  pc::color(labelColour);
}

}  // namespace

void computePresentMoment() {
  const std::string date = pc::dateText();  // "mm-dd-yyyy"
  const int month = dateField(date, 0, 2);
  const int day = dateField(date, 3, 2);
  const int year = dateField(date, 6, 4);
  selectShowerByDate(day, month);
  if (g.showerName.empty()) return;
  // setDateBase reads the peak date that the selection has just set, and computeRadiant reads the
  // day counts set here, so these calls cannot be reordered.
  setDateBase(year, month, day);
  computeRadiant(float(halfHourOfDay()));
  g.radiantAzimuthNowDeg = roundedDegrees(g.radiantAzimuthRad);
  g.radiantElevationNowDeg = roundedDegrees(g.radiantAltitudeRad);
  g.pathEfficiencyPct = trailEfficiency(g.radiantAzimuthNowDeg, g.radiantElevationNowDeg,
                                        g.bearingDegRounded, g.bearingRad);
}

void showPathAndShower() {
  // An empty lastPathCall, at the first refresh or after one without a call, forgets nothing, so a
  // locator already entered is kept.
  if (!g.lastPathCall.empty() && g.lastPathCall != g.hisCall) forgetPreviousStation();
  g.lastPathCall = g.hisCall;
  if (g.hisCall.empty()) {
    g.callPrefix.clear();
    if (g.hisLocator.empty()) {
      drawValues();
      return;
    }
  }
  // A four-character locator is completed in place: "JO62" becomes "JO62MM".
  if (g.hisLocator.size() == 4) g.hisLocator += "MM";
  if (g.hisLocator.empty()) {
    g.callPrefix = callPrefixOf(g.hisCall);
    const std::optional<std::string> locator = defaultLocator(g.hisCall);
    if (!locator) return;
    g.hisLocator = *locator;
  }
  takeLocatorChars(g.hisLocator);
  computePath();
  computePresentMoment();
  drawLabels();
  drawValues();
}
