/*
 * Measures a drawable by letting it draw into this object, which stands in for its traits and its
 * world drawing at once and records only boxes. Each draw method boxes its primitive, sweeps the
 * box by the thickness where one applies and adds it to the box that current() gives. Pushing a
 * matrix opens a new level with a box of its own, and popping it takes that box to world
 * coordinates and into m_main. The kDone bit in m_options makes the draw methods return early once
 * a drawable has declared its box, so further geometry costs nothing.
 */
#include "gi/stages/OdGiFastExtCalc.h"

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/interfaces/OdGiTextStyle.h"

namespace {}  // namespace

// Extends the box by the current thickness along the normal: a thickness of 3 and normal (0,0,1)
// raise the top by 3, and a negative one lowers the bottom. The normal is used at its given
// length, so callers should pass a unit vector.
void OdGiFastExtCalc::sweep(OdGeExtents3d& box, const OdGeVector3d& normal) const {
  const double thickness = currentThickness();
  if (std::fabs(thickness) > 1e-10 && box.isNonEmpty()) box.includeTranslated(normal * thickness);
}

// A null normal means that the primitive takes no thickness. The copy lets the sweep work without
// changing the caller's box.
void OdGiFastExtCalc::addBox(OdGeExtents3d box, const OdGeVector3d* sweepNormal) {
  if (!box.isNonEmpty()) return;
  if (sweepNormal) sweep(box, *sweepNormal);
  current().includeExtents(box);
}

void OdGiFastExtCalc::measure(const OdGiDrawable* drawable) {
  if (!drawable) return;
  // The traits come first because the call returns the visibility flags and may set the thickness
  // that the geometry is then swept by.
  const OdUInt32 flags = drawable->setDrawTraits(static_cast<OdGiSubEntityTraits*>(this));
  // An invisible drawable is left out unless the option for the top level asks for it.
  if ((flags & kGiAttrInvisible) && !(m_options & kInvisibleAtTop)) return;
  drawable->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this));
}

void OdGiFastExtCalc::declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) {
  if (m_options & kDone) return;
  const OdGePoint3d corners[2] = {minPoint, maxPoint};
  // The bit is set only after this call, since drawPolylinePoints returns at once when it finds
  // kDone set. The null normal keeps the declared box free of thickness.
  drawPolylinePoints(2, corners, nullptr, -1);
  m_options |= kDone;
}

void OdGiFastExtCalc::drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                         OdInt32) {
  if ((m_options & kDone) || count <= 0 || !points) return;
  OdGeExtents3d box;
  for (OdInt32 i = 0; i < count; ++i) box.includePoint(points[i]);
  addBox(box, normal);
}

// Goes without a normal, so a polygon is not swept by the thickness.
void OdGiFastExtCalc::drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) {
  drawPolylinePoints(count, points, nullptr, -1);
}

// Takes all vertices whatever the visibility of edges and faces, which is quicker and can give a
// larger box. The test for a null array and for kDone is left to drawPolylinePoints.
void OdGiFastExtCalc::drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData*,
                                   const OdGiFaceData*, const OdGiVertexData*) {
  if (rows <= 0 || columns <= 0 || OdInt64(rows) * columns > 0x7FFFFFFF) return;
  drawPolylinePoints(rows * columns, vertices, nullptr, -1);
}

void OdGiFastExtCalc::drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                     const OdInt32* faceList, const OdGiEdgeData*, const OdGiFaceData*,
                                     const OdGiVertexData*) {
  if ((m_options & kDone) || !vertices || !faceList) return;
  OdGeExtents3d box;
  for (OdInt32 i = 0; i < faceListSize;) {
    // The sign, which sets holes apart from faces, is ignored, so the vertices of holes count too.
    const OdInt64 n = std::abs(OdInt64(faceList[i]));
    // A group that runs past the end of the list stops the loop, and the vertices gathered so far
    // are kept.
    if (OdInt64(i) + 1 + n > faceListSize) break;
    for (OdInt64 k = 1; k <= n; ++k) {
      const OdInt32 index = faceList[i + k];
      // An index outside the vertex array is passed over, not reported.
      if (index >= 0 && index < vertexCount) box.includePoint(vertices[index]);
    }
    i += static_cast<OdInt32>(1 + n);
  }
  addBox(box, nullptr);
}

void OdGiFastExtCalc::drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  if (m_options & kDone) return;
  OdGeExtents3d box;
  OdGeCircArc3d(center, normal, radius).addToExtents(box);
  addBox(box, &normal);
}

void OdGiFastExtCalc::drawCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                          const OdGePoint3d& third) {
  if (m_options & kDone) return;
  OdGeCircArc3d circle;
  int status = 0;
  circle.set(first, second, third, status);
  OdGeExtents3d box;
  // Points that define no circle give no normal either; the z axis then serves as the direction of
  // the thickness.
  OdGeVector3d normal(0, 0, 1);
  if (status != 0) {
    box.includePoint(first).includePoint(second).includePoint(third);
  } else {
    // The three points set an arc; setting it again from centre, normal and radius closes it to a
    // full circle.
    circle.set(circle.center(), circle.normal(), circle.radius());
    circle.addToExtents(box);
    normal = circle.normal();
  }
  addBox(box, &normal);
}

void OdGiFastExtCalc::drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                      const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind) {
  if (m_options & kDone) return;
  OdGeExtents3d box;
  OdGeCircArc3d(center, normal, startVector, radius, 0.0, sweepAngle).addToExtents(box);
  // Kind 1 reaches to the centre, which may lie outside the box of the arc alone.
  if (arcKind == 1) box.includePoint(center);
  addBox(box, &normal);
}

void OdGiFastExtCalc::drawArcBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                                       OdInt32 arcKind) {
  if (m_options & kDone) return;
  OdGeCircArc3d arc;
  int status = 0;
  arc.set(first, second, third, status);
  OdGeExtents3d box;
  if (status != 0) {
    box.includePoint(first).includePoint(second).includePoint(third);
    // With no arc there is no plane to take a normal from, so the points are added unswept.
    addBox(box, nullptr);
    return;
  }
  arc.addToExtents(box);
  if (arcKind == 1) box.includePoint(arc.center());
  const OdGeVector3d normal = arc.normal();
  addBox(box, &normal);
}

void OdGiFastExtCalc::drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d*, OdInt32 arcKind) {
  if (m_options & kDone) return;
  OdGeExtents3d box;
  arc.addToExtents(box);
  if (arcKind == 1) box.includePoint(arc.center());
  const OdGeVector3d normal = arc.normal();
  addBox(box, &normal);
}

void OdGiFastExtCalc::drawNurbsCurve(const OdGeNurbCurve3d& curve) {
  if ((m_options & kDone) || curve.numControlPoints() <= 0) return;
  OdGePoint3dArray samples;
  OdGeParamInterval range;
  curve.getInterval(range);
  // The box is that of points on the curve, taken over its whole interval, and not of the control
  // points, which may lie well away from it.
  curve.appendSamplesByDeviation(range.lowerLimit(), range.upperLimit(), 0.0, samples);
  OdGeExtents3d box;
  for (const OdGePoint3d& p : samples) box.includePoint(p);
  addBox(box, nullptr);
}

void OdGiFastExtCalc::drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) {
  if (m_options & kDone) return;
  const OdUInt32 n = polyline.vertexCount();
  if (n == 0) return;
  const OdUInt32 total = polyline.isClosedLoop() ? n : n - 1;
  // Zero asks for all segments; there is one fewer than the vertices unless the polyline is
  // closed.
  if (segmentCount == 0) segmentCount = total;
  const OdGeVector3d normal = polyline.planeNormal();
  const bool planar = normal.isEqualTo(OdGeVector3d(0, 0, 1));
  const OdGeMatrix3d frame = planar ? OdGeMatrix3d() : OdGeMatrix3d::normalFrameToWorld(normal);
  const double elevation = polyline.elevationValue();
  const auto place = [&](const OdGeFlatPoint& p) {
    return OdGeMatrix3d::transformPoint(frame, OdGePoint3d(p.x, p.y, elevation));
  };
  OdGeExtents3d box;
  // Adding in 64 bits keeps a large count from wrapping; the result is then cut to the segments
  // that exist.
  const OdUInt32 end = static_cast<OdUInt32>(std::min<OdUInt64>(OdUInt64(fromIndex) + segmentCount, total));
  // An open polyline of one vertex has no segments, so the loop would add nothing and the point is
  // taken here.
  if (n == 1) {
    OdGeFlatPoint p;
    polyline.point2dAt(0, p);
    box.includePoint(place(p));
  }
  for (OdUInt32 i = fromIndex; i < end; ++i) {
    switch (polyline.segmentKind(i)) {
      case OdGiPolyline::kLine: {
        OdGeLineSeg2d segment;
        polyline.lineSegment2d(i, segment);
        // Only the first line adds its start, as a later one begins where the segment before it
        // ended.
        if (i == fromIndex) box.includePoint(place(segment.startPoint()));
        box.includePoint(place(segment.endPoint()));
        break;
      }
      case OdGiPolyline::kArc: {
        OdGeCircArc3d arc;
        polyline.arcSegment3d(i, arc);
        if (!planar) arc.transformBy(frame);
        arc.addToExtents(box);
        break;
      }
      case OdGiPolyline::kPoint: {
        OdGeFlatPoint p;
        polyline.point2dAt(i, p);
        box.includePoint(place(p));
        break;
      }
      default: break;
    }
  }
  if (!box.isNonEmpty()) return;
  // The thickness is the polyline's own and not the current trait, which is why the box does not
  // go through addBox.
  const double thickness = polyline.thicknessValue();
  if (std::fabs(thickness) > 1e-10) box.includeTranslated(normal * thickness);
  current().includeExtents(box);
}

void OdGiFastExtCalc::drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                     const OdGeVector3d& direction, const OdChar* text, OdInt32 length, bool raw,
                                     const OdGiTextStyle* style) {
  if ((m_options & kDone) || !style || !m_context) return;
  OdGePoint3d minPoint, maxPoint, end;
  m_context->measureText(*style, text, length, raw ? 4u : 0u, minPoint, maxPoint, &end);
  // Mirrored text extends to the other side of its left edge: x from 0 to 10 becomes -10 to 0.
  // Upside-down text is turned over its lower edge in the same way.
  if (style->isBackwards()) {
    const double width = maxPoint.x - minPoint.x;
    maxPoint.x = minPoint.x;
    minPoint.x -= width;
  }
  if (style->isUpsideDown()) {
    const double height = maxPoint.y - minPoint.y;
    maxPoint.y = minPoint.y;
    minPoint.y -= height;
  }
  OdGeMatrix3d frame;
  // The up direction follows from the other two axes: normal z and direction x give y.
  frame.setFromAxes(position, direction, normal.crossProduct(direction), normal);
  if ((maxPoint - minPoint).length() > 1e-10) {
    OdGeExtents3d box(minPoint, maxPoint);
    const double thickness = currentThickness();
    if (std::fabs(thickness) > 1e-10) box.includeTranslated(normal * thickness);
    box.reboxAfterTransform(frame);
    current().includeExtents(box);
  } else if (!minPoint.isEqualTo(OdGePoint3d())) {
    // A measure without size, but away from the origin, still counts as one point.
    current().includePoint(OdGeMatrix3d::transformPoint(frame, minPoint));
  }
}

void OdGiFastExtCalc::drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                     const OdGeVector3d& direction, double height, double widthFactor,
                                     double obliqueAngle, const OdChar* text) {
  if ((m_options & kDone) || !m_context) return;
  OdGiTextStyle style;
  // The defaults are filled in first, since filling them after the three assignments would
  // overwrite the caller's values.
  m_context->fillDefaultTextStyle(style);
  style.assignTextHeight(height);
  style.assignWidthFactor(widthFactor);
  style.assignSlantAngle(obliqueAngle);
  drawTextStyled(position, normal, direction, text, -1, true, &style);
}

void OdGiFastExtCalc::drawLineInWorldCoords(const OdGePoint3d* twoPoints) {
  if ((m_options & kDone) || !twoPoints) return;
  // The points are in world coordinates already, so they go to the main box; in a level's box the
  // pushed matrix would be applied to them.
  m_main.includePoint(twoPoints[0]).includePoint(twoPoints[1]);
}

void OdGiFastExtCalc::drawNestedDrawable(const OdGiDrawable* drawable) {
  if ((m_options & kDone) || !drawable) return;
  OdUInt32 flags = drawable->setDrawTraits(static_cast<OdGiSubEntityTraits*>(this));
  // Which option can reveal an invisible drawable depends on whether this call itself comes from
  // inside a nested one.
  const OdUInt8 levelBit = (m_options & kNested) ? kInvisibleNested : kInvisibleAtTop;
  if ((flags & kGiAttrInvisible) && (m_options & levelBit)) flags &= ~OdUInt32(kGiAttrInvisible);
  // Set before the geometry is produced, so that drawables found further down are judged by the
  // nested option.
  m_options |= kNested;
  if (!(flags & kGiAttrInvisible)) drawable->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this));
  // A box declared by the nested drawable ends only its own drawing.
  m_options &= ~OdUInt8(kDone);
}

void OdGiFastExtCalc::stackMatrix(const OdGeMatrix3d& m) {
  OdGiTransformed<OdGiWorldDrawImpl>::stackMatrix(m);
  // The new level starts empty and collects in the coordinates of the matrix just pushed; there
  // must be one level for each matrix.
  m_levels.emplace_back();
}

void OdGiFastExtCalc::unstackMatrix() {
  if (!m_levels.empty()) {
    // The box is copied because removing the level destroys the original.
    OdGeExtents3d level = m_levels.back();
    m_levels.pop_back();
    if (level.isNonEmpty()) {
      // The level was collected in its own model coordinates; the accumulated matrix takes it to
      // world coordinates, so it joins the main box.
      level.reboxAfterTransform(stackedModelMatrix());
      m_main.includeExtents(level);
    }
  }
  // The matrix is dropped last: the box above needs the full stack, including this level's matrix,
  // to reach world coordinates.
  OdGiTransformed<OdGiWorldDrawImpl>::unstackMatrix();
}
