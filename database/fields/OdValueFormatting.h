#pragma once
// The pieces of value formatting that fields and evaluators share with the value itself.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdValue;
struct OdGePoint3d;

// The integer after the first occurrence of code ("%lu2" gives 2), or the default.
OdInt32 odReadFormatOption(const OdString& code, const OdString& format, OdInt32 fallback);
// Formats one argument by a format from a drawing: "%%" gives "%", the first conversion of the
// argument's kind (d i u x X o for an integer, f e g for a real) takes it with its flags and with
// width and precision capped; every other conversion, "%s" and "%n" included, is copied as text.
OdString odFormatOneConversion(const OdString& format, bool integerArgument, OdInt64 integer, double real);
// A real in full precision: "0.000000000000000", "1234.500000000000", "2.000000000000000E+006".
OdString odFullPrecisionText(double x);
// Seconds since 1970 (UTC) in local time by a format: a "%" format from its last "%" on through the
// allowed time conversions, else a date and time picture; an empty format means "%#c".
OdString odFormatDateText(OdInt64 seconds, const OdString& format);
// The point of a 2d or 3d point value (z 0 for 2d).
bool odValuePoint(const OdValue& value, OdGePoint3d& point);
