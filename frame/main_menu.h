// The welcome screen, which is also the main menu: five choices on a diagonal.
#pragma once

#include <string>

// What a menu key starts.
enum class MenuAction { none, meteorPeaks, editSkeds, gradients, transmit, quit, editLog };

MenuAction menuActionFor(const std::string& upperCasedKey);

void drawMenu();
// The sked editor's entry as the menu and the planning summary open it (for Insert, and
// with lastKey "P" for the peak prediction): no function key and no Escape trap fires
// inside it, and the screen of the display kind is back when it returns.
void runSkedEditorFromMenu();
// Start-up step 10: the welcome screen, then the menu loop; never returns (the modes
// leave through RestartFromStep or EndProgram).
[[noreturn]] void showWelcomeAndMenu();
