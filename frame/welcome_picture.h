// The graphic welcome picture of the "VGA" display and its meteor animation.
#pragma once

// Selects the 640 x 350 screen and draws the welcome picture.
void drawWelcomePicture();
// Runs until a key is pressed and leaves the key for the menu in g.lastKey:
// Esc gives "Q"; F makes the meteors come quickly and is not passed on.
void meteorAnimation();
