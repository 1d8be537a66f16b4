#include "gi/interfaces/OdGiViewport.h"

#include "geometry/OdGeFlatPoint.h"
#include "geometry/OdGeMatrix3d.h"
#include "geometry/OdGePoint3d.h"
#include "geometry/OdGeVector3d.h"

OdGeMatrix3d OdGiViewport::worldToEyeMatrix() const { return OdGeMatrix3d(); }
OdGeMatrix3d OdGiViewport::eyeToWorldMatrix() const { return OdGeMatrix3d(); }

void OdGiViewport::pixelDensityAt(const OdGePoint3d&, OdGeFlatPoint& density, bool) const {
  density = OdGeFlatPoint(0.0, 0.0);
}
OdGePoint3d OdGiViewport::eyePoint() const { return OdGePoint3d(0.0, 0.0, 1.0); }
OdGeVector3d OdGiViewport::viewDirectionVector() const { return OdGeVector3d(0.0, 0.0, 1.0); }
