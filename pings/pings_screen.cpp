/*
 * Turns a PingsState into text rows and paints them through pc::color and pc::printAt. The text
 * builders only return strings; drawPingsScreen calls them and hands the results to drawRow, which
 * pads them to the right edge so that a repaint wipes what stood there before. The state is only
 * read, so top and chosen must already agree: the list loop counts from top without correcting it.
 */
#include "pings/pings_screen.h"

#include <cstdio>
#include <ctime>

#include "pings/envelope_picture.h"
#include "pings/recording_files.h"
#include "platform/screen.h"

namespace pings {
namespace {

constexpr int screenCols = 80;

// Cuts or pads to exactly width bytes. One byte counts as one column, so the columns line up only
// for single-byte characters.
std::string fitted(std::string text, size_t width = screenCols) {
  if (text.size() > width) text.resize(width);
  text.resize(width, ' ');
  return text;
}

// Columns count from 1: with col 14 the width is 80 - 14 + 1 = 67, and the last character lands in
// column 80.
void drawRow(int row, const std::string& text, int fg, int bg, int col = 1) {
  pc::color(fg, bg);
  pc::printAt(row, col, fitted(text, size_t(screenCols - col + 1)));
}

const char* kindText(rx::PingKind kind) {
  return kind == rx::PingKind::overdense ? "overdense" : "underdense";
}

// One ping without a UTC start switches the header for the whole list; an empty list gives false.
bool anyOffsetsOnly(const PingsState& state) {
  for (const ListedPing& p : state.list)
    if (!p.sourceUtcMicros) return true;
  return false;
}

}  // namespace

std::string timeText(const ListedPing& p) {
  char text[32];
  if (!p.sourceUtcMicros) {
    // Nine characters and the s make 10, as wide as "10:45:03.2", so both kinds of time fill the
    // same column.
    std::snprintf(text, sizeof text, "%9.2fs", p.ping.startSeconds);
    return text;
  }
  // Seconds and tenth both come from this one truncated number, so they cannot disagree: 3.27 s
  // after a start on a whole second gives 3 and 2, never a rounded-up tenth.
  int64_t tenths = (*p.sourceUtcMicros + int64_t(p.ping.startSeconds * 1e6)) / 100000;
  time_t seconds = time_t(tenths / 10);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%d", utc.tm_hour, utc.tm_min, utc.tm_sec,
                int(tenths % 10));
  return text;
}

std::string listRowText(const ListedPing& p) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " %-10s  %5.2fs %4.0f %5.0f %5.0f  ", timeText(p).c_str(),
                p.ping.lengthSeconds, p.ping.strengthDb, p.ping.lettersPerMinute, p.ping.toneHz);
  std::string row = numbers;
  std::string text = rx::markedText(p.ping);
  // At their usual widths the numbers take 38 columns and leave 42 for the text. The buffer holds
  // them to 63 characters at most, so room is at least 17 and the subtraction cannot wrap.
  size_t room = screenCols - row.size();
  // A text cut at the edge of the screen ends in a > so it is not taken for the whole.
  if (text.size() > room) text = text.substr(0, room - 1) + ">";
  return fitted(row + text);
}

std::string captionText(const PingsState& state) {
  if (state.chosen < 0) return "";
  const ListedPing& p = state.list[size_t(state.chosen)];
  char text[160];
  // chosen counts from 0 and is shown from 1: index 0 in a list of three reads "ping 1 of 3".
  std::snprintf(text, sizeof text, " ping %d of %zu  %s  at %.2f s  %.3f s  %s  %.0f dB", state.chosen + 1,
                state.list.size(), p.source.c_str(), p.ping.startSeconds, p.ping.lengthSeconds,
                kindText(p.ping.kind), p.ping.strengthDb);
  return text;
}

std::string axisText(const ListedPing& p) {
  char end[32];
  std::snprintf(end, sizeof end, "%.3f s", p.ping.envelope.size() * p.ping.envelopeStepSeconds);
  std::string axis = " 0 s";
  // The result is 79 characters long, so the end time stops under the picture's last column (2 +
  // 78 - 1 = 79). For "0.480 s", 7 characters, the left part is padded to 72.
  axis.resize(size_t(screenCols - 1) - std::string(end).size(), ' ');
  return axis + end;
}

std::string playbackText(const PingsState& state) {
  char text[120];
  if (state.kind == PlaybackKind::tape)
    std::snprintf(text, sizeof text, " play %dx slower as a tape (the pitch falls %d times)", state.factor(),
                  state.factor());
  else
    std::snprintf(text, sizeof text, " play %dx slower re-keyed as a clean tone of %.0f Hz", state.factor(),
                  state.pitchHz);
  return text;
}

void drawPingsScreen(const PingsState& state) {
  pc::showCursor(false);
  // The blank row has to come first, since drawn later it would wipe the title.
  drawRow(screen::titleRow, "", screen::titleFg, screen::titleBg);
  pc::color(screen::titleFg, screen::titleBg);
  pc::printAt(screen::titleRow, screen::titleCol, screen::titleText);
  drawRow(screen::titleRow, state.source, screen::sourceFg, screen::sourceBg, screen::sourceCol);
  drawRow(screen::headerRow, anyOffsetsOnly(state) ? screen::headerTextOffsets : screen::headerText,
          screen::headerFg, screen::headerBg);
  for (int i = 0; i < screen::listRows; ++i) {
    int index = state.top + i;
    int row = screen::firstListRow + i;
    // Rows past the end of the list are drawn too, so that entries shown there earlier disappear.
    if (index >= int(state.list.size())) {
      drawRow(row, state.list.empty() && i == 0 ? screen::emptyListText : "", screen::listFg, screen::listBg);
    } else if (index == state.chosen) {
      drawRow(row, listRowText(state.list[size_t(index)]), screen::chosenFg, screen::chosenBg);
    } else {
      drawRow(row, listRowText(state.list[size_t(index)]), screen::listFg, screen::listBg);
    }
  }
  drawRow(screen::captionRow, captionText(state), screen::captionFg, screen::captionBg);
  std::vector<std::string> picture;
  if (state.chosen >= 0)
    picture = envelopePicture(state.list[size_t(state.chosen)].ping, screen::pictureCols, screen::pictureRows);
  for (int r = 0; r < screen::pictureRows; ++r) {
    // The picture starts in column 2 and may have fewer rows than its area, or none when nothing
    // is chosen; blanking the full row clears column 1 and the unused rows.
    drawRow(screen::firstPictureRow + r, "", screen::pictureFg, screen::pictureBg);
    if (r < int(picture.size()))
      drawRow(screen::firstPictureRow + r, picture[size_t(r)], screen::pictureFg, screen::pictureBg,
              screen::pictureCol);
  }
  drawRow(screen::axisRow, state.chosen >= 0 ? axisText(state.list[size_t(state.chosen)]) : "", screen::axisFg,
          screen::axisBg);
  drawRow(screen::playbackRow, playbackText(state), screen::playbackFg, screen::playbackBg);
  drawRow(screen::statusRow, state.status.empty() ? "" : " " + state.status,
          state.statusIsProblem ? screen::statusProblemFg : screen::statusFg, screen::statusBg);
  drawRow(screen::helpRow, screen::helpText, screen::helpFg, screen::helpBg);
}

}  // namespace pings
