/*
 * Joins a curses session, a renderer and a key decoder into one Backend. Keys travel from curses
 * through readUnit() to the decoder, whose hooks call back on a resize or Ctrl+C. After each
 * drawing the renderer tells whether the screen fits, and the decoder holds or releases the keys
 * accordingly. A failed read may show that the input is gone; closed() then stays true.
 */
#include "platform/terminal/terminal_backend.h"

// Has to precede curses.h, whose function-like macros, such as move and clear, would otherwise
// rewrite C++ names.
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/child_process.h"
#include "platform/signals.h"
#include "platform/precise_clock.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_session.h"

namespace pc {
namespace {

class TerminalBackend;
TerminalBackend* activeBackend = nullptr;

bool endSignalled() { return endRequestPending() || hangupReceived(); }

class TerminalBackend final : public Backend {
 public:
  TerminalBackend()
      : session_([] {
          // The lambda captures nothing and finds the session through the global pointer, which is
          // null until the constructor's body runs.
          if (activeBackend) activeBackend->session_.leave();
        }),
        renderer_(session_.scheme(), session_.colourPairs()),
        input_({.read = [this] { return readUnit(); },
                .monotonicMicros = [] { return steadyMicros(); },
                .resized = [this] { repaintAll(); },
                .interrupted = [] { requestEnd(SIGINT); },
                .dropped = [] { beep(); }}) {
    activeBackend = this;
    input_.holdKeys(!renderer_.screenFits());
  }

  ~TerminalBackend() override {
    session_.leave();
    activeBackend = nullptr;
    // A terminal that is gone takes no farewell.
    if (!inputGone_ && !hangupReceived()) printLastTextScreen(screenModel());
  }

  const char* name() const override { return "terminal"; }

  void present(const ScreenModel& model) override {
    renderer_.present(model);
    input_.holdKeys(!renderer_.screenFits());
  }

  bool pollKey(KeyEvent& key) override { return input_.nextKey(key); }

  bool closed() override { return inputGone_; }

  int64_t nowMicros() override { return realtimeMicros(); }
  int64_t monotonicMicros() override { return steadyMicros(); }
  void pass(int64_t micros) override { passMicros(micros, [] { return endSignalled(); }); }
  void idle(int64_t micros) override { sleepMicros(micros); }

  void tone(double) override {}  // a terminal has no speaker
  void bell() override {
    beep();
    doupdate();
  }

  int runProgram(const std::vector<std::string>& argv) override {
    // Nothing to start: 127 is the shell's code for a command not found, and the terminal is not
    // handed over.
    if (argv.empty()) return 127;
    session_.handOver();
    int status = runInForeground(argv);
    session_.takeBack();
    repaintAll();
    return status;
  }

 private:
  void repaintAll() {
    renderer_.repaintAll();
    input_.holdKeys(!renderer_.screenFits());
  }

  TerminalUnit readUnit() {
    wint_t ch = 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) {
      noticeInputGone();
      return {};
    }
    return {kind == KEY_CODE_YES ? TerminalUnit::keyCode : TerminalUnit::character, char32_t(ch)};
  }

  // curses reports no input and the end of input alike; the descriptor tells them apart.
  void noticeInputGone() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // A timeout of 0 keeps key polling from waiting here; nothing ready just means that no key was
    // typed.
    if (poll(&p, 1, 0) <= 0) return;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      inputGone_ = true;
    } else if (p.revents & POLLIN) {
      // Readable with no bytes to read means end of file; bytes that came after curses looked
      // leave the flag alone.
      int waiting = 0;
      if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) inputGone_ = true;
    }
  }

  // The order matters: members are built top down, and the renderer takes its scheme and pair
  // count from the session.
  CursesSession session_;
  TerminalRenderer renderer_;
  TerminalInput input_;
  bool inputGone_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend() { return std::make_unique<TerminalBackend>(); }

}  // namespace pc
