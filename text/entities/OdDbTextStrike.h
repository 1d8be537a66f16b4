#pragma once
// The check value of a string that the strike-through round trip stores: the sum over its code
// units of (position + 1) x unit, positions from 0 (narrow text: signed bytes).

#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdString.h"

double wideTextChecksum(const OdString& text);
double narrowTextChecksum(const OdAnsiString& text);
// The string without "%%K" and "%%k"; "%%%" (a percent sign) is kept and never read as part of a code.
OdString stripStrikeThroughCodes(const OdString& text);
