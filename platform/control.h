// Leaving a mode is an exception, never a flag threaded through every caller.
// Thrown by the frame, by key-trap handlers and by the platform; caught by the start-up loop.
#pragma once

namespace pc {

// A file, device or arithmetic failure, with the old error number
// (53 file not found, 62 input past end, 71 disk not ready, 72 media error,
// 25 device fault, 27 out of paper, 61 disk full, 11 division by zero, ...).
struct DeviceError {
  int number;
};

// Run the start-up sequence again from the given step (1 or 5).
struct RestartFromStep {
  int step;
};

// End the program with this exit code.
struct EndProgram {
  int code;
};

}  // namespace pc
