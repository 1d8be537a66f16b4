#pragma once
// Where the sun of a drawing stands, computed from the local clock time, daylight saving, the
// drawing's place, time zone and north direction: the solar position series in the form of the
// common solar calculators (mean longitude and anomaly, equation of the centre, obliquity,
// declination, equation of time, hour angle, refracted elevation, azimuth).

#include "geometry/math/OdGeVector3d.h"
#include "runtime/base/OdJulianDateTime.h"

struct OdDbSunPosition {
  double azimuth = 0.0;  // degrees clockwise from north, -180 inclusive to 180 exclusive
  double altitude = 0.0;  // degrees above the horizon, refraction corrected
  OdGeVector3d direction;  // unit vector from the scene towards the sun
};

// The time-zone code is hours x 1000 + minutes with the sign of the offset from universal time
// (-8000 is 8 hours west, 5030 is 5:30 east); more than 23 hours or 60 minutes raise OdError 145.
OdDbSunPosition computeSunPosition(const OdJulianDateTime& localTime, bool daylightSaving, double longitude,
                                   double latitude, OdInt32 timeZone, double northDirection);

// The universal time of a local clock time.
OdJulianDateTime sunUniversalTime(const OdJulianDateTime& localTime, bool daylightSaving, OdInt32 timeZone);

// The steps, each on degrees unless stated.
double sunJulianDay(OdInt16 year, OdInt16 month, OdInt16 day);
double sunMeanLongitude(double centuries);
double sunEquationOfCentre(double centuries, double meanAnomaly);
double sunObliquity(double centuries);
double sunDeclination(double centuries, double meanLongitude, double equationOfCentre, double obliquity);
double sunEquationOfTime(double centuries, double meanLongitude, double meanAnomaly, double obliquity);
double sunRefraction(double elevation);

// The direction of altitude and azimuth (degrees) under a north direction (radians).
OdGeVector3d sunDirectionFromAngles(double altitude, double azimuth, double northDirection);
// The altitude and azimuth (degrees) of a direction, which need not be a unit vector.
void anglesFromSunDirection(const OdGeVector3d& direction, double northDirection, double& altitude, double& azimuth);
