// The global record of velkora: every variable shared between the modes, under the name
// the system gives it, grouped by the subsystem that owns it. "Clear all variables" is
// g = Globals{}. Texts hold code page 437 bytes. Integers that were 16-bit stay int16_t
// where their wrap-around matters; reals that were single precision are float.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// What a completed time entry sets: the program's clock (the transmit screen's clock
// entry), the run's sked start time or its stop time (the starting-parameter screen).
enum class TimeEntryTarget { clock, skedStart, qrt };

struct MajorShower {
  std::string name;        // shower name
  double solarLongitude;   // of the peak, degrees, equinox 1950
  std::string duration;    // of the activity, shown as is
  std::string accuracy;    // of the prediction, shown as is (CP437 241 is the plus-minus sign)
  double searchMonth;      // month of the date the prediction searches from
  int searchDay;           // day of that date
  std::string rate;        // visual rate, meteors per hour, shown as is
  double velocity;         // entry velocity, km/s
};

// One sked: the seven fields of its MS_SKED line, and the two keys derived from it.
struct SkedRecord {
  std::string dateTime;  // "DD-MM.HHMM" (files written by other means may hold shorter forms)
  std::string call;      // the other station's callsign
  std::string freq;      // frequency digits
  int16_t speed = 0;     // own keying speed for this sked, letters per minute
  int16_t rxsp = 0;      // the other station's speed, letters per minute
  std::string str;       // a short tag
  std::string info;      // free remark
  std::string dateKey;   // "MMDD.HHMM", derived from dateTime
  std::string sortKey;   // the field the last sort or count ran on
};

// Skeds occupy slots 1..skedCount; slot 0 is never used; the slot after the last receives a
// sked while it is being added, so the table holds at most 400.
inline constexpr int skedCapacity = 400;

struct Globals {
  // --- Station record, read from setup.par (station_parameters.cpp) ---
  std::string ownLocator;          // own 6-character Maidenhead locator
  float ownLongitudeDeg = 0;       // degrees, east positive
  float ownLatitudeDeg = 0;        // degrees, north positive
  std::string storedCall;          // own callsign as stored
  std::string storedCwId;          // CW identification as stored; "-" means none
  float periodMinutes = 0;         // period length as stored: 1, 2, 2.5 or 5
  int msgSpeedLpm = 0;             // message Morse speed, letters per minute
  float loopCalibration = 0;       // timing-loop calibration; 10.5 is the reference
  int keyingComNumber = 0;         // 1 = first serial port, else the second
  std::string screenType;          // "VGA", "CGA" or any other text (plain text screens)
  int idSpeedLpm = 0;              // identification Morse speed, letters per minute
  std::string logSwitch;           // "ON" writes ms_log; changed in place by the parameter screen
  // derived as soon as the file is read
  int keyingPort = 0;              // 0x3FC for COM1, else 0x2FC
  float ownLongitudeWestRad = 0;   // own longitude in radians, west positive
  float ownLatitudeRad = 0;        // own latitude in radians
  int startSpeedLpm = 0;           // msgSpeedLpm as read at start-up (the sked editor reads it)

  // --- Program frame ---
  int runState = -3;               // -3 outside a transmit run; -2..1 its stages; 1 = keyed
  std::string lastKey;             // last menu key, upper-cased; "\0" + scan for extended
  float currentYear = 0;           // year of the system date at start-up
  int errorCode = 0;               // number of the last trapped error
  std::string errorDetail;         // one line naming what failed (file, item, text), shown
                                   // below the error handler's text; cleared once shown
  bool errorInSkedFile = false;    // the failing file is MS_SKED: no advice to rewrite setup.par
  std::array<MajorShower, 13> majorShowers{};  // slots 1..12; slot 0 stays empty
  std::array<std::string, 41> morseTable{};    // Morse patterns, index 0..40
  std::array<char, 41> morseChars{};           // the characters of those patterns
  std::array<int16_t, 49> halfHourTable{};     // one entry per half hour, 0..48
  float halfHourNow = 0;           // the last halfHourOfDay reading, read by the graphics

  // --- Working values of one operating run (the starting-parameter screen) ---
  std::string myCall;              // callsign for this run, upper case
  std::string cwId;                // identification for this run, upper case
  float runPeriodMinutes = 0;      // 1, 2, 2.5 or 5
  int periodCode = 0;              // runPeriodMinutes as a whole number, 2.5 coded as 3
  std::string skedStartTime;       // "HH:MM:SS" the run is to start at, or empty
  std::string qrtTime;             // "HH:MM:SS" the run is to stop at, or empty
  std::string autoSequencer;       // "ON" or "OFF"
  int manualMode = 0;              // 1 when autoSequencer is "OFF"

  // --- Shared input state of the field-input routines ---
  int fieldRow = 0;                // screen row of the entry
  int fieldStartCol = 0;           // first column of the entry
  int fieldEndCol = 0;             // column at which a text entry ends
  int fieldKind = 0;               // 0 free text, 1 number with dash, 2 number, 3 time
  std::string fieldText;           // result of the text entry
  int cursorCol = 0;               // current column of the time entry
  std::string timeText;            // characters typed so far in the time entry
  int clockSetActive = 0;          // 1 while the transmit screen's clock entry polls
  TimeEntryTarget timeEntryTarget = TimeEntryTarget::clock;  // what the time entry sets

  // --- The sked table (outlives the editor: the listing and the hand-over read it) ---
  std::array<SkedRecord, skedCapacity + 2> skedTable{};
  int skedCount = 0;               // number of skeds
  int skedCursor = 0;              // index of the current sked
  std::string editorMyCall;        // fifth item of setup.par, read by the editor on each load
  std::string skedOverflowText;    // the file's records beyond the table's 400, verbatim from
                                   // the start of the 401st; written back after the table

  // --- Line input of the sked editor (sked/line_input.h): set before each call ---
  int lineRow = 0;                 // screen row of the field
  int lineFirstCol = 0;            // first column; 50 is the info field (paged, counted)
  int lineLastCol = 0;             // the entry ends as soon as the cursor reaches it
  int lineMode = 0;                // 0 free text, 1 date-time mask DD-MM.HHMM, 2 digits only
  int escAllowed = 0;              // 1: Esc cancels the entry
  int escPressed = 0;              // set to 1 by a cancelled entry; the caller resets it
  std::string lineText;            // the entry
  int infoPage = 30;               // page counter of the info window; 30 on entering the
                                   // editor, kept between entries

  // --- The sked editor's list (sked/sked_editor.h) ---
  int infoOffset = 1;              // first character of info shown in the list, 1..63
  int findField = 1;               // field of the find: 0 date&ti, 1 call, 2 freq
  int sortField = 1;               // field of the sort and the count: 1 date&ti .. 7 info

  // --- Planning screens and peak prediction ---
  int16_t tableDay = 0;            // day of the table date
  float tableMonth = 0;            // month of the table date
  int16_t tableYear2 = 0;          // year of the table date less 1900: two digits as typed or
                                   // read from the clock, the year less 1900 for a predicted peak
  int16_t tableYearIsPeakYear = 0; // 1: tableYear2 is a predicted peak's, read as 1900 + it
                                   // (a peak of 1930 holds 30, which typed would be 2030)
  int16_t selectionMode = 21;      // 21 shower by date, 20 small shower list, 19 manual radiant
  int16_t predictedPeakDay = 0;    // the peak accepted on the peak calculator; 0 = none
  int16_t predictedPeakMonth = 0;
  int16_t predictedPeakYear = 0;   // its year less 1900
  std::string predictedPeakTimeText;  // its UTC time as the calculator shows it ("0039")
  float predictionYear = 0;        // the year the peaks were predicted for, four digits
  std::array<int16_t, 13> predictedDay{};          // per major shower, slots 1..12; 0: none
  std::array<int16_t, 13> predictedMonth{};
  std::array<int16_t, 13> predictedYear{};         // less 1900; 0 with day 0: no prediction
  std::array<std::string, 13> predictedTimeText{};
  int16_t selectedShower = 1;      // the shower under the calculator's cursor, 1..12

  // --- Contact values ---
  std::string hisCall;             // the other station's callsign
  std::string hisLocator;          // the other station's locator, or empty
  int hisLocatorKnown = 0;         // 1 when hisLocator may be used for the path
  int locatorNotFound = 0;         // 1 when locatorFromSkedLine found none
  std::string skedLine;            // the schedule line taken over from the sked editor
  std::string skedDate;            // date of that sked
  std::string lastPathCall;        // call whose path was computed last

  // --- Path, shower and efficiency (astro: locator, path, catalogue, radiant) ---
  std::array<std::string, 7> locatorChars{};  // slots 1..6: the characters of hisLocator
  std::string callPrefix;          // prefix of hisCall for the default locator, or "-"
  float bearingRad = 0;            // bearing to the other station, 0 <= b < 2 pi
  float bearingDegRounded = 0;     // floor(bearingRad in degrees + 0.5)
  int16_t pathBearingDeg = 0;      // the same whole-degree bearing, 0..360
  int16_t pathElevationDeg = 0;    // antenna elevation, whole degrees, never negative
  int16_t pathDistanceKm = 0;      // great-circle distance, whole km
  std::string showerName;          // selected shower; "RA,DE= ..." a manual radiant; "" none
  float radiantRA = 0;             // radiant at the peak (or as entered), degrees
  float radiantDE = 0;
  float raDriftPerDay = 0;         // daily drift of the radiant, degrees per day
  float deDriftPerDay = 0;
  int16_t peakDay = 0;             // date of the peak in the current year
  int16_t peakMonth = 0;
  float daysFromPeak = 0;          // day count of the computed date less that of the peak
  float daysSince1950 = 0;         // day count of the computed date less 1 January 1950
  float siderealAdvanceHours = 0;  // daysSince1950 * 0.0657098232
  float radiantAltitudeRad = 0;    // of the last radiant computation
  float radiantAzimuthRad = 0;     // 0 < a <= 2 pi, from north through east
  std::array<int16_t, 49> azimuthTable{};    // radiant azimuth per half hour, whole degrees
  std::array<int16_t, 49> elevationTable{};  // radiant elevation per half hour, whole degrees
  int16_t maxEfficiency = 0;       // highest efficiency of the day table, percent
  float bestHour = 0;              // UTC hour of maxEfficiency, in steps of 0.5
  int16_t pathEfficiencyPct = 0;   // the present moment, for the transmit screen
  int16_t radiantAzimuthNowDeg = 0;
  int16_t radiantElevationNowDeg = 0;

  // --- Values the transmit mode provides to the run log ---
  int periodNumber = 0;            // number of the current period
  std::string txStartTime;         // "hh:mm:ss" at the start of the transmit period
  std::string messageHistory;      // message sent in the period with its changes
  std::string receivedText;        // what the operator typed as received
  std::string startAnswer;         // "Y" when this station transmits first

  // --- Morse timing and keying (cw/morse.h); lengths in delay counts ---
  float calScale = 0;              // loopCalibration / 10.5
  float msgUnit = 0;               // INT(97500 / msgSpeedLpm) * calScale
  float msgDash = 0;               // 3 * msgUnit
  float idUnit = 0;                // calScale / idSpeedLpm * 97440, not truncated
  float idDash = 0;                // 3 * idUnit
  float preIdPause = 0;            // 3000 * calScale, after the opening pulse
  float letterGapFactor = 1.7f;    // 1.5 after a letter gap in which input was served
  std::string keyingFault;         // what stopped the keying this run ("" while it keys);
                                   // shown on the transmit screen
  bool keyingStopped = false;      // a keying device failed: nothing is keyed again this run

  // --- Messages (cw/messages.h) ---
  std::string idString;            // "DE " + cwId, or "" when cwId is "-"
  std::string currentMessage;      // the text keyed in every transmit period; "" until chosen
  std::string separator = " ";     // between the two calls
  std::string cqMessage;           // "CQ " + myCall
  std::string rogerPrefix;         // "R", or "RR" when myCall ends in R
  std::string rogerRun;            // eight R
  std::string rogerSeventyThree;   // myCall + " RRRR73RRRR"
  std::string mySuffix;            // the letters after the last digit of myCall
  std::string callsPart;           // hisCall + separator + myCall
  std::string report;              // the report given, two characters, upper case
  std::string rogerReport;         // rogerPrefix + report

  // --- Period sequencer (cw/sequencer.h) ---
  float txStartTimer = 0;          // seconds since midnight at the start of the transmit period
  int16_t minuteDigitSeconds = 0;  // (last digit of the minutes) * 100 + seconds, 0..959
  int16_t f8Request = 0;           // 8 when F8 was pressed and not yet acted on
  int16_t periodEnded = 0;         // 1 when the end-of-period test found the end
  double skedReminderCounter = 0;  // idUnit added each selection pass; the bell past 50,000,000

  // --- Transmit screen and operator commands (cw/transmit_screen.h, cw/input_field.h) ---
  int16_t inputType = 0;           // 1..7 F1..F7, 9 F9 speed, 10 F10 locator, 11 received text
  int16_t inputState = 0;          // 0 none open, 1 a field open, 2 a message key being applied
  int inputRow = 5;                // the open field: its row, first and last column
  int inputStartCol = 5;
  int inputMaxCol = 10;
  int inputCursorCol = 5;          // where the next character goes
  std::string inputText;           // typed so far
  int16_t backgroundColour = 1;    // of the transmit screen, 0..16
  std::array<std::string, 6> receivedLines{};  // slots 1..5: rows 12..16, column 48
  bool screenDrawnOnce = false;    // the title has slid in (once per run of the program)
  bool starsDrawn = false;         // the decoration is on the graphics screen
};

extern Globals g;
