// What every view extension shares: the eye frame, UCS transfer, fitting to extents, the camera
// transfer of drawing objects and the drafting-aid copy.

#include <algorithm>
#include <cmath>

#include "bridge/view/OdAbstractViewPE.h"
#include "bridge/view/OdAbstractViewPeForGsView.h"
#include "bridge/view/OdDbAbstractPlotData.h"
#include "bridge/view/OdDbAbstractViewportData.h"
#include "bridge/view/OdDbViewportDataImpl.h"
#include "bridge/view/OdViewCameraRules.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/tables/OdDbAbstractViewTableRecordImpl.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "runtime/errors/OdError.h"

namespace odview {

OdGeVector3d upVectorFor(const OdGeVector3d& direction, double twist) {
  OdGeVector3d up = OdGeMatrix3d::normalFrameToWorld(direction).axisY();
  up.rotateAbout(-twist, direction);
  return up;
}

OdGePoint3d effectiveTarget(const OdGePoint3d& storedTarget, const OdGeFlatPoint& centre, const OdGeVector3d& up,
                            const OdGeVector3d& direction) {
  if (withinTolerance(centre.x) && withinTolerance(centre.y)) return storedTarget;
  const OdGeVector3d xAxis = up.crossProduct(direction).normal();
  return storedTarget + xAxis * centre.x + up * centre.y;
}

bool viewTakenAsPlan(const OdRxObject* object) {
  if (OdDbViewportPtr viewport = OdDbViewportPtr::cast(object))
    return OdDbViewportImpl::getImpl(viewport.get())->m_takenAsPlan;
  if (OdDbAbstractViewTableRecordPtr record = OdDbAbstractViewTableRecordPtr::cast(object))
    return OdDbAbstractViewTableRecordImpl::getImpl(record.get())->m_takenAsPlan;
  return false;
}

double twistFor(const OdGeVector3d& xAxis, const OdGeVector3d& direction) {
  const OdGeVector3d n = direction.normal();
  return xAxis.angleAround(n.perpendicular(), n);
}

namespace {

bool equalVectors(const OdGeVector3d& a, const OdGeVector3d& b) {
  return withinTolerance(a.x - b.x) && withinTolerance(a.y - b.y) && withinTolerance(a.z - b.z);
}

bool negligible(const OdGeVector3d& v) { return v.lengthSqrd() <= 1e-20; }

bool isGsViewExtension(const OdAbstractViewPE& pe) {
  return OdAbstractViewPeForGsView::desc() && pe.classDescriptor() == OdAbstractViewPeForGsView::desc();
}

// The source's offset recomputed so that dest keeps its own stored target (its pan).
OdGeFlatVector offsetKeepingPan(const OdAbstractViewPE& s, const OdRxObject* source, const OdAbstractViewPE& e,
                                const OdRxObject* dest, OdGeFlatVector offset) {
  const OdGePoint3d ts = s.fetchViewTarget(source);
  OdGeVector3d ds = s.fetchViewDirection(source);
  const OdGeVector3d us = s.fetchUpVector(source);
  if (negligible(ds)) {
    ds = s.eyeToWorldTransform(source).axisZ();
    ds = negligible(ds) ? OdGeVector3d(0.0, 0.0, 1.0) : ds.normal();
  }
  if (!equalVectors(e.fetchViewDirection(dest), ds) || !equalVectors(e.fetchUpVector(dest), us)) return offset;
  const OdGeVector3d xAxis = us.crossProduct(ds).normal();
  const OdGeFlatVector own = e.fetchViewOffset(dest);
  const OdGePoint3d base = e.fetchViewTarget(dest) - xAxis * own.x - us * own.y;
  const OdGeVector3d shift = ts - base;
  OdGeFlatVector result(shift.dot(xAxis), shift.dot(us));
  const OdGePoint3d r = ts - xAxis * result.x - us * result.y;
  if (withinTolerance(result.x) && withinTolerance(result.y))
    result = OdGeFlatVector(0.0, 0.0);
  else if (!withinTolerance(result.x) && r.x - ts.x == r.x)
    result = OdGeFlatVector(0.0, 0.0);
  else if (!withinTolerance(result.y) && r.y - ts.y == r.y)
    result = OdGeFlatVector(0.0, 0.0);
  return result;
}

}  // namespace

void transferView(const OdAbstractViewPE& e, OdRxObject* dest, const OdRxObject* source, bool renderSettings) {
  OdAbstractViewPEPtr s = viewExtensionOf(source);
  if (renderSettings) {
    e.assignRenderMode(dest, s->fetchRenderMode(source));
    e.assignVisualStyleId(dest, s->fetchVisualStyleId(source));
  }
  OdGeFlatVector offset = s->fetchViewOffset(source);
  if (isGsViewExtension(*s) && !isGsViewExtension(e) && !s->usesPerspectiveProjection(source) &&
      !e.usesPerspectiveProjection(dest))
    offset = offsetKeepingPan(*s, source, e, dest, offset);
  e.placeView(dest, s->fetchViewTarget(source), s->fetchViewDirection(source), s->fetchUpVector(source),
              s->fetchFieldWidth(source), s->fetchFieldHeight(source), s->usesPerspectiveProjection(source), offset);
  e.assignLensLength(dest, s->fetchLensLength(source));
  const OdRxClass* sourceKind = s->classDescriptor();
  if (sourceKind != OdDbAbstractViewportDataForDbViewTabRec::desc() &&
      sourceKind != OdDbAbstractViewportDataForDbViewport::desc())
    e.assignDeviceArea(dest, s->deviceAreaLowerLeft(source), s->deviceAreaUpperRight(source));
  e.enableFrontClipping(dest, s->frontClippingEnabled(source));
  e.enableBackClipping(dest, s->backClippingEnabled(source));
  e.enableFrontClipAtEye(dest, s->frontClipAtEyeEnabled(source));
  const double front = s->fetchFrontClipDistance(source);
  double back = s->fetchBackClipDistance(source);
  const double t = 1e-10 * std::max(front, back);
  if (back - front >= -t && back - front <= t) back = 0.0;
  e.assignFrontClipDistance(dest, front);
  e.assignBackClipDistance(dest, back);
  e.assignViewElevation(dest, s->fetchViewElevation(source));
}

}  // namespace odview

OdAbstractViewPEPtr viewExtensionOf(const OdRxObject* object) {
  if (!object || !OdAbstractViewPE::desc())
    throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdAbstractViewPE::desc());
  return OdAbstractViewPEPtr(const_cast<OdRxObject*>(object));
}

OdDbAbstractViewportDataPtr viewportDataOf(const OdRxObject* object) {
  if (!object || !OdDbAbstractViewportData::desc())
    throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbAbstractViewportData::desc());
  return OdDbAbstractViewportDataPtr(const_cast<OdRxObject*>(object));
}

OdDbAbstractPlotDataPtr plotDataOf(const OdRxObject* object) {
  if (!object || !OdDbAbstractPlotData::desc())
    throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbAbstractPlotData::desc());
  return OdDbAbstractPlotDataPtr(const_cast<OdRxObject*>(object));
}

OdGeMatrix3d OdAbstractViewPE::eyeToWorldTransform(const OdRxObject* obj) const {
  const OdGeVector3d up = fetchUpVector(obj).normal();
  const OdGeVector3d direction = fetchViewDirection(obj).normal();
  const OdGeVector3d xAxis = up.crossProduct(direction);
  OdGeMatrix3d m;
  m.setFromAxes(fetchViewTarget(obj), xAxis, up, direction);
  return m;
}

OdGeMatrix3d OdAbstractViewPE::worldToEyeTransform(const OdRxObject* obj) const {
  OdGeMatrix3d m = eyeToWorldTransform(obj);
  return m.invertInPlace();
}

void OdAbstractViewPE::applyUcsFrom(OdRxObject* dest, const OdRxObject* source) const {
  OdAbstractViewPEPtr s = viewExtensionOf(source);
  if (!s->carriesUcs(source)) return;
  OdDbDatabase* database = nullptr;
  if (OdDbObjectPtr object = OdDbObjectPtr::cast(source)) database = object->residentDatabase();
  if (!database)
    if (OdDbObjectPtr object = OdDbObjectPtr::cast(dest)) database = object->residentDatabase();
  const int kind = s->orthoUcsKind(source, database);
  if (kind >= 1) {
    assignOrthoUcs(dest, kind, database);
  } else {
    const OdDbObjectId named = s->fetchNamedUcsId(source);
    if (named.isNull() || named.isErasedOrMissing()) {
      OdGePoint3d origin;
      OdGeVector3d xAxis, yAxis;
      s->fetchUcsAxes(source, origin, xAxis, yAxis);
      assignUcsAxes(dest, origin, xAxis, yAxis);
    } else {
      assignNamedUcs(dest, named);
    }
  }
  assignViewElevation(dest, s->fetchViewElevation(source));
}

namespace {

// For directions (1, -t) and (-1, -t) the corners with the smallest dot product, and the apex
// where the lines through them with directions (-t, -1) and (t, -1) meet.
void wedgeApex(const double (*pairs)[2], int count, double t, double& apexU, double& apexZ) {
  int first = 0, second = 0;
  double bestFirst = 0.0, bestSecond = 0.0;
  for (int i = 0; i < count; ++i) {
    const double a = pairs[i][0] - t * pairs[i][1];
    const double b = -pairs[i][0] - t * pairs[i][1];
    if (i == 0 || a < bestFirst) bestFirst = a, first = i;
    if (i == 0 || b < bestSecond) bestSecond = b, second = i;
  }
  // p1 + s (-t, -1) = p2 + r (t, -1).
  const double u1 = pairs[first][0], z1 = pairs[first][1];
  const double u2 = pairs[second][0], z2 = pairs[second][1];
  if (std::fabs(t) <= 1e-300) {
    apexU = (u1 + u2) / 2.0;
    apexZ = std::max(z1, z2);
    return;
  }
  // From the z rows: z1 - s = z2 - r -> r = s + z2 - z1; from the u rows: u1 - s t = u2 + r t.
  const double s = (u1 - u2 - t * (z2 - z1)) / (2.0 * t);
  apexU = u1 - s * t;
  apexZ = z1 - s;
}

}  // namespace

bool OdAbstractViewPE::fitViewToExtents(OdRxObject* obj, const OdGeBoundBlock3d* extents, double factor) const {
  const bool perspective = usesPerspectiveProjection(obj);
  OdGeBoundBlock3d block;
  if (extents) {
    block = *extents;
  } else if (!computeViewExtents(obj, block)) {
    return false;
  }
  if (!perspective && !block.isBox()) block.setToBox(true);
  const OdGePoint3d target = fetchViewTarget(obj);
  const OdGeVector3d direction = fetchViewDirection(obj);
  const OdGeMatrix3d toWorld = eyeToWorldTransform(obj);
  const OdGeVector3d normal = direction.normal();
  auto ontoPlane = [&](const OdGePoint3d& p) { return p - normal * (p - target).dot(normal); };
  OdGePoint3d newTarget;
  double width = 0.0, height = 0.0;
  if (!perspective) {
    const OdGePoint3d low = block.lowCorner(), high = block.highCorner();
    const OdGePoint3d lowClamped(std::max(low.x, -1e101), std::max(low.y, -1e101), std::max(low.z, -1e101));
    const OdGePoint3d highClamped(std::min(high.x, 1e101), std::min(high.y, 1e101), std::min(high.z, 1e101));
    OdGePoint3d centre((lowClamped.x + highClamped.x) / 2.0, (lowClamped.y + highClamped.y) / 2.0,
                       (lowClamped.z + highClamped.z) / 2.0);
    newTarget = ontoPlane(OdGeMatrix3d::transformPoint(toWorld, centre));
    width = high.x - low.x;
    height = high.y - low.y;
    // Extents without size (one point) would give a field of no size, showing nothing: the view
    // moves onto them and keeps its size.
    const double tolerance = 1e-10 * std::max({1.0, std::fabs(centre.x), std::fabs(centre.y)});
    if (!(width > tolerance) && !(height > tolerance)) {
      width = fetchFieldWidth(obj);
      height = fetchFieldHeight(obj);
    } else if (factor > 1.0 + 1e-10 || factor < 1.0 - 1e-10) {
      width *= factor, height *= factor;
    }
  } else {
    const double fw = fetchFieldWidth(obj), fh = fetchFieldHeight(obj);
    const double d = fetchLensLength(obj) / 42.0 * std::hypot(fw, fh);
    if (!(std::fabs(d) > 1e-300)) return false;
    const double tx = fw / d / 2.0, ty = fh / d / 2.0;
    OdGePoint3d base;
    OdGeVector3d e1, e2, e3;
    block.getBaseAndSides(base, e1, e2, e3);
    double xz[8][2], yz[8][2];
    for (int i = 0; i < 8; ++i) {
      OdGePoint3d c = base;
      if (i & 1) c += e1;
      if (i & 2) c += e2;
      if (i & 4) c += e3;
      xz[i][0] = c.x, xz[i][1] = c.z;
      yz[i][0] = c.y, yz[i][1] = c.z;
    }
    double cx, zx, cy, zy;
    wedgeApex(xz, 8, tx, cx, zx);
    wedgeApex(yz, 8, ty, cy, zy);
    const OdGePoint3d camera = OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(cx, cy, std::max(zx, zy)));
    newTarget = ontoPlane(camera);
    const double distance = camera.distanceTo(newTarget);
    width = fw / d * distance;
    height = fh / d * distance;
  }
  const OdGeVector3d up = fetchUpVector(obj);
  const OdGeVector3d xAxis = up.crossProduct(direction).normal();
  const OdGeFlatVector offset(newTarget.asVector().dot(xAxis), newTarget.asVector().dot(up));
  placeView(obj, newTarget, direction, up, width, height, perspective, offset);
  return true;
}

void OdDbAbstractViewportData::copyDraftingAidsFrom(OdRxObject* dest, const OdRxObject* source) const {
  OdDbAbstractViewportDataPtr s = viewportDataOf(source);
  assignUcsStoredWithView(dest, s->ucsStoredWithView(source));
  enableUcsFollow(dest, s->ucsFollowEnabled(source));
  showUcsIcon(dest, s->ucsIconShown(source));
  placeUcsIconAtUcsOrigin(dest, s->ucsIconAtUcsOrigin(source));
  assignCircleSides(dest, s->fetchCircleSides(source));
  enableSnap(dest, s->snapEnabled(source));
  makeSnapIsometric(dest, s->snapIsIsometric(source));
  assignSnapAngle(dest, s->fetchSnapAngle(source));
  assignSnapBase(dest, s->fetchSnapBase(source));
  assignSnapSpacing(dest, s->fetchSnapSpacing(source));
  assignIsoPlane(dest, s->fetchIsoPlane(source));
  enableGrid(dest, s->gridEnabled(source));
  assignGridSpacing(dest, s->fetchGridSpacing(source));
  limitGridToDrawingLimits(dest, s->gridLimitedToDrawingLimits(source));
  makeGridAdaptive(dest, s->gridIsAdaptive(source));
  limitGridSubdivision(dest, s->gridSubdivisionLimited(source));
  makeGridFollowWorkplane(dest, s->gridFollowsWorkplane(source));
  assignGridMajorLines(dest, s->fetchGridMajorLines(source));
}
