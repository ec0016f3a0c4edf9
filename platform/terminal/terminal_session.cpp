#include "platform/terminal/terminal_session.h"

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/escaped_text.h"
#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/terminal_locale.h"

namespace pc {
namespace {

// ncurses waits for nothing after an Esc: a key read must never wait, since keys are read
// inside the Morse keying's delays. A sequence that comes in pieces is put together across
// reads by TerminalInput, which also decides when an Esc stands alone.
constexpr int escDelayMillis = 0;

bool sessionRunning = false;

// As the refusals show it: the setting may hold anything, escape sequences too.
std::string terminalType() {
  const char* type = std::getenv("TERM");
  return escapedForTerminal(type ? type : "");
}

std::string capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string s(value);
  for (size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<")) {  // padding
    size_t close = s.find('>', at);
    s.erase(at, close == std::string::npos ? std::string::npos : close - at + 1);
  }
  return s;
}

// Looks the terminal type up before curses touches the terminal, so that a refused one
// leaves it as it was.
void refuseUnusableTerminal() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    throw std::runtime_error("the terminal type is unknown (TERM is \"" + terminalType() + "\")");
  }
  bool placesCursor = !capability("cup").empty();
  del_curterm(cur_term);
  if (!placesCursor) {
    throw std::runtime_error("the terminal type \"" + terminalType() +
                             "\" (TERM) cannot place the cursor");
  }
}

}  // namespace

CursesSession::CursesSession(void (*orderlyRestore)()) {
  if (sessionRunning) throw std::runtime_error("a terminal back end is already running");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("the terminal display needs a terminal on standard input and output");
  }
  chooseCharacterLocale();
  refuseUnusableTerminal();
  guardTerminal(STDIN_FILENO, orderlyRestore);
  use_extended_names(FALSE);  // keys with modifiers come as sequences, decoded in terminal_keys
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    unguardTerminal();
    throw std::runtime_error("the terminal type is unknown (TERM is \"" + terminalType() + "\")");
  }
  sessionRunning = true;
  setUpModes();
  setUpColours();
  setEmergencyReset(capability("rmcup") + capability("cnorm") + capability("sgr0") +
                    capability("rmkx"));
}

CursesSession::~CursesSession() {
  leave();
  if (screen_) delscreen(screen_);
  unguardTerminal();
  sessionRunning = false;
}

void CursesSession::setUpModes() {
  set_escdelay(escDelayMillis);
  raw();  // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q are keys, never signals or flow control
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // finish every screen update, even with keys waiting
  curs_set(0);
}

void CursesSession::setUpColours() {
  scheme_ = chooseColourScheme(has_colors(), 0, 0);
  if (!has_colors()) return;
  start_color();
  // Pair 0 cannot be set; make it the PC's white on black rather than whatever the
  // terminal's own colours are, so that it looks like every other cell.
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  scheme_ = chooseColourScheme(true, COLORS, COLOR_PAIRS);
  pairs_ = COLOR_PAIRS;
  int needed = colourPairsNeeded(scheme_, pairs_);
  for (int pair = 1; pair < needed; ++pair) {
    PairColours pc = pairColours(pair, scheme_);
    init_extended_pair(pair, cursesColour(pc.fg, scheme_), cursesColour(pc.bg, scheme_));
  }
}

void CursesSession::handOver() {
  def_prog_mode();
  endwin();
  std::fflush(stdout);
}

void CursesSession::takeBack() { reset_prog_mode(); }

void CursesSession::leave() {
  if (left_) return;
  left_ = true;
  curs_set(1);
  endwin();
  std::fflush(stdout);
}

}  // namespace pc
