// The sked editor: the full-screen list of g.skedTable, its keys, find, sort and count.
// Opened from the main menu (Insert, and P, which runs the peak prediction instead) and
// from the contact mode's start question; both callers switch the key traps off around it
// and draw their own screen again afterwards. Leaving the list saves the table and shows the
// sked menu (sked/sked_menu.h); record editing and the hand-over are sked/sked_records.h.
#pragma once

#include <string>

// The entry: no arguments. Reads g.lastKey ("P": only the peak prediction), g.runState (-2,
// the contact mode before its first message: the list opens on the next sked and offers
// F8=select), g.hisCall and g.startAnswer. Returns after End in the sked menu or after a
// select, on the 80-column text screen.
void runSkedEditor();

// What a key does in the list.
enum class ListAction {
  leave,     // End: save, then the sked menu
  add,       // F5
  redraw,    // the list rows again, nothing else
  up,
  down,
  pageUp,
  pageDown,
  infoRight,  // the info column shows one character further on
  infoLeft,
  find,    // F2
  change,  // F3
  remove,  // F4
  sort,    // F6
  count,   // F7
  select,  // F8, only where it is offered
};

// The decision for a key as read ("\0" + scan code for extended keys). With no sked only
// End and F5 act.
ListAction listActionFor(const std::string& key, int skedCount, bool selectOffered);

struct ListPosition {
  int cursor;      // g.skedCursor
  int infoOffset;  // g.infoOffset
};
// Where a navigation action leaves the cursor and the info column; other actions leave both.
ListPosition positionAfter(ListAction action, ListPosition at, int skedCount);

// F8=select is offered only to the contact mode before its first message, while no sked
// has been taken and no start answer given.
bool selectOffered();

// The whole list screen: title, date, key line, the free text space, the rows.
void drawFullScreen();
// The rows from g.skedCursor on, and the count in the title.
void drawListRows();
// Sorts the table by a field (sked/sked_sort.h), sounds R in Morse code, g.skedCursor = 1.
void sortTableWithSignal(int field);
