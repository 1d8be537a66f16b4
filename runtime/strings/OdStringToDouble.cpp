// Kept apart from OdString.cpp so that the string code does not pull in the number reader.
#include "runtime/strings/OdDToStr.h"
#include "runtime/strings/OdString.h"

double OdString::toDouble() const { return wideTextToDouble(wideChars()); }
