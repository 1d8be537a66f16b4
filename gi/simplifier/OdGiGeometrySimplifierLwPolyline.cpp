// Lightweight polylines in the geometry simplifier: runs of thin segments become polylines (or
// ribbons when extruded in shaded styles), wide segments filled quadrilaterals with mitred joins,
// thickness an extrusion.

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/simplifier/OdGiSimplifierSupport.h"
#include "gi/simplifier/OdGiWidePolyline.h"
#include "platform/Turn.h"

namespace {

// Elevation enters as z before the matrix acts, so it is measured along the polyline's own normal
// and goes through the same transform as x and y.
OdGePoint3d onPlane(const OdGeMatrix3d& t, const OdGeFlatPoint& p, double elevation) {
  return OdGeMatrix3d::transformPoint(t, OdGePoint3d(p.x, p.y, elevation));
}

}  // namespace

// Points gathered from consecutive segments and not yet sent. Flushing or extruding empties the
// run but leaves baseMarker alone, so the segment loop has to move it on itself.
struct OdGiGeometrySimplifier::LwPolylineRun {
  std::vector<OdGePoint3d> points;
  OdInt32 baseMarker = 0;
  // Set when a point segment repeats a position in ribbon mode; the repeat must then survive, or
  // later points would be paired with the wrong segment marker.
  bool keepRepeated = false;
};

void OdGiGeometrySimplifier::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                               OdUInt32 firstSegment, OdUInt32 segmentCount) {
  const OdUInt32 vertexCount = polyline.vertexCount();
  if (vertexCount == 0) return;
  const bool closed = polyline.isClosedLoop();
  const OdUInt32 totalSegments = closed ? vertexCount : vertexCount - 1;
  // Zero asks for all segments. The clamp below trims the excess: starting at 2 of 5 segments, 2 +
  // 5 = 7 is cut to 5, so 2, 3 and 4 are drawn.
  if (segmentCount == 0) segmentCount = totalSegments;
  const OdGeVector3d normal = polyline.planeNormal();
  const double thickness = polyline.thicknessValue();
  const double elevation = polyline.elevationValue();

  OdGeVector3d extrusionVector;
  const OdGeVector3d* extrusion = nullptr;
  // The pointer stays null for a thickness within tolerance, and the code below tests that pointer
  // rather than the number. A negative thickness passes and extrudes against the normal.
  if (std::fabs(thickness) > geDefaultTolerance.equalVector()) {
    extrusionVector = normal * thickness;
    if (transform) extrusionVector = OdGeMatrix3d::transformVector(*transform, extrusionVector);
    extrusion = &extrusionVector;
  }
  OdGeMatrix3d frame = OdGeMatrix3d::normalFrameToWorld(normal);
  if (transform) frame.multiplyFromLeft(*transform);
  OdGeVector3d outNormalValue = normal;
  const OdGeVector3d* outNormal = &outNormalValue;
  if (transform) {
    // The normal is rebuilt from the transformed plane axes because a non-uniform scale does not
    // carry a normal as a plain vector. If the plane collapses to a line, the product is zero and
    // no normal is passed on.
    outNormalValue = frame.axisX().crossProduct(frame.axisY());
    if (outNormalValue.normalizeReturningLength(0.0) == 0.0) outNormal = nullptr;
  }

  if (vertexCount == 1) {
    OdGeFlatPoint p;
    polyline.point2dAt(0, p);
    const OdGePoint3d point = onPlane(frame, p, elevation);
    receivePolyline(1, &point, outNormal, extrusion, -1);
    return;
  }

  const OdGiLwWidths widths(polyline);
  // The sum is formed in 64 bits, since firstSegment + segmentCount could wrap in 32 and end the
  // loop early.
  const OdUInt32 endSegment =
      static_cast<OdUInt32>(std::min<OdUInt64>(OdUInt64(firstSegment) + segmentCount, totalSegments));
  OdGiWideLineWalker walker(widths, totalSegments, closed);
  walker.prepareClosingJoin();

  FillTraitsSaver saver(m_traits);
  const OdInt32 savedFill = saver.savedFillMode();
  const OdUInt32 options = drawOptions();
  OdGiContext* context = drawingContext();
  // Without a context segments are handled separately. With one, the marker option must be set,
  // and a drawing context, if present, must not have plot generation on.
  const bool perSegment =
      !m_context || ((!context || !context->plotGenerationFlag()) && (options & kGiPerSegmentMarkers));
  // In this mode thin lines are collected into one strip mesh whose faces carry the segment
  // markers, instead of being sent as one polyline per segment.
  const bool ribbonMode = perSegment && extrusion && m_renderStyle > 2;

  LwPolylineRun run;
  run.points.reserve(segmentCount + 1);
  run.baseMarker = static_cast<OdInt32>(firstSegment) + 1;

  const auto flushPolylineRun = [&]() {
    if (!run.points.empty())
      receivePolyline(static_cast<OdInt32>(run.points.size()), run.points.data(), outNormal, extrusion, run.baseMarker);
    run.points.clear();
    run.keepRepeated = false;
  };
  const auto extrudePolylineRibbon = [&]() {
    // Keep every point that differs from the last kept one; each pair p, p + e is one mesh row.
    std::vector<OdGePoint3d> pairs;
    std::vector<OdInt32> markers;
    for (std::size_t k = 0; k < run.points.size(); ++k) {
      const OdGePoint3d& p = run.points[k];
      // Points are stored as p, p + e, so the entry two from the end is the last kept base point.
      // The first point is kept unconditionally, which makes that index valid here.
      if (k > 0 && !run.keepRepeated && p.isEqualTo(pairs[pairs.size() - 2])) continue;
      // The marker comes from k, the position in the run, not from the kept count, so skipped
      // points do not shift it. With baseMarker 5, the point at k = 2 closes the face marked 6.
      if (!pairs.empty()) markers.push_back(static_cast<OdInt32>(k) + run.baseMarker - 1);
      pairs.push_back(p);
      pairs.push_back(p + *extrusion);
    }
    if (pairs.size() > 2) {
      OdGiFaceData faces;
      faces.selectionMarkers = markers.data();
      receiveMesh(static_cast<OdInt32>(pairs.size() / 2), 2, pairs.data(), nullptr, &faces, nullptr);
    }
    run.points.clear();
    run.keepRepeated = false;
  };
  const auto markSegment = [&](OdUInt32 i) {
    if (!m_traits) return;
    m_traits->assignSelectionMarker(static_cast<OdInt32>(i) + 1);
    if (options & kGiNotifyMarkerChanges) notifyTraitsChanged();
  };
  // Thin parts must not be filled as if they enclosed an area, but an extruded one in a style
  // above 1 keeps its fill for the walls. A saved mode other than kGiFillAlways is left as it is.
  const auto thinFill = [&]() {
    if (m_traits && savedFill == kGiFillAlways && (m_renderStyle <= 1 || !extrusion))
      m_traits->assignFillMode(kGiFillNever);
  };
  // Undoes thinFill when a wide segment follows a thin one.
  const auto wideFill = [&]() {
    if (m_traits && savedFill == kGiFillAlways) m_traits->assignFillMode(kGiFillAlways);
  };
  const auto aborted = [&]() { return m_context && m_context->isAbortRequested(); };

  for (OdUInt32 i = firstSegment; i < endSegment; ++i) {
    const OdInt32 kind = polyline.segmentKind(i);
    double sw = 0.0, ew = 0.0;
    widths.at(i, sw, ew);
    const bool wide = sw > 0.0 || ew > 0.0;
    if (kind == OdGiPolyline::kArc) {
      if (perSegment) {
        if (ribbonMode) {
          extrudePolylineRibbon();
          run.baseMarker = static_cast<OdInt32>(i) + 2;
        } else {
          flushPolylineRun();
        }
        if (aborted()) return;
        markSegment(i);
      }
      OdGeCircArc3d circle;
      polyline.arcSegment3d(i, circle);
      // The arc is held as an ellipse because the frame may include a transform that scales
      // unevenly.
      OdGeEllipArc3d arc(circle);
      arc.transformBy(frame);
      const OdGePoint3d center = arc.center();
      OdGePoint3dArray samples;
      OdGeParamInterval range;
      arc.getInterval(range);
      arc.appendSamplesByDeviation(range.lowerLimit(), range.upperLimit(), deviationForKind(kGiDeviationCircle, center),
                                   samples);
      if (wide) {
        if (!perSegment) flushPolylineRun();
        wideFill();
        // A width beyond the diameter would push the inner edge past the far side of the circle;
        // radius 2 with width 10 is treated as width 4.
        const double diameter = 2.0 * circle.radius();
        widenArcPointsWith(samples, std::fmin(sw, diameter), std::fmin(ew, diameter), circle.radius(), center);
        const OdUInt32 n = samples.size() / 2;
        // The widened outline runs along one side and back along the other, so sample k faces
        // sample 2n - 1 - k. With n = 3 the quads are 0, 1, 4, 5 and 1, 2, 3, 4.
        for (OdUInt32 k = 0; k + 1 < n; ++k) {
          const OdGePoint3d quad[4] = {samples[k], samples[k + 1], samples[2 * n - 2 - k], samples[2 * n - 1 - k]};
          receivePolygon(4, quad, outNormal, extrusion);
        }
        run.baseMarker = static_cast<OdInt32>(i) + 2;
      } else {
        thinFill();
        if (arcsPassThrough(options)) {
          // Points already gathered go out first, so that the arc keeps its place in the drawing
          // order.
          flushPolylineRun();
          if (arc.hasEqualRadii()) {
            const double sweep = range.upperLimit() - range.lowerLimit();
            OdGePoint3d start;
            arc.startPoint(start);
            receiveArc(center, arc.semiMajorLength(), arc.normal(), start - center,
                       sweep < -1e-10 ? sweep + kTurn : sweep, 0, extrusion);
          } else {
            receiveEllipticalArc(arc, nullptr, 0, extrusion);
          }
        } else {
          for (const OdGePoint3d& p : samples) run.points.push_back(p);
        }
      }
      // A closed polyline wraps from its last segment to 0; an open one gets totalSegments, which
      // fails the next test. Only a following line takes over the arc's join.
      const OdUInt32 next = (i + 1 < totalSegments) ? i + 1 : (closed ? 0 : totalSegments);
      if (next < totalSegments && polyline.segmentKind(next) == OdGiPolyline::kLine)
        walker.carryFromArc(i, next);
      else
        walker.dropCarried();
      // The arc's points leave as a polyline now, otherwise they would become rows of the next
      // ribbon.
      if (ribbonMode) {
        flushPolylineRun();
        if (aborted()) return;
      }
    } else if (kind == OdGiPolyline::kLine) {
      if (!ribbonMode && perSegment) {
        flushPolylineRun();
        if (aborted()) return;
        markSegment(i);
      }
      OdGeLineSeg2d segment;
      polyline.lineSegment2d(i, segment);
      if (wide) {
        if (ribbonMode) {
          extrudePolylineRibbon();
          markSegment(i);
        } else if (!perSegment) {
          flushPolylineRun();
        }
        wideFill();
        OdGeFlatPoint corners2d[4];
        walker.cornersOf(i, corners2d);
        OdGePoint3d box[8];
        for (int k = 0; k < 4; ++k) box[k] = onPlane(frame, corners2d[k], elevation);
        if (extrusion) {
          for (int k = 0; k < 4; ++k) box[k + 4] = box[k] + *extrusion;
          // Corners 0 to 3 are the base and 4 to 7 the same corners moved by the extrusion. Six
          // faces of a count and four indices make the 30 entries.
          static const OdInt32 kBoxFaces[30] = {4, 0, 1, 2, 3, 4, 0, 1, 5, 4, 4, 4, 5, 6, 7,
                                                4, 2, 3, 7, 6, 4, 0, 3, 7, 4, 4, 1, 2, 6, 5};
          receiveShell(8, box, 30, kBoxFaces, nullptr, nullptr, nullptr);
        } else {
          static const OdInt32 kQuad[5] = {4, 0, 1, 2, 3};
          receiveShell(4, box, 5, kQuad, nullptr, nullptr, nullptr);
        }
        run.baseMarker = static_cast<OdInt32>(i) + 2;
      } else {
        thinFill();
        walker.dropCarried();
        // Only the first line of a run adds its start point, so three joined lines give four
        // points.
        if (run.points.empty()) run.points.push_back(onPlane(frame, segment.startPoint(), elevation));
        run.points.push_back(onPlane(frame, segment.endPoint(), elevation));
      }
    } else if (kind == OdGiPolyline::kPoint) {
      OdGeFlatPoint p;
      polyline.point2dAt(i, p);
      const OdGePoint3d point = onPlane(frame, p, elevation);
      if (ribbonMode) {
        // The point is added even if it repeats the last one, so this segment still takes up one
        // step of k in the ribbon and the markers after it stay in line.
        if (run.points.empty()) run.points.push_back(point);
        run.points.push_back(point);
        run.keepRepeated = true;
      } else if (run.points.empty() || !run.points.back().isEqualTo(point)) {
        run.points.push_back(point);
      }
    }
  }
  if (ribbonMode)
    extrudePolylineRibbon();
  else
    flushPolylineRun();
}
