// The sked menu: its screen and keys, the printed listing byte for byte through a file
// printer, a printer that fails, and the backup copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/settings.h"
#include "scenario.h"
#include "sked/sked_file.h"
#include "sked/sked_menu.h"

namespace {

// Holds no line end; the tests add CR LF where it becomes a line of the file.
const std::string exampleLine =
    "\"12-08.2300\",\"XX1ABC\",\"100\",1000,1200,\"PER\",\"KP20LE good signals\"";

// Call it before changing the printer setting, since it points the printer at printout.txt. The
// clock it sets is month first, 12-30-1996, which the listing shows as 30-12-1996.
void station(Scenario& s, const std::string& skeds) {
  s.writeStation();
  s.writeFile("MS_SKED", skeds);
  s.machine.setClock("12-30-1996", "10:00:00");
  pc::platformSettings().printer = "file:printout.txt";
}

// count is the number of skeds in the file, which can exceed the table: for a file of 403 the
// header says 403 while g.skedCount ends at 400.
std::string header(int count) {
  return "\x0e  METEOR-SCATTER SCHEDULES\r\n\x0e\x1b:    PA0XYZ, status @: 30-12-1996   " +
         std::to_string(count) + "  schedules\r\n\r\n";
}

TEST(SkedListing, PrintsHeaderAndFieldsAtTheirPositions) {
  struct Row {
    const char* what;
    std::string file;
    std::string printed;  // after the header
    int count;
  };
  // The call starts at column 17 and freq at 27, so 10 characters fill 17 to 26, while an 11th
  // takes 27 and forces a new line with 26 blanks. Info starts at 50, so 31 of the 35 letters fill
  // 50 to 80 and 4 go on below. The minus of -5 stands at 38, one before the digits of a positive
  // rxsp.
  const Row rows[] = {
      {"an empty file: the two header lines with 0 and one empty line", "", "", 0},
      {"the example sked", exampleLine + "\r\n",
       "    12-08.2300  XX1ABC    100   1000  1200  PER  KP20LE good signals\r\n", 1},
      {"a call longer than 10 pushes freq to the next line, at 27",
       "\"12-08.2300\",\"XX1ABCDEFGH\",\"100\",800,1200,\"PER\",\"x\"\r\n",
       "    12-08.2300  XX1ABCDEFGH\r\n                          100   800   1200  PER  x\r\n", 1},
      {"a call of exactly 10 keeps freq on its line",
       "\"12-08.2300\",\"XX1ABCDEFG\",\"100\",800,1200,\"PER\",\"x\"\r\n",
       "    12-08.2300  XX1ABCDEFG100   800   1200  PER  x\r\n", 1},
      {"an info beyond the 80th position goes on on the next line",
       "\"1-8.0915\",\"G4X\",\"432\",1000,-5,\"\",\"" + std::string(35, 'i') + "\"\r\n",
       "    1-8.0915    G4X       432   1000 -5          " + std::string(31, 'i') + "\r\n" +
           std::string(4, 'i') + "\r\n",
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    station(s, row.file);
    g.editorMyCall = "PA0XYZ";  // as the last load left it
    g.skedCount = 7;            // the listing reads the file again
    ASSERT_EQ(s.run([] { printSkedListing(); }), Ending::returned) << Scenario::screenDump();
    EXPECT_EQ(g.skedCount, row.count);
    EXPECT_EQ(s.readFile("printout.txt"), header(row.count) + row.printed);
  }
}

TEST(SkedListing, AFileBeyondFourHundredSkedsIsPrintedWhole) {
  Scenario s;
  std::string file;
  for (int i = 1; i <= 403; ++i)
    file += "\"01-01.0000\",\"C" + std::to_string(i) + "\",\"144\",1000,1000,\"T\",\"\"\r\n";
  station(s, file);
  g.editorMyCall = "PA0XYZ";
  ASSERT_EQ(s.run([] { printSkedListing(); }), Ending::returned) << Scenario::screenDump();
  EXPECT_EQ(g.skedCount, 400);  // the table holds its 400; the rest stays kept for the writes
  std::string printed = header(403);
  for (int i = 1; i <= 403; ++i) {
    std::string call = "C" + std::to_string(i);
    // Pads the call to 10 columns: C403 gets 6 blanks. The 4 blanks after T run up to column 50,
    // where the info would start, and are printed although the info is empty.
    printed += "    01-01.0000  " + call + std::string(10 - call.size(), ' ') +
               "144   1000  1000  T    \r\n";
  }
  EXPECT_EQ(s.readFile("printout.txt"), printed);
}

// The fault names what failed on the line below the old text.
TEST(SkedListing, APrinterThatFailsIsADeviceFaultAndARestart) {
  // The rows fail in different ways: a program that ends with a non-zero status, a device path
  // that does not exist, a program that cannot be found, and a command setting with no name in it.
  const struct {
    const char* printer;
    const char* why;
  } printers[] = {
      {"command:false", "printer: false: exited with status 1"},
      {"device:/nonexistent/lp0", "printer: /nonexistent/lp0: No such file or directory"},
      {"command:/no/such/lp", "printer: /no/such/lp: command not found"},
      {"command:", "printer: the setting \"command:\" names no program"},
  };
  for (const auto& [printer, why] : printers) {
    SCOPED_TRACE(printer);
    Scenario s;
    station(s, exampleLine + "\r\n");
    // Has to follow station(), which would overwrite it with the file printer.
    pc::platformSettings().printer = printer;
    // The fault screen waits for a key. This one is sent once the text is up, and the run then
    // ends in a restart instead of a return.
    s.machine.keyWhenText("Device fault", pc::keyChar(' '));
    EXPECT_EQ(s.run([] { printSkedListing(); }), Ending::restarted);
    EXPECT_EQ(s.restartStep, 1);
    EXPECT_EQ(Scenario::text(1, 1, 14), " Device fault:");
    EXPECT_EQ(Scenario::text(2, 1, 49), " Turn the printer ON and ON LINE, then try again!");
    // Compares as many characters as why has, so whatever fills the row up to column 80 does not
    // matter.
    EXPECT_EQ(pc::rowText(3).substr(0, std::string(why).size()), why) << Scenario::screenDump();
  }
}

TEST(SkedMenu, ScreenTextsAndColours) {
  Scenario s;
  station(s, "");
  // No key is queued, so the run ends while the menu waits for one, and the drawn screen stays for
  // the checks below.
  EXPECT_EQ(s.run([] { skedMenu(); }), Ending::scriptEnded);
  EXPECT_EQ(Scenario::text(1, 1, 80), std::string(80, char(197)));
  EXPECT_EQ(Scenario::text(25, 1, 80), std::string(80, char(197)));
  EXPECT_EQ(Scenario::text(4, 17, 48),
            std::string(1, char(197)) + char(201) + std::string(44, char(205)) + char(187) + char(197));
  EXPECT_EQ(Scenario::text(14, 18, 46), char(200) + std::string(44, char(205)) + char(188));
  EXPECT_EQ(Scenario::text(8, 18, 1), std::string(1, char(186)));
  // Column 63 is the right frame, 186 on the side and 188 at the corner on row 14. Column 64 is
  // the shadow, 219, and column 65 is background again.
  for (int row : {5, 8, 13, 14})
    EXPECT_EQ(Scenario::text(row, 63, 3), std::string(1, char(row == 14 ? 188 : 186)) + char(219) + char(197))
        << "row " << row;
  EXPECT_EQ(Scenario::text(4, 64, 1), std::string(1, char(197)));  // no shadow beside the top
  // The lower shadow is shifted one column to the right of the frame: 18 is still background, 19
  // to 64 are the 46 shadow cells, and 65 is background.
  EXPECT_EQ(Scenario::text(15, 18, 48), char(197) + std::string(46, char(219)) + char(197));
  EXPECT_SCREEN_TEXT(5, 30, " MS SKEDS  ", 1, 3);
  EXPECT_SCREEN_TEXT(7, 30, " Insert...to edit skeds      ", 0, 2);
  EXPECT_SCREEN_TEXT(9, 30, " 2........print              ", 0, 2);
  EXPECT_SCREEN_TEXT(11, 30, " 3........backup skeds to A:", 0, 2);
  EXPECT_SCREEN_TEXT(13, 30, " End......exit editor       ", 0, 2);
  EXPECT_EQ(pc::screenModel().cursorRow, 14);
  EXPECT_EQ(pc::screenModel().cursorCol, 1);
}

TEST(SkedMenu, KeysAndWhatTheyLeadTo) {
  struct Row {
    const char* what;
    std::vector<pc::KeyEvent> keys;
    SkedMenuChoice choice;
    bool loaded;
  };
  // On a PC keyboard End has scan code 79, which is also the character code of O, so the last row
  // shows that a plain letter is not taken for the extended key.
  const Row rows[] = {
      {"1 loads the table and goes back to the list", {pc::keyChar('1')}, SkedMenuChoice::editSkeds, true},
      {"Insert acts like 1", {pc::keyExtended(pc::scan::insert)}, SkedMenuChoice::editSkeds, true},
      {"End leaves the editor", {pc::keyExtended(pc::scan::end)}, SkedMenuChoice::leaveEditor, false},
      {"other keys draw the menu again", {pc::keyChar('x'), pc::keyChar('O'), pc::keyExtended(pc::scan::end)},
       SkedMenuChoice::leaveEditor, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scenario s;
    station(s, exampleLine + "\r\n");
    for (const auto& k : row.keys) s.machine.key(k);
    SkedMenuChoice choice{};
    ASSERT_EQ(s.run([&] { choice = skedMenu(); }), Ending::returned) << s.scriptEndReason;
    EXPECT_EQ(choice, row.choice);
    // When End is pressed the count and the call keep their empty start values, which shows that
    // leaving loads nothing.
    EXPECT_EQ(g.skedCount, row.loaded ? 1 : 0);
    EXPECT_EQ(g.editorMyCall, row.loaded ? "PA0XYZ" : "");
    EXPECT_TRUE(s.machine.scriptDone());
  }
}

TEST(SkedMenu, EndLeavesOnTheTextScreen) {
  Scenario s;
  station(s, "");
  // Starting in a graphics mode gives the check its point: the text mode must be set on the way
  // out and cannot be left over from the start.
  pc::screenMode(pc::ScreenMode::ega640x350);
  s.machine.key(pc::keyExtended(pc::scan::end));
  ASSERT_EQ(s.run([] { skedMenu(); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(pc::screenModel().mode, pc::ScreenMode::text80);
}

TEST(SkedMenu, PrintThenTheMenuAgain) {
  Scenario s;
  station(s, exampleLine + "\r\n");
  s.machine.key(pc::keyChar('2'));
  // End is queued behind the 2 and tied to the menu's title, so a normal return needs the menu on
  // the screen after the listing.
  s.machine.keyWhenText(" MS SKEDS  ", pc::keyExtended(pc::scan::end));
  ASSERT_EQ(s.run([] { skedMenu(); }), Ending::returned) << s.scriptEndReason;
  // The 27 bytes are one control byte and the 26 characters of the title; the SkedListing tests
  // compare the rest.
  EXPECT_EQ(s.readFile("printout.txt").substr(0, 27), "\x0e  METEOR-SCATTER SCHEDULES");
}

TEST(SkedMenu, BackupCopiesIntoTheDriveAFolder) {
  Scenario s;
  station(s, exampleLine + "\r\n");
  std::filesystem::create_directory("floppy");
  // Drive A is a folder named relative to the working directory, so the copy lands in
  // floppy/MS_SKED.
  pc::platformSettings().driveA = "floppy";
  s.machine.key(pc::keyChar('3'));
  s.machine.key(pc::keyExtended(pc::scan::end));
  ASSERT_EQ(s.run([] { skedMenu(); }), Ending::returned) << s.scriptEndReason;
  EXPECT_EQ(s.readFile("floppy/MS_SKED"), exampleLine + "\r\n");
  EXPECT_TRUE(s.machine.programsRun.empty());  // no shell
}

TEST(SkedMenu, BackupWithoutTheFolderShowsOneLineAndGoesOn) {
  Scenario s;
  station(s, exampleLine + "\r\n");
  pc::platformSettings().driveA = "no-floppy";
  // -1 means not seen yet. The callback stores the first time the message is on the screen, and
  // later frames do not move it.
  double firstSeen = -1;
  s.machine.onPresent = [&](const pc::ScreenModel&) {
    if (firstSeen < 0 && pc::screenContains("Path not found - no-floppy/MS_SKED"))
      firstSeen = s.machine.secondsSinceStart();
  };
  ASSERT_EQ(s.run([] { backupToDriveA(); }), Ending::returned);
  ASSERT_GE(firstSeen, 0) << "the line was never shown";
  EXPECT_GE(s.machine.secondsSinceStart() - firstSeen, 1.9)
      << "the line must stay readable before the menu returns";
  EXPECT_EQ(Scenario::text(1, 1, 22), " making backup....wait");
  EXPECT_EQ(Scenario::text(2, 1, 34), "Path not found - no-floppy/MS_SKED");
  EXPECT_EQ(pc::rowText(3), std::string(80, ' '));
  EXPECT_FALSE(std::filesystem::exists("no-floppy"));
  // And from the menu the screen goes on to the menu.
  s.machine.key(pc::keyChar('3'));
  // firstSeen already holds a time, so the callback, still installed, changes nothing in this
  // second run.
  s.machine.keyWhenText(" MS SKEDS  ", pc::keyExtended(pc::scan::end));
  EXPECT_EQ(s.run([] { skedMenu(); }), Ending::returned) << s.scriptEndReason;
}

TEST(SkedMenu, BackupOfAMissingFileSaysSo) {
  Scenario s;
  // station() would create MS_SKED, so the station is written alone. The missing source is
  // reported by its bare name, without a drive A folder.
  s.writeStation();
  ASSERT_EQ(s.run([] { backupToDriveA(); }), Ending::returned);
  EXPECT_EQ(Scenario::text(2, 1, 24), "File not found - MS_SKED");
}

}  // namespace
