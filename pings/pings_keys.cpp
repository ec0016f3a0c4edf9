/*
 * Maps one key to a change of the state or a call to the player. Extended keys, which start with a
 * zero byte, move the choice; the others go through the switch. Playback settings changed here
 * only take effect at the next play, since playChosen reads them when it renders.
 */
#include "pings/pings_keys.h"

#include <algorithm>

#include "pings/pings_screen.h"
#include "platform/keys.h"

namespace pings {
namespace {

bool isExtended(const std::string& key, uint8_t scanCode) { return key == pc::extendedCode(scanCode); }

void choose(PingsState& state, const std::string& key) {
  const int page = screen::listRows;
  if (isExtended(key, pc::scan::up)) moveChoice(state, -1);
  else if (isExtended(key, pc::scan::down)) moveChoice(state, 1);
  else if (isExtended(key, pc::scan::pgUp)) moveChoice(state, -page);
  else if (isExtended(key, pc::scan::pgDn)) moveChoice(state, page);
  else if (isExtended(key, pc::scan::home)) moveChoice(state, -int(state.list.size()));
  else if (isExtended(key, pc::scan::end)) moveChoice(state, int(state.list.size()));
}

void changePitch(PingsState& state, double step) {
  // The pitch stays within the re-keying limits however often the key is pressed. Only the
  // re-keyed sound uses it, so changing it also leaves tape playback.
  state.pitchHz = std::clamp(state.pitchHz + step, lowestRekeyPitchHz, highestRekeyPitchHz);
  state.kind = PlaybackKind::rekeyed;
}

}  // namespace

bool handlePingsKey(PingsState& state, PingPlayer& player, const std::string& key) {
  // No key came. Without this test key[0] would read as zero and pass for an extended key.
  if (key.empty()) return true;
  if (key[0] == '\0') {
    choose(state, key);
    return true;
  }
  switch (key[0]) {
    case 'q': case 'Q': case 27:
      player.silence();
      return false;
    case '\r': case ' ': case 'p': case 'P':
      player.playChosen(state);
      break;
    case 's': case 'S':
      player.stop(state);
      break;
    case 't': case 'T':
      state.kind = state.kind == PlaybackKind::tape ? PlaybackKind::rekeyed : PlaybackKind::tape;
      break;
    case '+': case '=':
      changePitch(state, pitchStepHz);
      break;
    case '-':
      changePitch(state, -pitchStepHz);
      break;
    default:
      // The upper bound follows the number of factors: with three, '1' to '3' would select indexes
      // 0 to 2 and '4' would be ignored.
      if (key[0] >= '1' && key[0] < char('1' + slowDownFactors.size())) state.factorIndex = key[0] - '1';
      break;
  }
  return true;
}

}  // namespace pings
