#pragma once
// release: frees the resident programs loaded after a mark and puts the
// machine back into the state the mark recorded. It runs inside the
// simulated PC; its main is called with its own process header segment.
#include <cstdint>
#include <string_view>

#include "platform/dos/dos_pc.h"
#include "platform/dos/host_runner.h"
#include "platform/dos/process.h"

namespace release {

// Its program block: process header, code and data, and the EMS handle
// table at kEmsTableOffset.
constexpr uint16_t kReleaseParagraphs = 0x200;

void releaseMain(dospc::DosPc& pc, uint16_t ownPsp);

// The banner and the help text or command-line error, for a command tail
// that ends release before it looks at the PC; these need no machine image.
dospc::AnswerWithoutPc answerWithoutPc(std::string_view tail);

extern const dospc::GuestProgram kReleaseProgram;

}  // namespace release
