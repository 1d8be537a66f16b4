// Drawing of the line.

#include "entities/curves/OdDbLine.h"
#include "gi/interfaces/OdGiWorldDraw.h"

bool OdDbLine::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  // With no draw context, or one without a geometry sink, nothing is drawn and the result is still
  // true, the same answer as after drawing.
  if (!geometry) return true;
  const OdGePoint3d points[2] = {fetchStartPoint(), fetchEndPoint()};
  const OdGeVector3d normal = fetchNormal();
  // Thickness is not drawn.
  geometry->drawPolylinePoints(2, points, &normal, -1);
  return true;
}
