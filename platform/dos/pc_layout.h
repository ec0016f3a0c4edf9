#pragma once
// Fixed addresses of the simulated PC: what the hardware and the BIOS fix,
// and where this PC's DOS keeps its own data.
#include <cstdint>

namespace dospc {

// Interrupt vector table: 256 far pointers (offset word, segment word) at 0000:0000.
constexpr uint16_t kVectorTableSeg = 0x0000;
constexpr uint16_t kVectorTableBytes = 1024;
// Vectors 22h (terminate address), 23h (Ctrl-Break) and 24h (critical error).
constexpr uint16_t kTerminateVectorsOffset = 0x22 * 4;
constexpr uint16_t kTerminateVectorsBytes = 12;

// BIOS data area.
constexpr uint16_t kBiosDataSeg = 0x0040;
constexpr uint16_t kKeyboardHeadOffset = 0x1A;
constexpr uint16_t kKeyboardTailOffset = 0x1C;
constexpr uint16_t kKeyboardRingFirst = 0x1E;  // first of the 16 word slots
constexpr uint16_t kKeyboardRingLast = 0x3C;   // last of the 16 word slots
constexpr uint16_t kKeyboardRingStartPtr = 0x80;
constexpr uint16_t kKeyboardRingEndPtr = 0x82;
constexpr uint16_t kVideoSavePointerOffset = 0xA8;  // 8 bytes
constexpr uint16_t kVideoSavePointerBytes = 8;
constexpr uint16_t kInterAppAreaOffset = 0xF0;  // 16 bytes, inter-application communication
constexpr uint16_t kInterAppAreaBytes = 16;

// DOS communication area above the BIOS data: the byte flagclr clears.
constexpr uint16_t kFlagByteSeg = 0x0000;
constexpr uint16_t kFlagByteOffset = 0x053F;

// This DOS's kernel data. Function 52h returns ES:BX = kDosDataSeg:kListOfListsOffset;
// the first memory block header's segment is the word just below it.
constexpr uint16_t kDosDataSeg = 0x0070;
constexpr uint16_t kCurrentPspOffset = 0x0010;
constexpr uint16_t kListOfListsOffset = 0x0026;
constexpr uint16_t kFirstMcbWordOffset = kListOfListsOffset - 2;

// Memory arena. Each block starts with a 16-byte header in its own paragraph.
constexpr uint16_t kMcbSignatureOffset = 0;
constexpr uint16_t kMcbOwnerOffset = 1;
constexpr uint16_t kMcbSizeOffset = 3;
constexpr uint8_t kMcbMiddle = 'M';
constexpr uint8_t kMcbLast = 'Z';
constexpr uint16_t kOwnerFree = 0x0000;
constexpr uint16_t kOwnerDos = 0x0008;

// Boot layout of the arena: the DOS system block (device drivers, among them
// the EMS driver), then the command processor, then free memory up to 640 KiB.
constexpr uint16_t kFirstMcbSeg = 0x0120;
constexpr uint16_t kDosBlockParagraphs = 0x0040;
constexpr uint16_t kShellParagraphs = 0x0100;
constexpr uint16_t kShellEnvironmentParagraphs = 0x0010;
constexpr uint16_t kMemoryTopSeg = 0xA000;

// Program segment prefix (process header).
constexpr uint16_t kPspInt20 = 0x00;
constexpr uint16_t kPspMemoryTop = 0x02;
constexpr uint16_t kPspTerminateVectors = 0x0A;  // saved vectors 22h, 23h, 24h
constexpr uint16_t kPspParent = 0x16;
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kPspCommandTail = 0x80;  // length byte, text, carriage return
constexpr uint16_t kCommandTailMaxText = 126;
constexpr uint16_t kPspProgramStart = 0x100;

// Interrupt-controller mask ports.
constexpr uint16_t kIbmMasterMaskPort = 0x21;
constexpr uint16_t kIbmSlaveMaskPort = 0xA1;
constexpr uint16_t kNecMasterMaskPort = 0x02;
constexpr uint16_t kNecSlaveMaskPort = 0x0A;

// Segment of the BIOS ROM, where the boot vectors point.
constexpr uint16_t kBiosRomSeg = 0xF000;

}  // namespace dospc
