// A stand-in for a keyed stretch of velkora, for the end-to-end signal test: it opens COM1
// as a trace file, keys three elements and then keys down and waits at poll points (the
// trace's lines still in memory, as while a period is keyed), with the program's own signal
// handling, terminal back end and platform core, until a signal ends it. An end signal
// (SIGTERM) ends it through the poll point and closes the ports, a fatal one (SIGQUIT)
// drops the lines from its handler; either way the trace's last line is the key going up.
//
// usage: keying_signal_driver TRACE-FILE
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/control.h"
#include "platform/delay.h"
#include "platform/keying.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: keying_signal_driver TRACE-FILE\n");
    return 2;
  }
  pc::installSignalHandlers();
  int code = 0;
  try {
    std::unique_ptr<pc::Backend> display = pc::makeTerminalBackend();
    pc::useBackend(display.get());
    try {
      pc::openKeyingPorts(std::string("trace:") + argv[1], "none");
      for (int element = 0; element < 3; ++element) {
        pc::portOut(pc::com1ModemControl, 3);
        pc::sleepSeconds(0.01);
        pc::portOut(pc::com1ModemControl, 0);
        pc::sleepSeconds(0.01);
      }
      pc::portOut(pc::com1ModemControl, 3);
      pc::locate(1, 1);
      pc::print("keyed down: COM1 DTR=1 RTS=1");
      for (;;) pc::sleepSeconds(0.05);
    } catch (const pc::EndProgram& e) {
      code = e.code;
    }
    pc::closeKeyingPorts();
    pc::useBackend(nullptr);
  } catch (const std::exception& e) {
    pc::closeKeyingPorts();
    std::fprintf(stderr, "keying_signal_driver: %s\n", e.what());
    return 3;
  }
  return pc::endSignal() != 0 ? pc::exitCodeForSignal(pc::endSignal()) : code;
}
