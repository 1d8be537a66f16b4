/*
 * Works out where the sun stands from a local time, a place and the drawing's north, and converts
 * between angles and direction vectors. computeSunPosition runs the chain: universal time, Julian
 * day, centuries t since day 2451545.0, then declination and equation of time, which lead to hour
 * angle, zenith and azimuth. Angles passed between the functions are in degrees, except the north
 * direction and the angles of the turns, which are in radians.
 */
#include "render/OdDbSunPosition.h"

#include <cmath>
#include <cstdlib>

#include "geometry/math/OdGeBoundedSteps.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr OdInt64 kDayMillis = 86400000;

double rad(double d) { return d * std::numbers::pi / 180.0; }
double deg(double r) { return r * 180.0 / std::numbers::pi; }
// Right-handed turns through the origin, written out: the angles come from drawings and may be
// anything a double holds.
OdGeVector3d turnAboutX(const OdGeVector3d& v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return OdGeVector3d(v.x, c * v.y - s * v.z, s * v.y + c * v.z);
}
OdGeVector3d turnAboutZ(const OdGeVector3d& v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return OdGeVector3d(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
}

// Rounding can push a cosine just past 1, where acos would return NaN.
double clampUnit(double v) { return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v); }

// Reduces into (0, period] from above and [0, period) from below, as repeated subtraction would;
// fmod keeps huge values from drawings bounded.
double reduceAbove(double v, double period) {
  // With a period of 1440, 1500 becomes 60 and 2880 becomes 1440, not 0.
  if (v > period) {
    v = std::fmod(v, period);
    if (v == 0.0) v = period;
  }
  return v;
}

OdJulianDateTime shifted(const OdJulianDateTime& t, OdInt64 millis) {
  const OdInt64 total = OdInt64(t.julianDay()) * kDayMillis + t.milliseconds() + millis;
  if (total < 0) throw OdError(eOutOfRange);
  OdJulianDateTime r;
  const OdInt64 day = total / kDayMillis;
  if (day > OdInt64(0xFFFFFFFFu)) throw OdError(eOutOfRange);
  r.setDayAndMillis(OdUInt32(day), OdUInt32(total % kDayMillis));
  return r;
}

}  // namespace

// The zone packs hours in the thousands and minutes below: -8000 is 8 hours west, so 15:00 local
// becomes 23:00, or 22:00 with daylight saving.
OdJulianDateTime sunUniversalTime(const OdJulianDateTime& local, bool daylightSaving, OdInt32 timeZone) {
  const OdInt64 a = std::llabs(OdInt64(timeZone));
  // The span is built through the clock setters, which refuse more than 23 hours or 59 minutes.
  OdJulianDateTime span;
  span.setZero();
  // Capped before narrowing, since 65541 would wrap to an acceptable 5.
  span.setHour(OdInt16(a / 1000 > 32767 ? 32767 : a / 1000));
  span.setMinute(OdInt16(a % 1000));
  const OdInt64 offset = span.milliseconds();
  OdJulianDateTime ut = shifted(local, timeZone <= 0 ? offset : -offset);
  // Daylight-saving clocks run one hour ahead in every zone.
  if (daylightSaving) ut = shifted(ut, -3600000);
  return ut;
}

// January and February count as months 13 and 14 of the year before, which puts the leap day last.
// 1 January 2000 gives 2451544.5, its midnight.
double sunJulianDay(OdInt16 year, OdInt16 month, OdInt16 day) {
  double y = year, m = month;
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const double a = std::floor(y / 100.0);
  const double b = 2.0 - a + std::floor(a * 0.25);
  return std::floor(365.25 * (y + 4716.0)) + std::floor(30.6001 * (m + 1.0)) + day + b - 1524.5;
}

double sunMeanLongitude(double t) {
  double l0 = 280.46646 + t * (36000.76983 + t * 0.0003032);
  // In (0, 360]: whole turns give 360.
  return deg(odgeAngleInTurn(rad(l0), OdGeTurnEdge::kAboveZero));
}

double sunEquationOfCentre(double t, double mn) {
  const double m = rad(mn);
  return std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) + std::sin(2.0 * m) * (0.019993 - 0.000101 * t) +
         std::sin(3.0 * m) * 0.000289;
}

// Starts from 23 degrees, 26 minutes and 21.448 seconds, hence the nested divisions by 60.
double sunObliquity(double t) {
  const double omega = 125.04 - 1934.136 * t;
  return 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0 +
         0.00256 * std::cos(rad(omega));
}

double sunDeclination(double t, double l0, double c, double epsilon) {
  const double omega = 125.04 - 1934.136 * t;
  const double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(rad(omega));
  return deg(std::asin(std::sin(rad(epsilon)) * std::sin(rad(lambda))));
}

// The result is in minutes: one degree takes 1440 / 360 = 4 of them.
double sunEquationOfTime(double t, double l0, double mn, double epsilon) {
  const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
  double y = std::tan(rad(epsilon) / 2.0);
  y *= y;
  const double L = rad(l0), M = rad(mn);
  return 4.0 * deg(y * std::sin(2.0 * L) - 2.0 * e * std::sin(M) + 4.0 * e * y * std::sin(M) * std::cos(2.0 * L) -
                   0.5 * y * y * std::sin(4.0 * L) - 1.25 * e * e * std::sin(2.0 * M));
}

// Near the horizon a polynomial replaces the terms divided by the tangent, which is 0 there; e0 =
// 0 gives 1735 / 3600, about 0.48 degrees.
double sunRefraction(double e0) {
  if (e0 > 85.0) return 0.0;
  const double t0 = std::tan(rad(e0));
  if (e0 > 5.0) return (58.1 / t0 - 0.07 / (t0 * t0 * t0) + 0.000086 / std::pow(t0, 5.0)) / 3600.0;
  if (e0 > -0.575) return (1735.0 + e0 * (-518.2 + e0 * (103.4 + e0 * (-12.79 + e0 * 0.711)))) / 3600.0;
  return -20.774 / t0 / 3600.0;
}

OdGeVector3d sunDirectionFromAngles(double altitude, double azimuth, double north) {
  OdGeVector3d v(0.0, 1.0, 0.0);
  v = turnAboutX(v, rad(altitude));
  v = turnAboutZ(v, rad(azimuth));
  v = turnAboutZ(v, north);
  // The turns run counter-clockwise but azimuth clockwise, so x is mirrored last: altitude 0,
  // azimuth 90 and north 0 give (1, 0, 0).
  v.x = -v.x;
  return v;
}

// Undoes the steps of sunDirectionFromAngles in reverse order; atan2 depends on ratios, so the
// vector's length does not matter.
void anglesFromSunDirection(const OdGeVector3d& v, double north, double& altitude, double& azimuth) {
  OdGeVector3d p(-v.x, v.y, v.z);
  p = turnAboutZ(p, -north);
  azimuth = -deg(std::atan2(p.x, p.y));
  p = turnAboutZ(p, -rad(azimuth));
  altitude = deg(std::atan2(p.z, p.y));
}

OdDbSunPosition computeSunPosition(const OdJulianDateTime& localTime, bool daylightSaving, double longitude,
                                   double latitude, OdInt32 timeZone, double northDirection) {
  const OdJulianDateTime ut = sunUniversalTime(localTime, daylightSaving, timeZone);
  OdInt16 month = 0, day = 0, year = 0;
  ut.calendarDate(month, day, year);
  OdInt16 h = 0, m = 0, s = 0, ms = 0;
  ut.timeOfDay(h, m, s, ms);

  const double jd = sunJulianDay(year, month, day);
  const double t = (jd + (h + m / 60.0 + s / 3600.0) / 24.0 - 2451545.0) / 36525.0;
  const double l0 = sunMeanLongitude(t);
  const double mn = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double c = sunEquationOfCentre(t, mn);
  const double epsilon = sunObliquity(t);
  const double delta = sunDeclination(t, l0, c, epsilon);
  const double e = sunEquationOfTime(t, l0, mn, epsilon);

  double solar = 60.0 * h + m + s / 60.0 + e + 4.0 * longitude;
  solar = reduceAbove(solar, 1440.0);
  double hourAngle = solar / 4.0 - 180.0;
  // 01:00 at longitude -120, ignoring the equation of time, gives solar -420 and -285 here, which
  // becomes 75.
  if (hourAngle < -180.0) hourAngle += 360.0;

  const double phi = rad(latitude), dr = rad(delta);
  const double k = clampUnit(std::sin(phi) * std::sin(dr) + std::cos(phi) * std::cos(dr) * std::cos(rad(hourAngle)));
  const double zenith = deg(std::acos(k));
  const double correction = sunRefraction(90.0 - zenith);

  OdDbSunPosition out;
  out.altitude = 90.0 - (zenith - correction);

  double a;
  const double d = std::cos(phi) * std::sin(rad(zenith));
  // At the poles or with the sun overhead d nears 0 and the quotient means nothing, so the azimuth
  // becomes south for northern latitudes and north otherwise.
  if (std::fabs(d) > 0.001) {
    const double x = clampUnit((std::sin(phi) * std::cos(rad(zenith)) - std::sin(dr)) / d);
    a = 180.0 - deg(std::acos(x));
    // acos cannot tell morning from afternoon; a positive hour angle is afternoon, which turns 90
    // into 270.
    if (hourAngle > 0.0) a = -a;
    if (a < 0.0) a += 360.0;
  } else {
    a = latitude > 0.0 ? 180.0 : 0.0;
  }
  // Maps [0, 360) to [-180, 180): 270 becomes -90, 90 stays 90 and 180 becomes -180.
  double stored = a - 360.0;
  if (stored < -180.0) stored += 360.0;
  out.azimuth = stored;
  out.direction = sunDirectionFromAngles(out.altitude, stored, northDirection);
  return out;
}
