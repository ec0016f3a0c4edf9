// What the tests of the serial keying and push-to-talk put in place of a serial port: a
// pseudo-terminal, which takes termios (HUPCL) but has no modem lines of its own, and the
// reading of the trace files those devices write.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace serial_stand_ins {

struct PseudoTerminal {
  int master = -1;
  std::string slave;
  PseudoTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~PseudoTerminal() {
    if (master >= 0) close(master);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  bool hangsUpOnClose() const {
    int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    bool hupcl = fd >= 0 && tcgetattr(fd, &t) == 0 && (t.c_cflag & HUPCL);
    if (fd >= 0) close(fd);
    return hupcl;
  }
};

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace serial_stand_ins
