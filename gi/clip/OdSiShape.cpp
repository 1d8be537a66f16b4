/*
 * Supplies the two shared, stateless query shapes, each built on first use, and the strict
 * interval test for segment coverage.
 */
#include "gi/clip/OdSiShape.h"

namespace OdSi {

const OdSiShape& overallSpace() {
  static const OverallSpace shape;
  return shape;
}

const OdSiShape& noSpace() {
  static const NoSpace shape;
  return shape;
}

}  // namespace OdSi

bool intervalCoversSegment(const double interval[2], double tolerance) {
  if (!(interval[0] - tolerance < 0.0)) return false;
  return tolerance + interval[1] > 1.0;
}
