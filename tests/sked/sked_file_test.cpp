// The sked file: the date key, the reader and the writer byte for byte, the bad records
// that go to the error handler, the file beyond 400 skeds, the free text space figure and
// its alarm, the save when the list is left, and a write into a full file system.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "scenario.h"
#include "sked/sked_file.h"

namespace {

// It has no line end, so that each test can add CR LF, LF or nothing. It is also in the writer's
// own form: texts in quotes, numbers without.
const std::string exampleLine =
    "\"12-08.2300\",\"XX1ABC\",\"100\",1000,1200,\"PER\",\"KP20LE good signals\"";

// Fills the seven items that a line of the file holds; dateKey and sortKey are not among them and
// stay empty. The speeds are narrowed to 16 bits, so callers keep within -32768 to 32767.
SkedRecord sked(std::string dateTime, std::string call, std::string freq, int speed, int rxsp,
                std::string str, std::string info) {
  SkedRecord r;
  r.dateTime = std::move(dateTime);
  r.call = std::move(call);
  r.freq = std::move(freq);
  r.speed = int16_t(speed);
  r.rxsp = int16_t(rxsp);
  r.str = std::move(str);
  r.info = std::move(info);
  return r;
}

// The seven items as texts in the file's order, so a whole record can be compared with a row of
// expected strings in one step.
std::vector<std::string> fields(const SkedRecord& r) {
  return {r.dateTime, r.call, r.freq, std::to_string(r.speed), std::to_string(r.rxsp), r.str, r.info};
}

// The number in call and info makes each sked recognisable. The lines have the form the writer
// produces, so a file that was loaded and written again can be compared with this text byte for
// byte.
std::string manySkeds(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "\"01-01.0000\",\"CALL" + std::to_string(i) + "\",\"144\",1000,1000,\"T\",\"sked " +
            std::to_string(i) + "\"\r\n";
  return text;
}

TEST(DateKey, MonthDayAndTimeOfEveryForm) {
  // The key puts the month before the day, so that keys compared as text follow the order of the
  // year: 12-08.2300 becomes 0812.2300. Single digits get a leading zero (5-3 gives 0305), and
  // both - and , separate day from month.
  const struct {
    const char* dateTime;
    const char* key;
  } rows[] = {
      {"12-08.2300", "0812.2300"}, {"5,11.0730", "1105.0730"}, {"5-3.1200", "0305.1200"},
      {"1-8.0915", "0801.0915"},   {"31-12.2359", "1231.2359"}, {"01-01.0000", "0101.0000"},
      {"12,8.0600", "0812.0600"},  {"12-08.23001", "0812.2300"},  // four characters of time
      {"12-08.23", "0812.23"},     {"", "."},                   // nothing to take
      {"2008.2300", ".2300"},  // no separator where one belongs: no month and day
  };
  for (const auto& row : rows) EXPECT_EQ(dateKeyOf(row.dateTime), row.key) << row.dateTime;
}

TEST(DateKey, ComputedIntoTheSlot) {
  Scenario s;
  g.skedTable[3].dateTime = "1-8.0915";
  computeDateKey(3);
  EXPECT_EQ(g.skedTable[3].dateKey, "0801.0915");
  // The neighbouring slot stays empty: only the slot whose number is given gets a key.
  EXPECT_EQ(g.skedTable[2].dateKey, "");
}

TEST(SkedFileReader, ReadsTheFormsItMeets) {
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<std::vector<std::string>> records;
  };
  // Unquoted items lose the blanks around them; quoted ones keep their commas. A record ends at CR
  // LF, LF or the end of the bytes, and blank lines do not count. 12.5 is read as 12. A quote
  // closes a quoted text at once, so of say "hi" now only the first word and its blank remain, and
  // the rest of the item is dropped.
  const Row rows[] = {
      {"the example line", exampleLine + "\r\n",
       {{"12-08.2300", "XX1ABC", "100", "1000", "1200", "PER", "KP20LE good signals"}}},
      {"a quoted comma", "\"12-08.2300\",\"XX1ABC\",\"100\",1000,1200,\"PER\",\"JO22, then KP20\"\r\n",
       {{"12-08.2300", "XX1ABC", "100", "1000", "1200", "PER", "JO22, then KP20"}}},
      {"an empty file", "", {}},
      {"blank lines only", "\r\n\r\n  \n", {}},
      {"unquoted texts, one-digit day and month, LF lines",
       "1-8.0915,  DL1ABC,144,800,900,PER,  JO62 weak  \n\"5,11.0730\",G4X,432,1000,1000,GEM,x\n",
       {{"1-8.0915", "DL1ABC", "144", "800", "900", "PER", "JO62 weak"},
        {"5,11.0730", "G4X", "432", "1000", "1000", "GEM", "x"}}},
      {"a DOS end-of-file mark ends the records", exampleLine + "\r\n\x1a",
       {{"12-08.2300", "XX1ABC", "100", "1000", "1200", "PER", "KP20LE good signals"}}},
      {"no line end after the last record", exampleLine,
       {{"12-08.2300", "XX1ABC", "100", "1000", "1200", "PER", "KP20LE good signals"}}},
      {"a blank line between records", exampleLine + "\r\n\r\n" + exampleLine + "\r\n",
       {fields(sked("12-08.2300", "XX1ABC", "100", 1000, 1200, "PER", "KP20LE good signals")),
        fields(sked("12-08.2300", "XX1ABC", "100", 1000, 1200, "PER", "KP20LE good signals"))}},
      {"negative and fractional speeds", "\"a\",\"b\",\"c\",-5,12.5,\"d\",\"\"\r\n",
       {{"a", "b", "c", "-5", "12", "d", ""}}},
      {"the 16-bit ends", "\"a\",\"b\",\"c\",32767,-32768,\"d\",\"\"\r\n",
       {{"a", "b", "c", "32767", "-32768", "d", ""}}},
      {"a quote inside a quoted text ends it", "\"a\",\"b\",\"c\",1,2,\"d\",\"say \"hi\" now\"\r\n",
       {{"a", "b", "c", "1", "2", "d", "say "}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SkedFileContents c;
    // The error is caught here so that a failing row reports its number and detail and the rows
    // after it still run.
    try {
      c = parseSkedFile(row.bytes);
    } catch (const pc::DeviceError& e) {
      ADD_FAILURE() << "error " << e.number << g.errorDetail;
      continue;
    }
    // This must stop the test on a mismatch: the loop below uses the index of the records read for
    // the expected ones too and could run past their end.
    ASSERT_EQ(c.records.size(), row.records.size());
    for (size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(fields(c.records[i]), row.records[i]);
    // No row comes near 400 skeds, so nothing may be set aside as overflow.
    EXPECT_EQ(c.overflowText, "");
  }
}

TEST(SkedFileWriter, WritesTheFormatByteForByte) {
  const SkedRecord records[] = {
      sked("12-08.2300", "XX1ABC", "100", 1000, 1200, "PER", "KP20LE good signals"),
      sked("5-3.1200", "G4X", "", 0, -7, "", ""),
  };
  // Empty texts are still written, as a pair of quotes, so that each line has seven items; the
  // reader treats a shorter record as an error.
  EXPECT_EQ(skedFileText(records, 2, ""),
            exampleLine + "\r\n\"5-3.1200\",\"G4X\",\"\",0,-7,\"\",\"\"\r\n");
  // The count decides, not the array: 0 gives an empty text without even a line end.
  EXPECT_EQ(skedFileText(records, 0, ""), "");
}

TEST(SkedFileWriter, TextsHoldingAQuoteReadBackAsTheyWere) {
  // Such texts come only from files written by other means, read unquoted.
  const std::string bytes = "ab\"c,\"x\",\"1\",1,2,\"s\",say\"hi\"\r\n";
  const SkedFileContents c = parseSkedFile(bytes);
  ASSERT_EQ(c.records.size(), 1u);
  EXPECT_EQ(c.records[0].dateTime, "ab\"c");
  EXPECT_EQ(c.records[0].info, "say\"hi\"");
  // A quote would close a quoted text on the next reading, so the writer has to leave such a text
  // unquoted for the characters to survive.
  const std::string written = skedFileText(c.records.data(), 1, "");
  const SkedFileContents again = parseSkedFile(written);
  ASSERT_EQ(again.records.size(), 1u);
  EXPECT_EQ(fields(again.records[0]), fields(c.records[0]));
  // A text that cannot stand unquoted keeps its characters but the quote.
  const SkedRecord odd = sked("a", "b", "c", 1, 2, "d", " x\"y, z");
  // Unquoted, this text would lose its leading blank and be split at its comma. It therefore goes
  // in quotes, and the quote inside becomes an apostrophe.
  EXPECT_EQ(skedFileLine(odd), "\"a\",\"b\",\"c\",1,2,\"d\",\" x'y, z\"");
}

TEST(SkedFileReader, BadRecordsGoToTheErrorHandler) {
  struct Row {
    const char* what;
    std::string bytes;
    int number;
    std::string detail;
  };
  // 62 is reported for an item that is missing or not a number, 6 for a number beyond 16 bits. The
  // detail counts records from 1 and names the item: a second record of four items fails at its
  // fifth, rxsp. A number in quotes is refused, and the detail shows it with its quotes.
  const Row rows[] = {
      {"a short record", exampleLine + "\r\n\"13-08.0100\",\"G4X\",\"144\",1000\r\n", 62,
       " MS_SKED record 2 (rxsp) is missing: the record ends after 4 of its 7 items"},
      {"a non-numeric speed", "\"13-08.0100\",\"G4X\",\"144\",fast,1000,\"P\",\"i\"\r\n", 62,
       " MS_SKED record 1 (speed) \"fast\" is not a number"},
      {"a non-numeric rxsp", "\"13-08.0100\",\"G4X\",\"144\",1000,\"1000\",\"P\",\"i\"\r\n", 62,
       " MS_SKED record 1 (rxsp) \"\"1000\"\" is not a number"},
      {"a speed beyond 16 bits", "\"13-08.0100\",\"G4X\",\"144\",40000,1000,\"P\",\"i\"\r\n", 6,
       " MS_SKED record 1 (speed) \"40000\" is beyond 32767"},
      {"a speed one beyond 16 bits", "\"13-08.0100\",\"G4X\",\"144\",1000,32768,\"P\",\"i\"\r\n", 6,
       " MS_SKED record 1 (rxsp) \"32768\" is beyond 32767"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The detail is global and no Scenario is set up here, so it is cleared to keep one row's text
    // from passing for the next one's.
    g.errorDetail.clear();
    try {
      parseSkedFile(row.bytes);
      // Reached only when the parser accepted the bytes without throwing.
      ADD_FAILURE() << "read without an error";
    } catch (const pc::DeviceError& e) {
      EXPECT_EQ(e.number, row.number);
      EXPECT_EQ(g.errorDetail, row.detail);
    }
  }
}

TEST(LoadSkedTable, ShortRecordShowsFileTooShortAndEndsTheProgram) {
  Scenario s;
  s.writeStation();
  // A good record is followed by one of two items, so the first item missing is the third of
  // record 2, its freq.
  s.writeFile("MS_SKED", exampleLine + "\r\n\"13-08.0100\",\"G4X\"\r\n");
  // The message waits for a key before the program ends; without one the run would stop as
  // scriptEnded instead of ended.
  s.machine.keyWhenText("File too short", pc::keyChar('x'));
  EXPECT_EQ(s.run([] { loadSkedTable(); }), Ending::ended);
  EXPECT_EQ(Scenario::text(1, 1, 16), " File too short:");
  EXPECT_TRUE(pc::screenContains("MS_SKED record 2 (freq) is missing"));
}

// The line that names setup-par belongs to a damaged setup.par; a damaged MS_SKED is named
// on the line right below the old advice.
TEST(LoadSkedTable, TheSetupParAdviceComesOnlyForTheStationRecord) {
  const std::string advice = " (CONFIG.EXE is setup-par here: build/bin/setup-par writes a new one.)";
  struct Row {
    const char* what;
    bool skedFileIsFolder;
    std::string skedBytes, stationBytes;
    std::string line4;
  } rows[] = {
      {"a short sked record", false, exampleLine + "\r\n\"13-08.0100\",\"G4X\"\r\n", "",
       " MS_SKED record 2 (freq) is missing"},
      {"a sked file that is a folder", true, "", "", " MS_SKED is a folder"},
      {"a setup.par of one item", false, exampleLine + "\r\n", "0\r\n", advice},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    s.writeStation();
    // Empty stationBytes leave the good station record in place, so each row damages one file
    // only.
    if (!row.stationBytes.empty()) s.writeFile("setup.par", row.stationBytes);
    if (row.skedFileIsFolder) {
      // The folder takes the name the loader looks for, so the name exists but cannot be read as a
      // file.
      std::filesystem::create_directory("MS_SKED");
    } else {
      s.writeFile("MS_SKED", row.skedBytes);
    }
    s.machine.keyWhenText("File too short", pc::keyChar('x'));
    EXPECT_EQ(s.run([] { loadSkedTable(); }), Ending::ended);
    EXPECT_EQ(Scenario::text(3, 1, 34), " Re-run CONFIG.EXE and try again! ");
    // Only the columns of the expected text are compared, so the detail may go on behind "is
    // missing".
    EXPECT_EQ(Scenario::text(4, 1, int(row.line4.size())), row.line4);
    // Checked both ways: setup-par has to be on the screen along with the advice and must not
    // appear when MS_SKED is the damaged file.
    EXPECT_EQ(pc::screenContains("setup-par"), row.line4 == advice);
  }
}

TEST(LoadSkedTable, MissingFileNamesBothFilesAndEndsTheProgram) {
  Scenario s;
  s.writeStation();
  s.machine.keyWhenText("File not found", pc::keyChar('x'));
  EXPECT_EQ(s.run([] { loadSkedTable(); }), Ending::ended);
  EXPECT_EQ(Scenario::text(2, 1, 69),
            " Either the SETUP.PAR or the MS_SKED file is NOT found on the disk.  ");
  // The station record exists here, so the file not found is MS_SKED, and the hint says that an
  // empty one is enough.
  EXPECT_TRUE(pc::screenContains("(an empty MS_SKED will do)")) << Scenario::screenDump();
}

TEST(LoadSkedTable, FillsTheTableTakesTheCallAndShowsTheLoadingText) {
  Scenario s;
  StationRecord station;
  station.call = "DK5AB";
  s.writeStation(station);
  s.writeFile("ms_sked", exampleLine + "\r\n" + manySkeds(2));  // found whatever its case
  // Remains of an earlier load: a text in slot 4 and a cursor on 3. Loading three skeds has to
  // clear both.
  g.skedTable[4].call = "left over";
  g.skedCursor = 3;
  ASSERT_EQ(s.run([] { loadSkedTable(); }), Ending::returned);
  EXPECT_EQ(g.skedCount, 3);
  EXPECT_EQ(g.skedCursor, 1);
  EXPECT_EQ(g.editorMyCall, "DK5AB");
  EXPECT_EQ(g.skedTable[1].info, "KP20LE good signals");
  // The table counts from 1 and the example line takes slot 1, so the second of the numbered skeds
  // stands in slot 3.
  EXPECT_EQ(g.skedTable[3].call, "CALL2");
  EXPECT_EQ(g.skedTable[4].call, "");  // slots past the last are empty
  EXPECT_SCREEN_TEXT(10, 25, " WAIT...LOADING SKED FILE", 0, 3);
  // The loading text has its own colours; afterwards 1 on 7 is set again for whatever is drawn
  // next.
  EXPECT_EQ(pc::screenModel().fg, 1);
  EXPECT_EQ(pc::screenModel().bg, 7);
}

TEST(LoadSkedTable, EmptyFileGivesNoSkeds) {
  Scenario s;
  s.writeStation();
  s.writeFile("MS_SKED", "");
  // A count from before has to become 0 even though no record arrives to set it.
  g.skedCount = 5;
  ASSERT_EQ(s.run([] { loadSkedTable(); }), Ending::returned);
  EXPECT_EQ(g.skedCount, 0);
}

TEST(LoadSkedTable, BeyondFourHundredTheRestIsKeptThroughEveryWrite) {
  Scenario s;
  s.writeStation();
  // The table takes 400 of these; the other five are carried along as text and go out behind the
  // table with each write.
  const std::string original = manySkeds(405);
  s.writeFile("MS_SKED", original);
  // The warning about the skeds that did not fit waits for a key before loading goes on.
  s.machine.keyWhenText("Press a key", pc::keyChar(' '));
  ASSERT_EQ(s.run([] { loadSkedTable(); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.skedCount, 400);
  EXPECT_EQ(g.skedTable[400].call, "CALL400");
  EXPECT_EQ(g.skedTable[401].call, "");
  ASSERT_EQ(s.run([] { writeSkedTable(); }), Ending::returned);
  EXPECT_EQ(s.readFile("MS_SKED"), original);
  // A delete in the table: the 401st now follows the 399 that are left.
  g.skedTable[400] = SkedRecord{};
  g.skedCount = 399;
  ASSERT_EQ(s.run([] { writeSkedTable(); }), Ending::returned);
  const std::string afterDelete = s.readFile("MS_SKED");
  const std::string line400 = "\"01-01.0000\",\"CALL400\",\"144\",1000,1000,\"T\",\"sked 400\"\r\n";
  EXPECT_EQ(afterDelete.find(line400), std::string::npos);
  std::string expected = original;
  // 404 skeds are expected, the original without its 400th line. The five carried along are
  // neither lost nor moved up into the free slot.
  expected.erase(expected.find(line400), line400.size());
  EXPECT_EQ(afterDelete, expected);
}

TEST(LoadSkedTable, FourHundredExactlyLoadWithoutAWarning) {
  Scenario s;
  s.writeStation();
  // The extra CR LF is a blank line behind sked 400. It must not count as a 401st record and bring
  // up the warning.
  s.writeFile("MS_SKED", manySkeds(400) + "\r\n");
  ASSERT_EQ(s.run([] { loadSkedTable(); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(g.skedCount, 400);
  EXPECT_EQ(g.skedOverflowText, "");
  EXPECT_FALSE(pc::screenContains("the first 400 are loaded"));
}

TEST(LoadSkedTable, BeyondFourHundredWarnsAndWaitsForAKey) {
  Scenario s;
  s.writeStation();
  // One sked too many is enough for the warning. No key is scripted, so the run stops there with
  // the text still on the screen.
  s.writeFile("MS_SKED", manySkeds(401));
  EXPECT_EQ(s.run([] { loadSkedTable(); }), Ending::scriptEnded);  // no key came
  EXPECT_TRUE(pc::screenContains("the first 400 are loaded"));
  EXPECT_TRUE(pc::screenContains("The others stay in the file unchanged"));
}

TEST(WriteSkedTable, TheTableInItsOrderWithCrLf) {
  Scenario s;
  // The 13th stands before the 12th and has to stay there, since writing does not sort. Slot 3 has
  // texts but lies past the count of 2, so it must not reach the file.
  g.skedTable[1] = sked("13-08.0100", "G4X", "432", 800, 900, "P", "");
  g.skedTable[2] = sked("12-08.2300", "XX1ABC", "100", 1000, 1200, "PER", "KP20LE good signals");
  g.skedTable[3] = sked("ignored", "past the count", "", 0, 0, "", "");
  g.skedCount = 2;
  s.writeFile("MS_SKED", "old contents\r\n");
  ASSERT_EQ(s.run([] { writeSkedTable(); }), Ending::returned);
  EXPECT_EQ(s.readFile("MS_SKED"),
            "\"13-08.0100\",\"G4X\",\"432\",800,900,\"P\",\"\"\r\n" + exampleLine + "\r\n");
  // With no skeds the file is written empty; the two lines from the write before must not remain.
  g.skedCount = 0;
  ASSERT_EQ(s.run([] { writeSkedTable(); }), Ending::returned);
  EXPECT_EQ(s.readFile("MS_SKED"), "");
}

TEST(SaveOnLeave, CopiesTheOldFileThenWritesTheTable) {
  Scenario s;
  const std::string old = manySkeds(2);
  s.writeFile("MS_SKED", old);
  // Backup, file and table all differ, so the order of the steps shows: if the table were written
  // before the copy, the backup would hold the new line instead of the old two.
  s.writeFile("MS_SKED.BAK", "older backup");
  g.skedTable[1] = sked("12-08.2300", "XX1ABC", "100", 1000, 1200, "PER", "KP20LE good signals");
  g.skedCount = 1;
  ASSERT_EQ(s.run([] { saveOnLeave(); }), Ending::returned);
  EXPECT_EQ(s.readFile("MS_SKED.BAK"), old);
  EXPECT_EQ(s.readFile("MS_SKED"), exampleLine + "\r\n");
  EXPECT_EQ(Scenario::text(10, 25, 19), "WAIT...SAVING FILES");
  // The label takes 14 columns and the figure follows. std::stol skips blanks before the digits
  // and stops behind them, so the rest of the row does not matter.
  const std::string stack = Scenario::text(20, 25, 30);
  ASSERT_EQ(stack.substr(0, 14), " stack space  ");
  EXPECT_GT(std::stol(stack.substr(14)), 10000);  // the real stack: megabytes, not a fixed figure
  EXPECT_TRUE(s.machine.programsRun.empty());     // no shell
}

TEST(SaveOnLeave, WithoutAnyChangeStillCopiesAndRewrites) {
  Scenario s;
  s.writeStation();
  // The same sked without quotes and with a bare LF. A rewrite shows in the bytes even though no
  // sked has changed, while the backup keeps this form.
  const std::string other = "12-08.2300,XX1ABC,100,1000,1200,PER,KP20LE good signals\n";
  s.writeFile("MS_SKED", other);
  ASSERT_EQ(s.run([] { loadSkedTable(); }), Ending::returned);
  ASSERT_EQ(s.run([] { saveOnLeave(); }), Ending::returned);
  EXPECT_EQ(s.readFile("MS_SKED.BAK"), other);
  EXPECT_EQ(s.readFile("MS_SKED"), exampleLine + "\r\n");  // written anew, in the file's own form
}

// How long, in the machine's seconds, a text stood on the presented screen: from the first
// frame that shows it to the first that does not (or to the end of the run).
struct TimeOnScreen {
  const Scenario* s = nullptr;
  // -1 stands for not yet: first until the text appears, gone until it disappears.
  double first = -1, gone = -1;
  std::string rowsAbove;  // rows 10 and 11 of the first frame that shows it
  // A text that never appeared counts as 0 seconds, so a lower bound on the time also fails when
  // the text was missing.
  double seconds() const {
    if (first < 0) return 0;
    return (gone < 0 ? s->machine.secondsSinceStart() : gone) - first;
  }
};

void watchScreenFor(Scenario& s, const std::string& text, TimeOnScreen& seen) {
  seen.s = &s;
  // Runs at each presented frame. The scenario and seen are held by reference and must outlive the
  // run; the text is copied. Both times are set once, so a text that comes back later does not
  // lengthen the result.
  s.machine.onPresent = [&s, text, &seen](const pc::ScreenModel&) {
    const bool shown = pc::screenContains(text);
    const double now = s.machine.secondsSinceStart();
    if (shown && seen.first < 0) {
      seen.first = now;
      seen.rowsAbove = Scenario::text(10, 15, 38) + "|" + Scenario::text(11, 1, 24);
    }
    if (!shown && seen.first >= 0 && seen.gone < 0) seen.gone = now;
  };
}

TEST(SaveOnLeave, AFailedCopyIsShownLongEnoughToReadAndTheWriteFollows) {
  Scenario s;  // no MS_SKED at all: the copy fails, the table is written all the same
  g.skedTable[1] = sked("12-08.2300", "XX1ABC", "100", 1000, 1200, "PER", "KP20LE good signals");
  g.skedCount = 1;
  TimeOnScreen seen;
  // The hook has to be in place before the run, because the message is gone again when saveOnLeave
  // returns.
  watchScreenFor(s, "File not found - MS_SKED", seen);
  ASSERT_EQ(s.run([] { saveOnLeave(); }), Ending::returned);
  EXPECT_EQ(s.readFile("MS_SKED"), exampleLine + "\r\n");
  EXPECT_FALSE(s.fileExists("MS_SKED.BAK"));
  // After a failed copy the screen is held for about two seconds; the bound lies slightly below
  // that.
  EXPECT_GE(seen.seconds(), 1.9);
  EXPECT_EQ(seen.rowsAbove, "WAIT...COPYING OLD FILE TO MS_SKED.BAK|File not found - MS_SKED");
  EXPECT_FALSE(pc::screenContains("File not found"));  // the saving screen followed
}

TEST(SaveOnLeave, ASuccessfulCopyDoesNotHoldTheScreen) {
  Scenario s;
  s.writeFile("MS_SKED", manySkeds(1));
  ASSERT_EQ(s.run([] { saveOnLeave(); }), Ending::returned);
  // The hold belongs to a failed copy alone. With it, a good save could not stay below half a
  // second.
  EXPECT_LT(s.machine.secondsSinceStart(), 0.5);
}

TEST(CopyLikeTheShell, OneLineForSuccessAndForFailure) {
  Scenario s;
  s.writeFile("MS_SKED", "x\r\n");
  // The result line is printed at the cursor, so each case is given a row of its own.
  pc::locate(5, 1);
  EXPECT_TRUE(copyFileAsTheShellDid("MS_SKED", "MS_SKED.BAK"));
  EXPECT_EQ(Scenario::text(5, 1, 24), "        1 file(s) copied");
  EXPECT_EQ(s.readFile("MS_SKED.BAK"), "x\r\n");
  pc::locate(7, 1);
  EXPECT_FALSE(copyFileAsTheShellDid("NOFILE", "B"));
  EXPECT_EQ(Scenario::text(7, 1, 24), "File not found - NOFILE ");
  pc::locate(9, 1);
  EXPECT_FALSE(copyFileAsTheShellDid("MS_SKED", "no-such-folder/MS_SKED"));
  EXPECT_EQ(Scenario::text(9, 1, 39), "Path not found - no-such-folder/MS_SKED");
  // The folder has to exist, or the path through sub/.. would not lead anywhere.
  std::filesystem::create_directory("sub");
  pc::locate(11, 1);
  // The two names differ as text but lead to the same file, so comparing the names alone would not
  // notice it.
  EXPECT_FALSE(copyFileAsTheShellDid("MS_SKED", "sub/../MS_SKED"));
  EXPECT_EQ(Scenario::text(11, 1, 34), "File cannot be copied onto itself ");
  // Opening the target for writing would have emptied the source as well, so the contents are
  // checked and not only the message.
  EXPECT_EQ(s.readFile("MS_SKED"), "x\r\n");
}

TEST(FreeTextSpace, CountsTheTablesTexts) {
  Scenario s;
  EXPECT_EQ(freeTextSpace(), 65535);
  g.skedTable[1] = sked("12-08.2300", "XX1ABC", "100", 1000, 1200, "PER", "KP20LE good signals");
  g.skedTable[1].dateKey = "0812.2300";
  g.skedTable[1].sortKey = "XX1ABC";
  // The texts come to 56 characters, the date key and the sort key included, which leaves 65479.
  EXPECT_EQ(freeTextSpace(), 65535 - (10 + 6 + 3 + 3 + 19 + 9 + 6));
  g.skedTable[2].info = std::string(70000, 'x');
  // 70000 characters are more than the whole space; the figure stops at 0 and does not go
  // negative.
  EXPECT_EQ(freeTextSpace(), 0);
}

// (frequency, length in ticks) of every tone and pause (32000 Hz) up to the machine's now.
std::vector<std::pair<double, double>> toneSteps(const pc::HeadlessBackend& m) {
  std::vector<std::pair<double, double>> steps;
  // The last entry has no successor to end it, so its length is measured up to the machine's
  // present time.
  const int64_t now = m.startMicros() + int64_t(m.secondsSinceStart() * 1e6);
  for (size_t i = 0; i < m.tones.size(); ++i) {
    const int64_t end = i + 1 < m.tones.size() ? m.tones[i + 1].atMicros : now;
    const double ticks = double(end - m.tones[i].atMicros) / 1e6 * 18.2;
    // Frequency 0 is silence. It is listed as 32000 like a pause, so that the two can be joined
    // into one step below.
    const double hz = m.tones[i].frequencyHz == 0 ? 32000 : m.tones[i].frequencyHz;
    if (!steps.empty() && hz == 32000 && steps.back().first == 32000)
      steps.back().second += ticks;  // a tone's end and the pause after it
    else
      steps.push_back({hz, ticks});
  }
  // Rounding comes last, after silent parts have been joined; rounding each part first could gain
  // or lose a tick.
  for (auto& step : steps) step.second = std::round(step.second);
  return steps;
}

TEST(FreeTextSpace, FigureAndBelowTwoThousandTheBlinkAndTheAlarm) {
  // The two sides of the limit: 2000 is still quiet, 1999 is the first figure with the alarm.
  for (int free : {2000, 1999}) {
    SCOPED_TRACE(free);
    Scenario s;
    // The other slots are empty, so the length of this one text sets the figure exactly.
    g.skedTable[5].info = std::string(size_t(65535 - free), 'x');
    s.run([] { showFreeTextSpace(); });
    const std::string figure = " " + std::to_string(free) + " bytes free";
    if (free == 2000) {
      EXPECT_SCREEN_TEXT(2, 1, figure, 0, 3);  // light cyan is cyan behind text
      EXPECT_TRUE(s.machine.tones.empty());
      continue;
    }
    EXPECT_SCREEN_TEXT(2, 1, figure, 16, 3);
    // The blinking colour is for the figure only; plain black has to be set again behind it.
    EXPECT_EQ(pc::screenModel().fg, 0);
    // A dash lasts 3 ticks and a dot 1, with 1 tick of pause inside a letter and 3 between
    // letters. The last tone is followed by a pause of 1, which toneSteps measures up to the
    // present time.
    const std::vector<std::pair<double, double>> mEmlo = {
        {800, 3}, {32000, 1}, {800, 3}, {32000, 3}, {800, 1}, {32000, 3}, {800, 3}, {32000, 1},
        {800, 3}, {32000, 3}, {800, 1}, {32000, 1}, {800, 3}, {32000, 1}, {800, 1}, {32000, 1},
        {800, 1}, {32000, 3}, {800, 3}, {32000, 1}, {800, 3}, {32000, 1}, {800, 3}, {32000, 1}};
    std::vector<std::pair<double, double>> heard = toneSteps(s.machine);
    EXPECT_EQ(heard, mEmlo);
  }
}

TEST(FreeTextSpace, FigureBlanksWhatStoodBefore) {
  Scenario s;
  pc::locate(2, 1);
  pc::print("XXXXXXXXXXXXXXXXXXXX");
  g.skedTable[1].info = std::string(65535 - 999, 'x');
  s.run([] { showFreeTextSpace(); });
  // The figure takes 15 characters, and two blanks behind it wipe what a five-digit figure would
  // have left. From column 18 on the row is untouched.
  EXPECT_EQ(Scenario::text(2, 1, 20), " 999 bytes free  XXX");
}

// A child process writes under a file-size limit smaller than the new file.
TEST(WriteSkedTable, FullFileSystemKeepsTheOldFileWhole) {
  Scenario s;
  const std::string old = manySkeds(3);
  s.writeFile("MS_SKED", old);
  // The size limit holds for a whole process, so it is set in a child; the test program itself and
  // the tests after this one go on writing as before.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Passing the limit raises SIGXFSZ, which would end the child. When it is ignored, the write
    // fails with an error that the program can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    // 300 lines of 103 bytes make 30900 bytes, far beyond the 4096 allowed.
    for (int i = 1; i <= 300; ++i)
      g.skedTable[size_t(i)] = sked("01-01.0000", "NEW", "144", 1000, 1000, "T", std::string(60, 'n'));
    g.skedCount = 300;
    const Ending e = s.run([] { writeSkedTable(); });  // the error handler waits: no key comes
    const bool reported = Scenario::text(1, 1, 29) == " An error# 61  has occurred :" &&
                          pc::screenContains(" MS_SKED was not written; the old file is kept");
    // A failed check in the child would not reach the parent's report, so the outcome travels in
    // the exit status. _exit skips destructors and exit handlers, so the child does not tidy away
    // the scenario that the parent still needs.
    _exit(e == Ending::scriptEnded && reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status to read, so this is asked first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the full disk was not error 61 through the handler";
  EXPECT_EQ(s.readFile("MS_SKED"), old);
  // A name that starts with MS_SKED. would be a partly written new file; rfind with position 0
  // looks for it at the start of the name only.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::current_path()))
    EXPECT_EQ(e.path().filename().string().rfind("MS_SKED.", 0), std::string::npos)
        << "left behind: " << e.path();
}

}  // namespace
