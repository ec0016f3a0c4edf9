// flagclr clears the byte at 0000:053F and nothing else.
#include <gtest/gtest.h>

#include "dos_test_support.h"
#include "flagclr/flag_clear.h"
#include "platform/dos/boot.h"

using namespace dospc;

namespace {

TEST(Flagclr, ClearsTheByteOnceAndAgainLeavingItsNeighboursAlone) {
  for (const char* tail : {"", " /X some arguments"}) {
    DosPc pc = bootPc({});
    for (uint16_t off = 0x500; off < 0x600; ++off) poke8(pc.memory, 0, off, uint8_t(off));
    poke8(pc.memory, kFlagByteSeg, kFlagByteOffset, 0xFF);
    const auto chainBefore = dostest::allocationMap(pc);
    GuestMemory expected = pc.memory;
    poke8(expected, kFlagByteSeg, kFlagByteOffset, 0);
    for (int runs = 1; runs <= 2; ++runs) {
      const dostest::GuestRun run = dostest::runGuest(pc, flagclr::kFlagclrProgram, tail);
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_TRUE(run.lines.empty()) << "it prints nothing";
      EXPECT_EQ(peek8(pc.memory, kFlagByteSeg, kFlagByteOffset), 0) << "after run " << runs;
      EXPECT_EQ(peekBytes(pc.memory, 0, 0x500, 0x3F), peekBytes(expected, 0, 0x500, 0x3F)) << "below, run " << runs;
      EXPECT_EQ(peekBytes(pc.memory, 0, 0x540, 0xC0), peekBytes(expected, 0, 0x540, 0xC0)) << "above, run " << runs;
      EXPECT_EQ(dostest::allocationMap(pc), chainBefore) << "its own blocks are given back";
    }
  }
}

}  // namespace
