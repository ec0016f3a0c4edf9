/*
 * Keeps time as a plain number, now_, which calls move, so waiting costs no real time. The script
 * calls append entries to script_; pollKey looks only at the entry at next_ and hands out its key
 * once triggered agrees. Until then the waits between polls move now_ on, to the time the entry is
 * due or to the idle limit, where ScriptEnded is thrown.
 */
#include "platform/headless/headless.h"

#include <cstdio>

#include "platform/keyboard.h"

namespace pc {

namespace {

// Days from 1970-01-01 to a Gregorian date.
int64_t daysFromCivil(int y, int m, int d) {
  // The year is counted from March, so a leap day comes at its end; January and February belong to
  // the year before.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Days since 1 March, from 0: 1 January has m + 9 = 10, which gives 306. For 1 January 2000 the
  // function returns 10957.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

HeadlessBackend::HeadlessBackend() { setClock("01-01-2000", "00:00:00"); }

void HeadlessBackend::setClock(const std::string& mmddyyyy, const std::string& hhmmss) {
  int mo = 1, d = 1, y = 2000, h = 0, mi = 0, s = 0;
  std::sscanf(mmddyyyy.c_str(), "%d-%d-%d", &mo, &d, &y);
  std::sscanf(hhmmss.c_str(), "%d:%d:%d", &h, &mi, &s);
  // Setting the date and time moves the wall clock only; the monotonic clock runs on.
  const int64_t monotonic = monotonicShift_ == unset ? upAtStartMicros : monotonicMicros();
  now_ = (daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s) * int64_t(1'000'000);
  // Takes up the jump of now_, so monotonicMicros() reads the same before and after.
  monotonicShift_ = monotonic - now_;
  start_ = now_;
  lastProgressMicros_ = now_;
  wallStepMicros_ = 0;
}

void HeadlessBackend::keyAt(double seconds, const KeyEvent& k) {
  // The due time is fixed here from the present start_: a later setClock does not move it.
  script_.push_back({Entry::atTime, start_ + int64_t(seconds * 1e6), {}, k});
}

void HeadlessBackend::key(const KeyEvent& k) { script_.push_back({Entry::afterPrevious, 0, {}, k}); }

void HeadlessBackend::keys(const std::string& text) {
  for (char c : text) key(c == '\r' ? keyEnter() : keyChar(c));
}

void HeadlessBackend::keyWhenText(const std::string& text, const KeyEvent& k) {
  script_.push_back({Entry::whenText, 0, text, k});
}

void HeadlessBackend::keysWhenText(const std::string& text, const std::string& typed) {
  for (size_t i = 0; i < typed.size(); ++i) {
    KeyEvent k = typed[i] == '\r' ? keyEnter() : keyChar(typed[i]);
    // Only the first character waits for the text; the rest follow as plain keys.
    if (i == 0)
      keyWhenText(text, k);
    else
      key(k);
  }
}

void HeadlessBackend::present(const ScreenModel& model) {
  ++presents;
  if (onPresent) onPresent(model);
  now_ += presentCostMicros;
}

bool HeadlessBackend::triggered(const Entry& e) const {
  switch (e.kind) {
    case Entry::afterPrevious:
      // A typist waits until the program has read the key before: one key at a time.
      return pendingKeyCount() == 0;
    case Entry::atTime:
      return now_ >= e.atMicros;
    case Entry::whenText:
      return screenContains(e.text);
  }
  return false;
}

bool HeadlessBackend::pollKey(KeyEvent& k) {
  if (next_ < script_.size() && triggered(script_[next_])) {
    k = script_[next_++].key;
    lastProgressMicros_ = now_;
    return true;
  }
  // Virtual time since the last key delivered: polling alone does not bring the limit nearer.
  if (now_ - lastProgressMicros_ > idleLimitMicros_) {
    lastProgressMicros_ = now_;  // a handler of the exception may poll again
    if (next_ >= script_.size()) throw ScriptEnded{"the key script has run out"};
    const Entry& e = script_[next_];
    throw ScriptEnded{e.kind == Entry::whenText ? "waited in vain for the text \"" + e.text + "\""
                                                : "waited in vain for a scripted key"};
  }
  return false;
}

void HeadlessBackend::pass(int64_t micros) {
  if (micros <= 0) return;
  if (overrunsLeft_ > 0) {
    --overrunsLeft_;
    // A late wake-up may pass a scripted key's due time, unlike advance: pass(1000) with an
    // overrun of 5000 moves 6000.
    now_ += micros + overrunMicros_;
    return;
  }
  advance(micros);
}

void HeadlessBackend::advance(int64_t micros) {
  if (micros <= 0) return;
  // Never step past the time a scripted key is due, so it arrives on time.
  if (next_ < script_.size() && script_[next_].kind == Entry::atTime &&
      script_[next_].atMicros > now_ && script_[next_].atMicros < now_ + micros) {
    // The wait ends short here: with a key due in 3 ms, a wait of 10 ms moves the clock 3 ms.
    now_ = script_[next_].atMicros;
    return;
  }
  now_ += micros;
}

void HeadlessBackend::tone(double frequencyHz) { tones.push_back({now_, frequencyHz}); }

int HeadlessBackend::runProgram(const std::vector<std::string>& argv) {
  programsRun.push_back(argv);
  return onRunProgram ? onRunProgram(argv) : 0;
}

}  // namespace pc
