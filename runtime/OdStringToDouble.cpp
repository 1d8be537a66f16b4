// Kept apart from OdString.cpp so that the string code does not pull in the number reader.
#include "runtime/OdDToStr.h"
#include "runtime/OdString.h"

double OdString::toDouble() const { return wideTextToDouble(wideChars()); }
