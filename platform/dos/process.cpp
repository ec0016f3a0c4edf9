/*
 * Builds a process in the simulated memory, runs its guest function and reads a program's name
 * back from its environment. execProgram chains createProcess and runProcess; a psp of 0 stops it
 * before anything runs. environmentFor and programNameOf must agree on the layout of the block,
 * since one writes what the other parses. The new process becomes current only after its header
 * has been written, because the header takes its parent from the process current until then.
 */
#include "platform/dos/process.h"

#include <vector>

#include "platform/dos/arena.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/pc_layout.h"

namespace dospc {

// Environment strings, an empty string, the count word 1 and the program path.
std::vector<uint8_t> environmentFor(std::string_view programName) {
  const std::string text = "COMSPEC=C:\\COMMAND.COM";
  std::vector<uint8_t> env(text.begin(), text.end());
  const std::string path = "PATH=C:\\";
  env.push_back(0);
  env.insert(env.end(), path.begin(), path.end());
  env.push_back(0);
  // The zero before this one ends the PATH string; this one is the empty string that closes the
  // list. The count word follows, low byte first.
  env.push_back(0);
  env.push_back(1);
  env.push_back(0);
  const std::string program = "C:\\" + std::string(programName);
  env.insert(env.end(), program.begin(), program.end());
  env.push_back(0);
  return env;
}

static void writeProcessHeader(DosPc& pc, uint16_t psp, uint16_t paragraphs, uint16_t env, std::string_view tail) {
  // The block holds the process header and the loaded image; nothing of an earlier owner stays.
  pokeBytes(pc.memory, psp, 0, std::vector<uint8_t>(size_t(paragraphs) * 16, 0));
  poke8(pc.memory, psp, kPspInt20, 0xCD);
  poke8(pc.memory, psp, kPspInt20 + 1, 0x20);
  poke16(pc.memory, psp, kPspMemoryTop, uint16_t(psp + paragraphs));
  pokeBytes(pc.memory, psp, kPspTerminateVectors,
            peekBytes(pc.memory, kVectorTableSeg, kTerminateVectorsOffset, kTerminateVectorsBytes));
  poke16(pc.memory, psp, kPspParent, dosCurrentPsp(pc));
  poke16(pc.memory, psp, kPspEnvironment, env);
  poke8(pc.memory, psp, kPspCommandTail, uint8_t(tail.size()));
  pokeBytes(pc.memory, psp, kPspCommandTail + 1, reinterpret_cast<const uint8_t*>(tail.data()), tail.size());
  // The longest tail, 126 characters, puts the carriage return at FFh, the last byte before the
  // program start.
  poke8(pc.memory, psp, uint16_t(kPspCommandTail + 1 + tail.size()), '\r');
}

NewProcess createProcess(DosPc& pc, std::string_view programName, std::string_view tail, uint16_t paragraphs) {
  if (tail.size() > kCommandTailMaxText) return {0, "command line too long"};
  const std::vector<uint8_t> env = environmentFor(programName);
  // Both blocks start under the DOS owner because the process segment is unknown until the second
  // allocation succeeds. RELEASE.COM needs 50 environment bytes, so (50 + 15) / 16 gives 4
  // paragraphs.
  const auto envSeg = allocateBlock(pc, kOwnerDos, uint16_t((env.size() + 15) / 16));
  const auto psp = envSeg ? allocateBlock(pc, kOwnerDos, paragraphs) : std::nullopt;
  if (!psp) {
    // With no room for the program block, the environment is given back, so a failed load leaves
    // nothing allocated.
    if (envSeg) setBlockOwner(pc, *envSeg, kOwnerFree);
    const bool intact = walkArena(pc).intact;
    return {0, intact ? "Insufficient memory" : "Memory allocation error"};
  }
  setBlockOwner(pc, *envSeg, *psp);
  setBlockOwner(pc, *psp, *psp);
  pokeBytes(pc.memory, *envSeg, 0, env);
  writeProcessHeader(pc, *psp, paragraphs, *envSeg, tail);
  dosSetCurrentPsp(pc, *psp);
  return {*psp, ""};
}

int runProcess(DosPc& pc, const GuestProgram& program, uint16_t psp) {
  try {
    program.main(pc, psp);
    // Reached only when main returns. Termination travels as a ProcessEnded exception, so a guest
    // can end at any call depth and its exit code still arrives here.
    dosTerminate(pc, 0);
  } catch (const ProcessEnded& ended) {
    return ended.exitCode;
  }
}

int execProgram(DosPc& pc, const GuestProgram& program, std::string_view tail, std::string* error) {
  const NewProcess process = createProcess(pc, program.name, tail, program.paragraphs);
  if (process.psp == 0) {
    if (error) *error = process.error;
    return -1;
  }
  return runProcess(pc, program, process.psp);
}

std::string programNameOf(const DosPc& pc, uint16_t psp) {
  const uint16_t env = peek16(pc.memory, psp, kPspEnvironment);
  // Skip the strings up to the empty one; give up after 32 KiB as DOS does.
  uint16_t off = 0;
  while (off < 0x8000 && !(peek8(pc.memory, env, off) == 0 && peek8(pc.memory, env, uint16_t(off + 1)) == 0)) ++off;
  // off stands on the zero ending the last string, so the count word is two bytes on and the path
  // four. For the environment built above, off is 31, the count is at 33 and the path at 35.
  if (off >= 0x8000 || peek16(pc.memory, env, uint16_t(off + 2)) != 1) return "";
  std::string path;
  for (uint16_t at = uint16_t(off + 4); path.size() < 80; ++at) {
    const uint8_t c = peek8(pc.memory, env, at);
    if (c == 0) break;
    if (c < 0x20 || c > 0x7E) return "";
    path.push_back(char(c));
  }
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace dospc
