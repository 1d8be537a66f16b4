#include "gi/clip/OdSiShape.h"

bool intervalCoversSegment(const double interval[2], double tolerance) {
  if (!(interval[0] - tolerance < 0.0)) return false;
  return tolerance + interval[1] > 1.0;
}
