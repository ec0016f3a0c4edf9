// flagclr clears the byte at 0000:053F and nothing else.
//
// The address is written out here, not taken from the program's constant, so
// that a wrong constant fails the test instead of moving it along.
#include <gtest/gtest.h>

#include "dos_test_support.h"
#include "flagclr/flag_clear.h"
#include "platform/dos/boot.h"

using namespace dospc;

namespace {

constexpr uint32_t kFlagAddress = 0x0053F;  // physical address 0000:053F
constexpr uint8_t kBelowCanary = 0x5A;
constexpr uint8_t kAboveCanary = 0xA5;

void noProgram(DosPc&, uint16_t) {}

// What DOS does to memory for loading and ending a program of flagclr's name
// and size that does nothing; flagclr's run may differ from it in one byte only.
GuestProgram doNothingLike(const GuestProgram& program) { return {program.name, program.paragraphs, noProgram}; }

DosPc pcWithTheFlagSet(char type) {
  DosPc pc = bootPc({type, true, 64});
  pc.memory.bytes[kFlagAddress - 1] = kBelowCanary;
  pc.memory.bytes[kFlagAddress] = 0xFF;
  pc.memory.bytes[kFlagAddress + 1] = kAboveCanary;
  return pc;
}

std::vector<uint32_t> differingAddresses(const GuestMemory& a, const GuestMemory& b) {
  std::vector<uint32_t> differ;
  for (uint32_t at = 0; at < kMemoryBytes; ++at)
    if (a.bytes[at] != b.bytes[at]) differ.push_back(at);
  return differ;
}

TEST(Flagclr, ClearsTheByteAt0000053FAndNoOtherByteOfMemory) {
  for (char type : {'I', 'N'}) {
    for (const char* tail : {"", " /X some arguments"}) {
      DosPc pc = pcWithTheFlagSet(type);
      DosPc twin = pcWithTheFlagSet(type);
      for (int runs = 1; runs <= 2; ++runs) {
        const dostest::GuestRun run = dostest::runGuest(pc, flagclr::kFlagclrProgram, tail);
        dostest::runGuest(twin, doNothingLike(flagclr::kFlagclrProgram), tail);
        const std::string where = std::string("type ") + type + ", tail \"" + tail + "\", run " + std::to_string(runs);
        EXPECT_EQ(run.exitCode, 0) << where;
        EXPECT_TRUE(run.lines.empty()) << "it prints nothing; " << where;
        EXPECT_EQ(pc.memory.bytes[kFlagAddress], 0x00) << where;
        EXPECT_EQ(pc.memory.bytes[kFlagAddress - 1], kBelowCanary) << where;
        EXPECT_EQ(pc.memory.bytes[kFlagAddress + 1], kAboveCanary) << where;
        // Every byte against the twin: the first run clears the flag, the second finds it clear.
        const std::vector<uint32_t> expected = runs == 1 ? std::vector<uint32_t>{kFlagAddress} : std::vector<uint32_t>{};
        EXPECT_EQ(differingAddresses(twin.memory, pc.memory), expected) << where;
        twin.memory.bytes[kFlagAddress] = pc.memory.bytes[kFlagAddress];  // the twin's "before" of the next run
      }
    }
  }
}

}  // namespace
