/*
 * Holds the wording of release's output and finds a text by its Message value. The help lines
 * stand apart because they are printed in sequence and not looked up. The views point at string
 * literals, so they stay valid for the whole run.
 */
#include "release/release_messages.h"

namespace release {

namespace {

// Carries its own key, so the lookup does not depend on the order of the table.
struct MessageEntry {
  Message message;
  std::string_view text;
};

// Spaces next to an added value are part of the text: UnknownOption ends in one, so /X gives
// "Unknown command option: /X", and BytesTrapped begins with one because its number comes first.
// The limits 15 and 128 are plain text here and must be changed together with kMaxStuffedKeys and
// kMaxBlocks.
constexpr MessageEntry kMessages[] = {
    {Message::Banner, "ZOZODOV 2.9a"},
    {Message::MissingOptionFollowing, "Missing command option following "},
    {Message::UnknownOption, "Unknown command option: "},
    {Message::KeyStringMissing, "Key string missing"},
    {Message::TooManyKeys, "No more than 15 keys may be stuffed"},
    {Message::CorruptedChain, "Corrupted allocation chain or program error...."},
    {Message::TooManyBlocks, "More than 128 memory blocks in the allocation chain - no action taken"},
    {Message::NoMarkerFound, "No matching marker found, or protected marker encountered."},
    {Message::UnknownMachineType, "Error:  Can't tell if the MARK is for IBM PC or NEC PC-9800 Series."},
    {Message::MemoryMess, "Memory may be a mess... Please reboot"},
    {Message::NecMachine, "(NEC PC-9800 Series)"},
    {Message::MarkFileUnreadable, "Mark file is too short or unreadable - no action taken"},
    {Message::WatcherDataTooLarge, "WATCH data area holds more than 1024 bytes - no action taken"},
    {Message::CouldNotRelease, "Could not release block at segment "},
    {Message::EmsNotResponding, "EMS device not responding"},
    {Message::EmsTooManyHandles, "EMS process count exceeds capacity of ZOZODOV - no action taken"},
    {Message::EmsFreeFailed, "Program error or EMS device not responding"},
    {Message::EmsMess, "EMS memory may be a mess... Please reboot"},
    {Message::BatchFirstLine, "Memory space for TSRs installed prior to batch file"},
    {Message::BatchSecondLine, "will not be released until batch file completes."},
    {Message::MemoryReleased, "Memory released above last MARK"},
    {Message::BytesTrapped, " bytes temporarily trapped until batch file completes"},
};
// Count is the last enumerator and so equals the number of messages before it; a message added
// without a text stops the build.
static_assert(std::size(kMessages) == size_t(Message::Count), "one text per message");

}  // namespace

std::string_view messageText(Message message) {
  for (const MessageEntry& entry : kMessages)
    if (entry.message == message) return entry.text;
  // Message::Count has no entry and gives an empty view.
  return {};
}

// The size is also fixed in the header's declaration, so adding a line means changing both. An
// empty string prints as a blank line.
const std::array<std::string_view, 17> kHelpLines = {
    "",
    "ZOZODOV removes memory-resident programs from memory and restores the",
    "interrupt vectors to their state as found prior to the installation of a MARK.",
    "ZOZODOV manages both normal DOS memory and also Lotus/Intel Expanded Memory.",
    "If WATCH has been installed, ZOZODOV will update the WATCH data area for the",
    "TSRs released.",
    "",
    "ZOZODOV accepts the following command line syntax:",
    "",
    "  ZOZODOV [MarkName] [Options]",
    "",
    "Options may be preceded by either / or -. Valid options are as follows:",
    "",
    "  /E         do NOT access EMS memory.",
    "  /K         release memory, but keep the mark in place.",
    "  /S chars   stuff string (<16 chars) into keyboard buffer on exit.",
    "  /?         write this help screen.",
};

}  // namespace release
