/*
 * Keeps the chosen index and the first shown row in step as the list grows or the choice moves.
 */
#include "pings/pings_state.h"

#include <algorithm>

#include "pings/pings_screen.h"

namespace pings {

void addPings(PingsState& state, std::vector<ListedPing> pings) {
  if (pings.empty()) return;
  // Must be tested before the append; an empty list passes too, as -1 == 0 - 1.
  bool onNewest = state.chosen == int(state.list.size()) - 1;
  for (ListedPing& p : pings) state.list.push_back(std::move(p));
  if (onNewest) state.chosen = int(state.list.size()) - 1;
  keepChoiceShown(state);
}

void moveChoice(PingsState& state, int delta) {
  if (state.list.empty()) return;
  state.chosen = std::clamp(state.chosen + delta, 0, int(state.list.size()) - 1);
  keepChoiceShown(state);
}

void keepChoiceShown(PingsState& state) {
  if (state.chosen < state.top) state.top = std::max(state.chosen, 0);
  // With 12 rows, choosing index 12 from top 0 gives top 1.
  if (state.chosen >= state.top + screen::listRows) state.top = state.chosen - screen::listRows + 1;
}

}  // namespace pings
