// Day counts, the radiant's position in the own sky and the trail efficiency.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/radiant.h"
#include "frame/globals.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The absolute counts pin the zero point, with 1950-01-01 as day 35735, and the spans pin the
// steps between days. For 1993-01-01, 43 years of 365 days make 15695, and 11 leap days bring that
// to 15706; December 31 lies 364 days later.
TEST(DayNumber, CountsDays) {
  struct Case {
    int year, month, day;
    double count;
  } cases[] = {
      {1950, 1, 1, 35735},
      {2000, 1, 1, 35735 + 18262},  // fifty years with twelve leap days
      {1993, 12, 31, 35735 + 15706 + 364},
      {1993, 1, 1, 35735 + 15706},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dayNumber(c.year, c.month, c.day), c.count) << c.year << "-" << c.month << "-" << c.day;

  // A difference does not depend on where the count starts. The pairs cross the end of February or
  // of a year, in leap and common years; the last adds 19 + 30 + 31 + 30 + 14 days to 124.
  struct Span {
    int y1, m1, d1, y2, m2, d2, days;
  } spans[] = {
      {2024, 2, 28, 2024, 3, 1, 2},  {2023, 2, 28, 2023, 3, 1, 1},
      {1999, 12, 31, 2000, 1, 1, 1}, {2000, 2, 28, 2000, 3, 1, 2},  // 2000 is a leap year
      {2026, 1, 1, 2027, 1, 1, 365}, {2028, 1, 1, 2029, 1, 1, 366},
      {2026, 8, 12, 2026, 12, 14, 124},
  };
  for (const Span& s : spans)
    EXPECT_EQ(dayNumber(s.y2, s.m2, s.d2) - dayNumber(s.y1, s.m1, s.d1), s.days)
        << s.y1 << "-" << s.m1 << "-" << s.d1;
}

TEST(FullYear, TwoDigitYearsAndYearsFrom1900) {
  // Values below 50 belong to the 2000s and 50 to 99 to the 1900s, so 49 and 50 mark the switch.
  // From 100 on, the value counts years from 1900: 126 is 2026.
  struct Case {
    int value, year;
  } cases[] = {{0, 2000},  {26, 2026}, {49, 2049},  {50, 1950},  {93, 1993},
               {99, 1999}, {100, 2000}, {126, 2026}, {199, 2099}};
  for (const Case& c : cases) EXPECT_EQ(fullYear(c.value), c.year) << c.value;
}

TEST(SetDateBase, DaysFromThePeakAndSince1950) {
  g = Globals{};
  // The peak must be in g before setDateBase runs, because the date is measured against it: 10
  // August less 12 August gives -2, negative before the peak.
  g.peakDay = 12;
  g.peakMonth = 8;
  setDateBase(2026, 8, 10);
  EXPECT_EQ(g.daysFromPeak, -2);
  // This date is 27980 days after 1950-01-01, a whole number that a float holds exactly, so plain
  // equality works.
  EXPECT_EQ(g.daysSince1950, float(dayNumber(2026, 8, 10) - 35735));
  // The product is about 1838.6 hours here and is expected as it is, not folded into 0 to 24.
  EXPECT_FLOAT_EQ(g.siderealAdvanceHours, float(g.daysSince1950 * 0.0657098232));
  g.peakDay = 17;
  g.peakMonth = 12;
  setDateBase(2026, 12, 31);  // a peak before the date
  EXPECT_EQ(g.daysFromPeak, 14);
}

// A reference for the radiant in full double precision from the standard sidereal time:
// altitude and azimuth (from north through east) in degrees.
void referencePosition(double raDeg, double deDeg, double latDeg, double lonDeg,
                       double daysSince1950, double hour, double& alt, double& az) {
  // 2433282.5 is the Julian date of 1950-01-01 at 0h; the next line counts from 2451545.0, which
  // is noon on 2000-01-01.
  const double jd = 2433282.5 + daysSince1950 + hour / 24;
  double gmstHours = std::fmod(18.697374558 + 24.06570982441908 * (jd - 2451545.0), 24);
  // fmod keeps the sign of its dividend, so a date well before 2000, such as the 1993 case, comes
  // out negative.
  if (gmstHours < 0) gmstHours += 24;
  const double ha = (gmstHours * 15 + lonDeg - raDeg) * pi / 180;
  const double d = deDeg * pi / 180, p = latDeg * pi / 180;
  alt = std::asin(std::sin(p) * std::sin(d) + std::cos(p) * std::cos(d) * std::cos(ha)) * 180 / pi;
  // A radiant west of the meridian has a positive sine of the hour angle, which the minus sign
  // turns into a westward component: due west comes out as -90 and becomes 270 below.
  az = std::atan2(-std::cos(d) * std::sin(ha), std::sin(d) * std::cos(p) - std::cos(d) * std::sin(p) * std::cos(ha)) *
       180 / pi;
  // Zero is moved as well, so north is 360 and the range is above 0 up to 360, the same one the
  // test demands of g.radiantAzimuthRad.
  if (az <= 0) az += 360;
}

// Call it after g = Globals{}, which would overwrite these fields. The longitude in radians counts
// west as positive, unlike the degrees: 4.5 east becomes about -0.0785.
void placeStation(float latDeg, float lonDeg) {
  g.ownLatitudeDeg = latDeg;
  g.ownLongitudeDeg = lonDeg;
  g.ownLatitudeRad = float(latDeg / 57.295780490442965);
  g.ownLongitudeWestRad = float((0 - lonDeg) / 57.295780490442965);
}

TEST(ComputeRadiant, AgreesWithTheStandardSiderealTime) {
  struct Case {
    float ra, de, lat, lon;
    int year, month, day;
    float halfHour;
  } cases[] = {
      {46, 57, 52, 4.5f, 2026, 8, 12, 4},       {46, 57, 52, 4.5f, 2026, 8, 12, 30},
      {112.3f, 32.5f, 50.5f, 9, 2025, 12, 14, 0}, {112.3f, 32.5f, 50.5f, 9, 2025, 12, 14, 40},
      {230.1f, 48.5f, 60, 25, 1993, 1, 4, 11},  {335.6f, -1.9f, -33.9f, 151.2f, 2024, 5, 4, 37},
      {94.5f, 15.8f, 40.4f, -3.7f, 2026, 10, 21, 47}, {150, 60, 0, -120, 2000, 1, 1, 20},
  };
  for (const Case& c : cases) {
    g = Globals{};
    g.showerName = "RA,DE= test";  // no drift: the reference knows none
    g.radiantRA = c.ra;
    g.radiantDE = c.de;
    placeStation(c.lat, c.lon);
    // This has to come before both calculations, since the reference takes g.daysSince1950 from
    // it. Time goes to computeRadiant in half hours and to the reference in hours: 37 is 18.5
    // hours.
    setDateBase(c.year, c.month, c.day);
    computeRadiant(c.halfHour);
    double alt = 0, az = 0;
    referencePosition(c.ra, c.de, c.lat, c.lon, g.daysSince1950, c.halfHour / 2, alt, az);
    EXPECT_NEAR(g.radiantAltitudeRad * 180 / pi, alt, 0.3) << c.ra << " " << c.year << " h" << c.halfHour;
    EXPECT_NEAR(g.radiantAzimuthRad * 180 / pi, az, 0.4) << c.ra << " " << c.year << " h" << c.halfHour;
    EXPECT_GT(g.radiantAzimuthRad, 0);
    EXPECT_LE(g.radiantAzimuthRad, 6.2831852f);
  }
}

TEST(ComputeRadiant, ThePoleStandsAtTheOwnLatitude) {
  // At the celestial pole the altitude equals the latitude at any hour. The declination falls
  // 0.001 degree short of it, far too little to change the rounded result: 65.2 gives 65.
  for (float lat : {10.0f, 52.0f, 65.2f}) {
    for (float h : {0.0f, 13.0f, 29.5f}) {
      g = Globals{};
      g.showerName = "URSIDS";
      g.radiantRA = 217;
      g.radiantDE = 89.999f;
      placeStation(lat, 4.5f);
      setDateBase(2026, 12, 22);
      computeRadiant(h);
      EXPECT_EQ(roundedDegrees(g.radiantAltitudeRad), int(lat + 0.5f)) << lat << " h" << h;
    }
  }
}

TEST(ComputeRadiant, InTheZenithNoAzimuthDividesByZero) {
  // A radiant on the celestial pole seen from the geographic pole: the altitude's cosine is
  // exactly 0 and the azimuth's quotients have nothing to divide by.
  for (float h : {0.0f, 21.0f}) {
    g = Globals{};
    g.showerName = "RA,DE=  0, 90";
    g.radiantDE = 90;
    placeStation(90, 0);
    setDateBase(2026, 12, 22);
    computeRadiant(h);
    EXPECT_FALSE(std::isnan(g.radiantAzimuthRad)) << h;
    EXPECT_EQ(roundedDegrees(g.radiantAltitudeRad), 90) << h;
    // North is expected as a full turn and not as 0, in line with the azimuth range of the other
    // tests.
    EXPECT_EQ(roundedDegrees(g.radiantAzimuthRad), 360) << h;
  }
}

TEST(ComputeRadiant, AManualRadiantDoesNotDriftAShowerDoes) {
  auto position = [](const char* name, float raDrift, float deDrift, float daysFromPeak, float h) {
    g = Globals{};
    g.showerName = name;
    g.radiantRA = 150;
    g.radiantDE = 60;
    g.raDriftPerDay = raDrift;
    g.deDriftPerDay = deDrift;
    placeStation(52, 4.5f);
    setDateBase(2026, 9, 9);
    // Set after setDateBase, which computes this field from the peak and would overwrite the
    // chosen distance.
    g.daysFromPeak = daysFromPeak;
    computeRadiant(h);
    return std::pair{g.radiantAltitudeRad, g.radiantAzimuthRad};
  };
  for (float h : {0.0f, 17.0f, 41.5f}) {
    const auto fixed = position("RA,DE=  150, 60", 0, 0, 0, h);
    // The drift and the distance from the peak are not applied to a manual radiant.
    EXPECT_EQ(position("RA,DE=  150, 60", 5, 3, 12, h), fixed) << h;
    // A shower without drift stands still however far the date is from the peak.
    EXPECT_EQ(position("URSIDS", 0, 0, 200, h), fixed) << h;
    // A drifting shower moves with the day from its peak.
    EXPECT_NE(position("GEMINIDS", 1, 0.5f, 12, h), fixed) << h;
  }
}

// The expected percentages follow 100 * |sin d| * sin(2 * elevation) with the fraction cut off,
// where d is azimuth less bearing. At 30 degrees high and broadside that is 86.6, so 86; at 60
// degrees high and d = 30 it is 0.5 * 0.866, so 43. On or below the horizon the result is 0, also
// at -45, where the sine alone would have full size.
TEST(TrailEfficiency, AngleToThePathAndElevation) {
  struct Case {
    const char* what;
    int azimuth, elevation;
    float bearing;
    int percent;
  } cases[] = {
      {"45 degrees high, broadside", 0, 45, 90, 100},
      {"broadside on the other side", 180, 45, 90, 100},
      {"broadside, bearing 350 and azimuth 80", 80, 45, 350, 100},
      {"along the path (d = 0)", 90, 45, 90, 0},
      {"along the path (d = 180)", 270, 45, 90, 0},
      {"bearing 10, azimuth 300: d 290, 70 degrees off", 300, 45, 10, 93},
      {"bearing 200, azimuth 20: d 180, along", 20, 45, 200, 0},
      {"30 degrees high, broadside", 0, 30, 90, 86},
      {"60 degrees high, 30 off the path", 120, 60, 90, 43},
      {"on the horizon", 0, 0, 90, 0},
      {"below the horizon", 0, -1, 90, 0},
      {"far below the horizon", 0, -45, 90, 0},
      {"in the zenith", 0, 90, 90, 0},
      {"d exactly 90", 100, 45, 10, 100},
      {"d exactly 270", 280, 45, 10, 100},
  };
  // The bearing goes in twice, in degrees and in radians, and the two must agree.
  for (const Case& c : cases)
    EXPECT_EQ(trailEfficiency(int16_t(c.azimuth), int16_t(c.elevation), c.bearing, c.bearing / 57.29578f),
              c.percent)
        << c.what;
}

TEST(TrailEfficiency, NoBearingNoEfficiency) {
  // The radians decide whether there is a bearing at all: with both values 0 the result is 0,
  // while 1e-7 radians counts as a bearing due north, broadside to azimuth 90.
  EXPECT_EQ(trailEfficiency(90, 45, 0, 0), 0);
  EXPECT_EQ(trailEfficiency(90, 45, 0, 1e-7f), 100);  // a bearing that rounds to 0 degrees
}

TEST(RoundedDegrees, FloorOfDegreesPlusAHalf) {
  // The negative values tell floor from truncation: -0.01 radians is -0.573 degrees, plus a half
  // is -0.073, and its floor is -1 where truncation would give 0.
  struct Case {
    float radians;
    int degrees;
  } cases[] = {{0, 0}, {-0.0001f, 0}, {-0.01f, -1}, {1, 57}, {6.2831852f, 360}};
  for (const Case& c : cases) EXPECT_EQ(roundedDegrees(c.radians), c.degrees) << c.radians;
}

}  // namespace
