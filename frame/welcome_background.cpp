/*
 * Paints what lies behind the welcome menu, choosing the painter from g.screenType, which
 * readItems fills from the station record. The picture is delegated to drawWelcomePicture, while
 * the star field is printed here from a constant table. The two leave different screen modes
 * behind: 640 x 350 graphics or 80-column text.
 */
#include "frame/welcome_background.h"

#include <array>

#include "frame/globals.h"
#include "frame/welcome_picture.h"
#include "platform/screen.h"

namespace {

// The text covers columns col to col + length - 1, so moving a line right may mean shortening it.
struct StarLine {
  int row;
  int col;
  const char* stars;
};

// The night sky of the text welcome screen. Each line starts with a star at its position
// and ends before the last column, so none wraps onto the next row.
constexpr std::array<StarLine, 16> starField{{
    {2, 7, ".     *          .        .    *         .           *       .     ."},
    {3, 7, ".           .          *           .          .           .       *"},
    {4, 7, "*      .         .          .   *       .          *       .   ."},
    {5, 7, ".           *         .               .      .           .        *"},
    {6, 7, ".      .         *        .     .          *        .          ."},
    {7, 7, "*            .         .     *        .          .        *    ."},
    {8, 7, ".        .        .        .        *       .        .       ."},
    {9, 7, "*            .         *         .        .          *       ."},
    {10, 5, "*      .       .        .      *        .         .        .      *"},
    {11, 4, ".     *          .    .           .         *        .         ."},
    {12, 4, ".          .        *       .          .        .       *       .   ."},
    {13, 4, "*       .       .       .        *       .         .        .     ."},
    {14, 4, ".    .       *        .      .       .        *         .       *"},
    {18, 3, "*         .          .       *        .         .          .        ."},
    {20, 2, ".      *         .         .        *         .        *         .     ."},
    {23, 2, "*    .        .       *        .         .         *        .        ."},
}};

void drawStarField() {
  pc::screenMode(pc::ScreenMode::text80);
  pc::cls();
  // Set before the loop because print is given no colour: the stars appear in 9 on 0.
  pc::color(9, 0);
  pc::cls();
  // The blanks between stars are printed too and would wipe text already on these rows, so the
  // menu has to come afterwards.
  for (const StarLine& line : starField) {
    pc::locate(line.row, line.col);
    pc::print(line.stars);
  }
  pc::color(7, 0);
}

}  // namespace

// The match is exact and case-sensitive: "vga" draws nothing and does not even clear the screen.
void welcomeBackground() {
  if (g.screenType == "VGA")
    drawWelcomePicture();
  else if (g.screenType == "CGA")
    drawStarField();
}
