/*
 * Holds the shower tables and chooses the shower that belongs to a date. selectShowerByDate walks
 * dateWindowTable from the top and copies the first matching row into g, where setDateBase picks
 * up the peak date and computeRadiant the radiant and its drift. The menu and list arrays are
 * display text, separate from that table, so a change to a shower's dates in one does not reach
 * the other.
 */
#include "astro/shower_catalogue.h"

#include "frame/globals.h"

namespace {

// The window tests as the old program wrote them: some overlap (the first wins), one can
// never hold (month 9 and day > 30), and a few days belong to none.
bool between(int day, int after, int before) { return day > after && day < before; }

}  // namespace

// Each row holds its test, name, radiant RA and DE in degrees, peak day and month, and the daily
// drift of RA and DE. between excludes both ends, so between(d, 0, 6) means days 1 to 5. Row order
// decides overlaps: 10 March fits both Delta Leonids and Virginids, and the earlier row wins.
// Drift counts from the peak: at 0h two days after it, the QUADRANTIDS stand at 230.1 + 1.6 =
// 231.7 and 48.5 - 0.4 = 48.1. A name must not begin with "RA,", which computeRadiant takes for a
// manual radiant without drift.
const std::array<DateWindow, dateWindowCount> dateWindowTable = {{
    {[](int d, double m) { return m == 1 && between(d, 0, 6); },
     "QUADRANTIDS", 230.1f, 48.5f, 4, 1, 0.8f, -0.2f},
    {[](int d, double m) { return m == 1 && between(d, 5, 25); },
     "Delta Cancrids", 126, 20, 14, 1, 0.8f, 0},
    {[](int d, double m) { return (m == 2 && d > 4) || (m == 3 && d < 20); },
     "Delta Leonids", 159, 19, 16, 2, 0.8f, 0},
    {[](int d, double m) { return (m == 3 && d > 2) || (m == 4 && d < 16); },
     "Virginids", 186, 0, 10, 3, 0.8f, 0},
    {[](int d, double m) { return m == 4 && between(d, 15, 23); },
     "APRIL LYRIDS", 271.4f, 33.6f, 22, 4, 1.1f, 0},
    {[](int d, double m) { return (m == 4 && d > 22) || (m == 5 && d < 28); },
     "ETA AQUARIDS", 335.6f, -1.9f, 4, 5, 0.9f, 0.4f},
    {[](int d, double m) { return (m == 5 && d > 28) || (m == 6 && d < 15); },
     "ARIETIDS", 44, 23, 7, 6, 0.7f, 0.6f},
    {[](int d, double m) { return m == 6 && between(d, 14, 22); },
     "JUNE LYRIDS", 278, 35, 16, 6, 0.8f, 0},
    {[](int d, double m) { return (m == 6 && d > 21) || (m == 7 && d < 7); },
     "Beta Taurids", 86, 19, 29, 6, 0.8f, 0},
    {[](int d, double m) { return m == 7 && between(d, 6, 12); },
     "July Pegasids", 340, 15, 9, 7, 0.8f, 0},
    {[](int d, double m) { return m == 7 && between(d, 11, 21); },
     "Alpha Cygnids", 315, 48, 15, 7, 0.8f, 0},
    {[](int d, double m) { return m == 7 && between(d, 20, 31); },
     "DELTA AQUARIDS S", 333, -16.5f, 29, 7, 0.8f, 0.18f},
    {[](int d, double m) { return (m == 7 && d > 30) || (m == 8 && d < 25); },
     "PERCEIDS", 46, 57, 12, 8, 1.35f, 0.12f},
    {[](int d, double m) { return (m == 8 && d > 24) || (m == 9 && d < 11); },
     "Aurigids", 75.6f, 42, 1, 9, 0.8f, 0},
    {[](int d, double m) { return m == 9 && between(d, 10, 23); },
     "Kappa Aurigids", 339, -2, 20, 9, 0.8f, 0},
    {[](int d, double m) { return m == 9 && between(d, 22, 30); },
     "Piscids S", 8, 0, 24, 9, 0.8f, 0},
    {[](int d, double m) { return (m == 9 && d > 30) || (m == 10 && d < 6); },
     "Capricornids", 303, -10, 3, 10, 0.8f, 0},
    {[](int d, double m) { return (m == 10 && d > 4) || (m == 11 && d < 4); },
     "ORIONIDS", 94.5f, 15.8f, 21, 10, 1.23f, 0},
    {[](int d, double m) { return m == 11 && between(d, 3, 16); },
     "TAURIDS N", 45.1f, 22.3f, 13, 11, 0.76f, 0.1f},
    {[](int d, double m) { return m == 11 && between(d, 15, 22); },
     "LEONIDS", 152.3f, 22.2f, 17, 11, 0.7f, -0.42f},
    {[](int d, double m) { return (m == 11 && d > 21) || (m == 12 && d < 7); },
     "Xhi Orionids", 82, 23, 2, 12, 0.8f, 0},
    {[](int d, double m) { return m == 12 && between(d, 6, 17); },
     "GEMINIDS", 112.3f, 32.5f, 14, 12, 1.02f, -0.07f},
    {[](int d, double m) { return m == 12 && between(d, 16, 27); },
     "URSIDS", 217, 75, 22, 12, 0, 0},
    {[](int d, double m) { return m == 12 && d > 26; },
     "Coma Berenicids", 175, 25, 17, 12, 0.8f, 0},
}};

// When no window holds, as on 28 May, nothing in g changes and the earlier selection stays, so
// callers cannot take a match for granted. The month is compared for equality and must be a whole
// number.
void selectShowerByDate(int day, double month) {
  for (const DateWindow& w : dateWindowTable) {
    if (!w.holds(day, month)) continue;
    // These fields form one set: the drift is applied to this radiant from this peak date, so a
    // partial copy would mix two showers and misplace the radiant.
    g.showerName = w.showerName;
    g.radiantRA = w.radiantRA;
    g.radiantDE = w.radiantDE;
    g.peakDay = w.peakDay;
    g.peakMonth = w.peakMonth;
    g.raDriftPerDay = w.raDriftPerDay;
    g.deDriftPerDay = w.deDriftPerDay;
    return;
  }
}

// The heading takes index 0, which puts each shower's line at its own number, 1 to 12. Dates are
// day,month: "16-22,4" is 16 to 22 April, and "5,10-3,11" is 5 October to 3 November. Dropping a
// string without lowering majorShowerMenuLines would leave a null pointer at the end.
const std::array<const char*, majorShowerMenuLines> majorShowerMenu = {
    "LIST OF MAJOR SHOWERS AND DATES:", "QUATRANTIDS................1-5,1",
    "APRIL LYRIDS.............16-22,4", "ETA AQUARIDS...........23,4-28,5",
    "ARIETIDS...............29,5-14,6", "JUNE LYRIDS..............15-21,6",
    "DELTA AQUARIDS S.........21-30,7", "PERSEIDS...............31,7-24,8",
    "ORIONIDS...............5,10-3,11", "TAURIDS..................4-15,11",
    "LEONIDS.................16-21,11", "GEMINIDS.................7-16,12",
    "URSIDS..................17-26,12",
};

// Peak and active dates are day,month, so "2,8 (21,7-11,8)" is a peak on 2 August within 21 July
// to 11 August. Two heading lines come before the first shower, and the last line is a key hint.
const std::array<const char*, smallShowerPage1Lines> smallShowerListPage1 = {
    " List of smaller showers (peak, active,        RA, DE)",
    "",
    "       Delta Cancrids     14,1  (5-24,1)      126,+20",
    "       Delta Leonids      16,2  (5,2-19,3)    159,+19",
    "       Virginids          10,3  (3,2-30,5)    186,+0",
    "       Camelopardalids    19,3  (14,3-7,4)    118.7,+68.3",
    "       Sigma Leonids      17,4  (21,3-13,5)   195,-5",
    "       My Virginids       25,4  (1,4-12,5)    221,-5",
    "       Alpha Bootids      28,4  (14,4-12,5)   218,+19",
    "       N. Ophiuchids      13,5  (25,4-31,5)   249,-14",
    "       Xhi Scorpids       19,5  (4,5-27,5)    247,-13",
    "       Zeta Perseids      7,6   (1,6-17,6)    62,+23",
    "       Beta Taurids       29,6  (24,6-6,7)    86,+19",
    "       July Pegasids      9,7   (7-11,7)      340,+15",
    "       Alpha Cygnids      15,7  (1,7-30,9)    315,+48",
    "       Delta Aqurids      29,7  (8,7-19,8)    333.1,-16.5",
    "       Alpha Capricornids 30,7  (3,7-25,8)    307,-10",
    "       Iota Aquarids S.   2,8   (21,7-11,8)   325,-4",
    "       Delta Aquarids N.  12,8  (15,7-25,8)   339,-5",
    "       <C> = calculate",
};

// Here a single heading line comes first, so showers start at index 1, not 2 as on the first page.
// The columns are aligned by blanks inside the strings, and an edited entry must keep its widths.
const std::array<const char*, smallShowerPage2Lines> smallShowerListPage2 = {
    "                         (peak, active,       RA, DE",
    "       Iota Aquarids N.   20,8  (11,8-20,9)   327,-6",
    "       Pi Eridianids      28,8  (20,8-5,9)    52,-15",
    "       Aurigids           1,9   (24,7-5,9)    75.6,42",
    "       Kappa Aurigids     20,9  (8-20,9)      339,-2",
    "       Piscids S.         24,9  (15,8-14,10)  8,+0",
    "       Capricornids       3,10  (20,9-14,10)  303,-10",
    "       Andromedids        4,10  (25,9-12,11)  20,+34",
    "       Sigma Orionids     5,10  (10,8-26,10)  86,-3",
    "       Giancobinids       9,10  (9,10-10,10)  262,54.1",
    "       Eta Geminids       19,10 (14-27,10)    104,+27",
    "       Taurids S.         3,11  (22,10-24,10) 50.5,+13.6",
    "       Alpha Monocerotids 20,11 (15,10-25,11) 117,-6",
    "       Xhi Orionids       2,12  (16,11-15,12) 82,+23",
    "       Monocerotids       10,12 (27,11-17,12) 99.8,+14",
    "       Sigma Hybrids      11,12 (3-15,12)     126.6,+1.6",
    "       Coma Berenicids    17,12 (12,12-23,1)  175,+25",
};
