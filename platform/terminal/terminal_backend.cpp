#include "platform/terminal/terminal_backend.h"

#define NCURSES_NOMACROS 1
#include <curses.h>

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/terminal_clock.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_fit.h"
#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_pixels.h"

namespace pc {
namespace {

// ncurses waits this long after an Esc for the rest of a sequence: short enough that a lone
// Esc feels immediate, long enough for a sequence sent in one piece.
constexpr int escDelayMillis = 25;
// Longest sequence collected after an Esc; anything longer is not a key.
constexpr size_t maxSequenceLength = 16;

// ncursesw needs a UTF-8 character type to show CP437 as Unicode. Only LC_CTYPE is taken
// from the environment: the program's numbers must keep the decimal point. An unset or
// plain C locale is taken to mean a UTF-8 terminal, as nearly every terminal now is.
void chooseCharacterLocale() {
  const char* name = setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!utf8 && (name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)) {
    setlocale(LC_CTYPE, "C.UTF-8");
  }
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

bool sameCell(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.blink == b.blink;
}

// What the old text screen showed when the program ended stayed there for the operator (the
// farewell line, an error's text): once the terminal is handed back, its rows down to the
// last one written are printed on it again.
void leaveTextScreen(const ScreenModel& model) {
  if (model.mode != ScreenMode::text80) return;
  std::array<std::string, textRows> rows;
  int lastRow = -1;
  for (int r = 0; r < textRows; ++r) {
    for (int c = 0; c < model.cols; ++c) {
      uint8_t ch = model.cells[r * maxTextCols + c].ch;
      rows[r] += char(ch == 0 ? ' ' : ch);
    }
    rows[r].erase(rows[r].find_last_not_of(' ') + 1);
    if (!rows[r].empty()) lastRow = r;
  }
  for (int r = 0; r <= lastRow; ++r) std::printf("%s\n", cp437ToUtf8(rows[r]).c_str());
  std::fflush(stdout);
}

class TerminalBackend;
TerminalBackend* activeBackend = nullptr;

class TerminalBackend final : public Backend {
 public:
  TerminalBackend() {
    if (activeBackend) throw std::runtime_error("a terminal back end is already running");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      throw std::runtime_error("the terminal display needs a terminal on standard input and output");
    }
    chooseCharacterLocale();
    guardTerminal(STDIN_FILENO);
    use_extended_names(FALSE);  // keys with modifiers come as sequences, decoded in terminal_keys
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      unguardTerminal();
      throw std::runtime_error("the terminal type is unknown (TERM is \"" +
                               std::string(getenv("TERM") ? getenv("TERM") : "") + "\")");
    }
    activeBackend = this;
    setupCurses();
    setEmergencyReset(capability("rmcup") + capability("cnorm") + capability("sgr0") +
                      capability("rmkx"));
    setOrderlyRestore([] {
      if (activeBackend) activeBackend->stopCurses();
    });
    buildGlyphs();
    shown_.fill(Cell{});
  }

  ~TerminalBackend() override {
    stopCurses();
    if (screen_) delscreen(screen_);
    unguardTerminal();
    activeBackend = nullptr;
    if (!inputGone_) leaveTextScreen(screenModel());
  }

  const char* name() const override { return "terminal"; }

  void present(const ScreenModel& model) override {
    bool graphics = model.mode != ScreenMode::text80;
    int row = model.cursorRow, col = model.cursorCol;
    bool cursor = model.cursorShown && !graphics;  // the PC shows no cursor on a graphics screen
    if (model.version == presentedVersion_ && havePresented_ && row == cursorRow_ &&
        col == cursorCol_ && cursor == cursorWanted_) {
      return;
    }
    havePresented_ = true;
    presentedVersion_ = model.version;
    cols_ = std::clamp(model.cols, 1, maxTextCols);
    cursorRow_ = row;
    cursorCol_ = col;
    cursorWanted_ = cursor;
    for (int r = 0; r < textRows; ++r) {
      for (int c = 0; c < cols_; ++c) {
        Cell cell = model.cells[r * maxTextCols + c];
        if (graphics && cell.ch == ' ') cell = pixelCell(model, r + 1, c + 1);
        else if (graphics) cell.bg = uint8_t(model.bg & 15);
        else cell.bg &= 7;
        wanted_[r * maxTextCols + c] = cell;
      }
    }
    draw();
  }

  bool pollKey(KeyEvent& key) override {
    while (pending_.empty()) {
      if (!readInput()) return false;
    }
    key = pending_.front();
    pending_.pop_front();
    return true;
  }

  bool closed() override { return inputGone_ || endRequested(); }

  int64_t nowMicros() override { return realtimeMicros(); }
  int64_t monotonicMicros() override { return steadyMicros(); }
  void pass(int64_t micros) override { passMicros(micros, [] { return endRequested(); }); }
  void idle(int64_t micros) override { sleepMicros(micros); }

  void tone(double) override {}  // a terminal has no speaker
  void bell() override {
    beep();
    doupdate();
  }

  int runProgram(const std::vector<std::string>& argv) override {
    if (argv.empty()) return 127;
    def_prog_mode();
    endwin();
    std::fflush(stdout);
    int status = runAndWait(argv);
    reset_prog_mode();
    repaintAll();
    return status;
  }

  // Leaves curses mode for good.
  void stopCurses() {
    if (stopped_) return;
    stopped_ = true;
    curs_set(1);
    endwin();
    std::fflush(stdout);
  }

 private:
  void setupCurses() {
    set_escdelay(escDelayMillis);
    raw();  // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q are keys, never signals or flow control
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    typeahead(-1);  // finish every screen update, even with keys waiting
    scheme_ = chooseColourScheme(has_colors(), 0, 0);
    if (has_colors()) {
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
    curs_set(0);
    cursorVisible_ = 0;
  }

  // A glyph that is not one column wide in this locale would shift the rest of its row.
  void buildGlyphs() {
    for (int b = 0; b < 256; ++b) {
      auto w = wchar_t(cp437ToUnicode(uint8_t(b)));
      glyphs_[b] = wcwidth(w) == 1 ? w : L'?';
    }
  }

  void putCell(int row, int col, const Cell& cell) {
    CellLook look = cellLook(cell.fg, cell.bg, cell.blink, scheme_, pairs_);
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.reverse) attrs |= A_REVERSE;
    if (look.blink) attrs |= A_BLINK;
    wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
    cchar_t cc;
    int pair = look.pair;
    setcchar(&cc, text, attrs, short(pair), &pair);
    mvwadd_wch(stdscr, row, col, &cc);
  }

  void draw() {
    int height = getmaxy(stdscr), width = getmaxx(stdscr);
    if (!screenFits(cols_, textRows, width, height)) {
      drawTooSmall(width, height);
      return;
    }
    bool all = !shownValid_ || shownCols_ != cols_;
    if (all) {
      werase(stdscr);
      shownCols_ = cols_;
      shownValid_ = true;
      noticeWidth_ = noticeHeight_ = -1;
    }
    for (int r = 0; r < textRows; ++r) {
      for (int c = 0; c < cols_; ++c) {
        const Cell& want = wanted_[r * maxTextCols + c];
        Cell& have = shown_[r * maxTextCols + c];
        if (all || !sameCell(want, have)) {
          putCell(r, c, want);
          have = want;
        }
      }
    }
    placeCursor();
    wnoutrefresh(stdscr);
    doupdate();
  }

  void placeCursor() {
    bool inside = cursorRow_ >= 1 && cursorRow_ <= textRows && cursorCol_ >= 1 && cursorCol_ <= cols_;
    int visible = cursorWanted_ && inside ? 1 : 0;
    if (visible) wmove(stdscr, cursorRow_ - 1, cursorCol_ - 1);
    leaveok(stdscr, visible ? FALSE : TRUE);
    if (visible != cursorVisible_) {
      curs_set(visible);
      cursorVisible_ = visible;
    }
  }

  void drawTooSmall(int width, int height) {
    shownValid_ = false;
    if (width == noticeWidth_ && height == noticeHeight_) return;
    noticeWidth_ = width;
    noticeHeight_ = height;
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    for (const TextLine& line : tooSmallNotice(cols_, textRows, width, height)) {
      mvwaddnstr(stdscr, line.row, line.col, line.text.c_str(), int(line.text.size()));
    }
    leaveok(stdscr, TRUE);
    curs_set(0);
    cursorVisible_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
  }

  // After a resize or an outside program the terminal's contents are unknown: clear it and
  // draw everything again.
  void repaintAll() {
    clearok(stdscr, TRUE);
    shownValid_ = false;
    noticeWidth_ = noticeHeight_ = -1;
    if (havePresented_) draw();
  }

  // Reads one unit of input into pending_; false when nothing is waiting.
  bool readInput() {
    wint_t ch = 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) {
      noticeInputGone();
      return false;
    }
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        repaintAll();
      } else if (auto key = keyFromCursesCode(int(ch))) {
        pending_.push_back(*key);
      }
      return true;
    }
    if (ch == 0x03) {  // Ctrl+C ends the program cleanly, as SIGINT would
      requestEnd();
      return false;
    }
    if (ch == 0x1B) {
      readAfterEsc();
      return true;
    }
    if (auto key = keyFromCharacter(char32_t(ch))) pending_.push_back(*key);
    return true;
  }

  // The Esc arrived and ncurses, having waited for the rest, did not know the sequence:
  // collect what came with it and decode it here.
  void readAfterEsc() {
    std::u32string rest;
    while (!escapeSequenceComplete(rest) && rest.size() < maxSequenceLength) {
      wint_t ch = 0;
      int kind = wget_wch(stdscr, &ch);
      if (kind == ERR) break;
      if (kind == KEY_CODE_YES) {
        // A key ncurses decoded right after the Esc: Alt with it ("\e\eOP" is Alt+F1).
        std::optional<KeyEvent> key = ch == KEY_RESIZE ? std::nullopt : keyFromCursesCode(int(ch));
        if (rest.empty() && key) {
          pending_.push_back(withAlt(*key));
          return;
        }
        for (const KeyEvent& k : keysFromEscapeSequence(rest)) pending_.push_back(k);
        if (key) pending_.push_back(*key);
        if (ch == KEY_RESIZE) repaintAll();
        return;
      }
      rest.push_back(char32_t(ch));
    }
    for (const KeyEvent& k : keysFromEscapeSequence(rest)) pending_.push_back(k);
  }

  // ncurses reports no input and the end of input alike; the descriptor tells them apart.
  void noticeInputGone() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      inputGone_ = true;
    } else if (p.revents & POLLIN) {
      int waiting = 0;
      if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) inputGone_ = true;
    }
  }

  static int runAndWait(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ignoreInterruptsWhileChildRuns(true);
    pid_t child = fork();
    if (child == 0) {
      resetSignalsForChild();
      execvp(args[0], args.data());
      _exit(127);
    }
    int status = 127;
    if (child > 0) {
      int raw = 0;
      pid_t got;
      do {
        got = waitpid(child, &raw, 0);
      } while (got < 0 && errno == EINTR);
      if (got == child && WIFEXITED(raw)) status = WEXITSTATUS(raw);
      else if (got == child && WIFSIGNALED(raw)) status = 128 + WTERMSIG(raw);
    }
    ignoreInterruptsWhileChildRuns(false);
    return status;
  }

  SCREEN* screen_ = nullptr;
  bool stopped_ = false;
  ColourScheme scheme_ = ColourScheme::mono;
  int pairs_ = 0;
  std::array<wchar_t, 256> glyphs_{};

  // The model as last presented, and what the terminal shows.
  std::array<Cell, textRows * maxTextCols> wanted_{};
  std::array<Cell, textRows * maxTextCols> shown_{};
  int cols_ = maxTextCols;
  int shownCols_ = 0;
  bool shownValid_ = false;
  bool havePresented_ = false;
  uint64_t presentedVersion_ = 0;
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorWanted_ = false;
  int cursorVisible_ = -1;
  int noticeWidth_ = -1, noticeHeight_ = -1;

  std::deque<KeyEvent> pending_;
  bool inputGone_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend() { return std::make_unique<TerminalBackend>(); }

}  // namespace pc
