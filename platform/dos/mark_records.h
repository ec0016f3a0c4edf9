#pragma once
// The records that the mark, file-mark, no-pass-mark and watcher programs
// leave in their own segments (the owner segment of their memory blocks), and
// the layout of a file mark's file. release reads them; the stand-ins of
// resident_programs.h write them.
#include <cstdint>
#include <string_view>

namespace dospc {

constexpr std::string_view kMarkSignature = "M2.9a PARMETER BLOCK FOLLOWS";
constexpr uint16_t kMarkSignatureOffset = 0x103;
constexpr std::string_view kFileMarkSignature = "FM2.9a TSR";
constexpr uint16_t kFileMarkSignatureOffset = 0x60;
constexpr std::string_view kNoPassSignature = "MN2.9a TSR";
constexpr uint16_t kNoPassSignatureOffset = 0x60;
constexpr std::string_view kWatcherSignature = "TSR WATCHER";
constexpr uint16_t kWatcherSignatureOffset = 0x81;

// State recorded by a mark, at these offsets of its segment. A file mark's
// file holds the same fields in the same order from its first byte, so a
// field's place in the file is its offset here less kMarkStateOffset.
constexpr uint16_t kMarkStateOffset = 0x120;
constexpr uint16_t kMarkVectors = 0x120;        // 1024 bytes: the vector table
constexpr uint16_t kMarkVideoSave = 0x520;      // 8 bytes: copy of 0040:00A8
constexpr uint16_t kMarkInterApp = 0x528;       // 16 bytes: copy of 0040:00F0
constexpr uint16_t kMarkParent = 0x538;         // word: parent process segment
constexpr uint16_t kMarkMachineType = 0x53A;    // 'I' or 'N'
constexpr uint16_t kMarkSlaveMask = 0x53B;      // second controller's mask
constexpr uint16_t kMarkMasterMask = 0x53C;     // first controller's mask
constexpr uint16_t kMarkEmsCount = 0x53D;       // word: number n of EMS handles
constexpr uint16_t kMarkEmsTable = 0x53F;       // n entries: handle word, page-count word
constexpr uint16_t kMarkFixedBytes = kMarkEmsTable - kMarkStateOffset;  // 1055
constexpr uint16_t kEmsEntryBytes = 4;

// Watcher data.
constexpr uint16_t kWatchByteCount = 0x104;     // word: bytes of change records
constexpr uint16_t kWatchRecords = 0x220;       // the records, 8 bytes each
constexpr uint16_t kWatchRecordBytes = 8;
constexpr uint16_t kWatchMaxBytes = 1024;       // 128 records
constexpr uint16_t kWatchVectors = 0xA20;       // 1024 bytes: copy of the vector table
constexpr uint16_t kWatchGroupMarker = 0xFFFF;  // first word of a record opening a program's group
constexpr uint16_t kWatchEndOffset = kWatchVectors + 1024;

}  // namespace dospc
