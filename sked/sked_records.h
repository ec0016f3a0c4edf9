// Editing one sked of the list and handing one over to the contact mode. Add (F5), change
// (F3) and delete (F4) enter the fields on row 4 with lineInput (sked/line_input.h), write
// MS_SKED, sort the table by date and draw the list again; select (F8) copies the current
// sked into the contact mode's values and ends the editor.
#pragma once

#include <string>

#include "frame/globals.h"

void addSked();
void changeSked();
void deleteSked();
// Sets g.skedLine, g.hisCall, g.msgSpeedLpm, g.skedStartTime, g.skedDate and, by the locator
// in the info text, g.hisLocator and g.hisLocatorKnown; leaves the 80-column text screen.
void selectSked();

// DD-MM.HHMM with a day 1..31, a month 1..12, an hour up to 23 and a minute up to 59.
bool dateTimeValid(const std::string& dateTime);

// What a select hands over, apart from the locator.
struct SkedHandOver {
  std::string skedLine;       // the sked as one line for the transmit screen
  std::string hisCall;        // the call without its "/"
  int msgSpeedLpm = 0;        // the sked's speed, 1000 where it has none
  std::string skedStartTime;  // "HH:MM:00"
  std::string skedDate;       // "mm-dd-yyyy": this year, or the next when the day is past
};
// The hand-over of a sked chosen on the system date "mm-dd-yyyy".
SkedHandOver handOverOf(const SkedRecord& sked, const std::string& todayMmddyyyy);
