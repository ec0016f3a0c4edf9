// The sked file MS_SKED and the table g.skedTable it is loaded into.
//
// The file: one line per sked, ended by CR LF, the seven fields separated by single commas,
// the five texts in double quotes, the two speeds as plain integers:
//     "12-08.2300","XX1ABC","100",1000,1200,"PER","KP20LE good signals"
// Reading also takes files written by other means: unquoted texts, one-digit days and
// months, LF-only lines, blank lines between records.
//
// Nothing is ever half written: every write goes through the platform's whole-file writer
// (a new file beside the old, flushed, then renamed over it), so a kill or a full disk
// leaves the old file whole; the failure goes to the error handler (a full disk is 61).
//
// The table holds 400 skeds. A file with more: the first 400 are loaded, a warning says
// so, and the rest of the file (g.skedOverflowText) is written back after the table by
// every write, untouched.
#pragma once

#include <string>
#include <vector>

#include "frame/globals.h"

inline constexpr const char* skedFileName = "MS_SKED";
inline constexpr const char* skedBackupFileName = "MS_SKED.BAK";

// The room the table's texts have, and the figure below which the editor warns.
inline constexpr int textSpaceBytes = 65535;
inline constexpr int lowTextSpaceBytes = 2000;

// A file read into records: at most skedCapacity of them, and the rest of the file
// verbatim from the first record that did not fit.
struct SkedFileContents {
  std::vector<SkedRecord> records;
  std::string overflowText;
};

// Reads the bytes of an MS_SKED. A record that ends early or holds no number where a speed
// belongs is DeviceError 62, a speed beyond 16 bits 6 (overflow); g.errorDetail names the
// record (counted from firstRecord, for a rest read on its own) and the item.
SkedFileContents parseSkedFile(const std::string& bytes, int firstRecord = 1);
// The bytes of an MS_SKED holding records[0..count) and then overflowText.
std::string skedFileText(const SkedRecord* records, int count, const std::string& overflowText);
// One record as its file line, without the line end.
std::string skedFileLine(const SkedRecord& record);

// Reads setup.par for g.editorMyCall, shows the loading text and reads MS_SKED into slots
// 1..g.skedCount; g.skedCursor = 1. Failures go to the error handler (53 no file, 62 a bad
// record: the program ends).
void loadSkedTable();
// Only MS_SKED into the table (the printed listing reads it again this way).
void readSkedFileIntoTable();
// Slots 1..g.skedCount (and g.skedOverflowText) to MS_SKED, replacing it whole.
void writeSkedTable();
// Leaving the list: the copy of MS_SKED to MS_SKED.BAK, the free stack figure, the final
// write. The caller shows the sked menu next (sked/sked_menu.h).
void saveOnLeave();

// dateKey of slot i ("MMDD.HHMM") from its dateTime; also the short forms D-M.HHMM.
void computeDateKey(int slot);
std::string dateKeyOf(const std::string& dateTime);

// Bytes of the text space not taken by the table's texts (never below 0).
int freeTextSpace();
// Bytes of stack still free below the caller's frame.
long freeStackBytes();
// The list screen's figure at row 2: "nnnnn bytes free"; below lowTextSpaceBytes it blinks
// and M E M L O sounds in Morse code.
void showFreeTextSpace();

// Copies one file whole, as the shell's COPY did for the editor: the program's own copy,
// and on the screen at the cursor the one line a shell would show ("        1 file(s)
// copied", or what went wrong). A failure's line is left to be read for two seconds, since
// the next screen clears it. True when the copy was made.
bool copyFileAsTheShellDid(const std::string& from, const std::string& to);
