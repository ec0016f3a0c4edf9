// The sked editor's line input: one field of text typed at a fixed place of the 80-column
// text screen, with a "_" mark where the next character goes.
//
// The caller sets, in the global record, before each call:
//   g.lineRow, g.lineFirstCol, g.lineLastCol  where the field is; the entry ends by itself
//                                             as soon as the cursor reaches g.lineLastCol
//   g.lineMode    0 free text, 1 the date-time mask (a "-" after two characters and a "."
//                 after five are put in by the entry: 11 columns take DD-MM.HHMM), 2 digits
//   g.escAllowed  1 when Esc cancels the entry
// and reads after it:
//   g.lineText    what was typed (mask characters included)
//   g.escPressed  1 when the entry was cancelled with Esc; the caller resets it to 0
//
// The field at column 50 is the sked's info field (row 4, columns 50..80): its 30-column
// window is blanked and typed on again when full, g.infoPage counting the windows (the
// editor sets it to 30 on entry; above 75 the entry ends with a beep, so 90 characters fit),
// a counter "NN /90" stands at row 3 column 66, and Right arrow starts the entry from the
// current sked's info (g.skedTable[g.skedCursor].info) followed by ".", so what is typed is
// appended.
//
// Enter ends the entry. Backspace takes back one character (in the first column it starts
// the entry over). Any other control or extended key, a character above code 175, and a
// non-digit in modes 1 and 2 start the entry over: the text is dropped, what was shown stays
// until it is typed over. A double quote is refused with a beep and the entry goes on: the
// sked file holds its texts in double quotes. A text longer than 90 characters ends with
// "-----line full!!!!----" and a beep at the next key.
//
// Used by the sked editor for every entry and by the peak prediction for its year prompt.
#pragma once

void lineInput();
