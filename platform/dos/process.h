#pragma once
// Loading and running programs as this PC's DOS does (function 4Bh): an
// environment block and a program block, both owned by the new process, and
// a process header with the parent, the environment and the command tail.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_pc.h"

namespace dospc {

// A program that runs inside the PC. `main` gets the segment of its process
// header, as a DOS program finds it in DS and ES at start.
struct GuestProgram {
  const char* name;          // file name on drive C:, e.g. "RELEASE.COM"
  uint16_t paragraphs;       // size of its program block, process header included
  void (*main)(DosPc& pc, uint16_t psp);
};

struct NewProcess {
  uint16_t psp = 0;       // 0 when it could not be loaded
  std::string error;      // why not
};

// Creates the process of `programName` with command tail `tail` (at most 126
// characters, DOS style with its leading blank) and makes it the current one.
NewProcess createProcess(DosPc& pc, std::string_view programName, std::string_view tail, uint16_t paragraphs);

// Runs the program of the process just created until it terminates; a program
// that returns from main ends with exit code 0, as if it had called 4Ch.
int runProcess(DosPc& pc, const GuestProgram& program, uint16_t psp);

// Loads and runs; returns the exit code, or -1 with `error` set when DOS
// could not load the program (then nothing of it stays allocated).
int execProgram(DosPc& pc, const GuestProgram& program, std::string_view tail, std::string* error);

// An environment block: COMSPEC and PATH, the empty string, the count word 1
// and the program's path on drive C:.
std::vector<uint8_t> environmentFor(std::string_view programName);

// The process's program name, from the end of its environment ("" when none
// can be found there).
std::string programNameOf(const DosPc& pc, uint16_t psp);

}  // namespace dospc
