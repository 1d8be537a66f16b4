/*
 * Holds the default bodies that need the complete geometry types, which the header only declares.
 * The camera defaults agree with one another: the eye (0, 0, 1) minus the target at the origin
 * gives the view direction (0, 0, 1).
 */
#include "gi/interfaces/OdGiViewport.h"

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

OdGeMatrix3d OdGiViewport::worldToEyeMatrix() const { return OdGeMatrix3d(); }
OdGeMatrix3d OdGiViewport::eyeToWorldMatrix() const { return OdGeMatrix3d(); }
OdGeVector3d OdGiViewport::viewDirectionVector() const { return OdGeVector3d(0, 0, 1); }
OdGeVector3d OdGiViewport::upDirection() const { return OdGeVector3d(0, 1, 0); }
OdGePoint3d OdGiViewport::eyePoint() const { return OdGePoint3d(0, 0, 1); }
OdGePoint3d OdGiViewport::lookAtPoint() const { return OdGePoint3d(); }

void OdGiViewport::pixelDensityAt(const OdGePoint3d&, OdGeFlatPoint& density, bool) const {
  density = OdGeFlatPoint(0.0, 0.0);
}
