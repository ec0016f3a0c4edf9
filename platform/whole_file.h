// Writing a file whole or not at all: the bytes go to a new temporary file in the target's
// folder (created exclusively), are flushed to the disk, and only then take the target's
// name; the folder is flushed after the rename, so the new name outlasts a crash. Every
// whole-file write of the programs goes through here (setup.par, MS_SKED, machine images,
// file copies). It depends on nothing else of the system, so every program can link it.
//
// The target is replaced only as what it is: a symbolic link is followed to its final
// target and that file is replaced (the link stays a link, the temporary file is made in the
// final target's folder); anything that is not an ordinary file (a folder, a FIFO, a socket,
// a device) is refused and left alone. A missing target (also the missing end of a dangling
// link) is created. A replaced file keeps its permission bits; a new one gets rw-r--r--.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace pc {

enum class WholeFileOutcome {
  written,       // the target holds the bytes
  keptExisting,  // IfExists::keep and an ordinary file was there: it is untouched
  refused,       // the target is not an ordinary file: nothing was written
  failed,        // a step failed: nothing was written
};

struct WholeFileResult {
  WholeFileOutcome outcome = WholeFileOutcome::failed;
  int err = 0;          // for failed: the errno of the failing step
  std::string problem;  // for refused and failed: one line, what went wrong and where
};

enum class IfExists { replace, keep };

// With IfExists::keep an existing file is never touched, even one that appears meanwhile.
// On any outcome but written no temporary file is left behind.
WholeFileResult writeWholeFile(const std::string& path, std::string_view bytes, IfExists ifExists);

// What writeWholeFile would answer before it writes (written: it would write), for a
// program that asks for the bytes first and would rather not ask in vain.
WholeFileResult wholeFileTargetCheck(const std::string& path, IfExists ifExists);

// Writes all bytes to fd, through interruptions and short writes: 0, or the errno of the
// failing write.
int writeAllBytes(int fd, std::string_view bytes);

// What a file type is called in a message ("a folder", "a FIFO", ...), for the files that
// are refused because they are not ordinary files.
const char* fileKindName(mode_t mode);

}  // namespace pc
