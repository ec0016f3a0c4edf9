#include "frame/escape_traps.h"

#include "frame/run_log.h"
#include "platform/keys.h"

namespace {

// Shift-state byte of each trap: no lock key, Num Lock, Caps Lock, both.
constexpr uint8_t escapeTrapShift[4] = {0x00, 0x20, 0x40, 0x60};

}  // namespace

void defineEscapeTraps() {
  for (int id = firstEscapeTrap; id <= lastEscapeTrap; ++id) {
    pc::defineKeyTrap(id, escapeTrapShift[id - firstEscapeTrap], pc::scan::esc);
    pc::onKeyTrap(id, abortProgram);
    pc::setKeyTrap(id, pc::TrapState::on);
  }
}

void setEscapeTraps(pc::TrapState state) {
  for (int id = firstEscapeTrap; id <= lastEscapeTrap; ++id) pc::setKeyTrap(id, state);
}
