/*
 * Stores animation paths as database objects, files them to DWG and DXF, and turns a named path
 * into a geometric curve. Each object keeps its data in a paired Impl object reached through
 * implOf. Readers run the base class first, check the class version and then take the fields that
 * the writers put out. A curve path opens the entity it refers to at each pathGeometry call, while
 * a point path builds its segment from its own stored point. Classes must be registered through
 * rxInit before newInstance is used, OdDbNamedPath ahead of the two classes derived from it.
 */
#include "render/OdDbMotionPath.h"

#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb2dPolylineImpl.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDb3dPolylineImpl.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/curves/OdDbSpline.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// Shared by the three filed classes, so a new value changes what all of them write and accept. A
// reader that finds another number returns eMakeMeProxy before it changes its own members.
constexpr OdInt32 kClassVersion = 1;

class MotionPathImpl : public OdDbObjectImpl {
 public:
  // The three ids are filed under the same DXF code 340, so a slot is known only by its position.
  OdDbObjectId m_ids[3];
  OdInt32 m_frameCount = 30;
  OdInt32 m_frameRate = 30;
  bool m_motionFlag = false;
};

class CurvePathImpl : public OdDbObjectImpl {
 public:
  OdDbObjectId m_curveId;
};

class PointPathImpl : public OdDbObjectImpl {
 public:
  OdGePoint3d m_point;
};

template <class Impl, class Object>
Impl* implOf(const Object* object) {
  // The cast is unchecked: Impl has to be the type paired with the object's class in
  // ODDB_DEFINE_MEMBERS. The pointer is not const even for a const object, so const methods must
  // take care only to read through it.
  return static_cast<Impl*>(OdDbObjectImpl::getImpl(object));
}

// After the marker: the class version in a first group 90.
OdResult readDxfVersion(OdDbDxfFiler* filer) {
  // The end test comes first so that no group is asked for past the data. A missing version is an
  // error in the data (eInvalidGroupCode), while a version other than kClassVersion gives
  // eMakeMeProxy.
  if (filer->atDataSectionEnd() || filer->nextGroupCode() != 90) return eInvalidGroupCode;
  return filer->readInt32() == kClassVersion ? eOk : eMakeMeProxy;
}

template <class Class>
OdSmartPtr<Class> makeThrough() {
  // The descriptor is null before rxInit and again after rxUninit.
  if (!Class::desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = Class::desc()->createInstance();
  OdSmartPtr<Class> object = OdSmartPtr<Class>::cast(made.get());
  // The cast gives null both when nothing was created and when the object is of another class; the
  // error carries the class found, or null if there is no object.
  if (object.isNull())
    throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), Class::desc());
  return object;
}

}  // namespace

// ---- motion path

ODDB_DEFINE_MEMBERS(OdDbMotionPath, MotionPathImpl, OdDbObject, OdDbObject)

void OdDbMotionPath::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbMotionPath"), OdDbObject::desc(), newPairedObject, 27, 0, 0,
                                      OD_T("ACDBMOTIONPATH"), OD_T("SCENEOE"), 0x80);
}

void OdDbMotionPath::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbMotionPathPtr OdDbMotionPath::newInstance() { return makeThrough<OdDbMotionPath>(); }

// clang-format off
#define OD_MOTION_GETTER(TYPE, NAME, MEMBER)               \
  TYPE OdDbMotionPath::NAME() const {                      \
    requireReadable();                                     \
    return implOf<MotionPathImpl>(this)->MEMBER;           \
  }
// clang-format on
OD_MOTION_GETTER(OdInt32, frameCount, m_frameCount)
OD_MOTION_GETTER(OdInt32, frameRate, m_frameRate)
#undef OD_MOTION_GETTER

OdResult OdDbMotionPath::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  if (filer->readInt32() != kClassVersion) return eMakeMeProxy;
  MotionPathImpl* self = implOf<MotionPathImpl>(this);
  // DWG fields carry no labels, so this sequence of three ids, two integers and a flag has to
  // match writeDwgFields exactly.
  for (OdDbObjectId& id : self->m_ids) id = filer->readHardPointerRef();
  self->m_frameCount = filer->readInt32();
  self->m_frameRate = filer->readInt32();
  self->m_motionFlag = filer->readBool();
  return eOk;
}

void OdDbMotionPath::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const MotionPathImpl* self = implOf<MotionPathImpl>(this);
  filer->writeInt32(kClassVersion);
  for (const OdDbObjectId& id : self->m_ids) filer->writeHardPointerRef(id);
  filer->writeInt32(self->m_frameCount);
  filer->writeInt32(self->m_frameRate);
  filer->writeBool(self->m_motionFlag);
}

OdResult OdDbMotionPath::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the subclass marker the read still succeeds, and the members keep the values they had,
  // such as the default 30 for the two integers.
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbMotionPath")))) return eOk;
  const OdResult version = readDxfVersion(filer);
  if (version != eOk) return version;
  MotionPathImpl* self = implOf<MotionPathImpl>(this);
  // Fields sharing a code are told apart by arrival order. For 90 groups of 1, 120 and 24,
  // readDxfVersion has already taken the 1, so the frame count becomes 120 and the frame rate 24.
  int integers = 0, ids = 0;
  bool flagRead = false;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90:
        // The conditional picks the member to assign, and further 90 groups are passed over. The
        // same kind of guard on ids keeps the index within the three slots of m_ids.
        if (integers < 2) (integers++ == 0 ? self->m_frameCount : self->m_frameRate) = filer->readInt32();
        break;
      case 290:
        if (!flagRead) self->m_motionFlag = filer->readBool(), flagRead = true;
        break;
      case 340:
        if (ids < 3) self->m_ids[ids++] = filer->readObjectId();
        break;
      default: break;
    }
  }
  return eOk;
}

void OdDbMotionPath::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const MotionPathImpl* self = implOf<MotionPathImpl>(this);
  filer->writeString(100, OdString(OD_T("AcDbMotionPath")));
  filer->writeInt32(90, kClassVersion);
  // Null ids are written too; leaving one out would move the later ids into the wrong slots on
  // reading.
  for (const OdDbObjectId& id : self->m_ids) filer->writeObjectId(340, id);
  // Count goes before rate, and both after the version, because the reader assigns group 90 by
  // order alone.
  filer->writeInt32(90, self->m_frameCount);
  filer->writeInt32(90, self->m_frameRate);
  filer->writeBool(290, self->m_motionFlag);
}

// ---- named paths

OdRxClass* OdDbNamedPath::g_classDesc = nullptr;
OdRxClass* OdDbNamedPath::desc() { return g_classDesc; }
OdRxClass* OdDbNamedPath::classDescriptor() const { return g_classDesc; }
OdRxObject* OdDbNamedPath::queryInterface(const OdRxClass* asked) const {
  if (OdRxObject* found = rxQueryOwnOrExtension(this, g_classDesc, asked)) return found;
  return OdDbObject::queryInterface(asked);
}
OdDbNamedPath::OdDbNamedPath(OdDbObjectImpl* impl) : OdDbObject(impl) {}

void OdDbNamedPath::rxInit() {
  rxInitCheck(g_classDesc);
  // No creating function is given, as the class is abstract. The derived classes pass this
  // descriptor on as their parent, so this has to run before their rxInit.
  g_classDesc = createClassDescriptor(OD_T("OdDbNamedPath"), OdDbObject::desc(), nullptr, 0, 0, 0, nullptr, nullptr, 0);
}

void OdDbNamedPath::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

// ---- curve path

namespace {

// A path through the points in order, back to the first when closed; none without points.
OdResult polylinePath(OdGePoint3dArray& points, bool closed, std::unique_ptr<OdGeCurve3d>& curve) {
  // This test has to precede the use of points[0], and it leaves the caller's curve untouched.
  if (points.isEmpty()) return eNotApplicable;
  // The closing point goes into the caller's own array: a closed path of 4 points becomes a
  // polyline of 5 whose last point equals the first.
  if (closed) points.push_back(points[0]);
  curve = std::make_unique<OdGePolyline3d>(points);
  return eOk;
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbCurvePath, CurvePathImpl, OdDbNamedPath, OdDbNamedPath)

void OdDbCurvePath::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbCurvePath"), OdDbNamedPath::desc(), newPairedObject, 27, 0, 0,
                                      OD_T("ACDBCURVEPATH"), OD_T("SCENEOE"), 0x80);
}

void OdDbCurvePath::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbCurvePathPtr OdDbCurvePath::newInstance() { return makeThrough<OdDbCurvePath>(); }

void OdDbCurvePath::setCurveEntityId(const OdDbObjectId& id) {
  requireWritable();
  implOf<CurvePathImpl>(this)->m_curveId = id;
}

OdResult OdDbCurvePath::pathGeometry(std::unique_ptr<OdGeCurve3d>& curve) const {
  requireReadable();
  const OdDbObjectId id = implOf<CurvePathImpl>(this)->m_curveId;
  if (id.isNull()) return eNotApplicable;
  OdDbObjectPtr object;
  // A failed open is reported as a path without geometry, not with the open's own status. The
  // casts below then try one entity kind after another, and an entity that fits none also ends in
  // eNotApplicable.
  if (id.openObject(object, OdDb::kForRead) != eOk || object.isNull()) return eNotApplicable;
  if (OdDbLinePtr line = OdDbLinePtr::cast(object.get()); !line.isNull()) {
    curve = std::make_unique<OdGeLineSeg3d>(line->fetchStartPoint(), line->fetchEndPoint());
    return eOk;
  }
  if (OdDbArcPtr arc = OdDbArcPtr::cast(object.get()); !arc.isNull()) {
    const OdGeVector3d normal = arc->fetchNormal();
    const double start = arc->fetchStartAngle(), end = arc->fetchEndAngle();
    double sweep = end - start;
    // An arc that passes the zero angle has a start greater than its end, so a full turn is added
    // to keep the sweep positive. From 5.5 to 1.0 the difference is -4.5, the sweep about 1.783,
    // and the end angle handed on about 7.283.
    if (start > end) sweep += kTurn;
    // The angles count from the X axis of the frame derived from the normal; another reference
    // axis would turn the arc about its centre.
    curve =
        std::make_unique<OdGeCircArc3d>(arc->fetchCenter(), normal, OdGeMatrix3d::normalFrameToWorld(normal).axisX(),
                                        arc->fetchRadius(), start, start + sweep);
    return eOk;
  }
  if (OdDbCirclePtr circle = OdDbCirclePtr::cast(object.get()); !circle.isNull()) {
    curve = std::make_unique<OdGeCircArc3d>(circle->fetchCenter(), circle->fetchNormal(), circle->fetchRadius());
    return eOk;
  }
  if (OdDbEllipsePtr ellipse = OdDbEllipsePtr::cast(object.get()); !ellipse.isNull()) {
    const OdGeVector3d major = ellipse->fetchMajorAxisScaled(), minor = ellipse->fetchMinorAxisScaled();
    // A negligible axis has no usable direction, so it is turned away before normal() splits each
    // axis into a unit direction and a length.
    if (major.isNegligible() || minor.isNegligible()) return eNotApplicable;
    curve = std::make_unique<OdGeEllipArc3d>(ellipse->fetchCenter(), major.normal(), minor.normal(), major.length(),
                                             minor.length(), ellipse->fetchStartAngle(), ellipse->fetchEndAngle());
    return eOk;
  }
  if (OdDbPolylinePtr polyline = OdDbPolylinePtr::cast(object.get()); !polyline.isNull()) {
    const OdUInt32 count = polyline->fetchVertexCount();
    OdGePoint3dArray points;
    points.reserve(count + 1);
    // Each vertex contributes its position and nothing else, so the path runs straight from point
    // to point.
    for (OdUInt32 i = 0; i < count; ++i) {
      OdGePoint3d point;
      polyline->fetchPoint3dAt(i, point);
      points.push_back(point);
    }
    return polylinePath(points, polyline->isClosedCurve(), curve);
  }
  if (OdDb2dPolylinePtr heavy = OdDb2dPolylinePtr::cast(object.get()); !heavy.isNull()) {
    // Spline-fit polylines run through their fit points; the others through their own vertices.
    const int kind = heavy->polyKind();
    // The || binds before the conditional, so either kind selects kVertex. One list can hold
    // several sorts of vertices, and mixing the frame of a spline-fit polyline with its fitted
    // points would give a path that follows neither.
    const int wanted = kind == OdDb2dPolyline::kSimplePoly || kind == OdDb2dPolyline::kFitCurvePoly
                           ? OdDb2dVertex::kVertex
                           : OdDb2dVertex::kSplineFitVertex;
    OdGePoint3dArray points;
    for (const OdDbObjectPtr& entry : OdDb2dPolylineImpl::getImpl(heavy.get())->openVertices()) {
      const OdDb2dVertexPtr vertex = OdDb2dVertexPtr::cast(entry.get());
      // Entries that are not 2d vertices are skipped. Positions are converted to world
      // coordinates, as the path is not tied to the polyline's own plane.
      if (!vertex.isNull() && vertex->vertexType() == wanted)
        points.push_back(heavy->vertexPositionInWorld(vertex.get()));
    }
    return polylinePath(points, heavy->isClosedCurve(), curve);
  }
  if (OdDb3dPolylinePtr space = OdDb3dPolylinePtr::cast(object.get()); !space.isNull()) {
    // Plain vertices are accepted either way; this picks the second type. With a spline kind set,
    // fit vertices are taken and control vertices left out, and without one it is the reverse.
    const int alsoWanted =
        space->fetchSplineKind() != 0 ? OdDb3dPolylineVertex::kFitVertex : OdDb3dPolylineVertex::kControlVertex;
    OdGePoint3dArray points;
    for (const OdDbObjectPtr& entry : OdDb3dPolylineImpl::getImpl(space.get())->openVertices()) {
      const OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertexPtr::cast(entry.get());
      if (vertex.isNull()) continue;
      const int type = vertex->vertexType();
      if (type == OdDb3dPolylineVertex::kVertex || type == alsoWanted) points.push_back(vertex->fetchPosition());
    }
    return polylinePath(points, space->isClosedCurve(), curve);
  }
  if (OdDbSplinePtr spline = OdDbSplinePtr::cast(object.get()); !spline.isNull()) {
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    OdGePoint3dArray controlPoints;
    OdGeDoubleArray knots, weights;
    double controlTolerance = 0.0, knotTolerance = 0.0;
    spline->getNurbsDataInto(degree, rational, closed, periodic, controlPoints, knots, weights, controlTolerance,
                             knotTolerance);
    if (controlPoints.isEmpty()) return eNotApplicable;
    // The knot sequence is given a fixed tolerance of 1e-9, not the knotTolerance fetched from the
    // spline.
    curve = std::make_unique<OdGeNurbCurve3d>(degree, OdGeKnotSequence(knots, 1e-9), controlPoints, weights, periodic);
    return eOk;
  }
  return eNotApplicable;
}

OdResult OdDbCurvePath::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  // OdDbObject is called directly, past OdDbNamedPath, which files nothing of its own.
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  if (filer->readInt32() != kClassVersion) return eMakeMeProxy;
  implOf<CurvePathImpl>(this)->m_curveId = filer->readHardPointerRef();
  return eOk;
}

void OdDbCurvePath::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  filer->writeInt32(kClassVersion);
  filer->writeHardPointerRef(implOf<CurvePathImpl>(this)->m_curveId);
}

OdResult OdDbCurvePath::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbCurvePath")))) return eOk;
  const OdResult version = readDxfVersion(filer);
  if (version != eOk) return version;
  // Groups with other codes are passed over. If 340 occurs more than once the last id stays,
  // whereas the motion path keeps its first three.
  while (!filer->atDataSectionEnd())
    if (filer->nextGroupCode() == 340) implOf<CurvePathImpl>(this)->m_curveId = filer->readObjectId();
  return eOk;
}

void OdDbCurvePath::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbCurvePath")));
  filer->writeInt32(90, kClassVersion);
  filer->writeObjectId(340, implOf<CurvePathImpl>(this)->m_curveId);
}

// ---- point path

ODDB_DEFINE_MEMBERS(OdDbPointPath, PointPathImpl, OdDbNamedPath, OdDbNamedPath)

void OdDbPointPath::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbPointPath"), OdDbNamedPath::desc(), newPairedObject, 27, 0, 0,
                                      OD_T("ACDBPOINTPATH"), OD_T("SCENEOE"), 0x80);
}

void OdDbPointPath::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbPointPathPtr OdDbPointPath::newInstance() { return makeThrough<OdDbPointPath>(); }

void OdDbPointPath::setPathPoint(const OdGePoint3d& point) {
  requireWritable();
  implOf<PointPathImpl>(this)->m_point = point;
}

OdResult OdDbPointPath::pathGeometry(std::unique_ptr<OdGeCurve3d>& curve) const {
  requireReadable();
  const OdGePoint3d& point = implOf<PointPathImpl>(this)->m_point;
  // Both ends are the same point, so a caller cannot take a direction from this curve. Unlike a
  // curve path, a point path always yields geometry.
  curve = std::make_unique<OdGeLineSeg3d>(point, point);
  return eOk;
}

OdResult OdDbPointPath::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  if (filer->readInt32() != kClassVersion) return eMakeMeProxy;
  implOf<PointPathImpl>(this)->m_point = filer->readPoint3d();
  return eOk;
}

void OdDbPointPath::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  filer->writeInt32(kClassVersion);
  filer->writePoint3d(implOf<PointPathImpl>(this)->m_point);
}

OdResult OdDbPointPath::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbPointPath")))) return eOk;
  const OdResult version = readDxfVersion(filer);
  if (version != eOk) return version;
  // Reading goes on to the end of the data, so a later group 10 replaces an earlier one.
  while (!filer->atDataSectionEnd())
    if (filer->nextGroupCode() == 10) implOf<PointPathImpl>(this)->m_point = filer->readPoint3d();
  return eOk;
}

void OdDbPointPath::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbPointPath")));
  filer->writeInt32(90, kClassVersion);
  filer->writePoint3d(10, implOf<PointPathImpl>(this)->m_point);
}
