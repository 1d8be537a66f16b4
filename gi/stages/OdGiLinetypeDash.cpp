/*
 * Caches the pattern's length on first demand; whoever edits the dashes afterwards must clear the
 * flag.
 */
#include "gi/stages/OdGiLinetypeDash.h"

#include <cmath>

double OdGiLinetypeDashes::patternLength() {
  if ((flags & kLengthValid) == 0) {
    double sum = 0.0;
    for (OdUInt32 i = dashes.size(); i-- > 0;) sum += std::fabs(dashes[i].length);
    length = sum;
    flags |= kLengthValid;
  }
  return length;
}
