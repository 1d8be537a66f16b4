#include "gi/stages/OdGiLinetypeDash.h"

#include <cmath>

double OdGiLinetypeDashes::patternLength() {
  if ((flags & kLengthValid) == 0) {
    double sum = 0.0;
    for (const OdGiLinetypeDash& dash : dashes) sum += std::fabs(dash.length);
    length = sum;
    flags |= kLengthValid;
  }
  return length;
}
