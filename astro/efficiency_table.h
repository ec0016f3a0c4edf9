// The day table of the planning screens: the radiant and the trail efficiency for each half
// hour of a date, for a path to a locator the operator types.
#pragma once

#include <cstdint>

// Prints " SHOWER: " and the shower's name at row 6, column 25, asks " LOCATOR?" at row 8
// until a locator is accepted (an empty entry beeps; the own locator is refused silently),
// computes the path and fills the day table for the date day-month-yearValue (the year as
// the planning screens hold it: two digits, or the year less 1900 for a predicted peak, as
// tableFullYear reads it).
void computeEfficiencyTable(int16_t day, float month, int16_t yearValue);

// The day table for the date and path already set: azimuthTable, elevationTable and
// halfHourTable for the half hours 0..47, maxEfficiency from 0 and bestHour at the first
// half hour that reaches it (bestHour stays when no half hour rises above 0).
void fillDayTable();
