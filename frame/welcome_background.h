// The background of the welcome screen, chosen by the display kind g.screenType.
#pragma once

// "VGA": the graphic welcome picture; "CGA": the text star field, left in colour 7 on 0 for
// the menu printed over it; any other kind: nothing.
void welcomeBackground();
