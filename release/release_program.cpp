/*
 * Runs a release from banner to exit status. releaseMain reads the options, lists the memory
 * blocks, finds the mark and the watcher and chooses the blocks; only then does it restore the
 * recorded state, update the watcher, free blocks and EMS handles, report and stuff keys. The
 * block table carries the choice from step to step. Steps that cannot go on end the program
 * through fail. answerWithoutPc uses the same command-line code to answer without a machine.
 */
#include "release/release_program.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_calls.h"
#include "platform/dos/drive.h"
#include "platform/dos/mark_records.h"
#include "platform/dos/pc_layout.h"
#include "release/block_chain.h"
#include "release/block_choice.h"
#include "release/command_line.h"
#include "release/ems_cleanup.h"
#include "release/keyboard_stuffing.h"
#include "release/machine_restore.h"
#include "release/mark_search.h"
#include "release/mark_state.h"
#include "release/release_messages.h"
#include "release/watcher_update.h"

namespace release {

using namespace dospc;

const GuestProgram kReleaseProgram = {"RELEASE.COM", kReleaseParagraphs, releaseMain};

namespace {

constexpr uint8_t kMaxTailText = 127;
constexpr std::string_view kEmsDeviceName = "EMMXXXX0";

void say(DosPc& pc, std::string_view line) {
  dosWrite(pc, line);
  dosWrite(pc, "\n");
}

void say(DosPc& pc, Message message) { say(pc, messageText(message)); }

// Message::Count means no second line. Control does not come back, so code after a call may rely
// on the tested condition being false.
[[noreturn]] void fail(DosPc& pc, Message first, Message second = Message::Count) {
  say(pc, first);
  if (second != Message::Count) say(pc, second);
  dosTerminate(pc, 1);
}

std::string commandTail(const GuestMemory& mem, uint16_t psp) {
  const uint8_t length = std::min(peek8(mem, psp, kPspCommandTail), kMaxTailText);
  const auto bytes = peekBytes(mem, psp, kPspCommandTail + 1, length);
  return std::string(bytes.begin(), bytes.end());
}

// The lines that end release right after its banner: a command-line error,
// or the help text. Nothing when the command line asks for a release.
std::optional<std::vector<std::string_view>> commandLineEnding(const ParsedCommandLine& parsed) {
  // The view points into parsed.error, so the lines may be used only while parsed lives.
  if (!parsed.error.empty()) return std::vector<std::string_view>{parsed.error};
  if (parsed.showHelp) return std::vector<std::string_view>(kHelpLines.begin(), kHelpLines.end());
  return std::nullopt;
}

Options readCommandLine(DosPc& pc, uint16_t ownPsp) {
  const ParsedCommandLine parsed = parseCommandLine(splitArguments(commandTail(pc.memory, ownPsp)));
  if (const auto ending = commandLineEnding(parsed)) {
    for (std::string_view line : *ending) say(pc, line);
    // Help ends with status 1 too, just as an error does.
    dosTerminate(pc, 1);
  }
  return parsed.options;
}

BlockTable readBlockChain(DosPc& pc) {
  const FarAddress listOfLists = dosListOfLists(pc);
  // DOS keeps the segment of the first block header in the word just before its list of lists.
  const uint16_t first = peek16(pc.memory, listOfLists.seg, uint16_t(listOfLists.off - 2));
  BlockTable table;
  const ChainWalk walk = walkBlockChain(pc.memory, first, table);
  if (walk == ChainWalk::Corrupted) fail(pc, Message::CorruptedChain);
  if (walk == ChainWalk::TooManyBlocks) fail(pc, Message::TooManyBlocks);
  return table;
}

void checkMachineType(DosPc& pc, const MarkState& state) {
  // Must hold before restoreMachineState, which picks the controller ports by this letter.
  if (state.machineType != 'I' && state.machineType != 'N') fail(pc, Message::UnknownMachineType, Message::MemoryMess);
  if (state.machineType == 'N') say(pc, Message::NecMachine);
}

// A file mark's file is checked whole before it is deleted, so a release that
// cannot go on leaves the file for the next try.
MarkState readMarkState(DosPc& pc, const BlockTable& table, const SearchResult& mark, const Options& options) {
  if (!mark.fileMark) {
    // Dereferenced without a test because markStateBytes reads as many handle entries as the
    // segment's own count, the length parseMarkState asks for.
    const MarkState state = *parseMarkState(markStateBytes(pc.memory, table.entries[mark.index].owner));
    checkMachineType(pc, state);
    return state;
  }
  const auto bytes = dosReadFile(pc, options.markName);
  // An unreadable file and one that is too short both end up as no state.
  const auto state = bytes ? parseMarkState(*bytes) : std::nullopt;
  if (!state) fail(pc, Message::MarkFileUnreadable);
  checkMachineType(pc, *state);
  // With /K the mark stays in place and still needs its file for a later release.
  if (!options.keepMark) dosDeleteFile(pc, options.markName);
  return *state;
}

void freeChosenBlocks(DosPc& pc, const BlockTable& table) {
  for (uint8_t i = 1; i <= table.blockCount; ++i) {
    if (!table.entries[i].releaseIt) continue;
    // A block's memory begins one paragraph after its header, and DOS frees it by that segment:
    // header 1234h gives 1235h, which is also what the error line shows.
    const uint16_t segment = uint16_t(table.entries[i].mcbSeg + 1);
    if (!dosFreeMemory(pc, segment).carry) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", unsigned(segment));
    say(pc, std::string(messageText(Message::CouldNotRelease)) + hex);
    fail(pc, Message::MemoryMess);
  }
}

void releaseEms(DosPc& pc, const MarkState& state, uint16_t ownPsp) {
  if (dosOpenKind(pc, kEmsDeviceName) == OpenKind::NotFound) return;
  // The blocks are already freed here, so the two results that left EMS untouched only print a
  // line and the release still succeeds. A failed free may come after others that worked, so it
  // ends the program.
  switch (cleanUpEms(pc, state, ownPsp)) {
    case EmsCleanup::Done: break;
    case EmsCleanup::NotResponding: say(pc, Message::EmsNotResponding); break;
    case EmsCleanup::TooManyHandles: say(pc, Message::EmsTooManyHandles); break;
    case EmsCleanup::FreeFailed: fail(pc, Message::EmsFreeFailed, Message::EmsMess);
  }
}

void reportSuccess(DosPc& pc, const Options& options, const BlockChoice& choice) {
  std::string line(messageText(Message::MemoryReleased));
  if (!options.markName.empty()) line += " (" + upperCase(options.markName) + ")";
  say(pc, line);
  // The number goes in front: 2048 gives "2048 bytes temporarily trapped until batch file
  // completes".
  if (choice.batchBlocks > 0) say(pc, std::to_string(choice.trappedBytes) + std::string(messageText(Message::BytesTrapped)));
}

}  // namespace

AnswerWithoutPc answerWithoutPc(std::string_view tail) {
  // Cut to the length commandTail allows, so both paths parse the same words.
  const ParsedCommandLine parsed = parseCommandLine(splitArguments(tail.substr(0, kMaxTailText)));
  const auto ending = commandLineEnding(parsed);
  if (!ending) return {};
  AnswerWithoutPc answer{true, std::string(messageText(Message::Banner)) + "\n", 1};
  for (std::string_view line : *ending) answer.output += std::string(line) + "\n";
  return answer;
}

void releaseMain(DosPc& pc, uint16_t ownPsp) {
  say(pc, Message::Banner);
  const Options options = readCommandLine(pc, ownPsp);
  BlockTable table = readBlockChain(pc);

  const SearchResult mark = searchMark(pc, table, ownPsp, options.markName, SearchFor::Mark);
  if (!mark.found) fail(pc, Message::NoMarkerFound);
  // The empty name accepts the first unprotected watcher from the top.
  const SearchResult watcher = searchMark(pc, table, ownPsp, "", SearchFor::Watcher);

  // Sets the releaseIt flags that the watcher test, updateWatcher and freeChosenBlocks go by.
  const BlockChoice choice = chooseBlocks(pc.memory, table, mark.index, ownPsp, options.keepMark);
  for (int i = 0; i < choice.batchBlocks; ++i) {
    say(pc, Message::BatchFirstLine);
    say(pc, Message::BatchSecondLine);
    say(pc, "");
  }
  const uint16_t watcherSeg = watcher.found ? table.entries[watcher.index].owner : 0;
  // A watcher that is itself released needs no new records.
  const bool updateTheWatcher = watcher.found && !table.entries[watcher.index].releaseIt;
  // Comes before readMarkState, which may delete the mark's file, so that this failure really
  // leaves everything as it was.
  if (updateTheWatcher && watcherByteCount(pc.memory, watcherSeg) > kWatchMaxBytes)
    fail(pc, Message::WatcherDataTooLarge);

  const MarkState state = readMarkState(pc, table, mark, options);
  // The vectors go back before any block is freed; otherwise an interrupt could enter memory DOS
  // has already taken back.
  restoreMachineState(pc, state, ownPsp);
  if (updateTheWatcher) updateWatcher(pc.memory, watcherSeg, table);
  freeChosenBlocks(pc, table);
  if (options.useEms) releaseEms(pc, state, ownPsp);
  reportSuccess(pc, options, choice);
  // Stuffing empties the buffer first, so without /S it is skipped and keys typed ahead survive.
  if (!options.stuffKeys.empty()) stuffKeyboard(pc.memory, options.stuffKeys);
  // Straight out through 4Ch: DOS reinstates vectors 22h-24h from our header, nothing else is put back.
  dosTerminate(pc, choice.batchBlocks > 0 ? 1 : 0);
}

}  // namespace release
