/*
 * Supplies grip points, stretch points and object snaps for common drawing entities, and attaches
 * these extensions to the entity classes when the module starts. Each collect method appends
 * points in a fixed order, and the matching move method reads an index as a position in that
 * order, so the two must be changed together. Traces and solids share one implementation that
 * reaches their corners through a small adapter, while multilines and polygon meshes get their
 * snaps by asking the pieces they consist of. An entity of the wrong class throws from the checked
 * cast, whereas a non-finite offset comes back as a status before anything moves. The extension
 * objects belong to the module, so stopModule has to detach them before the module is destroyed.
 */
#include "dynblocks/grippoints/OdGripPointsModule.h"

#include "dynblocks/grippoints/OdDbDimGripPoints.h"
#include "dynblocks/grippoints/OdGripPointsCommon.h"
#include "dynblocks/grippoints/OdDbImageAndPolylineGripPoints.h"
#include "dynblocks/grippoints/OdDbCameraAndUnderlayGripPoints.h"
#include "dynblocks/grippoints/OdDbMleaderGripPoints.h"
#include "mleader/OdDbMLeader.h"
#include "platform/Turn.h"
#include "render/OdDbCamera.h"
#include "underlays/OdDbUnderlayReference.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbCurve.h"
#include "entities/curves/OdDbArc.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "entities/mline/OdDbMline.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "entities/raster/OdDbRasterImage.h"
#include "layouts/OdDbViewport.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "database/object/OdDbObjectIterator.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/attributes/OdDbAttribute.h"

namespace {

using odgrip::entityAs;
using odgrip::isFiniteOffset;
using odgrip::requireIndices;

// An absolute tolerance, used for lengths and offsets in drawing units and for the bulge, which is
// a plain ratio.
constexpr double kTiny = 1e-10;

bool hasIndex(const OdGeIntArray& indices, int index) {
  for (int i : indices)
    if (i == index) return true;
  return false;
}

// The foot of the perpendicular from p onto the line through a and b, with its parameter.
OdGePoint3d footOnLine(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& p, double& t) {
  const OdGeVector3d d = b - a;
  const double length2 = d.dot(d);
  // The parameter is 0 at a and 1 at b and is not limited to that range. For a = (0,0), b = (10,0)
  // and p = (12,3) it is 120 / 100 = 1.2 and the foot is (12,0), beyond b. When a and b coincide
  // the parameter is 0 and the foot is a.
  t = length2 > 0.0 ? (p - a).dot(d) / length2 : 0.0;
  return a + d * t;
}

// The point of the arc's circle at an angle of its own coordinate system.
OdGePoint3d arcPointAt(const OdDbArc* arc, double angle) {
  const double r = arc->fetchRadius();
  // The angle counts in the frame that belongs to the arc's normal, so the radius vector is built
  // there and then turned into world coordinates. The centre is added only afterwards, as it is a
  // world point already.
  OdGeVector3d v(r * std::cos(angle), r * std::sin(angle), 0.0);
  v.transformBy(OdGeMatrix3d::normalFrameToWorld(arc->fetchNormal()));
  return arc->fetchCenter() + v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Default.

OdResult OdDbEntityGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  OdGeExtents3d extents;
  // An entity that cannot give its extents gets no grip, and its status goes back to the caller.
  const OdResult status = entity->drawableExtents(extents);
  if (status != eOk) return status;
  // The default grip is the middle of the bounding box, which need not lie on the entity.
  points.push_back(extents.minPoint() + (extents.maxPoint() - extents.minPoint()) * 0.5);
  return eOk;
}

OdResult OdDbEntityGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                       const OdGeVector3d& offset) {
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  // There is only one grip, so the indices are not looked at: any non-empty list moves the whole
  // entity, and just once however many entries it has.
  return entity->applyTransform(OdGeMatrix3d::makeTranslationMatrix(offset));
}

OdResult OdDbEntityGripPointsPE::getOsnapPoints(const OdDbEntity*, int, int, const OdGePoint3d&, const OdGePoint3d&,
                                                const OdGeMatrix3d&, OdGePoint3dArray&) {
  // No snap points by default; the call still succeeds, so a caller cannot take the empty result
  // for an error.
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Line.

OdResult OdDbLineGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbLine* line = entityAs<OdDbLine>(entity);
  const OdGePoint3d start = line->fetchStartPoint();
  const OdGePoint3d end = line->fetchEndPoint();
  // Start, end, middle: the move reads 0, 1 and 2 in this order, and collectStretchPoints relies
  // on the middle being last.
  points.push_back(start);
  points.push_back(end);
  points.push_back(start + (end - start) * 0.5);
  return eOk;
}

OdResult OdDbLineGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                     const OdGeVector3d& offset) {
  OdDbLine* line = entityAs<OdDbLine>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  // The middle grip, or more than one index of whatever value, moves both ends, and each end moves
  // once. A single index other than 0, 1 or 2 moves nothing. Reading the first index is sound only
  // because an empty list has returned above.
  const bool moveStart = indices.size() > 1 || indices[0] == 0 || indices[0] == 2;
  const bool moveEnd = indices.size() > 1 || indices[0] == 1 || indices[0] == 2;
  if (moveStart) line->assignStartPoint(line->fetchStartPoint() + offset);
  if (moveEnd) line->assignEndPoint(line->fetchEndPoint() + offset);
  return eOk;
}

OdResult OdDbLineGripPointsPE::collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdResult status = collectGripPoints(entity, points);
  // Drops the middle, which was added last. Points that the array held before the call stay in
  // place.
  if (status == eOk) points.resize(points.size() - 1);
  return status;
}

OdResult OdDbLineGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int snapMode, int, const OdGePoint3d& pickPoint,
                                              const OdGePoint3d& lastPoint, const OdGeMatrix3d&,
                                              OdGePoint3dArray& points) {
  const OdDbLine* line = entityAs<OdDbLine>(entity);
  const OdGePoint3d start = line->fetchStartPoint();
  const OdGePoint3d end = line->fetchEndPoint();
  double t = 0.0;
  switch (snapMode) {
    case 1:
      points.push_back(start);
      points.push_back(end);
      break;
    case 2: points.push_back(start + (end - start) * 0.5); break;
    // The foot is not limited to the segment: the perpendicular may meet the line on its
    // extension.
    case 8: points.push_back(footOnLine(start, end, lastPoint, t)); break;
    case 10: {
      // A line of no length has no direction, so its one point is the answer.
      if (start.isEqualTo(end)) {
        points.push_back(start);
        break;
      }
      const OdGePoint3d foot = footOnLine(start, end, pickPoint, t);
      // The nearest point must lie on the line itself, so a foot outside the ends gives way to the
      // end it passed. For a line from (0,0) to (10,0) and a pick at (12,3), t is 1.2 and the
      // result is (10,0).
      points.push_back(t > 1.0 ? end : t < 0.0 ? start : foot);
      break;
    }
    default: break;
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Arc.

OdResult OdDbArcGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbArc* arc = entityAs<OdDbArc>(entity);
  const double startAngle = arc->fetchStartAngle();
  double endAngle = arc->fetchEndAngle();
  // Past the start by whole turns, in a few steps whatever the angles.
  const double raised = odgeRaiseByPeriods(endAngle, startAngle, kTurn);
  // The end must lie after the start or the middle would fall on the wrong side. An arc from 270
  // to 90 degrees gets its end raised to 450, so its middle is at 360; without that it would be at
  // 180, off the arc. Equal angles stand for a full turn. If the raised angle is not finite, the
  // end angle stays as it was.
  if (std::isfinite(raised)) endAngle = raised == startAngle ? raised + kTurn : raised;
  const OdGePoint3d start = arcPointAt(arc, startAngle);
  const OdGePoint3d end = arcPointAt(arc, endAngle);
  const OdGePoint3d middle = arcPointAt(arc, (startAngle + endAngle) * 0.5);
  // Start, end, middle, centre. The move, the stretch points and the snaps all pick entries of
  // this list by number, with the centre at 3.
  points.push_back(start);
  points.push_back(end);
  points.push_back(middle);
  points.push_back(arc->fetchCenter());
  return eOk;
}

OdResult OdDbArcGripPointsPE::collectGripData(const OdDbEntity* entity, OdDbGripDataPtrArray& records, double, int,
                                              const OdGeVector3d&, int) {
  OdGePoint3dArray points;
  const OdResult status = collectGripPoints(entity, points);
  if (status != eOk) return status;
  for (unsigned i = 0; i < points.size(); ++i) {
    OdDbGripDataPtr record = std::make_shared<OdDbGripDataRecord>();
    record->gripPoint = points[i];
    // The tag is the grip's index plus one, kept as the pointer value with nothing allocated
    // behind it: 1 start, 2 end, 3 middle, 4 centre. Starting at 1 keeps the start grip's tag from
    // being a null pointer. The move methods' counterpart, moveGripData, takes the one off again.
    record->appData = reinterpret_cast<void*>(static_cast<std::intptr_t>(i + 1));
    records.push_back(record);
  }
  return eOk;
}

OdResult OdDbArcGripPointsPE::moveGripData(OdDbEntity* entity, const OdDbVoidPtrArray& appData,
                                           const OdGeVector3d& offset, int) {
  if (appData.isEmpty()) return eOk;
  OdGeIntArray indices;
  for (void* data : appData) {
    // Values that are no grip of an arc become an index the move passes over, also those that
    // would wrap to one when narrowed.
    const std::intptr_t value = reinterpret_cast<std::intptr_t>(data);
    indices.push_back(value >= 1 && value <= 4 ? static_cast<int>(value - 1) : -1);
  }
  return moveGripPointsByIndex(entity, indices, offset);
}

OdResult OdDbArcGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                    const OdGeVector3d& offset) {
  OdDbArc* arc = entityAs<OdDbArc>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  // Errors thrown while the new shape is computed or stored are turned into a status. The cast
  // above stands outside, so an entity of the wrong class still throws.
  try {
    // Two cases carry the whole arc along unchanged: the centre grip listed first, and several
    // grips with an offset that leaves the arc's plane. Otherwise the arc is fitted again from its
    // three points on the curve.
    if (indices[0] == 3 || (indices.size() > 1 && !offset.isPerpendicularTo(arc->fetchNormal()))) {
      arc->assignCenter(arc->fetchCenter() + offset);
      return eOk;
    }
    OdGePoint3dArray grips;
    const OdResult status = collectGripPoints(arc, grips);
    if (status != eOk) return status;
    // Marks which grips were dragged. The offset is added once per entry of the list, so an index
    // listed twice moves its point twice; indices outside 0 to 3 are passed over.
    bool moved[4] = {false, false, false, false};
    for (int index : indices) {
      if (index < 0 || index > 3) continue;
      grips[static_cast<unsigned>(index)] += offset;
      moved[index] = true;
    }
    if (moved[0] || moved[1] || moved[2]) {
      // The circle runs through start, middle and end in that order, hence grip 2 before grip 1.
      // Take start (1,0), middle (0,1), end (-1,0) and drag the middle up by 1: the points (1,0),
      // (0,2), (-1,0) give centre (0,0.75) and radius 1.25, while both ends stay where they were.
      const OdGeCircArc3d shape(grips[0], grips[2], grips[1]);
      arc->assignCenter(shape.center());
      arc->assign2dNormal(shape.normal());
      arc->assignRadius(shape.radius());
      // The fitted circle counts its angles from its own reference direction, the arc from the x
      // axis of its normal's frame. The reference is therefore carried into the frame of the new
      // normal, and its angle there becomes the start angle. The end follows by adding the fitted
      // sweep, so it is never below the start by a lost turn.
      OdGeVector3d reference = shape.referenceVector();
      reference.transformBy(OdGeMatrix3d::worldToNormalFrame(shape.normal()));
      const double startAngle = std::atan2(reference.y, reference.x);
      arc->assignStartAngle(startAngle);
      arc->assignEndAngle(startAngle + shape.angleAtEnd());
    }
    // Has to come after the fit, which sets a centre of its own. When the centre grip is in the
    // list but not first, the old centre plus the offset wins over the fitted one.
    if (moved[3]) arc->assignCenter(grips[3]);
  } catch (const OdError& error) {
    return error.code();
  }
  return eOk;
}

OdResult OdDbArcGripPointsPE::collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdResult status = collectGripPoints(entity, points);
  if (status != eOk) return status;
  // Two points go, the centre and then the middle, which leaves the start and the end.
  points.resize(points.size() - 1);
  points.resize(points.size() - 1);
  return eOk;
}

OdResult OdDbArcGripPointsPE::moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                       const OdGeVector3d& offset) {
  OdDbArc* arc = entityAs<OdDbArc>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  try {
    // Two or more stretch points move the whole arc once, without a look at which they are.
    if (indices.size() > 1) return arc->applyTransform(OdGeMatrix3d::makeTranslationMatrix(offset));
    // A single index that names neither end is accepted and changes nothing.
    if (indices[0] != 0 && indices[0] != 1) return eOk;
    const bool start = indices[0] == 0;
    const OdGePoint3d point = arcPointAt(arc, start ? arc->fetchStartAngle() : arc->fetchEndAngle());
    const OdGePoint3d centre = arc->fetchCenter();
    // Only an angle changes: centre and radius stay, so the end slides along the circle and need
    // not reach the dragged point. For centre (0,0), radius 1 and a start at (1,0) dragged to
    // (0,2), the turn is 90 degrees and the start lands at (0,1).
    const double turn = (point - centre).angleAround((point + offset) - centre, arc->fetchNormal());
    if (start)
      arc->assignStartAngle(arc->fetchStartAngle() + turn);
    else
      arc->assignEndAngle(arc->fetchEndAngle() + turn);
  } catch (const OdError& error) {
    return error.code();
  }
  return eOk;
}

OdResult OdDbArcGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int snapMode, int, const OdGePoint3d& pickPoint,
                                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                             OdGePoint3dArray& points) {
  const OdDbArc* arc = entityAs<OdDbArc>(entity);
  OdGePoint3dArray grips;
  const OdResult status = collectGripPoints(arc, grips);
  if (status != eOk) return status;
  // The centre is the fourth entry that collectGripPoints adds; the array is a local one, so
  // nothing stands before it.
  const OdGePoint3d centre = grips[3];
  const double r = arc->fetchRadius();
  // Brought to unit length, since the projection below subtracts the normal times a dot product
  // and is right only for a unit vector.
  const OdGeVector3d normal = arc->fetchNormal().normal();
  // The last point carried into the arc's plane, as a vector from the centre.
  const OdGeVector3d inPlane = [&] {
    const OdGeVector3d v = lastPoint - centre;
    return v - normal * v.dot(normal);
  }();
  switch (snapMode) {
    case 1:
      points.push_back(grips[0]);
      points.push_back(grips[1]);
      break;
    case 2: points.push_back(grips[2]); break;
    case 3: points.push_back(centre); break;
    case 5: {
      // The quadrants of the drawing's current coordinate system; an arc of no drawing takes the
      // world's.
      const OdDbDatabase* db = arc->residentDatabase();
      const OdGeVector3d x = db ? db->getUCSXDIR() : OdGeVector3d(1, 0, 0);
      const OdGeVector3d y = db ? db->getUCSYDIR() : OdGeVector3d(0, 1, 0);
      // The quadrants are taken along the axes of the coordinate system, so they lie on the circle
      // only if the arc's plane is parallel to that system's plane. Otherwise there is no answer,
      // and the status says so.
      if (!normal.isParallelTo(x.crossProduct(y))) return eInvalidAxis;
      // All four points of the full circle are given, also those the arc itself does not reach.
      points.push_back(centre + x * r);
      points.push_back(centre - x * r);
      points.push_back(centre + y * r);
      points.push_back(centre - y * r);
      break;
    }
    case 8: {
      // A last point on the arc's axis is equally far from the whole circle, so no perpendicular
      // direction can be chosen. The negated comparison also catches a length that is not a
      // number.
      if (!(inPlane.length() > kTiny)) return eNotApplicable;
      // The line from the last point through the centre meets the circle twice, and both points
      // are given. With centre (0,0), radius 2 and last point (5,0) they are (2,0) and (-2,0),
      // whether or not the arc covers them.
      const OdGeVector3d u = inPlane.normal() * r;
      points.push_back(centre + u);
      points.push_back(centre - u);
      break;
    }
    case 10: {
      // Along the view direction, through the arc's curve operations when they are loaded.
      OdGeMatrix3d eyeToWorld;
      // Without an inverse there is no view direction in world coordinates; the call then succeeds
      // but adds no point.
      if (!worldToEye.invertInto(eyeToWorld, 1e-300)) break;
      // The eye's z axis is the view direction; the inverse matrix turns it into the world's
      // coordinates, in which the arc and the pick point are given.
      OdGeVector3d view(0, 0, 1);
      view.transformBy(eyeToWorld);
      OdGePoint3d nearest;
      if (arc->nearestPointAlongDirection(pickPoint, view, false, nearest) == eOk) points.push_back(nearest);
      break;
    }
    case 9: {
      const double d = inPlane.length();
      // A last point inside the circle or on it has no pair of tangents. This test also keeps the
      // argument of the arc cosine below 1.
      if (!(d > 0.0) || r / d >= 1.0) return eNotApplicable;
      // The angle at the centre between the direction to the last point and each touching point.
      // With radius 3 and distance 5 the cosine is 0.6, about 53 degrees, so for a last point at
      // (5,0) the tangents touch at (1.8,2.4) and (1.8,-2.4).
      const double a = std::acos(r / d);
      OdGeVector3d plus = inPlane.normal() * r;
      // A copy of its own, so that both turns start from the same radius vector.
      OdGeVector3d minus = plus;
      points.push_back(centre + plus.rotateAbout(a, normal));
      points.push_back(centre + minus.rotateAbout(-a, normal));
      break;
    }
    default: break;
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Lightweight polyline.

OdResult OdDbPolylineGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbPolyline* polyline = entityAs<OdDbPolyline>(entity);
  const OdUInt32 n = polyline->fetchVertexCount();
  // Without vertices there is nothing to fetch, and the first vertex is read before the loop.
  if (n == 0) return eOk;
  OdGePoint3d point;
  polyline->fetchPoint3dAt(0, point);
  points.push_back(point);
  for (OdUInt32 k = 1; k < n; ++k) {
    OdGePoint3d middle;
    // Vertices and segment middles alternate: vertex k is grip 2k and the middle of the segment
    // after it is grip 2k + 1. Three vertices of an open polyline give five grips, 0, 2 and 4
    // being vertices. The curve parameter k - 0.5 is halfway along the segment that ends at vertex
    // k, on the arc if the segment is bent.
    if (polyline->pointForParam(k - 0.5, middle) == eOk) points.push_back(middle);
    polyline->fetchPoint3dAt(k, point);
    points.push_back(point);
  }
  // The closing segment runs from the last vertex back to the first, and its middle goes at the
  // end of the list. For three vertices that is parameter 2.5 and grip 5.
  if (n > 1 && polyline->isClosedCurve()) {
    OdGePoint3d middle;
    if (polyline->pointForParam(n - 0.5, middle) == eOk) points.push_back(middle);
  }
  return eOk;
}

OdResult OdDbPolylineGripPointsPE::collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbPolyline* polyline = entityAs<OdDbPolyline>(entity);
  // Here the index is the vertex number itself, unlike the grips, where vertices have the even
  // numbers.
  for (OdUInt32 k = 0; k < polyline->fetchVertexCount(); ++k) {
    OdGePoint3d point;
    polyline->fetchPoint3dAt(k, point);
    points.push_back(point);
  }
  return eOk;
}

OdResult OdDbPolylineGripPointsPE::moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                            const OdGeVector3d& offset) {
  OdDbPolyline* polyline = entityAs<OdDbPolyline>(entity);
  if (!isFiniteOffset(offset)) return eInvalidInput;
  OdGeVector3d plane = offset;
  // Vertices are stored as flat points in the frame of the polyline's normal, so the offset is
  // turned into that frame. Only its x and y are used: a part of the offset along the normal has
  // no effect.
  plane.transformBy(OdGeMatrix3d::worldToNormalFrame(polyline->fetchNormal()));
  // Throws on a bad index before the loop, so a list with one wrong entry moves nothing.
  requireIndices(indices, polyline->fetchVertexCount());
  for (int k : indices) {
    OdGeFlatPoint vertex;
    polyline->fetchPoint2dAt(static_cast<OdUInt32>(k), vertex);
    polyline->assignPoint2dAt(static_cast<OdUInt32>(k), OdGeFlatPoint(vertex.x + plane.x, vertex.y + plane.y));
  }
  return eOk;
}

OdResult OdDbPolylineGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                         const OdGeVector3d& offset) {
  OdDbPolyline* polyline = entityAs<OdDbPolyline>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  const OdGeMatrix3d frame = OdGeMatrix3d::worldToNormalFrame(polyline->fetchNormal());
  const OdUInt32 n = polyline->fetchVertexCount();
  // An open polyline has no middle grip on a closing segment.
  requireIndices(indices, n == 0 ? 0 : 2LL * n - (polyline->isClosedCurve() ? 0 : 1));
  for (int g : indices) {
    // An even grip is vertex k, an odd one the middle of the segment that starts at vertex k. Grip
    // 4 is vertex 2 and grip 5 the middle of the segment after it.
    const OdUInt32 k = static_cast<OdUInt32>(g / 2);
    if (g % 2 == 0) {
      OdGePoint3d vertex;
      polyline->fetchPoint3dAt(k, vertex);
      // The point is moved in world coordinates and then brought into the polyline's frame.
      // Dropping its z keeps the vertex in the plane.
      vertex = (vertex + offset).transformBy(frame);
      polyline->assignPoint2dAt(k, OdGeFlatPoint(vertex.x, vertex.y));
      continue;
    }
    const double bulge = polyline->fetchBulgeAt(k);
    // The middle of a straight segment does not move. A drag cannot bend a straight segment, only
    // change the bend of one that is an arc already.
    if (std::fabs(bulge) <= kTiny) continue;
    // Both ends move by the same offset: the bend keeps its shape.
    if (hasIndex(indices, g - 1) && hasIndex(indices, g + 1)) continue;
    try {
      OdGePoint3d middle;
      // Read from the polyline as the earlier indices have left it, so a neighbouring vertex that
      // was moved before counts in its new place.
      const OdResult status = polyline->pointForParam(k + 0.5, middle);
      if (status != eOk) return status;
      middle = (middle + offset).transformBy(frame);
      OdGeFlatPoint a, b;
      polyline->fetchPoint2dAt(k, a);
      // The segment after the last vertex ends at vertex 0.
      polyline->fetchPoint2dAt(k + 1 < n ? k + 1 : 0, b);
      const OdGeCircArc2d arc(a, OdGeFlatPoint(middle.x, middle.y), b);
      // The bulge is the tangent of a quarter of the arc's sweep: a half circle gives tan 45 = 1,
      // a quarter circle tan 22.5, about 0.414. The sign carries the direction, negative for
      // clockwise, so it is set separately from the size.
      double newBulge = std::tan((arc.endAngleFromXAxis() - arc.startAngleFromXAxis()) * 0.25);
      if (arc.runsClockwise()) newBulge = -newBulge;
      polyline->assignBulgeAt(k, newBulge);
    } catch (const OdError& error) {
      // Indices handled before the failing one have already been applied and stay so.
      return error.code();
    }
  }
  return eOk;
}

OdResult OdDbPolylineGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int snapMode, int, const OdGePoint3d&,
                                                  const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& points) {
  const OdDbPolyline* polyline = entityAs<OdDbPolyline>(entity);
  if (snapMode == 1) return collectStretchPoints(polyline, points);
  if (snapMode == 2) {
    const OdUInt32 n = polyline->fetchVertexCount();
    // Written as k + 1 < n because the count is unsigned: n - 1 would wrap to a huge number for a
    // polyline without vertices.
    for (OdUInt32 k = 0; k + 1 < n; ++k) {
      OdGePoint3d middle;
      if (polyline->pointForParam(k + 0.5, middle) == eOk) points.push_back(middle);
    }
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Multiline.

OdResult OdDbMlineGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbMline* mline = entityAs<OdDbMline>(entity);
  // One grip for each vertex, so grip number and vertex number are the same.
  for (int k = 0; k < mline->numVertices(); ++k) points.push_back(mline->vertexAt(k));
  return eOk;
}

OdResult OdDbMlineGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                      const OdGeVector3d& offset) {
  OdDbMline* mline = entityAs<OdDbMline>(entity);
  if (!isFiniteOffset(offset)) return eInvalidInput;
  // All indices are checked first, so a wrong one throws while the multiline is still unchanged.
  requireIndices(indices, mline->numVertices());
  for (int k : indices) {
    // The vertex is read anew for each entry, so an index listed twice moves its vertex by twice
    // the offset.
    mline->moveVertexAt(k, mline->vertexAt(k) + offset);
  }
  return eOk;
}

OdResult OdDbMlineGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker,
                                               const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                               const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points) {
  // A multiline has no snap points of its own here: the entities it explodes into are asked, each
  // by the rules of its own class.
  return odgrip::snapByExplosion(entity, snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points);
}

// ---------------------------------------------------------------------------------------------
// Traces and solids.

namespace {

// Holds its entity for one call and forwards to the corners the entity keeps.
template <class TPtr>
class _DbTraceGPRedirImpl final : public _DbTraceGPRedir {
 public:
  // Keeps a smart pointer to the entity, so the adapter holds a reference for as long as it lives.
  // The shared base then needs to know nothing but corners, thickness and normal, and the same
  // code serves traces and solids.
  explicit _DbTraceGPRedirImpl(TPtr entity) : m_entity(std::move(entity)) {}
  void fetchPointAt(int index, OdGePoint3d& point) const override { point = m_entity->pointAt(corner(index)); }
  void assignPointAt(int index, const OdGePoint3d& point) override { m_entity->assignPointAt(corner(index), point); }
  double fetchThickness() const override { return m_entity->fetchThickness(); }
  void fetchNormal(OdGeVector3d& normal) const override { normal = m_entity->fetchNormal(); }

 private:
  static OdUInt16 corner(int index) {
    // Checked before the cast to an unsigned type, where -1 would become 65535. The base passes
    // only 0 to 3; the test covers other callers of the adapter.
    if (index < 0 || index > 3) throw OdError_InvalidIndex();
    return static_cast<OdUInt16>(index);
  }
  TPtr m_entity;
};

template <class TEntity>
_DbTraceGPRedirImpl<OdSmartPtr<TEntity>> cornersOf(const OdDbEntity* entity) {
  // The checked cast comes first, so an entity of another class throws before an adapter exists.
  return _DbTraceGPRedirImpl<OdSmartPtr<TEntity>>(OdSmartPtr<TEntity>(entityAs<TEntity>(entity)));
}

}  // namespace

OdResult OdDbTraceGripPointsPE_Base::collectGripPoints(_DbTraceGPRedir& corners, OdGePoint3dArray& points) {
  // The collection replaces what the array held.
  points.resize(4);
  for (int i = 0; i < 4; ++i) corners.fetchPointAt(i, points[static_cast<unsigned>(i)]);
  const double thickness = corners.fetchThickness();
  // Thickness may be negative, in which case the second set of corners lies on the other side.
  // Only a thickness of practically zero leaves four grips.
  if (thickness > kTiny || thickness < -kTiny) {
    OdGeVector3d normal;
    corners.fetchNormal(normal);
    // Brought to unit length before it is scaled, so the far corners stand off by exactly the
    // thickness. A corner at (1,1,0) with normal (0,0,1) and thickness 2 gets its partner at
    // (1,1,2), four places later in the list.
    const OdGeVector3d up = normal.normal() * thickness;
    points.resize(8);
    for (unsigned i = 0; i < 4; ++i) points[4 + i] = points[i] + up;
  }
  return eOk;
}

// Splits the offset into a part in the entity's plane and a part along its normal. The first moves
// only the chosen corners; the second moves all four, as lifting one alone would take the corners
// out of their common plane.
OdResult OdDbTraceGripPointsPE_Base::moveGripPointsByIndex(_DbTraceGPRedir& corners, const OdGeIntArray& indices,
                                                           const OdGeVector3d& offset) {
  if (!isFiniteOffset(offset)) return eInvalidInput;
  OdGeVector3d n;
  corners.fetchNormal(n);
  // Any pair of perpendicular directions in the plane will do, since the two parts are added up
  // again below.
  const OdGeVector3d x = n.perpendicular().normal();
  const OdGeVector3d y = n.crossProduct(x).normal();
  const double dN = offset.dot(n), dX = offset.dot(x), dY = offset.dot(y);
  OdGePoint3d point;
  if (std::fabs(dX) > kTiny || std::fabs(dY) > kTiny) {
    // Marks instead of moving at once, because grip i and grip i + 4 are the same stored corner.
    // With grips 1 and 5 both chosen, 5 % 4 is 1 and the corner moves once. Negative indices are
    // skipped, as their remainder could be negative and fall outside the array.
    bool marked[4] = {false, false, false, false};
    for (int index : indices)
      if (index >= 0) marked[index % 4] = true;
    for (int i = 0; i < 4; ++i) {
      if (!marked[i]) continue;
      corners.fetchPointAt(i, point);
      corners.assignPointAt(i, point + x * dX + y * dY);
    }
  }
  if (std::fabs(dN) > kTiny)
    for (int i = 0; i < 4; ++i) {
      // Read again after the step above, so a marked corner keeps its shift in the plane and gains
      // the one along the normal.
      corners.fetchPointAt(i, point);
      corners.assignPointAt(i, point + n * dN);
    }
  return eOk;
}

OdResult OdDbTraceGripPointsPE_Base::collectStretchPoints(_DbTraceGPRedir& corners, OdGePoint3dArray& points) {
  // Every grip is a stretch point too, with the same numbering, so the stretch move can hand its
  // indices straight to the grip move.
  return collectGripPoints(corners, points);
}

OdResult OdDbTraceGripPointsPE_Base::moveStretchPointsByIndex(_DbTraceGPRedir& corners, const OdGeIntArray& indices,
                                                              const OdGeVector3d& offset) {
  return moveGripPointsByIndex(corners, indices, offset);
}

OdResult OdDbTraceGripPointsPE_Base::getOsnapPoints(_DbTraceGPRedir& corners, int snapMode, int, const OdGePoint3d&,
                                                    const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& points) {
  // Only end snaps are answered, with the four stored corners; the corners raised by the thickness
  // are not among them.
  if (snapMode != 1) return eOk;
  OdGePoint3d point;
  for (int i = 0; i < 4; ++i) {
    corners.fetchPointAt(i, point);
    points.push_back(point);
  }
  return eOk;
}

// Writes out the same five overrides for an entity class, each of which wraps the entity in the
// adapter and calls the shared base. The adapter is a named local because the base takes it by
// non-const reference. Stretch calls go to the grip methods directly, so a change made only in the
// base's stretch methods would not reach these classes.
#define OD_TRACE_GRIP_POINTS_PE_BODY(ClassName, EntityClass)                                                         \
  OdResult ClassName::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {                        \
    auto corners = cornersOf<EntityClass>(entity);                                                                   \
    return OdDbTraceGripPointsPE_Base::collectGripPoints(corners, points);                                           \
  }                                                                                                                  \
  OdResult ClassName::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,                         \
                                            const OdGeVector3d& offset) {                                            \
    auto corners = cornersOf<EntityClass>(entity);                                                                   \
    return OdDbTraceGripPointsPE_Base::moveGripPointsByIndex(corners, indices, offset);                              \
  }                                                                                                                  \
  OdResult ClassName::collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {                     \
    auto corners = cornersOf<EntityClass>(entity);                                                                   \
    return OdDbTraceGripPointsPE_Base::collectGripPoints(corners, points);                                           \
  }                                                                                                                  \
  OdResult ClassName::moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,                      \
                                               const OdGeVector3d& offset) {                                         \
    auto corners = cornersOf<EntityClass>(entity);                                                                   \
    return OdDbTraceGripPointsPE_Base::moveGripPointsByIndex(corners, indices, offset);                              \
  }                                                                                                                  \
  OdResult ClassName::getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker,                           \
                                     const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,                     \
                                     const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points) {                     \
    auto corners = cornersOf<EntityClass>(entity);                                                                   \
    return OdDbTraceGripPointsPE_Base::getOsnapPoints(corners, snapMode, gsMarker, pickPoint, lastPoint, worldToEye, \
                                                      points);                                                       \
  }
OD_TRACE_GRIP_POINTS_PE_BODY(OdDbTraceGripPointsPE, OdDbTrace)
OD_TRACE_GRIP_POINTS_PE_BODY(OdDbSolidGripPointsPE, OdDbSolid)
#undef OD_TRACE_GRIP_POINTS_PE_BODY

// ---------------------------------------------------------------------------------------------
// Block reference.

namespace {

// The attributes of the reference in order, each opened in the mode.
template <class Visit>
void forEachAttribute(const OdDbBlockReference* reference, OdDb::OpenMode mode, Visit visit) {
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent(mode);
    // An attribute that cannot be opened is passed over and not visited, so it does not count
    // towards a grip number either.
    if (object.isNull()) continue;
    OdSmartPtr<OdDbAttribute> attribute = OdSmartPtr<OdDbAttribute>::cast(object.get());
    // An object of another class among the attributes ends the walk with an exception.
    if (attribute.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbAttribute::desc());
    visit(attribute.get());
  }
}

}  // namespace

OdResult OdDbBlockReferenceGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbBlockReference* reference = entityAs<OdDbBlockReference>(entity);
  // Grip 0 is the insertion point and is always there. Grips from 1 on are the attributes whose
  // position is not locked, in the order of the iterator.
  points.push_back(reference->fetchPosition());
  forEachAttribute(reference, OdDb::kForRead, [&](OdDbAttribute* attribute) {
    if (!attribute->lockPositionInBlock()) points.push_back(attribute->basePoint());
  });
  return eOk;
}

OdResult OdDbBlockReferenceGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                               const OdGeVector3d& offset) {
  OdDbBlockReference* reference = entityAs<OdDbBlockReference>(entity);
  if (!isFiniteOffset(offset)) return eInvalidInput;
  const OdGeMatrix3d move = OdGeMatrix3d::makeTranslationMatrix(offset);
  for (int index : indices) {
    if (index == 0) {
      // The insertion grip takes all attributes along, locked ones included: they are objects of
      // their own with their own positions and have to be moved one by one.
      reference->assignPosition(reference->fetchPosition() + offset);
      forEachAttribute(reference, OdDb::kForWrite, [&](OdDbAttribute* attribute) { attribute->applyTransform(move); });
      continue;
    }
    // Counts only unlocked attributes, just as collectGripPoints lists them. With attributes A, B
    // and C, of which B is locked, grip 1 is A and grip 2 is C. An index beyond the last matches
    // no attribute and moves nothing.
    int movable = 0;
    forEachAttribute(reference, OdDb::kForWrite, [&](OdDbAttribute* attribute) {
      if (attribute->lockPositionInBlock()) return;
      if (++movable == index) attribute->applyTransform(move);
    });
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Polygon meshes.

OdResult OdDbPolygonMeshGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbPolygonMesh* mesh = entityAs<OdDbPolygonMesh>(entity);
  // The order of the vertex iterator gives the grip numbers; the move counts along the same
  // iterator, and the snaps read the list as rows of the mesh.
  for (OdDbObjectIteratorPtr it = mesh->makeVertexIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent();
    OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertexPtr::cast(object.get());
    // A vertex that cannot be opened counts as a wrong class. Leaving it out instead would shift
    // the number of each vertex after it.
    if (vertex.isNull())
      throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->classDescriptor(),
                                       OdDbPolygonMeshVertex::desc());
    points.push_back(vertex->fetchPosition());
  }
  return eOk;
}

OdResult OdDbPolygonMeshGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                            const OdGeVector3d& offset) {
  OdDbPolygonMesh* mesh = entityAs<OdDbPolygonMesh>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  for (int index : indices) {
    // The walk starts afresh for each index, since the vertices can be reached only one after the
    // other. An index that no vertex has runs to the end and changes nothing.
    int count = 0;
    for (OdDbObjectIteratorPtr it = mesh->makeVertexIterator(); !it->isAtEnd(); it->stepOnce(), ++count) {
      if (count != index) continue;
      // The iterator supplies just the id. Only the vertex that is to move is opened for writing,
      // and the walk stops after it.
      OdDbPolygonMeshVertexPtr vertex = mesh->openVertex(it->currentId(), OdDb::kForWrite);
      if (!vertex.isNull()) vertex->assignPosition(vertex->fetchPosition() + offset);
      mesh->beforeCloseHook();
      break;
    }
  }
  return eOk;
}

OdResult OdDbPolygonMeshGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker,
                                                     const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                                     const OdGeMatrix3d& worldToEye, OdGePoint3dArray& points) {
  const OdDbPolygonMesh* mesh = entityAs<OdDbPolygonMesh>(entity);
  // A list of its own rather than the caller's, so that the positions in it match the row and
  // column arithmetic below.
  OdGePoint3dArray vertices;
  const OdResult status = collectGripPoints(mesh, vertices);
  if (status != eOk) return status;
  // Vertices are stored row by row: the one in row r and column c is at r * n + c. In a mesh of 3
  // rows and 4 columns, row 1 and column 2 is vertex 6, with 7 next to it in the row and 10 below.
  // The wide type keeps the products from overflowing.
  const long long m = mesh->mVertexCount();
  const long long n = mesh->nVertexCount();
  const bool closedM = mesh->isClosedInM();
  const bool closedN = mesh->isClosedInN();
  const long long available = static_cast<long long>(vertices.size());
  // Each edge is asked as a line of its own, through the line's snap operation (overrules included).
  OdDbLinePtr edge = OdDbLine::createObject();
  auto snapEdge = [&](long long from, long long to) {
    // The list may hold fewer vertices than rows times columns; edges that would reach past it are
    // left out.
    if (from >= available || to >= available) return;
    // One line object serves for all edges and is overwritten each time, which is enough because
    // its snap points are collected before the next edge is set.
    edge->assignStartPoint(vertices[static_cast<unsigned>(from)]);
    edge->assignEndPoint(vertices[static_cast<unsigned>(to)]);
    edge->snapPointList(snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points);
  };
  for (long long r = 0; r < m; ++r) {
    for (long long c = 0; c < n; ++c) {
      // Each vertex answers for the edge to its right and the edge below it, so no edge is asked
      // twice on the way through the grid. In the last column the edge exists only if the mesh is
      // closed that way, and leads back to the start of the row: with 4 columns, from 7 to 4.
      if (c < n - 1)
        snapEdge(r * n + c, r * n + c + 1);
      else if (closedN)
        snapEdge(r * n + c, r * n);
      // The same across the rows: in the last row a closed mesh joins back to row 0, where the
      // vertex number is just the column. With 3 rows and 4 columns that is from 9 to 1.
      if (r < m - 1)
        snapEdge(r * n + c, (r + 1) * n + c);
      else if (closedM)
        snapEdge(r * n + c, c);
    }
  }
  return eOk;
}

OdResult OdDbPolygonMeshGripPointsPE::collectSubentGripData(const OdDbEntity*, const OdDbFullSubentPath&,
                                                            OdDbGripDataPtrArray&, double, int, const OdGeVector3d&,
                                                            int) {
  // This extension offers no grips for parts of a mesh, and says so by its status instead of
  // returning an empty list as if it had looked. The two move methods below answer alike.
  return eNotApplicable;
}

OdResult OdDbPolygonMeshGripPointsPE::moveSubentGripData(OdDbEntity*, const OdDbFullSubentPathArray&,
                                                         const OdDbVoidPtrArray&, const OdGeVector3d&, int) {
  return eNotApplicable;
}

OdResult OdDbPolygonMeshGripPointsPE::moveSubentGrips(OdDbEntity*, const OdDbFullSubentPathArray&, const OdGeIntArray&,
                                                      const OdGeVector3d&, int) {
  return eNotApplicable;
}

// ---------------------------------------------------------------------------------------------
// Module.

struct OdGripPointsModule::Extensions {
  // The extensions live here as plain members, and the class descriptors are given their
  // addresses. This object must therefore outlive each registration. A new member also needs an
  // entry in the attach list and its class one in the detach list.
  OdStaticRxObject<OdDbLineGripPointsPE> line;
  OdStaticRxObject<OdDbMlineGripPointsPE> mline;
  OdStaticRxObject<OdDbArcGripPointsPE> arc;
  OdStaticRxObject<OdDbPolylineGripPointsPE> polyline;
  OdStaticRxObject<OdDbEntityGripPointsPE> entity;
  OdStaticRxObject<OdDbBlockReferenceGripPointsPE> blockReference;
  OdStaticRxObject<OdDbTraceGripPointsPE> trace;
  OdStaticRxObject<OdDbSolidGripPointsPE> solid;
  OdStaticRxObject<OdDbPolygonMeshGripPointsPE> polygonMesh;
  OdStaticRxObject<OdDbRotatedDimGripPointsPE> rotatedDimension;
  OdStaticRxObject<OdDbAlignedDimGripPointsPE> alignedDimension;
  OdStaticRxObject<OdDbRadialDimGripPointsPE> radialDimension;
  OdStaticRxObject<OdDbDiametricDimGripPointsPE> diametricDimension;
  OdStaticRxObject<OdDbRadialDimLargeGripPointsPE> largeRadialDimension;
  OdStaticRxObject<OdDb3PointAngularDimGripPointsPE> threePointAngularDimension;
  OdStaticRxObject<OdDbOrdinateDimGripPointsPE> ordinateDimension;
  OdStaticRxObject<OdDb2LineAngularDimGripPointsPE> twoLineAngularDimension;
  OdStaticRxObject<OdDbArcDimGripPointsPE> arcDimension;
  OdStaticRxObject<OdDbViewportGripPointsPE> viewport;
  OdStaticRxObject<OdDb2dPolylineGripPointsPE> polyline2d;
  OdStaticRxObject<OdDbRasterImageGripPointsPE> rasterImage;
  OdStaticRxObject<OdDb3dPolylineGripPointsPE> polyline3d;
  OdStaticRxObject<OdDbMleaderGripPointsPE> mleader;
  OdStaticRxObject<OdDbPdfUnderlayGripPointsPE> pdfUnderlay;
  OdStaticRxObject<OdDbCameraGripPointsPE> camera;
};

// Constructor and destructor stand in this file because the type of the held extensions is
// complete only here. The destructor frees them but does not detach them; that is the work of
// stopModule, which has to run first.
OdGripPointsModule::OdGripPointsModule() : m_extensions(new Extensions) {}
OdGripPointsModule::~OdGripPointsModule() { delete m_extensions; }

void OdGripPointsModule::initializeModule() { startModule(); }
void OdGripPointsModule::uninitializeModule() { stopModule(); }

// The attach order.
// clang-format off
#define ODGRIP_ATTACHED(X)                                   \
  X(OdDbEntity, entity)                                      \
  X(OdDbLine, line)                                          \
  X(OdDbMline, mline)                                        \
  X(OdDbArc, arc)                                            \
  X(OdDbPolyline, polyline)                                  \
  X(OdDbRotatedDimension, rotatedDimension)                  \
  X(OdDbAlignedDimension, alignedDimension)                  \
  X(OdDbRadialDimension, radialDimension)                    \
  X(OdDbDiametricDimension, diametricDimension)              \
  X(OdDb3PointAngularDimension, threePointAngularDimension)  \
  X(OdDbOrdinateDimension, ordinateDimension)                \
  X(OdDb2LineAngularDimension, twoLineAngularDimension)      \
  X(OdDbArcDimension, arcDimension)                          \
  X(OdDbRadialDimensionLarge, largeRadialDimension)          \
  X(OdDbBlockReference, blockReference)                      \
  X(OdDbMLeader, mleader)                                    \
  X(OdDbPolygonMesh, polygonMesh)                            \
  X(OdDbPdfReference, pdfUnderlay)                           \
  X(OdDbViewport, viewport)                                  \
  X(OdDb2dPolyline, polyline2d)                              \
  X(OdDbRasterImage, rasterImage)                            \
  X(OdDbTrace, trace)                                        \
  X(OdDbSolid, solid)                                        \
  X(OdDb3dPolyline, polyline3d)                              \
  X(OdDbCamera, camera)
// The detach order.
#define ODGRIP_DETACHED(X)                                   \
  X(OdDbCamera) X(OdDb3dPolyline) X(OdDbSolid) X(OdDbTrace) X(OdDbViewport) X(OdDbPdfReference) X(OdDbPolyline) \
  X(OdDbLine) X(OdDbMline) X(OdDbArc) X(OdDbEntity) X(OdDbRotatedDimension) X(OdDbAlignedDimension)             \
  X(OdDbRadialDimension) X(OdDbDiametricDimension) X(OdDb3PointAngularDimension) X(OdDbOrdinateDimension)      \
  X(OdDb2LineAngularDimension) X(OdDbArcDimension) X(OdDbRadialDimensionLarge) X(OdDbBlockReference)           \
  X(OdDbMLeader) X(OdDbPolygonMesh) X(OdDb2dPolyline) X(OdDbRasterImage)
// clang-format on

void OdGripPointsModule::startModule() {
  // The entity class and the grip protocol must be registered before anything can be attached. The
  // check comes first, so a start that is too early throws without having attached or referenced
  // anything.
  if (!OdDbEntity::desc() || !OdDbGripPointsPE::desc()) throw OdError(eNotInitializedYet);
  // Takes a reference on the module that owns the entity class for as long as the extensions are
  // attached, and remembers it for stopModule to give back. There may be no such module, and then
  // nothing is held.
  m_heldModule = OdDbEntity::desc()->owningModule();
  if (m_heldModule) m_heldModule->addReference();
#define ATTACH(Class, member) \
  if (Class::desc()) Class::desc()->addExtension(OdDbGripPointsPE::desc(), &m_extensions->member);
  // A class without a descriptor is skipped, so the start succeeds even when the class has not
  // been registered. Such a class does not get its grips later unless the module is started again.
  ODGRIP_ATTACHED(ATTACH)
#undef ATTACH
}

void OdGripPointsModule::stopModule() {
  // Without the protocol's descriptor there is no key to remove extensions by, so that step is
  // left out; the held module is released all the same.
  if (OdDbGripPointsPE::desc()) {
#define DETACH(Class) \
  if (Class::desc()) Class::desc()->removeExtension(OdDbGripPointsPE::desc());
    // Names the same classes as the attach list, in another order. A class missing here would keep
    // a pointer to an extension that the destructor frees.
    ODGRIP_DETACHED(DETACH)
#undef DETACH
  }
  // Comes after the detaching, which still uses class descriptors of the held module. Clearing the
  // pointer keeps a second stop from giving back a reference that is no longer held.
  if (m_heldModule) m_heldModule->releaseReference();
  m_heldModule = nullptr;
}

OdRxModule* createGripPointsModule(const OdString& moduleName) {
  // Allocates a new module object on each call and hands it to the caller as a plain pointer;
  // nothing here keeps hold of it.
  return new OdRxStaticModule<OdGripPointsModule>(moduleName);
}
