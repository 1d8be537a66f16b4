#pragma once
// Distance and angle text in the drawing's units, and the parsers that read such text back.
//
// Linear modes: 1 scientific, 2 decimal, 3 engineering, 4 architectural, 5 fractional (others as
// decimal). Angular modes: 0 degrees, 1 degrees-minutes-seconds, 2 grads, 3 radians, 4 surveyor's
// bearings. Zero-suppression bits: 1 zero feet, 2 zero inches, 4 leading zero, 8 trailing zeros.
// Parse failures raise OdError 5; the formatters do not fail.

#include "runtime/base/OdTypes.h"

class OdString;

void formatDistanceText(OdString& out, double value, OdInt32 unitsMode, OdInt32 precision, OdUInt32 zeroSuppression,
                        OdUInt32 fractionStyle, OdChar decimalSeparator);
OdString formatDecimalText(double value, OdInt32 precision, OdUInt32 zeroSuppression, OdChar decimalSeparator);
OdString formatFeetInchesFraction(bool negative, OdInt32 feet, OdInt32 inches, OdInt32 numerator, OdInt32 denominator,
                                  OdUInt32 zeroSuppression, OdUInt32 fractionStyle);
void formatAngleText(OdString& out, double angle, OdInt32 angularMode, OdInt32 precision, OdUInt32 zeroSuppression,
                     OdUInt32 surveyorSpacing, OdChar decimalSeparator);
OdString formatDegreesMinutesSeconds(OdInt32 degrees, OdInt32 minutes, double seconds, OdInt32 precisionCode);

// Inches when feet are written.
double parseDistanceText(const OdString& text);
// Radians.
double parseAngleText(const OdString& text);
// Reads from text (advanced past what was read) up to end, or to the terminator when end is null.
double parseDegreesMinutesSeconds(const OdChar*& text, const OdChar* end = nullptr);
// Only signs and digits; the value must lie within [minimum, maximum]; values beyond 32 bits clamp.
OdInt32 parseIntegerInRange(const OdString& text, OdInt32 minimum, OdInt32 maximum);

// Supporting routines.
// value rounded to 1 / 2^precision, split into whole, numerator and the reduced denominator.
void splitPowerOfTwoFraction(double value, OdInt32 precision, OdInt32& whole, OdInt32& numerator, OdInt32& denominator);
double integerPower(double x, OdInt32 n);
// Caps the precision so that whole digits and decimals stay within 16.
void limitSignificantDigits(double value, OdInt32& precision);
bool roundsToZero(double value, OdInt32 precision);
double dmsRoundingFactor(OdInt32 code);
void splitDegreesMinutesSeconds(double degrees, OdInt32 code, OdInt32& wholeDegrees, OdInt32& minutes, double& seconds);
double readDecimalDigits(const OdChar*& text, const OdChar* end = nullptr);
double parseUnsignedDecimal(const OdChar*& text, bool& hadPoint, bool& hadExponent, const OdChar* end = nullptr);
