// The geometry simplifier: curves, polylines, polygons, text, shapes and images. Shells and meshes
// are in OdGiGeometrySimplifierShells.cpp, lightweight polylines in OdGiGeometrySimplifierLwPolyline.cpp.

#include "gi/simplifier/OdGiGeometrySimplifier.h"

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/simplifier/OdGiSimplifierSupport.h"
#include "platform/Turn.h"
#include "runtime/services/OdFont.h"
#include "runtime/errors/OdError.h"

// Reduces curves, polygons, text, shapes and images to points and passes them down a chain: curve
// receivers sample within a deviation and call receivePolyline or receivePolygon, which lead to
// emitPolylinePoints, receiveMesh or receiveShell. Text and shapes take a detour, as the drawing
// context draws them back into this same object as simpler primitives. Fill decisions combine the
// effective traits with the render style, so several receivers change traits around their output
// and then restore them. The vertex arrays, scratch arc and depth counters are shared by nested
// calls, which can re-enter the object before the outer call returns. Bind a context first, then
// set the render style.
OdGiGeometrySimplifier::OdGiGeometrySimplifier() : m_deviationValues(5, 1) {
  for (int i = 0; i < 5; ++i) m_deviationValues.append(0.0);
}

OdGiGeometrySimplifier::~OdGiGeometrySimplifier() = default;

// The context is held as a bare pointer, so it has to stay alive until another one, or null, is
// bound. Binding null leaves m_traits null too, which is why the receivers test it before they
// change traits. The style is reset here, so a setRenderStyle call made before binding is lost.
OdGiSubEntityTraits* OdGiGeometrySimplifier::bindContext(OdGiConveyorContext* context) {
  m_context = context;
  // The view's rendering style reaches the simplifier through its owner (setRenderStyle) until
  // views answer it through the context.
  m_renderStyle = 0;
  m_traits = context ? &context->drawableTraits() : nullptr;
  return m_traits;
}

// The source is dropped because deviationForKind asks it first; if it stayed attached, the new
// values would have no effect.
void OdGiGeometrySimplifier::assignDeviationValues(const OdGiDeviationValues& values) {
  m_deviationValues = values;
  m_deviationSource = nullptr;
}

// Keeps a bare pointer, so the source must live for as long as it is attached. Passing null goes
// back to the stored values, which attaching a source leaves untouched.
void OdGiGeometrySimplifier::attachDeviationSource(const OdGiDeviation* source) { m_deviationSource = source; }

double OdGiGeometrySimplifier::deviationForKind(OdUInt32 kind, const OdGePoint3d& point) const {
  // A source takes precedence and can vary the tolerance with the point; the stored values ignore
  // the point. The constructor stores five zeros, so until something is assigned kinds 0 to 4
  // answer 0.0 and kind 5 throws.
  if (m_deviationSource) return m_deviationSource->toleranceFor(kind, point);
  if (kind >= m_deviationValues.size()) throw OdError(eInvalidIndex);
  return m_deviationValues[kind];
}

// The arrays are borrowed, so the caller must keep them alive while indices are resolved against
// them. A null vertex pointer forces the count to 0 whatever was passed, and vertexAt then rejects
// every index instead of reading through null.
void OdGiGeometrySimplifier::loadVertexArrays(OdInt32 count, const OdGePoint3d* vertices,
                                              const OdGiVertexData* vertexData) {
  m_vertexCount = vertices ? count : 0;
  m_vertices = vertices;
  m_vertexData = vertexData;
}

OdGiContext* OdGiGeometrySimplifier::drawingContext() const {
  return m_context ? m_context->contextOfDrawing() : nullptr;
}

OdUInt32 OdGiGeometrySimplifier::drawOptions() const { return m_context ? m_context->drawOptionBits() : 0; }

const OdGiEffectiveTraitsData* OdGiGeometrySimplifier::effectiveTraits() const {
  return m_context ? &m_context->resolvedTraitsRecord() : nullptr;
}

void OdGiGeometrySimplifier::notifyTraitsChanged() {
  if (m_context) m_context->traitsChangedNotice();
}

// Both output references are written on every path, so callers may read them whatever the answer
// is. Without a context there are no traits, so no flag is set and nothing counts as filled.
bool OdGiGeometrySimplifier::decideFillAndEdges(bool& drawEdges, bool& secondaryFill) const {
  const OdGiEffectiveTraitsData* traits = effectiveTraits();
  // Style -1 masks the flags, so neither flag branch below can be taken and the switch ends in its
  // default: edges drawn, faces not filled, even when the fill type is kGiFillAlways.
  const OdUInt32 drawFlags = (traits && m_renderStyle != -1) ? traits->drawFlags : 0;
  const bool filled = traits && traits->fillType == kGiFillAlways;
  // These two flags are looked at before the style table. Fill-as-secondary is tested first and so
  // wins when both are set; it makes fill and edges exclusive, whatever the style.
  if (drawFlags & (kGiDrawFlagFillAsSecondary | kGiDrawFlagTrueTypeText)) {
    if (drawFlags & kGiDrawFlagFillAsSecondary) {
      drawEdges = !filled;
      secondaryFill = filled;
      return filled;
    }
    secondaryFill = false;
    // Filled text loses its edges in style 0; in the other styles that get here it is filled and
    // edged at once.
    drawEdges = !(m_renderStyle == 0 && filled);
    return filled;
  }
  secondaryFill = false;
  const bool flag10 = (drawFlags & kGiDrawFlagShadedFill) != 0;
  // The shaded-fill flag can override the fill type, depending on the style. In style 3, for
  // example, the flag gives fill without edges even if the fill type is not kGiFillAlways; without
  // the flag, the fill type alone picks either fill or edges. Style 1 ignores the fill type and
  // follows the flag.
  switch (m_renderStyle) {
    case 0: drawEdges = !filled; return filled;
    case 1: drawEdges = !flag10; return flag10;
    case 2: drawEdges = !flag10; return flag10 ? false : filled;
    case 3:
    case 4: drawEdges = flag10 ? false : !filled; return flag10 ? true : filled;
    case 5:
    case 6: drawEdges = !flag10; return flag10 ? true : filled;
    default: drawEdges = true; return false;
  }
}

bool OdGiGeometrySimplifier::fillsFaces() const {
  bool edges = false, secondary = false;
  return decideFillAndEdges(edges, secondary);
}

// Chooses between receivePolygon and receivePolyline for sampled closed curves. This rule is
// separate from decideFillAndEdges: it needs the fill type kGiFillAlways and at least three
// points, and then style 0, style 2 or the fill-as-secondary flag. In style 3 without that flag, a
// circle therefore goes out as a closed polyline.
bool OdGiGeometrySimplifier::closedCurveIsArea(OdInt32 pointCount) const {
  const OdGiEffectiveTraitsData* traits = effectiveTraits();
  if (!traits || traits->fillType != kGiFillAlways || pointCount < 3) return false;
  return m_renderStyle == 0 || m_renderStyle == 2 || (traits->drawFlags & kGiDrawFlagFillAsSecondary) != 0;
}

// ---------------------------------------------------------------------------------------------
// Polylines and polygons.

void OdGiGeometrySimplifier::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                             const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  (void)normal;
  if (count <= 0 || !points) return;
  // A negligible extrusion is treated as none, which avoids a mesh of zero height.
  if (extrusion && !extrusion->isNegligible(geDefaultTolerance)) {
    std::vector<OdGePoint3d> mesh;
    // Each point becomes one mesh row of two columns, the point and its extruded copy. Three
    // points p0, p1, p2 give the six vertices p0, p0+e, p1, p1+e, p2, p2+e, passed as 3 rows by 2
    // columns; the interleaved order has to match that row layout.
    mesh.reserve(static_cast<std::size_t>(count) * 2);
    for (OdInt32 i = 0; i < count; ++i) {
      mesh.push_back(points[i]);
      mesh.push_back(points[i] + *extrusion);
    }
    receiveMesh(count, 2, mesh.data(), nullptr, nullptr, nullptr);
    return;
  }
  // The marker is a member because emitPolylinePoints has no parameter for it. The earlier value
  // is put back so that a polyline emitted from within another output does not leave its marker
  // behind.
  const OdInt32 saved = m_baseMarker;
  m_baseMarker = baseMarker;
  emitPolylinePoints(count, points);
  m_baseMarker = saved;
}

void OdGiGeometrySimplifier::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                            const OdGeVector3d* extrusion) {
  if (count <= 0 || !points) return;
  if (extrusion && !extrusion->isNegligible(geDefaultTolerance)) {
    std::vector<OdGePoint3d> prism;
    std::vector<OdInt32> faces;
    // The prism has a base and an extruded copy of the polygon, hence the 2 * count vertices given
    // to receiveShell.
    buildPrismFaceList(count, points, *extrusion, prism, faces);
    receiveShell(2 * count, prism.data(), static_cast<OdInt32>(faces.size()), faces.data(), nullptr, nullptr, nullptr);
    return;
  }
  const OdGiEffectiveTraitsData* traits = effectiveTraits();
  // Fill-as-secondary needs two passes: the interior in the secondary color, then the outline in
  // the entity's own color. The outline comes second so that it is not covered by the fill. Each
  // color change is followed by a notification, so that the context learns of it before the next
  // output.
  if (traits && m_traits && (traits->drawFlags & kGiDrawFlagFillAsSecondary) && m_renderStyle != 2 && fillsFaces()) {
    std::vector<OdGePoint3d> closed(points, points + count);
    // A polyline is not closed implicitly, so the first point is repeated and count + 1 points go
    // out.
    closed.push_back(points[0]);
    const OdCmRawColor saved = m_traits->currentTrueColor();
    m_traits->assignTrueColor(m_traits->currentSecondaryColor());
    notifyTraitsChanged();
    emitPolygonPoints(count, points, normal);
    m_traits->assignTrueColor(saved);
    notifyTraitsChanged();
    emitPolylinePoints(count + 1, closed.data());
    return;
  }
  emitPolygonPoints(count, points, normal);
}

// Resolves the indices against the arrays last given to loadVertexArrays; an index outside them
// throws before anything is emitted.
void OdGiGeometrySimplifier::emitPolylineByIndices(OdInt32 count, const OdInt32* indices) {
  m_points.clear();
  for (OdInt32 i = 0; i < count; ++i) m_points.append(vertexAt(indices[i]));
  // A private copy: the output may reuse the scratch array.
  const OdGePoint3dArray points = m_points;
  emitPolylinePoints(count, points.getPtr());
}

void OdGiGeometrySimplifier::emitPolylinePoints(OdInt32, const OdGePoint3d*) {}

// The default route for an output that does not take polygons itself: the polygon becomes a
// one-face shell, whose faces may come back here as polygons or triangles. m_polygonDepth breaks
// that loop on the second arrival. Fewer than three points cannot bound a face and go out as a
// polyline.
void OdGiGeometrySimplifier::emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal) {
  if (count < 3) {
    emitPolylinePoints(count, points);
    return;
  }
  if (m_polygonDepth > 0) {
    // Reached again from the shell this polygon became: the output takes no faces, so the face
    // goes out as its closed outline instead of starting the conversion over.
    std::vector<OdGePoint3d> closed(points, points + count);
    closed.push_back(points[0]);
    emitPolylinePoints(count + 1, closed.data());
    return;
  }
  // The face list is the vertex count followed by the indices, here simply in order: four points
  // give 4, 0, 1, 2, 3. That is why count + 1 is passed as its size.
  std::vector<OdInt32> faceList(static_cast<std::size_t>(count) + 1);
  faceList[0] = count;
  for (OdInt32 i = 0; i < count; ++i) faceList[static_cast<std::size_t>(i) + 1] = i;
  OdGiFaceData faces;
  faces.normals = normal;
  // The points may live in a scratch array that the shell output reuses.
  const std::vector<OdGePoint3d> copy(points, points + count);
  // A shell being triangulated may be what emitted this polygon: its vertex arrays are its own
  // again afterwards, not the copy that goes out of scope.
  const OdInt32 outerCount = m_vertexCount;
  const OdGePoint3d* const outerVertices = m_vertices;
  const OdGiVertexData* const outerData = m_vertexData;
  {
    // The depth has to be raised before receiveShell runs, as the nested call tests it. The block
    // ends the guard as soon as the shell is done, so the next separate polygon is converted
    // normally.
    DepthGuard guard(m_polygonDepth);
    receiveShell(count, copy.data(), count + 1, faceList.data(), nullptr, normal ? &faces : nullptr, nullptr);
  }
  m_vertexCount = outerCount;
  m_vertices = outerVertices;
  m_vertexData = outerData;
}

// Copies the three corners out of the current arrays before emitting, because the base
// emitPolygonPoints leads to receiveShell, which may load other arrays.
void OdGiGeometrySimplifier::emitTriangle(const OdInt32* indices, const OdGeVector3d* normal) {
  if (m_vertexCount <= 0) throw OdError(eInvalidIndex);
  const OdGePoint3d triangle[3] = {vertexAt(indices[0]), vertexAt(indices[1]), vertexAt(indices[2])};
  emitPolygonPoints(3, triangle, normal);
}

void OdGiGeometrySimplifier::emitIndexedPolygon(const OdInt32* countAndIndices, const OdInt32*,
                                                const OdGeVector3d* normal) {
  // The first entry is the count, the indices start at entry 1. A count of zero or less yields no
  // points, and the base emitPolygonPoints then passes that count on to emitPolylinePoints.
  const OdInt32 count = countAndIndices[0];
  std::vector<OdGePoint3d> points;
  points.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (OdInt32 i = 0; i < count; ++i) points.push_back(vertexAt(countAndIndices[i + 1]));
  emitPolygonPoints(count, points.data(), normal);
}

// The reference points into the caller's array and is good only while that array lives, so code
// that emits output copies the point first.
const OdGePoint3d& OdGiGeometrySimplifier::vertexAt(OdInt32 index) const {
  if (index < 0 || index >= m_vertexCount || !m_vertices) throw OdError(eInvalidIndex);
  return m_vertices[index];
}

// ---------------------------------------------------------------------------------------------
// Circles and arcs.

void OdGiGeometrySimplifier::sampleArc(const OdGeEllipArc3d& arc, double deviation, OdGePoint3dArray& points) {
  OdGeParamInterval range;
  arc.getInterval(range);
  points.clear();
  arc.appendSamplesByDeviation(range.lowerLimit(), range.upperLimit(), deviation, points);
}

void OdGiGeometrySimplifier::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                           const OdGeVector3d* extrusion) {
  // One scratch arc is created on first use and then reused by the circle and circular arc
  // receivers. Each of them overwrites it, so what is still needed after output starts has to be
  // copied out beforehand.
  if (!m_circArc) m_circArc = std::make_unique<OdGeCircArc3d>();
  m_circArc->set(center, normal, radius);
  emitSampledCircle(deviationForKind(kGiDeviationCircle, center), extrusion);
}

void OdGiGeometrySimplifier::emitSampledCircle(double deviation, const OdGeVector3d* extrusion) {
  // The samples go into an array kept between circles, so that a drawing of many circles does not
  // allocate for each; a circle reached from the output of another takes an array of its own.
  OdGePoint3dArray own;
  // The array is chosen before the guard raises the depth. In the opposite order the depth would
  // not be 0 here even for an outermost circle, and the kept array would go unused.
  OdGePoint3dArray& points = m_circleDepth == 0 ? m_circlePoints : own;
  DepthGuard guard(m_circleDepth);
  points.clear();
  m_circArc->appendSamplesByDeviation(0.0, kTurn, deviation, points);
  if (points.isEmpty()) return;
  // The samples at 0 and at a full turn are computed separately and may differ by rounding;
  // copying the first over the last closes the loop exactly.
  points.last() = points.first();
  // The normal is copied now because a circle or arc received during the output below would reset
  // m_circArc.
  const OdGeVector3d n = m_circArc->normal();
  if (closedCurveIsArea(static_cast<OdInt32>(points.size())))
    receivePolygon(static_cast<OdInt32>(points.size()), points.getPtr(), &n, extrusion);
  else
    receivePolyline(static_cast<OdInt32>(points.size()), points.getPtr(), &n, extrusion, -1);
}

void OdGiGeometrySimplifier::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                                    const OdGePoint3d& third, const OdGeVector3d* extrusion) {
  if (!m_circArc) m_circArc = std::make_unique<OdGeCircArc3d>();
  int status = 0;
  m_circArc->set(first, second, third, status);
  // A nonzero status means no circle could be set through the points, for instance when they are
  // collinear. The three points then go out as an open polyline, so something is still drawn.
  if (status != 0) {
    const OdGePoint3d pts[3] = {first, second, third};
    receivePolyline(3, pts, nullptr, extrusion, -1);
    return;
  }
  // The three-point form describes an arc from the first point to the third, as
  // receiveArcBy3Points uses it. Setting it again from center, normal and radius gives the same
  // kind of whole circle as receiveCircle, which the full-turn sampling expects.
  m_circArc->set(m_circArc->center(), m_circArc->normal(), m_circArc->radius());
  emitSampledCircle(deviationForKind(kGiDeviationCircle, second), extrusion);
}

void OdGiGeometrySimplifier::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                        const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                                        const OdGeVector3d* extrusion) {
  if (!m_circArc) m_circArc = std::make_unique<OdGeCircArc3d>();
  // The start vector is the zero direction of the arc, so its parameters run from 0 to sweepAngle
  // and evaluating at 0.0 gives the start point.
  m_circArc->set(center, normal, startVector, radius, 0.0, sweepAngle);
  const double deviation = deviationForKind(kGiDeviationCircle, center);
  // An arc no larger than the deviation cannot be told from its chord, so two points are enough,
  // and arcKind plays no part. With a deviation of 0.5, a radius of 0.3 takes this path and a
  // radius of 0.6 is sampled. At deviation 0 a zero radius is still caught.
  if (-deviation <= radius && radius <= deviation) {
    const OdGePoint3d ends[2] = {m_circArc->evalPoint(0.0), m_circArc->evalPoint(sweepAngle)};
    const OdGeVector3d n = m_circArc->normal();
    receivePolyline(2, ends, &n, extrusion, -1);
    return;
  }
  OdGePoint3dArray points;
  OdGeParamInterval range;
  m_circArc->getInterval(range);
  m_circArc->appendSamplesByDeviation(range.lowerLimit(), range.upperLimit(), deviation, points);
  const OdGeVector3d n = m_circArc->normal();
  emitArcByKind(arcKind, center, points, &n, extrusion);
}

void OdGiGeometrySimplifier::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle,
                                                 const OdGePoint3d& end, OdInt32 arcKind,
                                                 const OdGeVector3d* extrusion) {
  if (!m_circArc) m_circArc = std::make_unique<OdGeCircArc3d>();
  int status = 0;
  m_circArc->set(start, middle, end, status);
  if (status != 0) {
    const OdGePoint3d pts[3] = {start, middle, end};
    receivePolyline(3, pts, nullptr, extrusion, -1);
    return;
  }
  const OdGePoint3d center = m_circArc->center();
  const double deviation = deviationForKind(kGiDeviationCircle, center);
  OdGePoint3dArray points;
  OdGeParamInterval range;
  m_circArc->getInterval(range);
  m_circArc->appendSamplesByDeviation(range.lowerLimit(), range.upperLimit(), deviation, points);
  if (!points.isEmpty()) {
    // The computed ends are replaced by the given points, so that the arc meets neighboring
    // geometry exactly and not merely within rounding.
    points.first() = start;
    points.last() = end;
  }
  const OdGeVector3d n = m_circArc->normal();
  emitArcByKind(arcKind, center, points, &n, extrusion);
}

void OdGiGeometrySimplifier::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints,
                                                  OdInt32 arcKind, const OdGeVector3d* extrusion) {
  const OdGePoint3d center = arc.center();
  const double deviation = deviationForKind(kGiDeviationCurve, center);
  OdGePoint3dArray points;
  sampleArc(arc, deviation, points);
  // endPoints, when given, holds two points, start then end, which replace the sampled ends to
  // remove rounding differences.
  if (endPoints && !points.isEmpty()) {
    points.first() = endPoints[0];
    points.last() = endPoints[1];
  }
  OdGeVector3d n;
  // An ellipse with a zero semi-axis collapses to a line and has no definite plane, so no normal
  // is passed on.
  const bool hasNormal = arc.semiMajorLength() > 0.0 && arc.semiMinorLength() > 0.0;
  if (hasNormal) n = arc.normal();
  emitArcByKind(arcKind, center, points, hasNormal ? &n : nullptr, extrusion);
}

// Kind 0 is the open arc, kind 1 closes it through the center as a sector, kind 2 closes it with
// its chord; another kind emits nothing. The caller's array is changed in place, so its contents
// should not be relied on afterwards.
void OdGiGeometrySimplifier::emitArcByKind(OdInt32 arcKind, const OdGePoint3d& center, OdGePoint3dArray& points,
                                           const OdGeVector3d* normal, const OdGeVector3d* extrusion) {
  switch (arcKind) {
    case 0: receivePolyline(static_cast<OdInt32>(points.size()), points.getPtr(), normal, extrusion, -1); return;
    case 1: points.append(center); [[fallthrough]];
    case 2: {
      if (closedCurveIsArea(static_cast<OdInt32>(points.size()))) {
        receivePolygon(static_cast<OdInt32>(points.size()), points.getPtr(), normal, extrusion);
        return;
      }
      // Polygons close implicitly but polylines do not, so the first point is repeated unless the
      // samples already end there. A sector of 5 samples has 6 points with the center and goes out
      // as a 7-point polyline.
      if (points.size() > 2 && !points.last().isEqualTo(points.first(), geDefaultTolerance))
        points.append(OdGePoint3d(points.first()));
      receivePolyline(static_cast<OdInt32>(points.size()), points.getPtr(), normal, extrusion, -1);
      return;
    }
    default: return;
  }
}

void OdGiGeometrySimplifier::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  const int controlCount = curve.numControlPoints();
  if (controlCount <= 0) return;
  const OdGePoint3d first = curve.controlPointAt(0);
  double deviation = deviationForKind(kGiDeviationCurve, first);
  // A deviation of zero is passed on unchanged; neither the scaling nor the lower bound below
  // applies to it.
  if (deviation != 0.0) {
    // Style 0 samples far more finely than the requested deviation; the bound computed next keeps
    // that from producing excessive points on large curves.
    if (m_renderStyle == 0) deviation *= 0.007;
    OdGeExtents3d box;
    for (int i = 0; i < controlCount; ++i) box.includePoint(curve.controlPointAt(i));
    const OdGeVector3d size = box.maxPoint() - box.minPoint();
    double largest = size.y;
    if (size.x > largest + 1e-10) largest = size.x;
    if (size.z > largest + 1e-10) largest = size.z;
    // The deviation is not allowed below 1e-5 of the largest side of the control points' box. A
    // requested 0.5 in style 0 becomes 0.0035; for a box 1000 wide the bound is 0.01, so 0.01 is
    // used. For a box 100 wide the bound is 0.001 and 0.0035 stays.
    if (largest * 1e-5 > deviation + 1e-10) deviation = largest * 1e-5;
  }
  OdGePoint3dArray points;
  curve.appendSamplesByDeviation(curve.startParam(), curve.endParam(), deviation, points);
  if (!points.isEmpty()) receivePolyline(static_cast<OdInt32>(points.size()), points.getPtr(), nullptr, nullptr, -1);
}

// ---------------------------------------------------------------------------------------------
// Text, shapes and images.

void OdGiGeometrySimplifier::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                         const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count,
                                         bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  if (m_context) m_context->threeArgumentNotification(position, direction, upVector);
  OdGiContext* context = drawingContext();
  // Quick text draws a box in place of the characters. receiveTextExtended tests the same
  // condition and calls back here only when it fails, so the two methods cannot call each other
  // endlessly; change both tests together.
  if (m_renderStyle == 0 && context && context->quickTextSetting()) {
    receiveTextExtended(position, direction, upVector, characters, count, raw, style, extrusion, nullptr);
    return;
  }
  if (!context || !style) return;
  if (style->isShapeFont()) {
    // The saver covers the whole run, because the context draws the glyphs through this object
    // while the altered fill traits are in force.
    FillTraitsSaver saver(m_traits);
    const OdFont* font = style->font();
    if (m_traits && !extrusion && !(font && (font->kindFlags() & OdFont::kSymbols200))) {
      // Shape-font glyphs are strokes, never areas, but in a font that says it fills its shapes.
      m_traits->assignFillMode(kGiFillNever);
      m_traits->assignFillPlane(nullptr);
    }
    context->drawTextRun(this, position, direction, upVector, characters, count, raw, style, extrusion);
    return;
  }
  // From here on the text is TrueType: drawingText answers true while the run is drawn, and the
  // draw flag leads decideFillAndEdges into its text branch. Both have to be set before
  // drawTextRun, which sends the glyph geometry back to this object.
  m_textFlag = true;
  const OdInt32 savedFill = m_traits ? m_traits->currentFillMode() : kGiFillNever;
  if (m_traits) {
    m_traits->assignFillMode(context->trueTypeFillSetting() ? kGiFillAlways : kGiFillNever);
    m_traits->assignDrawFlags(m_traits->currentDrawFlags() | kGiDrawFlagTrueTypeText);
    notifyTraitsChanged();
  }
  try {
    context->drawTextRun(this, position, direction, upVector, characters, count, raw, style, extrusion);
  } catch (...) {
    // The traits and the text flag are put back before rethrowing, or later geometry would be
    // treated as text. Only the text bit is cleared, so other draw flags changed during the run
    // are kept.
    if (m_traits) {
      m_traits->assignFillMode(savedFill);
      m_traits->assignDrawFlags(m_traits->currentDrawFlags() & ~OdUInt32(kGiDrawFlagTrueTypeText));
      notifyTraitsChanged();
    }
    m_textFlag = false;
    throw;
  }
  if (m_traits) {
    m_traits->assignFillMode(savedFill);
    m_traits->assignDrawFlags(m_traits->currentDrawFlags() & ~OdUInt32(kGiDrawFlagTrueTypeText));
    notifyTraitsChanged();
  }
  m_textFlag = false;
}

void OdGiGeometrySimplifier::receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction,
                                                 const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count,
                                                 bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion,
                                                 const OdGePoint3d* extentsBox) {
  OdGiContext* context = drawingContext();
  if (!(m_renderStyle == 0 && context && context->quickTextSetting())) {
    receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
    return;
  }
  OdGePoint3d minPoint, maxPoint;
  // The box is given in text coordinates, minimum point then maximum point. Extents from the
  // caller save measuring; with neither extents nor a style there is nothing to measure with, and
  // nothing is drawn.
  if (extentsBox) {
    minPoint = extentsBox[0];
    maxPoint = extentsBox[1];
  } else if (style) {
    OdGePoint3d endPosition;
    context->measureText(*style, characters, count, raw ? 4u : 0u, minPoint, maxPoint, &endPosition);
  } else {
    return;
  }
  // The box is mapped along the text's own axes. With the position at the origin, direction
  // (1,0,0), up (0,1,0), minimum (0,-1) and maximum (10,3), the corners are (0,-1), (0,3), (10,3)
  // and (10,-1).
  const OdGePoint3d base = position + direction * minPoint.x + upVector * minPoint.y;
  const OdGeVector3d w = direction * (maxPoint.x - minPoint.x);
  const OdGeVector3d h = upVector * (maxPoint.y - minPoint.y);
  const OdGePoint3d corners[4] = {base, base + h, base + w + h, base + w};
  const OdInt32 savedFill = m_traits ? m_traits->currentFillMode() : kGiFillNever;
  // Filling is switched off so that the box shows as an outline; when it is off already, both
  // notifications are skipped.
  const bool change = m_traits && savedFill != kGiFillNever;
  if (change) {
    m_traits->assignFillMode(kGiFillNever);
    notifyTraitsChanged();
  }
  // Only shape-font text keeps its extrusion here, in which case the box becomes a prism.
  receivePolygon(4, corners, nullptr, (style && style->isShapeFont()) ? extrusion : nullptr);
  if (change) {
    m_traits->assignFillMode(savedFill);
    notifyTraitsChanged();
  }
}

// A shape is drawn as one character of the style's font, its number serving as the character code.
// Without an extrusion, fill is turned off for the call, since shapes are strokes; the saver
// brings the fill traits back.
void OdGiGeometrySimplifier::receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction,
                                          const OdGeVector3d& upVector, OdInt32 shapeNumber, const OdGiTextStyle* style,
                                          const OdGeVector3d* extrusion) {
  if (m_context) m_context->threeArgumentNotification(position, direction, upVector);
  OdGiContext* context = drawingContext();
  if (!context) return;
  FillTraitsSaver saver(m_traits);
  if (m_traits && !extrusion) {
    m_traits->assignFillMode(kGiFillNever);
    m_traits->assignFillPlane(nullptr);
  }
  context->drawCharacter(this, position, direction, upVector, static_cast<OdChar>(shapeNumber), style, extrusion);
}

void OdGiGeometrySimplifier::rasterOutputHook(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&,
                                              const OdGiRasterImage*, bool, double, double, double) {}

void OdGiGeometrySimplifier::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                                const OdGiRasterImage* image, const OdGeFlatPoint* boundary,
                                                OdUInt32 boundaryCount, bool transparency, double brightness,
                                                double contrast, double fade) {
  if (!image || image->rowByteSize() == 0) return;
  // An output that draws images takes the pixels here. The outline face below follows in either
  // case, so the hook does not replace it.
  rasterOutputHook(origin, u, v, image, transparency, brightness, contrast, fade);
  const double height = image->heightInPixels();
  const double width = image->widthInPixels();
  // Image rows count downward from the top while v points up, so pixel positions are measured from
  // the top left corner with v subtracted. u and v are the steps for one pixel.
  const OdGePoint3d topLeft = origin + v * height;
  const auto toWorld = [&](double x, double y) { return topLeft + u * x - v * y; };

  std::vector<OdGePoint3d> outline;
  if (boundaryCount <= 2 || !boundary) {
    // Boundary coordinates refer to pixel centers, so the whole image spans -0.5 to width - 0.5,
    // and the half added below moves that to 0 to width. An image 4 wide and 2 high gives the
    // corners topLeft, origin, origin + 4u and topLeft + 4u. Two boundary points are taken as
    // opposite corners of a rectangle.
    double x0 = -0.5, y0 = -0.5, x1 = width - 0.5, y1 = height - 0.5;
    if (boundaryCount == 2 && boundary) {
      x0 = boundary[0].x, y0 = boundary[0].y, x1 = boundary[1].x, y1 = boundary[1].y;
    }
    x0 += 0.5, y0 += 0.5, x1 += 0.5, y1 += 0.5;
    outline = {toWorld(x0, y0), toWorld(x0, y1), toWorld(x1, y1), toWorld(x1, y0)};
  } else {
    // Subtracting v mirrors the boundary and so reverses its sense of rotation; walking it
    // backwards restores that sense relative to the normal u x v.
    for (OdUInt32 i = boundaryCount; i-- > 0;) outline.push_back(toWorld(boundary[i].x + 0.5, boundary[i].y + 0.5));
  }

  // All four traits are read before the first is changed. The fallback values used without a
  // traits sink are not written back, as the restore below is under the same test.
  const OdCmRawColor savedColor = m_traits ? m_traits->currentTrueColor() : OdCmRawColor();
  const OdUInt32 savedFlags = m_traits ? m_traits->currentDrawFlags() : 0;
  const OdUInt8 savedSelection = m_traits ? m_traits->currentSelectionFlags() : 0;
  const OdInt32 savedFill = m_traits ? m_traits->currentFillMode() : kGiFillNever;
  if (m_traits) {
    m_traits->assignTrueColor(OdCmRawColor(0xC2FFFFFFu));
    m_traits->assignFillMode(kGiFillAlways);
    // With the secondary flag cleared, fill set to kGiFillAlways and style 0, decideFillAndEdges
    // answers a plain fill with no edges, so the image area goes out as a bare face.
    m_traits->assignDrawFlags(savedFlags & ~OdUInt32(kGiDrawFlagFillAsSecondary));
    m_traits->assignSelectionFlags(1);
    notifyTraitsChanged();
  }
  const OdInt32 savedStyle = m_renderStyle;
  m_renderStyle = 0;
  const OdGeVector3d normal = u.crossProduct(v);
  OdGiFaceData faces;
  // faces holds only a pointer to the local normal, so that variable has to outlive the
  // receiveShell call.
  faces.normals = &normal;
  // A self-crossing boundary waits for the 2d polygon utilities; it goes out as one face too.
  std::vector<OdInt32> faceList(outline.size() + 1);
  faceList[0] = static_cast<OdInt32>(outline.size());
  for (std::size_t i = 0; i < outline.size(); ++i) faceList[i + 1] = static_cast<OdInt32>(i);
  receiveShell(static_cast<OdInt32>(outline.size()), outline.data(), static_cast<OdInt32>(faceList.size()),
               faceList.data(), nullptr, &faces, nullptr);
  // The style and traits are back to the caller's values before finishOutputHook runs, so an
  // override of the hook sees the state from before the image. An image rejected at the top does
  // not reach the hook.
  m_renderStyle = savedStyle;
  if (m_traits) {
    m_traits->assignTrueColor(savedColor);
    m_traits->assignFillMode(savedFill);
    m_traits->assignDrawFlags(savedFlags);
    m_traits->assignSelectionFlags(savedSelection);
    notifyTraitsChanged();
  }
  finishOutputHook();
}
