/*
 * Reduces the envelope to one peak per column, then scales each peak between the noise floor,
 * taken as 1.0, and the highest peak, and fills the column from the bottom row up.
 */
#include "pings/envelope_picture.h"

#include <algorithm>
#include <cmath>

namespace pings {
namespace {

constexpr char fullBlock = char(0xDB);
constexpr char lowerHalfBlock = char(0xDC);

// The loudest value of each column's share of the envelope.
std::vector<float> columnPeaks(const std::vector<float>& envelope, int columns) {
  std::vector<float> peaks(size_t(columns), 0.0f);
  if (envelope.empty()) return peaks;
  for (int c = 0; c < columns; ++c) {
    // Ten values over four columns give the shares 0-2, 2-5, 5-7 and 7-10, each end excluded, so
    // none is skipped.
    size_t from = envelope.size() * size_t(c) / size_t(columns);
    // With fewer values than columns a share could be empty; from + 1 gives it one value.
    size_t to = std::max(from + 1, envelope.size() * size_t(c + 1) / size_t(columns));
    to = std::min(to, envelope.size());
    for (size_t i = from; i < to; ++i) peaks[size_t(c)] = std::max(peaks[size_t(c)], envelope[i]);
  }
  return peaks;
}

}  // namespace

std::vector<std::string> envelopePicture(const rx::Ping& ping, int columns, int rows) {
  std::vector<std::string> picture(size_t(std::max(rows, 0)), std::string(size_t(std::max(columns, 0)), ' '));
  if (columns <= 0 || rows <= 0) return picture;
  std::vector<float> peaks = columnPeaks(ping.envelope, columns);
  float peak = *std::max_element(peaks.begin(), peaks.end());
  if (!(peak > 1.0f)) return picture;  // nothing over the noise floor
  const int halfCells = 2 * rows;
  for (int c = 0; c < columns; ++c) {
    double level = std::clamp((peaks[size_t(c)] - 1.0) / (peak - 1.0), 0.0, 1.0);
    int height = int(std::lround(level * halfCells));
    for (int r = 0; r < rows; ++r) {
      // With 4 rows and height 5, rows 3 and 2 are full (below is 0 and 2) and row 1, with below
      // 4, gets the lower half.
      int below = 2 * (rows - 1 - r);  // half cells under this row
      char& cell = picture[size_t(r)][size_t(c)];
      if (height >= below + 2) cell = fullBlock;
      else if (height == below + 1) cell = lowerHalfBlock;
    }
  }
  return picture;
}

}  // namespace pings
