// Curses on the program's terminal: taking it over, handing it to an outside program and
// back, and leaving it. Only one session can exist at a time.
#pragma once

#include <string>

#include "platform/terminal/terminal_colours.h"

struct screen;

namespace pc {

class CursesSession {
 public:
  // Takes over the terminal on standard input and output. Throws std::runtime_error with a
  // one-line reason when there is none, when its type (TERM) is unknown, and when the type
  // cannot place the cursor (TERM=dumb), which would give the screens as one long line.
  explicit CursesSession(void (*orderlyRestore)());
  ~CursesSession();
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;

  ColourScheme scheme() const { return scheme_; }
  int colourPairs() const { return pairs_; }

  // Around an outside program: the terminal as it was before curses, then curses again.
  void handOver();
  void takeBack();
  // Leaves curses for good (the end of the program, or an orderly restore).
  void leave();

 private:
  void setUpModes();
  void setUpColours();

  struct screen* screen_ = nullptr;
  bool left_ = false;
  ColourScheme scheme_ = ColourScheme::mono;
  int pairs_ = 0;
};

}  // namespace pc
