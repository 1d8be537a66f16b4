/*
 * Turns the segments of a flat polyline into world-space lines and arcs. A segment is read in
 * plane coordinates, raised to the elevation and then carried over by the matrix built from the
 * plane normal.
 */
#include "gi/interfaces/OdGiPolyline.h"

#include <cmath>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

ODRX_DEFINE_RTTI(OdGiPolyline, OdRxObject, OD_T("OdGiPolyline"))

void OdGiPolyline::lineSegment3d(OdUInt32 index, OdGeLineSeg3d& segment) const {
  OdGeLineSeg2d flat;
  lineSegment2d(index, flat);
  // The elevation goes in as z before the transform, so it is measured along the normal.
  // odGiPolylineSegments does the same placement itself and does not call this method, so an
  // override here has no effect there.
  const OdGeMatrix3d plane = OdGeMatrix3d::normalFrameToWorld(planeNormal());
  const double z = elevationValue();
  const OdGePoint3d start = OdGePoint3d(flat.startPoint().x, flat.startPoint().y, z).transformBy(plane);
  const OdGePoint3d end = OdGePoint3d(flat.endPoint().x, flat.endPoint().y, z).transformBy(plane);
  segment.set(start, end);
}

void odGiPolylineSegments(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount,
                          OdGiPolylineSegmentSink& sink) {
  const OdUInt32 vertices = polyline.vertexCount();
  // The test for zero vertices keeps the unsigned subtraction from wrapping round.
  const OdUInt32 segments = polyline.isClosedLoop() ? vertices : (vertices ? vertices - 1 : 0);
  if (fromIndex >= segments) return;
  // Comparing with the remainder avoids overflow in fromIndex + segmentCount. With 4 segments and
  // fromIndex 1, a count of 2 visits 1 and 2, while 0 or 9 visits 1 to 3.
  const OdUInt32 last = segmentCount == 0 || segmentCount > segments - fromIndex ? segments : fromIndex + segmentCount;
  const OdGeMatrix3d plane = OdGeMatrix3d::normalFrameToWorld(polyline.planeNormal());
  const double z = polyline.elevationValue();
  for (OdUInt32 i = fromIndex; i < last; ++i) {
    const OdInt32 kind = polyline.segmentKind(i);
    if (kind == OdGiPolyline::kArc) {
      OdGeCircArc3d arc;
      polyline.arcSegment3d(i, arc);
      const OdGeVector3d n = arc.normal(), ref = arc.referenceVector();
      const double a = arc.angleAtStart();
      // The sink wants the vector to the arc's first point, so the reference vector is turned by
      // the start angle about the normal: normal (0,0,1), reference (1,0,0) and angle pi/2 give
      // (0,1,0).
      const OdGeVector3d start = ref * std::cos(a) + n.crossProduct(ref) * std::sin(a);
      sink.arcSegment(arc.center().transformBy(plane), arc.radius(), OdGeVector3d(n).transformBy(plane),
                      OdGeVector3d(start).transformBy(plane), arc.angleAtEnd() - a);
    } else if (kind == OdGiPolyline::kLine) {
      OdGeLineSeg2d line;
      polyline.lineSegment2d(i, line);
      const OdGeFlatPoint p = line.startPoint(), q = line.endPoint();
      sink.lineSegment(OdGePoint3d(p.x, p.y, z).transformBy(plane), OdGePoint3d(q.x, q.y, z).transformBy(plane));
    }
  }
}
