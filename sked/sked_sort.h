// Sorting the sked table: the key of each field, and the Shell sort the editor has always
// used, with its own gap rule, so that skeds with equal keys come out in the order
// operators know.
#pragma once

#include <string>

#include "frame/globals.h"

// The fields the sort and the count choose from (g.sortField), numbered as the chooser
// shows them.
enum SkedField : int {
  fieldDateTime = 1,
  fieldCall = 2,
  fieldFreq = 3,
  fieldSpeed = 4,
  fieldRxsp = 5,
  fieldStr = 6,
  fieldInfo = 7,
};

// What a sked sorts by for a field: the dateKey (MMDD.HHMM) for the date, the text of a
// text field, a speed as text that sorts by value: " 0800", " 1000".
std::string sortKeyOf(const SkedRecord& sked, int field);
// A speed as its sort key: below 1000 a blank, a zero and the digits, else a blank and the
// digits.
std::string speedSortKey(int speed);

// The first gap of the sort: half the count rounded to the nearest whole number, a half to
// the even neighbour (1 gives 0, 3 gives 2, 5 gives 2, 7 gives 4).
int firstShellGap(int count);

// Sets dateKey and sortKey of slots 1..g.skedCount and sorts them ascending by sortKey,
// byte by byte; a sked moves with all its fields. Equal keys are never exchanged.
// Returns the number of exchanges made.
int sortSkedTable(int field);
