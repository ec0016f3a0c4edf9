// The sked menu, shown when the list is left (after saveOnLeave): back to the list, the
// printed listing, the backup copy to the folder that stands for drive A:, or out of the
// editor.
#pragma once

#include <string>
#include <vector>

#include "frame/globals.h"

enum class SkedMenuChoice {
  editSkeds,    // "1" or Insert: the table has been loaded again; show the list
  leaveEditor,  // End: the screen is the 80-column text screen; return to the editor's caller
};

// Draws the menu and acts on its keys until one of them leaves it.
SkedMenuChoice skedMenu();

// Reads MS_SKED into the table again and prints it, with the skeds of a file beyond the
// table's 400 after the table's, so the listing holds every sked of the file. The
// printer's faults go to the error handler (a printer that cannot be reached or a print
// command that fails is 25).
void printSkedListing();
// The printer lines of the listing of the table as it stands and then of beyondTable,
// dated dd-mm-yyyy.
std::vector<std::string> skedListingLines(const std::string& ddmmyyyy,
                                          const std::vector<SkedRecord>& beyondTable = {});

// "copy MS_SKED A:": MS_SKED copied into the drive_a folder, a shell's one line shown.
void backupToDriveA();
