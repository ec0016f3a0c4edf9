#include "tools/channel_sim/keyed_message.h"

#include <stdexcept>

#include "cw/morse.h"
#include "frame/builtin_tables.h"
#include "frame/globals.h"
#include "platform/backend.h"
#include "platform/delay.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/keying.h"
#include "platform/keying_trace.h"
#include "platform/keytraps.h"
#include "platform/screen.h"
#include "platform/settings.h"

namespace channel_sim {
namespace {

// The station as the sender needs it, on a headless machine whose virtual clock the
// delays run on; the key script is empty and never runs out.
class KeyingMachine {
 public:
  KeyingMachine(const std::string& text, int lettersPerMinute) {
    machine_.setIdleLimitSeconds(1e9);
    pc::PlatformSettings settings;
    settings.com1 = "memory";
    settings.com2 = "none";
    pc::platformSettings() = settings;
    pc::setCountRate(pc::defaultCountRate);
    pc::useBackend(&machine_);
    pc::openKeyingPorts(settings.com1, settings.com2);
    pc::keyingTrace().clear();
    pc::resetKeyTraps();
    pc::clearKeyQueue();
    pc::screenMode(pc::ScreenMode::text80);
    g = Globals{};
    loadBuiltinTables();
    g.msgSpeedLpm = lettersPerMinute;
    g.idSpeedLpm = 60;
    g.loopCalibration = 10.5f;
    g.keyingPort = pc::com1ModemControl;
    g.currentMessage = text;
    computeTiming();
    startMicros_ = machine_.monotonicMicros();
  }
  ~KeyingMachine() {
    pc::closeKeyingPorts();
    pc::keyingTrace().clear();
    pc::useBackend(nullptr);
    g = Globals{};
  }
  KeyingMachine(const KeyingMachine&) = delete;
  KeyingMachine& operator=(const KeyingMachine&) = delete;

  double secondsKeyed() { return (machine_.monotonicMicros() - startMicros_) / 1e6; }
  double secondsOf(int64_t monotonicMicros) const { return (monotonicMicros - startMicros_) / 1e6; }

 private:
  pc::HeadlessBackend machine_;
  int64_t startMicros_ = 0;
};

bool isWordSpace(char c) { return c == ' ' || c == '\r'; }

// The letters of the repetitions keyed, each with as many marks as its pattern has: the
// sender keys exactly the table's elements, so the marks fall to the letters in order.
void assignLetters(const std::string& text, KeyedMessage& keyed) {
  size_t mark = 0;
  bool wordBefore = false;
  while (mark < keyed.downSeconds.size()) {
    for (char c : text) {
      if (isWordSpace(c)) {
        wordBefore = true;
        continue;
      }
      int index = morseIndexOf(c);
      if (index < 0) continue;
      size_t marks = g.morseTable[size_t(index)].size();
      if (mark + marks > keyed.downSeconds.size()) return;
      KeyedLetter letter;
      letter.character = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      letter.wordBefore = wordBefore;
      letter.startSeconds = keyed.downSeconds[mark];
      letter.endSeconds = keyed.upSeconds[mark + marks - 1];
      keyed.letters.push_back(letter);
      mark += marks;
      wordBefore = false;
    }
  }
}

}  // namespace

KeyedMessage keyMessage(const std::string& message, int lettersPerMinute, double seconds) {
  std::string text = message;
  if (text.empty() || !isWordSpace(text.back())) text += ' ';
  KeyedMessage keyed;
  {
    KeyingMachine station(text, lettersPerMinute);
    while (station.secondsKeyed() < seconds) {
      if (keyMessageOnce() == Repetition::waitedNothing)
        throw std::invalid_argument("the text \"" + message + "\" keys nothing");
      // The trace holds every write of the lines; an edge is a change.
      bool down = keyed.downSeconds.size() > keyed.upSeconds.size();
      for (const pc::KeyingEvent& e : pc::keyingTrace()) {
        bool keyedNow = e.lines != 0;
        if (keyedNow == down) continue;
        down = keyedNow;
        (down ? keyed.downSeconds : keyed.upSeconds).push_back(station.secondsOf(e.monotonicMicros));
      }
      pc::keyingTrace().clear();
    }
    if (keyed.downSeconds.size() > keyed.upSeconds.size()) keyed.downSeconds.pop_back();
    assignLetters(text, keyed);
  }
  return keyed;
}

}  // namespace channel_sim
