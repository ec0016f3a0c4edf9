// What the sked editor's scenarios share: a station with an MS_SKED, its lines, the keys.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "scenario.h"

namespace skedfixture {

inline std::string line(const std::string& dateTime, const std::string& call, const std::string& freq,
                        int speed, int rxsp, const std::string& str, const std::string& info) {
  return "\"" + dateTime + "\",\"" + call + "\",\"" + freq + "\"," + std::to_string(speed) + "," +
         std::to_string(rxsp) + ",\"" + str + "\",\"" + info + "\"\r\n";
}

// A station folder with setup.par and this MS_SKED, the clock on 10 August 2026.
inline void station(Scenario& s, const std::string& skeds, const std::string& date = "08-10-2026",
                    const std::string& time = "12:00:00") {
  s.writeStation();
  s.writeFile("MS_SKED", skeds);
  s.machine.setClock(date, time);
}

inline pc::KeyEvent fkey(int n) { return pc::keyFunction(n); }
inline const pc::KeyEvent endKey = pc::keyExtended(pc::scan::end);
inline const pc::KeyEvent rightKey = pc::keyExtended(pc::scan::right);
inline const pc::KeyEvent leftKey = pc::keyExtended(pc::scan::left);
inline const pc::KeyEvent downKey = pc::keyExtended(pc::scan::down);

inline void press(Scenario& s, const std::vector<pc::KeyEvent>& keys) {
  for (const pc::KeyEvent& k : keys) s.machine.key(k);
}
inline void type(Scenario& s, const std::string& text) { s.machine.keys(text); }
inline void enter(Scenario& s) { s.machine.key(pc::keyEnter()); }
// End in the list, End in the sked menu: out of the editor.
inline void leaveEditor(Scenario& s) {
  s.machine.key(endKey);
  s.machine.keyWhenText(" MS SKEDS  ", endKey);
}

// The tones sounded, each as its frequency and its length in clock ticks.
struct Mark {
  double hz;
  int ticks;
  bool operator==(const Mark&) const = default;
};
inline std::vector<Mark> marks(const Scenario& s) {
  std::vector<Mark> out;
  const auto& t = s.machine.tones;
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i].frequencyHz != 0)
      out.push_back({t[i].frequencyHz, int((t[i + 1].atMicros - t[i].atMicros) * 18.2 / 1e6 + 0.5)});
  return out;
}
// How often R (dot dash dot at 900 Hz), the sound of a sort, was heard.
inline int sortSignals(const Scenario& s) {
  const std::vector<Mark> m = marks(s);
  int signals = 0;
  for (size_t i = 0; i + 2 < m.size(); ++i)
    if (m[i] == Mark{900, 1} && m[i + 1] == Mark{900, 3} && m[i + 2] == Mark{900, 1}) ++signals;
  return signals;
}

}  // namespace skedfixture
