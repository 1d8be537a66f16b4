/*
 * Every receive method takes one primitive and turns it into a box of its own, which then joins
 * m_extents, the one result that all of them share. Most of the curve, polyline and text methods
 * finish in addSwept, which also covers the extrusion; meshes, shells and images join m_extents
 * directly, since they arrive without one. Text goes through measureTextBox and addTextBox, which
 * carry a box measured in text coordinates into the coordinates of the drawing. NURBS curves that
 * may grow the box are handed to the simplifier base, and lightweight polylines are walked segment
 * by segment with their widths. A context has to be bound before text or shapes arrive, because
 * without one their measured box is empty and adds nothing.
 */
#include "gi/stages/OdGiExtAccumImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/simplifier/OdGiWidePolyline.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Ties the class description of OdGiExtAccum to pseudoConstructor, so that creating the abstract
// class by its description yields the implementation.
ODRX_DEFINE_MEMBERS(OdGiExtAccum, OdGiConveyorNode, OD_T("OdGiExtAccum"), OdGiExtAccumImpl::pseudoConstructor, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

namespace {

// A count of zero gives an empty box, which callers must test or pass to addSwept, where it is
// dropped.
OdGeExtents3d boxOf(OdInt32 count, const OdGePoint3d* points) {
  OdGeExtents3d box;
  for (OdInt32 i = 0; i < count; ++i) box.includePoint(points[i]);
  return box;
}

// An arc whose plane is the world's XY plane or parallel to it reaches centre +- radius along x and
// y where it passes those directions: its box needs no point of the curve but its two ends.
void includeFlatArc(const OdGeCircArc3d& arc, OdGeExtents3d& box) {
  // The arc is rebuilt here as centre + u * r cos t + w * r sin t, with t counted from the
  // reference vector, so the parameters compared below are the arc's own angles. The absolute
  // radius keeps centre - r the lower side.
  const OdGePoint3d c = arc.center();
  const double r = std::fabs(arc.radius());
  const OdGeVector3d n = arc.normal(), ref = arc.referenceVector();
  const double ul = ref.length(), nl = n.length();
  const double t0 = arc.angleAtStart(), sweep = arc.angleAtEnd() - t0;
  // Any other arc is boxed the general way.
  if (!(ul > 1e-10) || !(nl > 1e-10) || std::hypot(n.x, n.y) > 1e-10 * nl || std::fabs(ref.z) > 1e-10 * ul ||
      !std::isfinite(r) || !(sweep >= 0.0) || !std::isfinite(t0)) {
    // Tilted planes, degenerate axes, non-finite values and negative sweeps come here, since the
    // shortcut below relies on unit axes lying in the plan and on a sweep that runs forward from
    // t0.
    OdGeExtents3d own;
    arc.addToExtents(own);
    box.includeExtents(own);
    return;
  }
  const OdGeVector3d u = ref / ul;
  // The normal is divided by its length first, so that w comes out with unit length like u; a
  // normal pointing down turns w round and with it the sense in which the arc runs.
  const OdGeVector3d w = (n / nl).crossProduct(u);
  const auto at = [&](double t) { return c + u * (r * std::cos(t)) + w * (r * std::sin(t)); };
  // The two ends count whatever the sweep. For radius 5 about the origin, from 45 to 135 degrees,
  // they give x from -3.54 to 3.54 and y = 3.54; the tests below then add (0, 5), as 90 degrees
  // lies 45 into the sweep of 90.
  box.includePoint(at(t0)).includePoint(at(t0 + sweep));
  // An arc this small is covered by its ends, so no direction needs testing.
  if (r <= 1e-10) return;
  // Tells whether the arc reaches parameter t: the distance from the start is first brought into
  // one turn, because atan2 may return an angle that lies before t0 or whole turns away from it. A
  // sweep of a full turn or more reaches every direction.
  const auto passes = [&](double t) {
    const double d = t - t0;
    return sweep >= kTurn || odgeAngleInTurn(d, OdGeTurnEdge::kRemainder) <= sweep;
  };
  // The parameters at which the arc heads along +x and along +y; -x and -y lie half a turn on.
  const double towardsX = std::atan2(w.x, u.x), towardsY = std::atan2(w.y, u.y);
  // The extreme point is built from the centre and the radius, not from a cosine, so a full circle
  // gets exactly centre + r and centre - r without rounding from the trigonometry.
  if (passes(towardsX)) box.includePoint(OdGePoint3d(c.x + r, c.y, c.z));
  if (passes(towardsX + std::numbers::pi)) box.includePoint(OdGePoint3d(c.x - r, c.y, c.z));
  if (passes(towardsY)) box.includePoint(OdGePoint3d(c.x, c.y + r, c.z));
  if (passes(towardsY + std::numbers::pi)) box.includePoint(OdGePoint3d(c.x, c.y - r, c.z));
}

}  // namespace

OdGiExtAccumImpl::OdGiExtAccumImpl() = default;
OdGiExtAccumImpl::~OdGiExtAccumImpl() = default;

OdRxObjectPtr OdGiExtAccumImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiExtAccumImpl, OdGiExtAccum>::createObject());
}

// Two bases each need a context: the node keeps the one it was given, while the simplifier sees it
// through m_wrapper, which alters the option bits and drops a notice.
void OdGiExtAccumImpl::bindConveyorContext(OdGiConveyorContext* context) {
  OdGiConveyorNodeImpl<OdGiExtAccumImpl, OdGiExtAccum>::m_context = context;
  if (context) {
    // The wrapper gets its target before the simplifier gets the wrapper, so that anything the
    // simplifier asks while being bound is already answered by the new context.
    m_wrapper.setOriginalContext(context);
    bindContext(&m_wrapper);
  } else {
    bindContext(nullptr);
  }
}

bool OdGiExtAccumImpl::accumulatedExtents(OdGeExtents3d& extents) const {
  if (!m_extents.isNonEmpty()) return false;
  extents = m_extents;
  return true;
}

// The box is taken by value because the sweep changes it. The extrusion joins the box to its copy
// moved by that vector: (0,0,0)-(2,1,0) with extrusion (0,0,3) becomes (0,0,0)-(2,1,3). A null
// extrusion leaves the primitive flat, and an empty box is dropped before it can be moved.
void OdGiExtAccumImpl::addSwept(OdGeExtents3d box, const OdGeVector3d* extrusion) {
  if (!box.isNonEmpty()) return;
  if (extrusion) box.includeTranslated(*extrusion);
  m_extents.includeExtents(box);
}

// The points alone decide the box, since straight segments never leave the box of their ends; the
// normal and the marker play no part. A single point is accepted too, which receiveLwPolyline
// relies on for a polyline of one vertex.
void OdGiExtAccumImpl::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*,
                                       const OdGeVector3d* extrusion, OdInt32) {
  if (count > 0 && points) addSwept(boxOf(count, points), extrusion);
}

void OdGiExtAccumImpl::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*,
                                      const OdGeVector3d* extrusion) {
  if (count > 0 && points) addSwept(boxOf(count, points), extrusion);
}

// Only what would be visible is measured: in render style 0 the visible edges, in other styles the
// visible faces. Where the matching visibility array is absent, all the vertices count. If
// everything is hidden, the local box stays empty and m_extents is left as it was.
void OdGiExtAccumImpl::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                   const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData*) {
  // The product is formed in 64 bits so that rows * columns, computed in 32 bits further down, is
  // known to fit.
  if (rows <= 0 || columns <= 0 || !vertices || OdInt64(rows) * columns > 0x7FFFFFFF) return;
  // Vertices are stored row by row: with 4 columns, at(2, 1) is vertices[9].
  const auto at = [&](OdInt32 i, OdInt32 j) -> const OdGePoint3d& { return vertices[i * columns + j]; };
  OdGeExtents3d box;
  if (renderStyle() != 0 && faces && faces->visibilities) {
    // Faces are numbered row by row, (rows - 1) * (columns - 1) in all. The counter advances for
    // hidden faces as well, otherwise the flags after the first hidden face would be read for the
    // wrong cells.
    OdInt32 face = 0;
    for (OdInt32 i = 0; i + 1 < rows; ++i)
      for (OdInt32 j = 0; j + 1 < columns; ++j, ++face)
        if (faces->visibilities[face]) {
          box.includePoint(at(i, j)).includePoint(at(i, j + 1));
          box.includePoint(at(i + 1, j)).includePoint(at(i + 1, j + 1));
        }
  } else if (renderStyle() == 0 && edges && edges->visibilities) {
    // The edge flags hold all edges along the rows first, then the edges along the columns, one
    // column after another. A mesh of 3 rows and 4 columns has 3 * 3 = 9 row edges, so
    // columnEdge(1, 2) reads flag 9 + 2 * 2 + 1 = 14.
    const OdInt32 rowEdges = columns - 1;
    const auto rowEdge = [&](OdInt32 i, OdInt32 j) { return edges->visibilities[i * rowEdges + j] != 0; };
    const auto columnEdge = [&](OdInt32 i, OdInt32 j) {
      return edges->visibilities[rows * rowEdges + j * (rows - 1) + i] != 0;
    };
    for (OdInt32 i = 0; i < rows; ++i)
      for (OdInt32 j = 0; j + 1 < columns; ++j)
        if (rowEdge(i, j)) box.includePoint(at(i, j)).includePoint(at(i, j + 1));
    for (OdInt32 j = 0; j < columns; ++j)
      for (OdInt32 i = 0; i + 1 < rows; ++i)
        if (columnEdge(i, j)) box.includePoint(at(i, j)).includePoint(at(i + 1, j));
  } else {
    box = boxOf(rows * columns, vertices);
  }
  if (box.isNonEmpty()) m_extents.includeExtents(box);
}

// The face list is a run of groups, each a count followed by that many vertex indices; a negative
// count marks a hole, which is stepped over. Since the box is local until the end, an exception
// for a bad list leaves m_extents unchanged.
void OdGiExtAccumImpl::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                    const OdInt32* faceList, const OdGiEdgeData*, const OdGiFaceData*,
                                    const OdGiVertexData*) {
  if (vertexCount <= 0 || !vertices || !faceList) return;
  // The box starts at the first vertex a face uses, not at vertex 0: a vertex that no face names
  // (or only a hole names) must not widen it.
  OdGeExtents3d box;
  for (OdInt32 i = 0; i < faceListSize;) {
    const OdInt32 n = faceList[i];
    // The count is widened before its sign is removed, because the lowest 32-bit value has no
    // positive counterpart in 32 bits.
    const OdInt64 size = std::abs(OdInt64(n));
    // The whole group must lie inside the list before any of its indices is read; the sum is in 64
    // bits so that a huge count cannot wrap past the test.
    if (OdInt64(i) + 1 + size > faceListSize) throw OdError(eInvalidIndex);
    if (n > 0)
      for (OdInt32 k = 1; k <= n; ++k) {
        const OdInt32 index = faceList[i + k];
        // Indices are checked only where they are used, so those of a hole are neither read nor
        // validated.
        if (index < 0 || index >= vertexCount) throw OdError(eInvalidIndex);
        box.includePoint(vertices[index]);
      }
    // Moves past the count and its indices. For {4, 0, 1, 2, 3, -3, 4, 5, 6} the positions are 0,
    // 5 and 9, where the loop ends. A count of 0 still moves on by one, so the loop always
    // advances.
    i += static_cast<OdInt32>(1 + size);
  }
  if (box.isNonEmpty()) m_extents.includeExtents(box);
}

// The box may be larger than the curved outline but does not fall short of it. The point kinds are
// not needed, as control points and points on the outline are treated alike.
void OdGiExtAccumImpl::receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                        const OdInt32* faceList, const OdUInt8*, const OdGiFaceData* faces) {
  // Bezier control points hold their curve: the shell's box is the face shell's.
  receiveShell(vertexCount, vertices, faceListSize, faceList, nullptr, faces, nullptr);
}

void OdGiExtAccumImpl::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                     const OdGeVector3d* extrusion) {
  OdGeExtents3d box;
  const double r = std::fabs(radius);
  // The comparison with zero is exact, as the shortcut ignores any tilt; a normal that is even
  // slightly off the z axis takes the general formula below.
  if (normal.x == 0.0 && normal.y == 0.0 && std::fabs(normal.z) > 1e-10 && std::isfinite(normal.z) && r > 1e-10 &&
      std::isfinite(r)) {
    // Flat in the plan, as nearly every circle is: the radius either way along x and y.
    box.set(OdGePoint3d(center.x - r, center.y - r, center.z), OdGePoint3d(center.x + r, center.y + r, center.z));
    addSwept(box, extrusion);
    return;
  }
  // A circle of unit normal n reaches radius sqrt(1 - n_k^2) either side of its centre along axis k,
  // the length of n's other two components: no curve needs making for the most common of shapes.
  const double length = normal.length();
  if (length > 1e-10 && std::isfinite(length) && std::fabs(radius) > 1e-10 && std::isfinite(radius)) {
    // Normalising makes the formula independent of the length of the given normal. For normal (0,
    // 0.6, 0.8) and radius 5 the reaches are 5, 4 and 3 along x, y and z.
    const double n[3] = {normal.x / length, normal.y / length, normal.z / length};
    double reach[3];
    for (int k = 0; k < 3; ++k) {
      const double r = std::hypot(n[(k + 1) % 3], n[(k + 2) % 3]);
      // A normal that lies along axis k leaves only rounding noise here; setting it to zero keeps
      // the box flat on that axis.
      reach[k] = r <= 1e-10 ? 0.0 : std::fabs(radius) * r;
    }
    box.set(OdGePoint3d(center.x - reach[0], center.y - reach[1], center.z - reach[2]),
            OdGePoint3d(center.x + reach[0], center.y + reach[1], center.z + reach[2]));
  } else {
    // A normal without usable length, or a radius that is tiny or not finite, is left to the arc
    // class, because the division above would not hold for it.
    OdGeCircArc3d(center, normal, normal.perpendicular(), radius, 0.0, kTurn).addToExtents(box);
  }
  addSwept(box, extrusion);
}

void OdGiExtAccumImpl::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                              const OdGePoint3d& third, const OdGeVector3d* extrusion) {
  OdGeCircArc3d circle;
  int status = 0;
  // A nonzero status means that the three points define no circle; their own box then stands in
  // for it.
  circle.set(first, second, third, status);
  OdGeExtents3d box;
  if (status != 0) {
    box.includePoint(first).includePoint(second).includePoint(third);
  } else {
    // Three points define an arc, as receiveArcBy3Points uses the same call; setting the curve
    // again from centre, normal and radius makes it the full circle.
    circle.set(circle.center(), circle.normal(), circle.radius());
    circle.addToExtents(box);
  }
  addSwept(box, extrusion);
}

// Angles are counted from startVector, so the arc runs from 0 to sweepAngle.
void OdGiExtAccumImpl::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                  const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                                  const OdGeVector3d* extrusion) {
  OdGeExtents3d box;
  OdGeCircArc3d(center, normal, startVector, radius, 0.0, sweepAngle).addToExtents(box);
  // Kind 1 reaches to the centre, which can lie outside the arc's box: radius 2 and a sweep of 45
  // degrees from the x axis give x from 1.41 to 2, and the centre widens it to 0 to 2. A chord
  // needs nothing more, since both its ends are in the box.
  if (arcKind == 1) box.includePoint(center);
  addSwept(box, extrusion);
}

void OdGiExtAccumImpl::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end,
                                           OdInt32 arcKind, const OdGeVector3d* extrusion) {
  OdGeCircArc3d arc;
  int status = 0;
  arc.set(start, middle, end, status);
  OdGeExtents3d box;
  if (status != 0) {
    box.includePoint(start).includePoint(middle).includePoint(end);
  } else {
    // The centre is asked for only on this branch, where the arc was successfully set.
    arc.addToExtents(box);
    if (arcKind == 1) box.includePoint(arc.center());
  }
  addSwept(box, extrusion);
}

// When end points are passed, there must be two of them; they are added so that the box holds them
// even if they lie slightly off the computed arc.
void OdGiExtAccumImpl::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                                            const OdGeVector3d* extrusion) {
  OdGeExtents3d box;
  arc.addToExtents(box);
  if (endPoints) box.includePoint(endPoints[0]).includePoint(endPoints[1]);
  if (arcKind == 1) box.includePoint(arc.center());
  addSwept(box, extrusion);
}

void OdGiExtAccumImpl::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  // A curve stays inside the hull of its control points (its weights are positive: the curve
  // refuses others): when they all lie in the box, no point of the curve can grow it, and the
  // samples are not made.
  const int count = curve.numControlPoints();
  // With nothing accumulated yet there is no box to lie in, so the curve goes straight to the
  // simplifier and the corners read below are not compared.
  bool inside = count > 0 && m_extents.isNonEmpty();
  const OdGePoint3d low = m_extents.minPoint(), high = m_extents.maxPoint();
  for (int i = 0; inside && i < count; ++i) {
    const OdGePoint3d p = curve.controlPointAt(i);
    // Points on the border count as inside, as they cannot grow the box. A coordinate that is not
    // a number fails the comparison and so sends the curve to be sampled.
    inside = p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z;
  }
  // The base class samples the curve and passes it on as a polyline, which comes back through
  // receivePolyline. A control point outside the box does not prove that the curve leaves it, so
  // this step may add nothing.
  if (!inside) OdGiGeometrySimplifier::receiveNurbsCurve(curve);
}

void OdGiExtAccumImpl::measureTextBox(OdGiConveyorContext* context, const OdGiTextStyle& style,
                                      const OdChar* characters, OdInt32 count, OdUInt32 flags, OdGePoint3d& minPoint,
                                      OdGePoint3d& maxPoint, OdGePoint3d* box, OdGePoint3d* endPosition) {
  OdGePoint3d end;
  // Both corners start at the origin, so without a drawing context the result is an empty measure,
  // which addTextBox recognises by its equal corners.
  minPoint = maxPoint = OdGePoint3d();
  if (context && context->contextOfDrawing())
    context->contextOfDrawing()->measureText(style, characters, count, flags, minPoint, maxPoint, &end);
  if (box) box[0] = minPoint, box[1] = maxPoint;
  if (endPosition) *endPosition = end;
}

// The corners are in text coordinates, x along the line and y across it, with the origin at the
// text position. For direction (0,1,0) and up vector (-1,0,0) at the origin, a box of 4 by 1 ends
// up with x from -1 to 0 and y from 0 to 4.
void OdGiExtAccumImpl::addTextBox(const OdGePoint3d& position, const OdGeVector3d& direction,
                                  const OdGeVector3d& upVector, const OdGePoint3d& minPoint,
                                  const OdGePoint3d& maxPoint, const OdGeVector3d* extrusion) {
  // Equal corners mean that nothing was measured; without this test an empty string would add its
  // position to the extents.
  if (minPoint.isEqualTo(maxPoint, geDefaultTolerance)) return;
  OdGeMatrix3d frame;
  // The third axis is the zero vector, because the text is taken as flat: a z coordinate in the
  // measured box has no effect.
  frame.setFromAxes(position, direction, upVector, OdGeVector3d());
  OdGeExtents3d box(minPoint, maxPoint);
  box.reboxAfterTransform(frame);
  // The sweep follows the transformation, as the extrusion is given in the coordinates of the
  // drawing and not in those of the text.
  addSwept(box, extrusion);
}

void OdGiExtAccumImpl::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                   const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count, bool raw,
                                   const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  if (!style) return;
  OdGePoint3d minPoint, maxPoint, end;
  measureTextBox(OdGiGeometrySimplifier::conveyorContext(), *style, characters, count, raw ? 4u : 0u, minPoint,
                 maxPoint, nullptr, &end);
  // Any other font's box runs from 0 to the end position along the line and from the font's
  // underline to its overline across it, whatever the glyphs reach.
  if (!style->isShapeFont() && !minPoint.isEqualTo(maxPoint, geDefaultTolerance)) {
    // This block runs only for a box that has some size, so text that measures as nothing does not
    // gain a height from its font's lines.
    minPoint.x = 0.0;
    maxPoint.x = end.x;
    // Without a font object the measured heights stay, and only the width is replaced.
    if (const OdFont* font = style->font()) {
      minPoint.y = font->underlineOffset(style->textHeight());
      maxPoint.y = font->overlineOffset(style->textHeight());
    }
  }
  addTextBox(position, direction, upVector, minPoint, maxPoint, extrusion);
}

void OdGiExtAccumImpl::receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction,
                                           const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count,
                                           bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion,
                                           const OdGePoint3d* extentsBox) {
  // A box supplied by the caller saves the measuring and is used as it stands; a null or empty one
  // falls back to receiveText.
  if (extentsBox && OdGeExtents3d(extentsBox[0], extentsBox[1]).isNonEmpty()) {
    addTextBox(position, direction, upVector, extentsBox[0], extentsBox[1], extrusion);
    return;
  }
  receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
}

void OdGiExtAccumImpl::receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction,
                                    const OdGeVector3d& upVector, OdInt32 shapeNumber, const OdGiTextStyle* style,
                                    const OdGeVector3d* extrusion) {
  // Both the context and the style are needed for measuring, so a shape that lacks either adds
  // nothing.
  OdGiContext* context = drawingContext();
  if (!context || !style) return;
  OdGePoint3d minPoint, maxPoint;
  context->measureTextFast(*style, shapeNumber, minPoint, maxPoint);
  addTextBox(position, direction, upVector, minPoint, maxPoint, extrusion);
}

void OdGiExtAccumImpl::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary,
                                          OdUInt32 boundaryCount, bool, double, double, double) {
  if (!image) return;
  const double h = image->heightInPixels(), w = image->widthInPixels();
  // Maps pixel coordinates to the drawing: u and v span one pixel, whole numbers are pixel
  // centres, and y runs downwards from the top row. Pixel (-0.5, -0.5) gives origin + v * h, the
  // upper corner, and (w - 0.5, h - 0.5) gives origin + u * w.
  const auto place = [&](double x, double y) { return origin + v * h + u * (x + 0.5) - v * (y + 0.5); };
  OdGeExtents3d box;
  if (boundaryCount == 0 || !boundary || boundaryCount == 2) {
    // Without a boundary the whole image counts, from half a pixel before the first centre to half
    // a pixel after the last. A boundary of two points is a rectangle given by opposite corners,
    // and all four corners are placed because u and v may be tilted.
    double x0 = -0.5, y0 = -0.5, x1 = w - 0.5, y1 = h - 0.5;
    if (boundaryCount == 2 && boundary) x0 = boundary[0].x, y0 = boundary[0].y, x1 = boundary[1].x, y1 = boundary[1].y;
    box.includePoint(place(x0, y0)).includePoint(place(x0, y1)).includePoint(place(x1, y1)).includePoint(place(x1, y0));
  } else {
    for (OdUInt32 i = 0; i < boundaryCount; ++i) box.includePoint(place(boundary[i].x, boundary[i].y));
  }
  if (box.isNonEmpty()) m_extents.includeExtents(box);
}

// The two corners are already a box in the arriving coordinates and join directly.
void OdGiExtAccumImpl::receiveExtents(const OdGePoint3d* box, bool) {
  if (box) m_extents.includePoint(box[0]).includePoint(box[1]);
}

// Collects the segments from firstSegment on in one box and sweeps it once by the thickness. A
// segment is read in the polyline's plane and brought out by frame, which combines that plane with
// the optional transform.
void OdGiExtAccumImpl::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                         OdUInt32 firstSegment, OdUInt32 segmentCount) {
  const OdUInt32 n = polyline.vertexCount();
  if (n == 0) return;
  const bool closed = polyline.isClosedLoop();
  // A closed polyline has one more segment, from the last vertex to the first: 4 vertices make 4
  // segments when closed and 3 when open.
  const OdUInt32 total = closed ? n : n - 1;
  // A segment count of zero asks for all segments.
  if (segmentCount == 0) segmentCount = total;
  const OdGeVector3d normal = polyline.planeNormal();
  OdGeMatrix3d frame;
  const bool planar = normal.isEqualTo(OdGeVector3d(0, 0, 1), geDefaultTolerance) && !transform;
  if (!normal.isEqualTo(OdGeVector3d(0, 0, 1), geDefaultTolerance)) frame = OdGeMatrix3d::normalFrameToWorld(normal);
  // The transform is applied after the plane's own frame, since it expects points that have
  // already left the plane's coordinates.
  if (transform) frame.multiplyFromLeft(*transform);
  const double elevation = polyline.elevationValue();
  const double thickness = polyline.thicknessValue();
  OdGeVector3d extrusion;
  const bool extruded = std::fabs(thickness) > 1e-10;
  if (extruded) {
    // The normal is already expressed outside the plane's coordinates, so the extrusion takes the
    // optional transform but not the plane's frame.
    extrusion = normal * thickness;
    if (transform) extrusion = OdGeMatrix3d::transformVector(*transform, extrusion);
  }
  const auto mapped = [&](const OdGeFlatPoint& p) {
    return OdGeMatrix3d::transformPoint(frame, OdGePoint3d(p.x, p.y, elevation));
  };
  // One vertex has no line or arc to measure, so it is passed on as a single point, without the
  // thickness.
  if (n == 1) {
    OdGeFlatPoint p;
    polyline.point2dAt(0, p);
    const OdGePoint3d point = mapped(p);
    receivePolyline(1, &point, nullptr, nullptr, -1);
    return;
  }
  const OdGiLwWidths widths(polyline);
  const bool wideForm = std::fabs(polyline.constantWidthValue()) > 1e-10 || polyline.hasVertexWidths();
  OdGiWideLineWalker walker(widths, total, closed);
  // The closing join is prepared before the loop, because the first segment's corners may depend
  // on the last segment of a closed polyline.
  if (wideForm) walker.prepareClosingJoin();
  OdGeExtents3d box;
  // The sum is made in 64 bits so that a large count cannot wrap, then limited to the segments
  // that exist: first 3, count 10 and total 5 give an end of 5.
  const OdUInt32 end = static_cast<OdUInt32>(std::min<OdUInt64>(OdUInt64(firstSegment) + segmentCount, total));
  for (OdUInt32 i = firstSegment; i < end; ++i) {
    double sw = 0.0, ew = 0.0;
    widths.at(i, sw, ew);
    // Width is decided per segment: a polyline that has widths can still contain segments whose
    // two widths are both zero.
    const bool wide = wideForm && (sw > 0.0 || ew > 0.0);
    switch (polyline.segmentKind(i)) {
      case OdGiPolyline::kLine: {
        if (wide) {
          // A wide line is a four-cornered figure whose corners depend on the joins with its
          // neighbours, so they come from the walker.
          OdGeFlatPoint corners[4];
          walker.cornersOf(i, corners);
          for (const OdGeFlatPoint& c : corners) box.includePoint(mapped(c));
        } else {
          walker.dropCarried();
          OdGeLineSeg2d segment;
          polyline.lineSegment2d(i, segment);
          box.includePoint(mapped(segment.startPoint())).includePoint(mapped(segment.endPoint()));
        }
        break;
      }
      case OdGiPolyline::kArc: {
        OdGeCircArc3d circle;
        polyline.arcSegment3d(i, circle);
        // This path needs world coordinates and no widths at all; the walker is not told of the
        // arc, since it has no corners to supply in such a polyline.
        if (planar && !wideForm) {
          // In the plane of the world the arc is its own box: no ellipse is made of it.
          includeFlatArc(circle, box);
          break;
        }
        // An ellipse is used because a transform that scales unevenly turns the circle into one.
        OdGeEllipArc3d arc(circle);
        arc.transformBy(frame);
        if (wide) {
          OdGePoint3dArray samples;
          OdGeParamInterval range;
          arc.getInterval(range);
          // A wide arc is sampled and its points are widened, so the outline is as close as the
          // circle deviation allows.
          arc.appendSamplesByDeviation(range.lowerLimit(), range.upperLimit(),
                                       deviationForKind(kGiDeviationCircle, arc.center()), samples);
          // Widths are limited to the diameter, so that half a width does not exceed the radius:
          // with radius 2 a width of 6 becomes 4.
          const double diameter = 2.0 * circle.radius();
          widenArcPointsWith(samples, std::fmin(sw, diameter), std::fmin(ew, diameter), circle.radius(), arc.center());
          for (const OdGePoint3d& p : samples) box.includePoint(p);
        } else {
          arc.addToExtents(box);
        }
        // The last segment of a closed polyline is followed by segment 0; for an open one the
        // value is total, which the next test rejects.
        const OdUInt32 next = (i + 1 < total) ? i + 1 : (closed ? 0 : total);
        if (wideForm && next < total && polyline.segmentKind(next) == OdGiPolyline::kLine)
          walker.carryFromArc(i, next);
        else
          walker.dropCarried();
        break;
      }
      case OdGiPolyline::kPoint: {
        OdGeFlatPoint p;
        polyline.point2dAt(i, p);
        box.includePoint(mapped(p));
        break;
      }
      default: break;
    }
  }
  // One sweep of the joint box equals sweeping each segment, as they all share the same extrusion.
  addSwept(box, extruded ? &extrusion : nullptr);
}
