/*
 * Compares the terminal's size with the size needed and lays out a centred notice for one that is
 * too small. The sentences are wrapped to the width first, as the number of lines decides the top
 * row.
 */
#include "platform/terminal/terminal_fit.h"

#include <sstream>

namespace pc {
namespace {

// The width must be at least 1, or the cutting loop would not end; tooSmallNotice() returns early
// for smaller sizes. At width 10, "this one is 40 x 10." becomes "this one", "is 40 x" and "10.".
std::vector<std::string> wrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) {
    while (int(word.size()) > width) {  // a word longer than the line is cut
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (int(line.size() + 1 + word.size()) <= width) {
      line += ' ' + word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

bool screenFits(int needCols, int needRows, int haveCols, int haveRows) {
  return haveCols >= needCols && haveRows >= needRows;
}

std::vector<TextLine> tooSmallNotice(int needCols, int needRows, int haveCols, int haveRows) {
  if (haveCols < 1 || haveRows < 1) return {};
  const std::string sentences[] = {
      "velkora needs a terminal of at least " + std::to_string(needCols) + " x " +
          std::to_string(needRows) + ";",
      "this one is " + std::to_string(haveCols) + " x " + std::to_string(haveRows) + ".",
      "Make it larger to go on.",
  };
  std::vector<std::string> lines;
  for (const std::string& sentence : sentences) {
    for (std::string& line : wrapWords(sentence, haveCols)) lines.push_back(std::move(line));
  }
  if (int(lines.size()) > haveRows) lines.resize(haveRows);
  std::vector<TextLine> out;
  // The cut above keeps this from going negative. Three lines on 80 x 20 start at row 8, and a
  // line of 24 characters starts at column 28.
  int top = (haveRows - int(lines.size())) / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    out.push_back({top + int(i), (haveCols - int(lines[i].size())) / 2, lines[i]});
  }
  return out;
}

}  // namespace pc
