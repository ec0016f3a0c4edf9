// The pings screen, 80 x 25 in the station program's colours: the title on black, the list
// and the chosen ping's picture on blue, the keys on cyan at the bottom. Every text, row,
// column and colour of the screen is here.
#pragma once

#include <string>

#include "pings/pings_state.h"

namespace pings {
namespace screen {

// Colours: the 16 PC text colours.
inline constexpr int black = 0, blue = 1, cyan = 3, white = 7, brightCyan = 11, lightRed = 12,
                     yellow = 14, brightWhite = 15;

inline constexpr int titleRow = 1;
inline constexpr int titleCol = 3;
inline constexpr const char* titleText = "MS PINGS";
inline constexpr int titleFg = yellow, titleBg = black;
inline constexpr int sourceCol = 14;
inline constexpr int sourceFg = white, sourceBg = black;

inline constexpr int headerRow = 2;
inline constexpr const char* headerText =
    " time (UTC)  length   dB   lpm  tone  text";
inline constexpr const char* headerTextOffsets =
    " time (file) length   dB   lpm  tone  text";
inline constexpr int headerFg = brightWhite, headerBg = blue;

inline constexpr int firstListRow = 3;
inline constexpr int listRows = 12;
inline constexpr int listFg = white, listBg = blue;
inline constexpr int chosenFg = black, chosenBg = cyan;
inline constexpr const char* emptyListText = " no pings yet";

inline constexpr int captionRow = 15;
inline constexpr int captionFg = brightCyan, captionBg = blue;

inline constexpr int firstPictureRow = 16;
inline constexpr int pictureRows = 6;
inline constexpr int pictureCol = 2;
inline constexpr int pictureCols = 78;
inline constexpr int pictureFg = yellow, pictureBg = blue;

inline constexpr int axisRow = 22;
inline constexpr int axisFg = cyan, axisBg = blue;

inline constexpr int playbackRow = 23;
inline constexpr int playbackFg = brightWhite, playbackBg = blue;

inline constexpr int statusRow = 24;
inline constexpr int statusFg = white, statusProblemFg = lightRed, statusBg = blue;

inline constexpr int helpRow = 25;
// \x18 \x19: the arrows up and down of code page 437.
inline constexpr const char* helpText =
    " <\x18\x19PgUp PgDn> choose <Enter> play <1-5> 2-32x <T> tape/tone <+-> pitch <Q> quit";
inline constexpr int helpFg = blue, helpBg = cyan;

}  // namespace screen

// One list row: time, length, strength, speed, tone, text, 80 columns.
std::string listRowText(const ListedPing& p);
// The time column: UTC of the source's start plus the offset ("10:45:03.2"), or the
// offset in the file ("  123.45s").
std::string timeText(const ListedPing& p);
std::string captionText(const PingsState& state);
std::string axisText(const ListedPing& p);
std::string playbackText(const PingsState& state);

// Draws the whole screen from the state.
void drawPingsScreen(const PingsState& state);

}  // namespace pings
