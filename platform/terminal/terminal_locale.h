// The character locale of the terminal back end: ncursesw shows code page 437 as Unicode
// and needs a UTF-8 character type for it.
#pragma once

namespace pc {

// Takes LC_CTYPE only from the environment (the program's numbers must keep the decimal
// point); an unset or plain C locale is taken to mean a UTF-8 terminal, as nearly every
// terminal now is.
void chooseCharacterLocale();

}  // namespace pc
