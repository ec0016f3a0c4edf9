// Leaving a mode is an exception, never a flag threaded through every caller.
// Thrown by the frame, by key-trap handlers and by the platform; caught by the start-up loop.
#pragma once

namespace pc {

// The old error numbers of file, device and arithmetic failures; the error handler's
// table (frame/error_handler.cpp) gives each its text and what follows it.
enum ErrorNumber : int {
  illegalFunctionCall = 5,
  overflowError = 6,
  divisionByZero = 11,
  outOfStringSpace = 14,
  deviceFault = 25,
  outOfPaper = 27,
  fileNotFound = 53,
  diskFull = 61,
  inputPastEnd = 62,
  diskNotReady = 71,
  mediaError = 72,
  accessDenied = 75,
};

// A file, device or arithmetic failure, with its old error number.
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
