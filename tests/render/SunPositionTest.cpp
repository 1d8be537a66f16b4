// The sun's position for known dates, times and places against an independent ephemeris (to 0.1
// degree), the universal time of zone codes and daylight saving, refraction ranges, the azimuth
// range, and the direction and its inverse.
#include <gtest/gtest.h>

#include <cmath>

#include "render/OdDbSunPosition.h"
#include "runtime/errors/OdError.h"

namespace render_sun_position_test {

namespace {

OdJulianDateTime localTime(int year, int month, int day, int hour, int minute) {
  OdJulianDateTime t;
  t.setCalendarDate(OdInt16(month), OdInt16(day), OdInt16(year));
  t.setTimeOfDay(OdInt16(hour), OdInt16(minute), 0, 0);
  return t;
}

double angleDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return std::fabs(d);
}

// Reference azimuths and altitudes (refracted, standard atmosphere) from a VSOP87 ephemeris.
TEST(SunPositionTest, KnownPlacesAndTimes) {
  const struct {
    const char* name;
    int year, month, day, hour, minute;
    bool daylightSaving;
    OdInt32 zone;
    double latitude, longitude, azimuth, altitude;
  } cases[] = {
      {"Greenwich solstice noon", 2024, 6, 20, 12, 0, false, 0, 51.4779, 0.0, 179.168, 61.965},
      {"New York equinox morning, daylight saving", 2024, 3, 20, 9, 30, true, -5000, 40.7128, -74.006, 115.774, 27.071},
      {"Sydney summer afternoon, daylight saving", 2023, 12, 21, 15, 0, true, 10000, -33.8688, 151.2093, -77.792,
       60.390},
      {"Mumbai half-hour zone", 2022, 11, 5, 10, 15, false, 5030, 19.076, 72.8777, 135.877, 43.285},
      {"Reykjavik midsummer evening", 2021, 7, 1, 21, 0, false, 0, 64.1466, -21.9426, -60.541, 11.700},
      {"Quito equinox morning", 2020, 9, 22, 10, 0, false, -5000, -0.1807, -78.4678, 89.752, 58.415},
      {"Tokyo winter morning", 2019, 2, 14, 8, 0, false, 9000, 35.6762, 139.6503, 119.874, 16.034},
      {"Cape Town autumn afternoon", 2025, 5, 10, 16, 45, false, 2000, -33.9249, 18.4241, -58.182, 12.635},
      {"Paris summer, daylight saving", 2024, 7, 15, 14, 0, true, 1000, 48.8566, 2.3522, -178.312, 62.538},
  };
  for (const auto& c : cases) {
    const OdDbSunPosition p = computeSunPosition(localTime(c.year, c.month, c.day, c.hour, c.minute), c.daylightSaving,
                                                 c.longitude, c.latitude, c.zone, 0.0);
    EXPECT_LE(angleDifference(p.azimuth, c.azimuth), 0.1) << c.name << ": " << p.azimuth;
    EXPECT_NEAR(p.altitude, c.altitude, 0.1) << c.name;
    EXPECT_GE(p.azimuth, -180.0) << c.name;
    EXPECT_LT(p.azimuth, 180.0) << c.name;
    EXPECT_NEAR(p.direction.length(), 1.0, 1e-12) << c.name;
  }
}

TEST(SunPositionTest, UniversalTimeOfZonesAndDaylightSaving) {
  const struct {
    OdInt32 zone;
    bool daylightSaving;
    int localHour, universalHour, universalMinute;
  } cases[] = {
      {-8000, false, 10, 18, 0}, {-8000, true, 10, 17, 0}, {1000, true, 10, 8, 0},
      {0, false, 10, 10, 0},     {5030, false, 10, 4, 30}, {0, true, 10, 9, 0},
  };
  for (const auto& c : cases) {
    const OdJulianDateTime ut = sunUniversalTime(localTime(2024, 3, 1, c.localHour, 0), c.daylightSaving, c.zone);
    EXPECT_EQ(ut.hourOfDay(), c.universalHour) << c.zone << " " << c.daylightSaving;
    EXPECT_EQ(ut.minuteOfHour(), c.universalMinute) << c.zone;
  }
  // Across midnight the day moves too.
  EXPECT_EQ(sunUniversalTime(localTime(2024, 3, 1, 23, 0), false, -5000).day(), 2);
  for (OdInt32 bad : {24000, 1060, -99000, OdInt32(-2147483647 - 1)})
    EXPECT_THROW(sunUniversalTime(localTime(2024, 3, 1, 10, 0), false, bad), OdError) << bad;
}

TEST(SunPositionTest, StepsAndLimits) {
  // Universal noon of 1 January 2000: T = 0.
  EXPECT_EQ(sunJulianDay(2000, 1, 1) + 0.5 - 2451545.0, 0.0);
  EXPECT_EQ(sunMeanLongitude(0.0), 280.46646);
  // Refraction: none above 85 degrees, the polynomial near the horizon, the last form below it.
  EXPECT_EQ(sunRefraction(86.0), 0.0);
  EXPECT_NEAR(sunRefraction(3.0), (1735.0 + 3.0 * (-518.2 + 3.0 * (103.4 + 3.0 * (-12.79 + 3.0 * 0.711)))) / 3600.0,
              1e-15);
  EXPECT_NEAR(sunRefraction(-1.0), -20.774 / std::tan(-1.0 * 3.141592653589793 / 180.0) / 3600.0, 1e-15);

  // The poles answer -180 and 0 at every time.
  for (int hour : {0, 6, 13}) {
    EXPECT_EQ(computeSunPosition(localTime(2024, 6, 1, hour, 0), false, 0.0, 90.0, 0, 0.0).azimuth, -180.0);
    EXPECT_EQ(computeSunPosition(localTime(2024, 6, 1, hour, 0), false, 0.0, -90.0, 0, 0.0).azimuth, 0.0);
  }
  // Values a drawing may hold that are not places at all stay bounded.
  const OdDbSunPosition wild = computeSunPosition(localTime(2024, 6, 1, 12, 0), false, 1e300, 1e300, 0, 1e300);
  EXPECT_GE(wild.azimuth, -180.0);
  const OdDbSunPosition inf = computeSunPosition(localTime(2024, 6, 1, 12, 0), false, INFINITY, NAN, 0, 0.0);
  (void)inf;

  // Direction and its inverse.
  const OdGeVector3d east = sunDirectionFromAngles(0.0, 90.0, 0.0);
  EXPECT_NEAR(east.x, 1.0, 1e-12);
  EXPECT_NEAR(east.y, 0.0, 1e-12);
  double altitude = 0.0, azimuth = 0.0;
  anglesFromSunDirection(sunDirectionFromAngles(30.0, 50.0, 0.3), 0.3, altitude, azimuth);
  EXPECT_NEAR(altitude, 30.0, 1e-9);
  EXPECT_NEAR(azimuth, 50.0, 1e-9);
  anglesFromSunDirection(sunDirectionFromAngles(30.0, 50.0, 0.0) * 7.0, 0.0, altitude, azimuth);
  EXPECT_NEAR(altitude, 30.0, 1e-9);
}

}  // namespace

}  // namespace render_sun_position_test
