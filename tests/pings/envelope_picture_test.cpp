#include "pings/envelope_picture.h"

#include <gtest/gtest.h>

#include "made_pings.h"

namespace {

constexpr char full = char(0xDB), lower = char(0xDC);

// The column's height in half cells, read back from the picture.
int heightOf(const std::vector<std::string>& picture, size_t col) {
  int h = 0;
  for (size_t r = 0; r < picture.size(); ++r) {
    char c = picture[picture.size() - 1 - r][col];
    if (c == full) h += 2;
    else if (c == lower) h += 1;
    else if (c != ' ') return -1;
  }
  return h;
}

TEST(EnvelopePicture, HeightsGoFromTheNoiseFloorToThePeakInHalfCells) {
  rx::Ping p;
  // One value per column: the floor, a quarter, a half, three quarters, the peak, below the floor.
  p.envelope = {1.0f, 3.0f, 5.0f, 7.0f, 9.0f, 0.2f};
  std::vector<std::string> picture = pings::envelopePicture(p, 6, 4);
  ASSERT_EQ(picture.size(), 4u);
  for (const std::string& row : picture) ASSERT_EQ(row.size(), 6u);
  const int expected[] = {0, 2, 4, 6, 8, 0};
  for (size_t c = 0; c < 6; ++c) EXPECT_EQ(heightOf(picture, c), expected[c]) << c;
  EXPECT_EQ(picture[0][4], full);  // the peak fills the top row
  EXPECT_EQ(picture[3][1], full);  // a quarter: the bottom row only
  EXPECT_EQ(picture[2][1], ' ');
}

TEST(EnvelopePicture, AColumnShowsTheLoudestOfItsShareAndOddHeightsAHalfBlock) {
  rx::Ping p;
  p.envelope.assign(100, 1.0f);
  p.envelope[57] = 11.0f;  // one loud millisecond in the sixth tenth
  p.envelope[5] = 2.0f;    // a tenth of the peak over the floor: one half cell of ten
  std::vector<std::string> picture = pings::envelopePicture(p, 10, 5);
  EXPECT_EQ(heightOf(picture, 5), 10);
  EXPECT_EQ(heightOf(picture, 0), 1);
  EXPECT_EQ(picture[4][0], lower);
  for (size_t c : {1u, 2u, 3u, 4u, 6u, 9u}) EXPECT_EQ(heightOf(picture, c), 0) << c;
}

TEST(EnvelopePicture, NothingOverTheFloorOrNoEnvelopeIsBlank) {
  rx::Ping flat;
  flat.envelope.assign(50, 1.0f);
  rx::Ping none;
  rx::Ping shortOne;
  shortOne.envelope = {1.0f, 4.0f};  // fewer values than columns: each value spans columns
  for (const rx::Ping* p : {&flat, &none})
    for (const std::string& row : pings::envelopePicture(*p, 20, 3)) EXPECT_EQ(row, std::string(20, ' '));
  std::vector<std::string> picture = pings::envelopePicture(shortOne, 8, 2);
  EXPECT_EQ(heightOf(picture, 0), 0);
  EXPECT_EQ(heightOf(picture, 7), 4);
}

}  // namespace
