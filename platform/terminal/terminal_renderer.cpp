/*
 * Draws the screen model through curses from two grids: wanted_, filled by present(), and shown_,
 * the cells last put on the terminal. present() returns early when version and cursor are
 * unchanged; otherwise it rebuilds wanted_, and draw() sends the cells that differ. While
 * shownValid_ is false, after repaintAll() or a too-small notice, the next draw() that fits erases
 * and repaints everything. printLastTextScreen() uses none of this and writes the model's rows
 * with stdio.
 */
#include "platform/terminal/terminal_renderer.h"

#define NCURSES_NOMACROS 1
#include <curses.h>

#include <wchar.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/terminal_fit.h"
#include "platform/terminal/terminal_pixels.h"

namespace pc {
namespace {

bool sameCell(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.blink == b.blink;
}

}  // namespace

TerminalRenderer::TerminalRenderer(ColourScheme scheme, int colourPairs)
    : scheme_(scheme), pairs_(colourPairs) {
  // A glyph that is not one column wide in this locale would shift the rest of its row.
  for (int b = 0; b < 256; ++b) {
    auto w = wchar_t(cp437ToUnicode(uint8_t(b)));
    // wcwidth() answers for the current LC_CTYPE, so the locale must be chosen before the renderer
    // is built.
    glyphs_[b] = wcwidth(w) == 1 ? w : L'?';
  }
  shown_.fill(Cell{});
}

void TerminalRenderer::present(const ScreenModel& model) {
  bool graphics = model.mode != ScreenMode::text80;
  int row = model.cursorRow, col = model.cursorCol;
  bool cursor = model.cursorShown && !graphics;  // the PC shows no cursor on a graphics screen
  // Changed cells are noticed only through model.version; a change that leaves it alone is not
  // drawn.
  if (model.version == presentedVersion_ && havePresented_ && row == cursorRow_ &&
      col == cursorCol_ && cursor == cursorWanted_) {
    return;
  }
  havePresented_ = true;
  presentedVersion_ = model.version;
  cols_ = std::clamp(model.cols, 1, maxTextCols);
  cursorRow_ = row;
  cursorCol_ = col;
  cursorWanted_ = cursor;
  for (int r = 0; r < textRows; ++r) {
    for (int c = 0; c < cols_; ++c) {
      Cell cell = model.cells[r * maxTextCols + c];
      if (graphics && cell.ch == ' ') cell = pixelCell(model, r + 1, c + 1);
      else if (graphics) cell.bg = uint8_t(model.bg & 15);
      else cell.bg &= 7;
      // Rows lie maxTextCols apart even at 40 columns, so a cell keeps its index when the width
      // changes.
      wanted_[r * maxTextCols + c] = cell;
    }
  }
  draw();
}

void TerminalRenderer::repaintAll() {
  clearok(stdscr, TRUE);
  shownValid_ = false;
  // Forgetting the notice's size makes drawTooSmall() write it again too.
  noticeWidth_ = noticeHeight_ = -1;
  if (havePresented_) draw();
}

bool TerminalRenderer::screenFits() const {
  return pc::screenFits(cols_, textRows, getmaxx(stdscr), getmaxy(stdscr));
}

void TerminalRenderer::putCell(int row, int col, const Cell& cell) {
  CellLook look = cellLook(cell.fg, cell.bg, cell.blink, scheme_, pairs_);
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.reverse) attrs |= A_REVERSE;
  if (look.blink) attrs |= A_BLINK;
  wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
  cchar_t cc;
  int pair = look.pair;
  // A short cannot hold every pair number; ncurses takes the full one through the int pointer.
  setcchar(&cc, text, attrs, short(pair), &pair);
  mvwadd_wch(stdscr, row, col, &cc);
}

void TerminalRenderer::draw() {
  int height = getmaxy(stdscr), width = getmaxx(stdscr);
  if (!pc::screenFits(cols_, textRows, width, height)) {
    drawTooSmall(width, height);
    return;
  }
  // A new width needs everything again, or columns of an older, wider grid would stay on the
  // terminal.
  bool all = !shownValid_ || shownCols_ != cols_;
  if (all) {
    werase(stdscr);
    shownCols_ = cols_;
    shownValid_ = true;
    noticeWidth_ = noticeHeight_ = -1;
  }
  for (int r = 0; r < textRows; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const Cell& want = wanted_[r * maxTextCols + c];
      Cell& have = shown_[r * maxTextCols + c];
      if (all || !sameCell(want, have)) {
        putCell(r, c, want);
        have = want;
      }
    }
  }
  // Comes after the cells, since writing them moves the curses cursor.
  placeCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalRenderer::placeCursor() {
  bool inside = cursorRow_ >= 1 && cursorRow_ <= textRows && cursorCol_ >= 1 && cursorCol_ <= cols_;
  int visible = cursorWanted_ && inside ? 1 : 0;
  if (visible) wmove(stdscr, cursorRow_ - 1, cursorCol_ - 1);
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible != cursorVisible_) {
    curs_set(visible);
    cursorVisible_ = visible;
  }
}

void TerminalRenderer::drawTooSmall(int width, int height) {
  // Cleared before the early return, so the first draw() that fits again repaints everything over
  // the notice.
  shownValid_ = false;
  if (width == noticeWidth_ && height == noticeHeight_) return;
  noticeWidth_ = width;
  noticeHeight_ = height;
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  for (const TextLine& line : tooSmallNotice(cols_, textRows, width, height)) {
    mvwaddnstr(stdscr, line.row, line.col, line.text.c_str(), int(line.text.size()));
  }
  leaveok(stdscr, TRUE);
  curs_set(0);
  cursorVisible_ = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

void printLastTextScreen(const ScreenModel& model) {
  if (model.mode != ScreenMode::text80) return;
  std::array<std::string, textRows> rows;
  int lastRow = -1;
  for (int r = 0; r < textRows; ++r) {
    for (int c = 0; c < model.cols; ++c) {
      uint8_t ch = model.cells[r * maxTextCols + c].ch;
      rows[r] += char(ch == 0 ? ' ' : ch);
    }
    // On a blank row find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased. Blank rows above the last written one still print as empty lines.
    rows[r].erase(rows[r].find_last_not_of(' ') + 1);
    if (!rows[r].empty()) lastRow = r;
  }
  for (int r = 0; r <= lastRow; ++r) std::printf("%s\n", cp437ToUtf8(rows[r]).c_str());
  std::fflush(stdout);
}

}  // namespace pc
