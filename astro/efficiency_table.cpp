/*
 * Asks for the other station's locator until one is accepted, then computes the path and fills the
 * 48 half-hour slots for the given date. Date, locator, path and table pass through the shared
 * state g, so the order in computeEfficiencyTable matters: fillDayTable works from a date base and
 * a bearing that must already be set.
 */
#include "astro/efficiency_table.h"

#include <string>

#include "astro/locator.h"
#include "astro/path.h"
#include "astro/radiant.h"
#include "frame/field_input.h"
#include "frame/globals.h"
#include "frame/text_case.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace {

constexpr int showerRow = 6;
constexpr int promptRow = 8;
constexpr int promptCol = 25;
constexpr int entryFirstCol = 35;
constexpr int entryEndCol = 41;

// One pass of the prompt: true once a locator is taken into hisLocator.
bool askLocatorOnce() {
  pc::locate(promptRow, promptCol);
  pc::print(" LOCATOR?          ");
  g.fieldRow = promptRow;
  g.fieldStartCol = entryFirstCol;
  g.fieldEndCol = entryEndCol;
  g.fieldKind = 0;
  fieldEntry();
  std::string entry = upperCased(g.fieldText);
  if (entry.size() == 4) entry += "MM";
  if (entry.empty()) {
    pc::beep();
    return false;
  }
  return validateLocator(entry) && g.hisLocator.size() == 6;
}

}  // namespace

void fillDayTable() {
  g.maxEfficiency = 0;
  for (int h = 0; h < 48; ++h) {
    computeRadiant(float(h));
    const int16_t azimuth = roundedDegrees(g.radiantAzimuthRad);
    const int16_t elevation = roundedDegrees(g.radiantAltitudeRad);
    g.azimuthTable[h] = azimuth;
    g.elevationTable[h] = elevation;
    const int16_t efficiency = trailEfficiency(azimuth, elevation, g.bearingDegRounded, g.bearingRad);
    g.halfHourTable[h] = efficiency;
    // Strictly greater, so among equal maxima the earliest half hour stays; slot 27 gives a
    // bestHour of 13.5.
    if (efficiency > g.maxEfficiency) {
      g.maxEfficiency = efficiency;
      g.bestHour = float(h) / 2;
    }
  }
}

void computeEfficiencyTable(int16_t day, float month, int16_t yearValue) {
  setDateBase(tableFullYear(yearValue), month, day);
  pc::locate(showerRow, promptCol);
  pc::print(" SHOWER: " + g.showerName);
  while (!askLocatorOnce()) {
  }
  // computePath reads g.locatorChars, not g.hisLocator, so the characters must be copied before it
  // runs.
  takeLocatorChars(g.hisLocator);
  computePath();
  fillDayTable();
}
