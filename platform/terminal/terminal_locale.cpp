/*
 * Adopts the environment's LC_CTYPE, then switches to C.UTF-8 if that failed or gave plain C or
 * POSIX without UTF-8.
 */
#include "platform/terminal/terminal_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace pc {

void chooseCharacterLocale() {
  const char* name = setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!utf8 && (name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)) {
    setlocale(LC_CTYPE, "C.UTF-8");
  }
}

}  // namespace pc
