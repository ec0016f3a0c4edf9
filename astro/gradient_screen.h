// The planning screens of the main menu's G: the date question, the shower of that date (or
// one chosen on the shower-choice screen), the LOCATOR? prompt, then the day's efficiency as
// a chart, a table by hour and a summary with its "what next?" menu.
#pragma once

#include <cstdint>
#include <string>

// Where the planning screens go on from a step; the shower-choice screen leaves into the
// date entry or straight into compute and show.
enum class PlanningStep { dateEntry, computeAndShow, showerChoice, summaryMenu, leave };

// Menu G: opens on the date question and returns when R is chosen on the summary's menu.
void gradientScreen();

// Runs the planning screens from a step until R leaves them.
void runPlanningFrom(PlanningStep step);

// " DATE? [DD-MM-YY]" at row 4: tableDay, tableMonth and tableYear2 as typed.
void planningDateEntry();

// Three entries of three columns each from (row, firstCol): the day and the month (each
// shown with a dash after its two digits) and the year, into tableDay, tableMonth and
// tableYear2 as typed.
void readTableDate(int row, int firstCol);

// The value of an entered number text as the date and radiant entries read it: the number
// it begins with, 0 when it begins with none.
double enteredValue(const std::string& text);

// The year value of today's date: its last two digits, which the planning reads back as
// 1950..2049; from 2050 on the year less 1900, which reads back as itself (as a predicted
// peak's year does).
int16_t tableYearOfSystemDate(int year);

// The summary's "MAXIMUM EFFICIENCY" time of an hour in steps of 0.5: 13.5 gives "1330".
std::string bestHourText(float bestHour);

// The table by hour (the whole hours of the day table in two columns of twelve) and the
// summary with its "what next?" menu, for the date, shower and path in force.
void showHourTable();
void showPlanningSummary();

// A VGA planning screen's background (stars and emblem, colours 7 on 1), or on any other
// display the screen cleared in colours 7 on 1.
void clearPlanningScreen();
