/*
 * Turns each circle, arc and polyline call into one wire at the end of the shared array. newWire
 * stamps the id and colour that hold at that moment, and the calling method then fills in kind and
 * points. Circles and arcs are stored as three points, so the centre forms are evaluated first.
 */
#include "solid/OdGeomGrabber.h"

#include <cmath>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "platform/Turn.h"
#include "runtime/errors/OdOutOfMemory.h"

namespace {}

// Division truncates toward zero: marker 9 gives id -2, while the initial marker 0 gives id 0,
// just as marker 1 does. The result refers to the array's own element, so fill it before appending
// again.
wrWire& wrWireRecorder::newWire() {
  wrWire wire;
  // The marker 1 + 4k of an isoline or edge gives the id -k.
  wire.id = -((m_traits.currentMarker() - 1) / 4);
  wire.color = m_traits.wrappedTrueColor().rawValue();
  m_wires->append(wire);
  return m_wires->last();
}

void wrWireRecorder::circleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  wrWire& wire = newWire();
  wire.points.append(a);
  wire.points.append(b);
  wire.points.append(c);
  wire.kind = wrWire::kCircle;
}

void wrWireRecorder::circleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  wrWire& wire = newWire();
  wire.kind = wrWire::kCircle;
  try {
    const OdGeCircArc3d circle(center, normal, radius);
    // The angles lie a third of a turn apart, which spreads the three points evenly round the
    // circle.
    for (double at : {-std::numbers::pi, -std::numbers::pi / 3, std::numbers::pi / 3})
      wire.points.append(circle.evalPoint(at));
  } catch (...) {
    // A circle the geometry refuses (zero normal) keeps no points; the replay skips it.
    odRethrowIfOutOfMemory();
    wire.points.clear();
  }
}

void wrWireRecorder::arcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  wrWire& wire = newWire();
  wire.points.append(a);
  wire.points.append(b);
  wire.points.append(c);
  wire.kind = wrWire::kArc;
}

void wrWireRecorder::arcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                 const OdGeVector3d& start, double sweep) {
  wrWire& wire = newWire();
  wire.kind = wrWire::kArc;
  try {
    const OdGeCircArc3d arc(center, normal, start, radius, 0.0, sweep);
    OdGeParamInterval interval(1e-12);
    arc.getInterval(interval);
    const double lo = interval.lowerLimit(), hi = interval.upperLimit();
    // A range of 0 to pi gives points at 0, pi/2 and pi.
    for (double at : {lo, 0.5 * (lo + hi), hi}) wire.points.append(arc.evalPoint(at));
  } catch (...) {
    odRethrowIfOutOfMemory();
    wire.points.clear();
  }
}

void wrWireRecorder::polyline(OdInt32 count, const OdGePoint3d* points) {
  wrWire& wire = newWire();
  wire.kind = wrWire::kPolyline;
  if (count > 0 && points) {
    wire.points.reserve(static_cast<unsigned>(count));
    for (OdInt32 i = 0; i < count; ++i) wire.points.append(points[i]);
  }
}
