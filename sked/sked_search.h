// Finding skeds in the table: the next sked after the clock, the find of the list (F2) and
// its count (F7). Pure decisions on g.skedTable; the screens around them are the editor's.
#pragma once

#include <string>

// The fields the find chooses from (g.findField).
enum FindField : int { findDateTime = 0, findCall = 1, findFreq = 2 };

// "MMDD.HHMM" of the system date "mm-dd-yyyy" and time "hh:mm:ss": what the skeds' date
// keys are compared with.
std::string nextSkedTarget(const std::string& mmddyyyy, const std::string& hhmmss);
// Sets the dateKey of slots 1..g.skedCount and gives the first sked, in table order, whose
// key is not below the target; 0 when there is none. The key holds no year: a sked in
// January is behind the clock on 31 December.
int nextSkedSlot(const std::string& target);

// The first sked from slot 1 on that the text finds: the date-time or the call beginning
// with it, the freq equal to it; an empty text finds sked 1. 0 when none does.
int findSked(int findField, const std::string& text);

// Skeds that match the text in a field of the sort's numbering (sked/sked_sort.h): date-time,
// call and info beginning with it, freq and str equal to it, a speed equal to its number
// value.
int countSkeds(int field, const std::string& text);

// The share of the skeds the count found, in whole percent, rounded down (0 of none).
int countShare(int found, int total);

// The number value of a text as the old BASIC read one: blanks skipped, a sign, digits and
// a decimal part; what follows is ignored; no number gives 0.
double numberValue(const std::string& text);
