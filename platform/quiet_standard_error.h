// The sound libraries under SDL (ALSA, SDL's own disk driver) write their complaints to
// standard error while a device opens or closes, and standard error is the terminal the
// screen is drawn on: for the life of one of these their words go nowhere. SDL_GetError()
// still says what failed, and the caller shows it where it belongs.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace pc {

class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace pc
