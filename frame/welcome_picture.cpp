// The welcome picture of the "VGA" display. The starry sky, the emblem and the meteors
// come with the artwork; until then the picture is the bare graphics screen and the
// animation only takes the keys.
#include "frame/welcome_picture.h"


#include "frame/globals.h"
#include "frame/text_case.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

void drawWelcomePicture() { pc::screenMode(pc::ScreenMode::ega640x350); }

void meteorAnimation() {
  if (g.loopCalibration == 0) g.loopCalibration = 13;
  for (;;) {
    std::string key = upperCasedKey(pc::inkey());
    if (key.empty()) continue;
    if (key == "\x1b") {
      g.lastKey.assign(1, 'Q');
      return;
    }
    if (key == "F") {
      g.loopCalibration = 1;
      continue;
    }
    g.lastKey = key;
    return;
  }
}
