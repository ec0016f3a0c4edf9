// Writing a file whole or not at all: the bytes go to a new temporary file in the target's
// folder (created exclusively), are flushed to the disk, and only then take the target's
// name; the folder is flushed after the rename, so the new name outlasts a crash. Every
// whole-file write of the programs goes through here (setup.par, MS_SKED, machine images,
// file copies). It depends on nothing else of the system, so every program can link it.
//
// The target is replaced only as what it is: a symbolic link is followed and its final
// target is replaced (the link stays a link); anything that is not an ordinary file (a
// folder, a FIFO, a device) is refused and left alone.
#pragma once

#include <string>
#include <string_view>

namespace pc {

enum class WholeFileOutcome { written, keptExisting, failed };

struct WholeFileResult {
  WholeFileOutcome outcome = WholeFileOutcome::failed;
  int err = 0;          // for failed: the errno of the failing step (EINVAL for a refused kind)
  std::string problem;  // for failed: one line, what went wrong and where
};

enum class IfExists { replace, keep };

// With IfExists::keep an existing file is never touched, even one that appears meanwhile.
// On any outcome but written no temporary file is left behind.
WholeFileResult writeWholeFile(const std::string& path, std::string_view bytes, IfExists ifExists);

}  // namespace pc
