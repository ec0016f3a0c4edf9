#include "platform/window/window_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <deque>
#include <stdexcept>

#include "platform/child_process.h"
#include "platform/poll_state.h"
#include "platform/precise_clock.h"
#include "platform/realtime.h"
#include "platform/signals.h"
#include "platform/window/window_close.h"
#include "platform/window/window_editor.h"
#include "platform/window/window_frame.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_png.h"
#include "platform/window/window_sound.h"

namespace pc {
namespace {

bool endSignalled() { return endRequestPending() || hangupReceived(); }

// How often a running outside program is looked at, and the window kept alive meanwhile.
constexpr int64_t childPollMicros = 50'000;

void quitSdl() { SDL_Quit(); }

class WindowBackend final : public Backend {
 public:
  WindowBackend() {
    // The program's own handlers stay in charge of SIGINT and SIGTERM (signals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(std::string("no window can be opened: ") + SDL_GetError());
    SDL_Rect desktop{0, 0, baseWidth, baseHeight};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
    const WindowLayout layout = layoutForDesktop(desktop.w, desktop.h);
    window_ = SDL_CreateWindow("velkora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               layout.width, layout.height, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) fail("no window can be opened");
    SDL_SetWindowMinimumSize(window_, baseWidth / 2, baseHeight / 2);
    // SDL's own software renderer straight onto the window's pixels (X11 shared memory):
    // one stretched copy of a small picture, a few times a second at most, costs less than
    // waking a GL driver does, and a desktop without a graphics card (a remote or virtual
    // display, where GL is Mesa's llvmpipe with a thread per core) idles at a fraction of
    // the processor time. Without the second hint SDL would put the window's pixels into a
    // GL texture all the same.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) fail("the window cannot be drawn");
    // Whole pixels, however the 4:3 area stretches them.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_StartTextInput();
    findDisplayConnection();
    // A killed process loses its window with its connection to the display: nothing to
    // restore in a signal handler. An orderly end closes SDL.
    setEmergencyRestore(nullptr);
    setOrderlyRestore(quitSdl);
    speaker_ = std::make_unique<Speaker>();
  }

  ~WindowBackend() override {
    speaker_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    setOrderlyRestore(nullptr);
    SDL_Quit();
  }

  const char* name() const override { return "window"; }

  void present(const ScreenModel& model) override {
    model_ = &model;
    render();
  }

  bool pollKey(KeyEvent& key) override {
    takeEvents();
    // Blinking and the cursor change the picture with no change of the model; while Morse
    // is keyed they wait for a wait with room (present, idle).
    if (!delayChainHot()) refreshIfDue();
    if (close_.escDue() && keys_.empty()) {
      keys_.push_back(keyEsc(uint8_t(shiftByteOf(SDL_GetModState()) &
                                     (shiftState::numLock | shiftState::capsLock))));
      close_.escDelivered();
    }
    if (keys_.empty()) return false;
    key = keys_.front();
    keys_.pop_front();
    return true;
  }

  bool closed() override {
    switch (close_.verdict(orderlyEndBegun())) {
      case WindowClose::Verdict::running: return false;
      case WindowClose::Verdict::askEnd:
        if (!endAsked_) requestEnd(SIGHUP);
        endAsked_ = true;
        return false;  // the end request ends the mode, and the abort routine runs
      case WindowClose::Verdict::displayGone: return true;
    }
    return false;
  }

  int64_t nowMicros() override { return realtimeMicros(); }
  int64_t monotonicMicros() override { return steadyMicros(); }

  // Real time as the terminal keeps it: sleep most of a wait, spin the learnt last stretch.
  void pass(int64_t length) override { passMicros(length, [] { return endSignalled(); }); }

  void idle(int64_t length) override {
    speaker_->settle();
    const int64_t wait = std::min(length, microsToNextPhase());
    if (displayFd_ >= 0) {
      // Woken at once by a key or any other news from the display.
      pollfd p{displayFd_, POLLIN, 0};
      poll(&p, 1, int((wait + 999) / 1000));
    } else {
      sleepMicros(wait);
    }
    refreshIfDue();
  }

  void tone(double frequencyHz) override { speaker_->tone(frequencyHz); }
  void bell() override { speaker_->bell(); }

  int runProgram(const std::vector<std::string>& argv) override {
    const std::vector<std::string> line =
        editorCommandLine(argv, isatty(STDIN_FILENO) == 1, findTerminalEmulator());
    if (line.empty()) return 127;
    ignoreInterruptsWhileChildRuns(true);
    StartedChild child = startChild(line);
    int status = child.started() ? 0 : (child.error == ENOENT || child.error == ENOTDIR ? 127 : 126);
    if (child.started()) status = waitKeepingTheWindow(child.pid);
    ignoreInterruptsWhileChildRuns(false);
    // What was typed at the window while the editor had the keyboard is not for the program.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    keys_.clear();
    return status;
  }

 private:
  [[noreturn]] void fail(const char* what) {
    std::string reason = std::string(what) + ": " + SDL_GetError();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    throw std::runtime_error(reason);
  }

  // While the editor runs, the window is drawn again when uncovered and its close is
  // remembered; an end signal is passed on to the editor, so that both end.
  int waitKeepingTheWindow(pid_t pid) {
    bool passedOn = false;
    ChildEnd end;
    while (!childHasEnded(pid, end)) {
      if (endSignalled() && !passedOn) {
        kill(pid, SIGTERM);
        passedOn = true;
      }
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) close_.requested();
        if (e.type == SDL_WINDOWEVENT) renderWanted_ = true;
      }
      if (renderWanted_ && model_) render();
      sleepMicros(childPollMicros);
    }
    return end.shellStatus();
  }

  // The connection to the X display, whose descriptor tells when events have come; on
  // another display SDL is asked every time.
  void findDisplayConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
      displayFd_ = ConnectionNumber(info.info.x11.display);
  }

  // Asking SDL for events costs the idle menu most of its processor time, so it is asked when
  // the display has sent something, and at least every `pumpIntervalMicros` for what its
  // library may hold already.
  bool eventsMayHaveCome() {
    const int64_t now = steadyMicros();
    bool come = displayFd_ < 0 || now - lastPumpMicros_ >= pumpIntervalMicros;
    if (!come) {
      pollfd p{displayFd_, POLLIN, 0};
      come = poll(&p, 1, 0) > 0;
    }
    if (come) lastPumpMicros_ = now;
    return come;
  }

  void takeEvents() {
    if (eventsMayHaveCome()) SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      switch (e.type) {
        case SDL_QUIT: close_.requested(); break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
              e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            renderWanted_ = true;
          break;
        case SDL_KEYDOWN: keyDown(e.key.keysym); break;
        case SDL_TEXTINPUT:
          if (textOfKeyTaken_) {
            textOfKeyTaken_ = false;
            break;
          }
          for (const KeyEvent& k : keysFromText(e.text.text, SDL_GetModState())) keys_.push_back(k);
          break;
        default: break;
      }
    }
  }

  void keyDown(const SDL_Keysym& sym) {
    textOfKeyTaken_ = false;
    if (sym.sym == SDLK_PRINTSCREEN) {
      screenshotWanted_ = true;
      if (model_) render();
      return;
    }
    if (isEndKey(sym.sym, sym.mod)) {
      requestEnd(SIGINT);
      return;
    }
    if (auto k = keyFromKeyDown(sym.sym, sym.mod)) {
      keys_.push_back(*k);
      // A key taken here (Alt+letter) may still type its character: that is not a key.
      textOfKeyTaken_ = true;
    }
  }

  // What a composed picture was made from: the model's version leaves the cursor out.
  struct ModelState {
    uint64_t version = ~uint64_t(0);
    ScreenMode mode = ScreenMode::text80;
    int cursorRow = 0, cursorCol = 0;
    bool cursorShown = false;
    bool operator==(const ModelState&) const = default;
  };
  static ModelState stateOf(const ScreenModel& m) {
    return {m.version, m.mode, m.cursorRow, m.cursorCol, m.cursorShown};
  }

  // Whether blinking or the cursor change the picture, looked at once per state of the model
  // (the idle menu asks a hundred times a second).
  bool phasesMatter() {
    if (!model_) return false;
    const ModelState now = stateOf(*model_);
    if (!(now == phasesCheckedFor_)) {
      phasesCheckedFor_ = now;
      blinks_ = showsBlinking(*model_);
      cursorShows_ = showsCursor(*model_);
    }
    return blinks_ || cursorShows_;
  }

  int64_t microsToNextPhase() {
    if (!phasesMatter()) return INT64_MAX;
    const int64_t now = steadyMicros();
    return cursorHalfPeriodMicros - now % cursorHalfPeriodMicros + 500;
  }

  void refreshIfDue() {
    if (!model_) return;
    if (renderWanted_) {
      render();
      return;
    }
    if (!phasesMatter()) return;
    const BlinkPhases now = blinkPhasesAt(steadyMicros());
    const bool blinkChanged = blinks_ && now.textVisible != phases_.textVisible;
    const bool cursorChanged = cursorShows_ && now.cursorVisible != phases_.cursorVisible;
    if (blinkChanged || !cursorChanged) {
      if (blinkChanged) render();
      return;
    }
    // The cursor's half period is the shortest: its cell alone is drawn again.
    const std::optional<CellArea> area = stateOf(*model_) == composedFrom_ && texture_
                                             ? recomposeCursorCell(*model_, now, frame_)
                                             : std::nullopt;
    if (!area) {
      render();
      return;
    }
    phases_ = now;
    const SDL_Rect rect{area->x, area->y, area->width, area->height};
    SDL_UpdateTexture(texture_, &rect,
                      &frame_.pixels[size_t(area->y) * size_t(frame_.width) + size_t(area->x)],
                      frame_.width * 4);
    show();
  }

  void render() {
    renderWanted_ = false;
    phases_ = blinkPhasesAt(steadyMicros());
    composeFrame(*model_, phases_, frame_);
    composedFrom_ = stateOf(*model_);
    if (texture_ == nullptr || textureWidth_ != frame_.width || textureHeight_ != frame_.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   frame_.width, frame_.height);
      textureWidth_ = frame_.width;
      textureHeight_ = frame_.height;
      if (texture_ == nullptr) return;
    }
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(), frame_.width * 4);
    show();
  }

  // The texture, stretched to the picture's 4:3 area of the window.
  void show() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const PictureRect r = pictureRect(w, h);
    const SDL_Rect target{r.x, r.y, r.width, r.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    if (screenshotWanted_) writeScreenshot(target);
    SDL_RenderPresent(renderer_);
  }

  // What the window shows of the PC's screen, at the window's size.
  void writeScreenshot(const SDL_Rect& area) {
    screenshotWanted_ = false;
    RgbFrame shot;
    shot.width = area.w;
    shot.height = area.h;
    shot.pixels.resize(size_t(area.w) * size_t(area.h));
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGB888, shot.pixels.data(),
                             area.w * 4) != 0)
      return;
    for (uint32_t& p : shot.pixels) p &= 0xFFFFFF;
    writeRgbPng(shot, nextScreenshotName(""));
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  std::unique_ptr<Speaker> speaker_;
  const ScreenModel* model_ = nullptr;
  RgbFrame frame_;
  ModelState composedFrom_;    // what frame_ was composed from
  ModelState phasesCheckedFor_;
  bool blinks_ = false, cursorShows_ = false;
  BlinkPhases phases_;
  bool renderWanted_ = false;
  bool screenshotWanted_ = false;
  bool textOfKeyTaken_ = false;
  bool endAsked_ = false;
  std::deque<KeyEvent> keys_;
  WindowClose close_;
  int displayFd_ = -1;
  int64_t lastPumpMicros_ = 0;
  static constexpr int64_t pumpIntervalMicros = 100'000;
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend() { return std::make_unique<WindowBackend>(); }

}  // namespace pc
