/*
 * Computes MText attachment numbers and the in-plane axes of text and tolerance frames. The
 * functions keep no state: results go out through reference parameters or the return value, and
 * both frame functions end in the same cross product for the y direction.
 */
#include "database/nongraphical/OdDbTextFrame.h"

#include <cmath>

#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// World z and x give world y. Parallel or zero inputs give a negligible product, which is left as
// it is because it has no direction to scale to length one.
void crossUnit(const OdGeVector3d& normal, const OdGeVector3d& xDirection, OdGeVector3d& yDirection) {
  normal.cross(xDirection, yDirection);
  if (!yDirection.isNegligible(geDefaultTolerance)) yDirection.makeUnitLength(geDefaultTolerance);
}

}  // namespace

// Keeps the row and replaces the column: 5 with mode 2 has row start 4 and becomes 6. A value
// outside 1 to 9 counts as the top row.
void setAttachmentColumn(OdUInt8& attachment, int horizontalMode) {
  if (horizontalMode < 0 || horizontalMode > 2) throw OdError(eNotApplicable);
  OdUInt8 rowStart = 1;
  if (attachment >= 4 && attachment <= 6) {
    rowStart = 4;
  } else if (attachment >= 7 && attachment <= 9) {
    rowStart = 7;
  }
  attachment = static_cast<OdUInt8>(rowStart + horizontalMode);
}

// Keeps the column and replaces the row: 3 with mode 1 becomes 9. A value outside 1 to 9 counts as
// left.
void setAttachmentRow(OdUInt8& attachment, int verticalMode) {
  const OdUInt8 a = attachment;
  const bool centre = a == 2 || a == 5 || a == 8;
  const bool right = a == 3 || a == 6 || a == 9;
  switch (verticalMode) {
    case 1:  // bottom
      attachment = centre ? 8 : (right ? 9 : 7);
      break;
    case 2:  // middle
      if (right) {
        attachment = 6;
      } else if (a == 4 || a == 7 || a < 2 || a > 9) {
        attachment = 4;
      } else {
        attachment = 5;
      }
      break;
    case 3:  // top
      attachment = centre ? 2 : (right ? 3 : 1);
      break;
    default: throw OdError(eNotApplicable);
  }
}

OdString paragraphFormatCode() { return OdString(OD_T("\\p")); }

OdString paragraphBreakCode() { return OdString(OD_T("\\P")); }

void textFrameYDirection(const OdGeVector3d& storedXDirection, const OdGeVector3d& storedNormal,
                         const OdGeMatrix3d* transform, OdGeVector3d& xDirection, OdGeVector3d& normal,
                         OdGeVector3d& yDirection) {
  // With a transform the stored vectors are ignored. The carried axes keep the scale of the
  // transform, as y alone is brought to unit length.
  if (transform) {
    xDirection = geAxisX;
    xDirection.transformBy(*transform);
    normal = geAxisZ;
    normal.transformBy(*transform);
  } else {
    xDirection = storedXDirection;
    normal = storedNormal;
  }
  crossUnit(normal, xDirection, yDirection);
}

void toleranceFrameYDirection(const OdGeVector3d& storedDirection, const OdGeVector3d& storedNormal,
                              const OdGeVector3d* contextDirection, OdGeVector3d& xDirection, OdGeVector3d& normal,
                              OdGeVector3d& yDirection) {
  xDirection = contextDirection ? *contextDirection : storedDirection;
  normal = storedNormal;
  crossUnit(normal, xDirection, yDirection);
}

double angleInNormalPlane(const OdGeVector3d& direction, const OdGeVector3d& normal) {
  OdGeVector3d inPlane = direction;
  inPlane.transformBy(OdGeMatrix3d::worldToNormalFrame(normal));
  double angle = std::atan2(inPlane.y, inPlane.x);
  // atan2 answers negative angles for the lower half plane, so -pi/2 becomes 3pi/2. A rounding
  // error just below zero stays there instead of jumping to almost a full turn.
  if (angle < -1e-10) angle += kTurn;
  return angle;
}
