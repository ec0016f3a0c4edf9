#pragma once
// Every text release prints, in one table. Texts that a value follows end
// where the value goes (the value is appended by the caller).
#include <array>
#include <string_view>

namespace release {

enum class Message {
  Banner,
  MissingOptionFollowing,  // + the argument
  UnknownOption,           // + the argument
  KeyStringMissing,
  TooManyKeys,
  CorruptedChain,
  TooManyBlocks,
  NoMarkerFound,
  UnknownMachineType,
  MemoryMess,
  NecMachine,
  MarkFileUnreadable,
  WatcherDataTooLarge,
  CouldNotRelease,  // + four hexadecimal digits
  EmsNotResponding,
  EmsTooManyHandles,
  EmsFreeFailed,
  EmsMess,
  BatchFirstLine,
  BatchSecondLine,
  MemoryReleased,    // + optionally " (" NAME ")"
  BytesTrapped,      // preceded by the number
  Count
};

std::string_view messageText(Message message);

// The help text, line by line, printed after the banner.
extern const std::array<std::string_view, 17> kHelpLines;

}  // namespace release
