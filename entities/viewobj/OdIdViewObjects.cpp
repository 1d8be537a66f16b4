/*
 * Files and draws entities that belong to one viewport of a drawing view, along with a composite
 * entity and two small bookkeeping objects. A macro gives the six view entities the same members:
 * the viewport id is filed behind the base class's data, and the world pass draws only when paper
 * space is the owner, otherwise answering false. The viewport pass then compares the id with the
 * viewport being drawn and hands over to the class's own drawInItsViewport. The composite entity
 * keeps each kind of item in one list split by a count, and its reader, writer and drawing all
 * depend on that split. Every reader takes its fields in the order the matching writer puts them,
 * so the two must be changed together.
 */
#include "entities/viewobj/OdIdViewObjects.h"

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/curves/OdDbCircleImpl.h"
#include "entities/curves/OdDbEllipseImpl.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "database/filers/OdDbFiledCounts.h"
#include "entities/curves/OdDbLineImpl.h"
#include "entities/curves/OdDbSplineImpl.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxRegistrationPair.h"

#define OD_ID_APP_NAME \
  OD_T("AcIdViewObj|Product: Drawing view enabler|Company: Rastova|Website: https://rastova.invalid")

namespace {

// Lower bound in bits for a filed point or vector: three coordinates of at least two bits each, so
// 6. The section readers build their item sizes from it, for example 2 * 6 + 2 = 14 for a circle
// and 3 * 6 + 4 = 22 for an arc.
constexpr OdUInt64 kPointBits = 3 * 2;

// An entity without a database counts as not owned by paper space, so its world pass draws nothing
// and answers false.
template <class Entity>
bool ownedByPaperSpace(const Entity* entity) {
  OdDbDatabase* database = entity->residentDatabase();
  return database && entity->recordedOwnerId() == database->idOfPaperSpace();
}

// The draw context hands out a raw reference, which is wrapped in an id so that the two can be
// compared.
bool isDrawnViewport(const OdGiViewportDraw* draw, const OdDbObjectId& viewportId) {
  return OdDbObjectId(draw->drawnViewportRef()) == viewportId;
}

// The order start, end, id is the file layout that readLine expects.
void writeLine(OdDbDwgFiler* filer, const ComplexEntityLine& line) {
  filer->writePoint3d(line.start);
  filer->writePoint3d(line.end);
  filer->writeSoftPointerRef(line.id);
}
ComplexEntityLine readLine(OdDbDwgFiler* filer) {
  ComplexEntityLine line;
  line.start = filer->readPoint3d();
  line.end = filer->readPoint3d();
  line.id = filer->readSoftPointerRef();
  return line;
}
void writeCircle(OdDbDwgFiler* filer, const ComplexEntityCircle& circle) {
  filer->writePoint3d(circle.center);
  filer->writeVector3d(circle.normal);
  filer->writeDouble(circle.radius);
}
ComplexEntityCircle readCircle(OdDbDwgFiler* filer) {
  ComplexEntityCircle circle;
  circle.center = filer->readPoint3d();
  circle.normal = filer->readVector3d();
  circle.radius = filer->readDouble();
  return circle;
}
// The arc is filed as a start direction and a signed extent, not as two angles, which is also the
// form drawArcByCenter takes, so nothing is converted on reading or drawing.
void writeArc(OdDbDwgFiler* filer, const ComplexEntityArc& arc) {
  filer->writePoint3d(arc.center);
  filer->writeVector3d(arc.normal);
  filer->writeDouble(arc.radius);
  filer->writeVector3d(arc.startVector);
  filer->writeDouble(arc.sweep);
}
ComplexEntityArc readArc(OdDbDwgFiler* filer) {
  ComplexEntityArc arc;
  arc.center = filer->readPoint3d();
  arc.normal = filer->readVector3d();
  arc.radius = filer->readDouble();
  arc.startVector = filer->readVector3d();
  arc.sweep = filer->readDouble();
  return arc;
}

// Reads one counted group and appends it to whatever the list already holds, which lets a second
// call add the second group behind the first. firstCount receives the size of the group and so
// marks the split; the call for the second group passes null to leave that mark alone.
template <class T, class Read>
void readSection(OdDbDwgFiler* filer, OdArray<T>& list, OdUInt64 minBits, Read read, OdInt32* firstCount) {
  const OdUInt32 count = filed::readDwgItemCount(filer, minBits);
  if (firstCount) *firstCount = static_cast<OdInt32>(count);
  // Only the reservation goes through cappedReserve. The loop still appends all count items, and
  // the list grows when the reservation was smaller.
  list.reserve(list.length() + filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) list.append(read(filer));
}

// Writes the half-open range from..to with its count in front: from 2 to 5 gives the count 3 and
// then items 2, 3 and 4. An empty range still writes a 0, because the reader expects a count for
// every group. The caller must keep from <= to, as the difference is unsigned.
template <class T, class Write>
void writeSection(OdDbDwgFiler* filer, const OdArray<T>& list, OdUInt32 from, OdUInt32 to, Write write) {
  filer->writeInt32(static_cast<OdInt32>(to - from));
  for (OdUInt32 i = from; i < to; ++i) write(filer, list[i]);
}

// Turns a stored split into a usable index: with a length of 5, -1 gives 0, 3 stays 3 and 7 gives
// 5. The sign is tested before the cast, since a negative number cast to unsigned would become
// huge and select the whole list.
OdUInt32 clampedCount(OdInt32 count, OdUInt32 length) {
  return count < 0 ? 0 : (static_cast<OdUInt32>(count) > length ? length : static_cast<OdUInt32>(count));
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// The six view entities

// clang-format off
#define OD_ID_DEFINE_VIEW_ENTITY(Class, Base, Impl, Name, DxfName)                                          \
  ODRX_DEFINE_MEMBERS(Class, Base, OD_T(Name), Class::newPairedObject, 27, 1, 1, OD_T(DxfName), OD_ID_APP_NAME, 0) \
  Class::Class(OdDbObjectImpl* impl) : Base(impl) {}                                                      \
  OdRxObjectPtr Class::newPairedObject() {                                                                \
    return OdRxObjectPtr(OdObjectWithImpl<Class, Impl>::allocatePairedObject(), kOdAdopt);                \
  }                                                                                                       \
  void Class::assignViewportId(const OdDbObjectId& id) {                                                  \
    requireWritable();                                                                                    \
    m_viewportId = id;                                                                                    \
  }                                                                                                       \
  OdResult Class::readDwgFields(OdDbDwgFiler* filer) {                                                    \
    requireWritable();                                                                                    \
    const OdResult result = Base::readDwgFields(filer);                                                   \
    if (result != eOk) return result;                                                                     \
    m_viewportId = filer->readSoftPointerRef();                                                           \
    return eOk;                                                                                           \
  }                                                                                                       \
  void Class::writeDwgFields(OdDbDwgFiler* filer) const {                                                 \
    requireReadable();                                                                                    \
    Base::writeDwgFields(filer);                                                                          \
    filer->writeSoftPointerRef(m_viewportId);                                                             \
  }                                                                                                       \
  bool Class::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {                                  \
    requireReadable();                                                                                    \
    if (ownedByPaperSpace(this)) return Base::produceWorldGeometryImpl(worldDraw);                        \
    return false;                                                                                         \
  }                                                                                                       \
  void Class::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {                         \
    requireReadable();                                                                                    \
    if (!viewportDraw || !isDrawnViewport(viewportDraw, m_viewportId)) return;                            \
    if (OdGiViewportGeometry* geometry = viewportDraw->viewportGeometry()) drawInItsViewport(viewportDraw, geometry); \
  }                                                                                                       \
  OdResult Class::explodeDefault(OdRxObjectPtrArray& entities) const {                                    \
    (void)entities;                                                                                       \
    requireReadable();                                                                                    \
    return eOk;                                                                                           \
  }
// clang-format on

OD_ID_DEFINE_VIEW_ENTITY(OdIdBlockReference, OdDbBlockReference, OdDbBlockReferenceImpl, "AcIdBlockReference",
                         "ACIDBLOCKREFERENCE")
OD_ID_DEFINE_VIEW_ENTITY(OdIdViewArc, OdDbArc, OdDbArcImpl, "AcIdViewArc", "ACIDVIEWARC")
OD_ID_DEFINE_VIEW_ENTITY(OdIdViewCircle, OdDbCircle, OdDbCircleImpl, "AcIdViewCircle", "ACIDVIEWCIRCLE")
OD_ID_DEFINE_VIEW_ENTITY(OdIdViewEllipse, OdDbEllipse, OdDbEllipseImpl, "AcIdViewEllipse", "ACIDVIEWELLIPSE")
OD_ID_DEFINE_VIEW_ENTITY(OdIdViewLine, OdDbLine, OdDbLineImpl, "AcIdViewLine", "ACIDVIEWLINE")
OD_ID_DEFINE_VIEW_ENTITY(OdIdViewSpline, OdDbSpline, OdDbSplineImpl, "AcIdViewSpline", "ACIDVIEWSPLINE")
#undef OD_ID_DEFINE_VIEW_ENTITY

void OdIdViewLine::drawInItsViewport(OdGiViewportDraw*, OdGiViewportGeometry* geometry) const {
  // A line goes out as a polyline of two points, with the entity's normal passed along.
  const OdGePoint3d points[2] = {fetchStartPoint(), fetchEndPoint()};
  const OdGeVector3d normal = fetchNormal();
  geometry->drawPolylinePoints(2, points, &normal, -1);
}

void OdIdViewCircle::drawInItsViewport(OdGiViewportDraw*, OdGiViewportGeometry* geometry) const {
  geometry->drawCircleByCenter(fetchCenter(), fetchRadius(), fetchNormal());
}

// Converts the stored angles into the start direction and sweep that the geometry call wants.
void OdIdViewArc::drawInItsViewport(OdGiViewportDraw*, OdGiViewportGeometry* geometry) const {
  const OdGePoint3d center = fetchCenter();
  const double radius = fetchRadius();
  OdGePoint3d start;
  fetchStartPoint(start);
  // Dividing by the radius gives a direction of length 1: centre (1,0,0), radius 2 and start point
  // (1,2,0) give (0,1,0). A radius of zero would divide by zero, so the zero vector is passed
  // instead.
  const OdGeVector3d startVector = radius != 0.0 ? (start - center) / radius : OdGeVector3d(0.0, 0.0, 0.0);
  geometry->drawArcByCenter(center, radius, fetchNormal(), startVector,
                            odgeArcSweep(fetchStartAngle(), fetchEndAngle()), 0);
}

void OdIdViewEllipse::drawInItsViewport(OdGiViewportDraw*, OdGiViewportGeometry* geometry) const {
  // The scaled axes carry direction and radius in one vector. They are taken apart below because
  // the arc is built from unit directions and separate radii: (4,0,0) becomes direction (1,0,0)
  // and radius 4.
  const OdGeVector3d major = fetchMajorAxisScaled(), minor = fetchMinorAxisScaled();
  double start = 0.0, end = 0.0;
  fetchStartParam(start);
  fetchEndParam(end);
  const double majorLength = major.length(), minorLength = minor.length();
  // Written as a negated comparison so that a NaN length is turned away as well as a zero one;
  // either would spoil the divisions that follow.
  if (!(majorLength > 0.0) || !(minorLength > 0.0)) return;
  const OdGeEllipArc3d arc(fetchCenter(), major / majorLength, minor / minorLength, majorLength, minorLength, start,
                           end);
  geometry->drawEllipticalArc(arc, nullptr, 0);
}

// Draws the curve and then, if the database's SPLFRAME is on, the control polygon over it. The two
// steps are independent: a curve that fails does not keep the frame from being drawn.
void OdIdViewSpline::drawInItsViewport(OdGiViewportDraw* draw, OdGiViewportGeometry* geometry) const {
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray controlPoints;
  OdGeDoubleArray knots, weights;
  double pointTolerance = 0.0, knotTolerance = 0.0;
  getNurbsDataInto(degree, rational, closed, periodic, controlPoints, knots, weights, pointTolerance, knotTolerance);
  // Besides having nothing to draw, an empty array would leave no first point for closing the
  // frame further down.
  if (controlPoints.isEmpty()) return;
  // Covers both building and drawing the curve, so an OdError from either ends here and control
  // moves on to the frame. Exceptions of other types still reach the caller.
  try {
    const OdGeNurbCurve3d curve(degree, OdGeKnotSequence(knots, 1e-9), controlPoints, weights, periodic);
    geometry->drawNurbsCurve(curve);
  } catch (const OdError&) {
    // Data no curve can be made of draws only its frame below.
  }
  // SPLFRAME is a setting of the database, so without a database there is no frame.
  OdDbDatabase* database = entdraw::drawingDatabaseFor(this, draw);
  if (!database || !database->getSPLFRAME()) return;
  // Repeats the first point at the end so the polyline returns to its start: four control points
  // become five. This has to come after the curve is built, because the extra point would no
  // longer match the knots and weights.
  if (closed) controlPoints.append(controlPoints.first());
  // The frame is drawn in the continuous linetype whatever the entity's own is. Setting it only
  // now leaves the curve, already drawn, in the entity's linetype.
  if (OdGiSubEntityTraits* traits = draw->entityTraits())
    traits->assignLinetype(OdDbDatabaseCachedIds::of(database)->continuousLinetypeId().stub());
  geometry->drawPolylinePoints(static_cast<OdInt32>(controlPoints.length()), controlPoints.getPtr(), nullptr, -1);
}

// Draws the referenced block record as a nested drawable under the reference's transform. A null
// block id, or one that yields no object, draws nothing, while an object of another class throws.
void OdIdBlockReference::drawInItsViewport(OdGiViewportDraw*, OdGiViewportGeometry* geometry) const {
  const OdDbObjectId blockId = fetchBlockRecordId();
  // The smart pointer is held to the end of the method because block below is only a raw pointer
  // to the same object.
  OdDbObjectPtr object = blockId.isNull() ? OdDbObjectPtr() : blockId.fetchObject(OdDb::kForRead);
  if (object.isNull()) return;
  OdDbBlockTableRecord* block = dynamic_cast<OdDbBlockTableRecord*>(object.get());
  if (!block) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTableRecord::desc());
  OdGeMatrix3d xform = blockTransform();
  // Entries of at most 1e-20 in size become exactly zero. The limit removes only vanishing values:
  // 1e-25 turns into 0, whereas the 6e-17 that a cosine of 90 degrees typically leaves is kept.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(xform(r, c)) <= 1e-20) xform(r, c) = 0.0;
  // Must stay a named local: a temporary would be destroyed at the end of this statement, before
  // the block is drawn.
  entdraw::MatrixScope scope(geometry, xform);
  geometry->drawNestedDrawable(block);
}

// -------------------------------------------------------------------------------------------------
// The complex entity

ODRX_DEFINE_MEMBERS(OdIdComplexEntity, OdDbEntity, OD_T("AcIdComplexEntity"), OdIdComplexEntity::newPairedObject, 27, 1,
                    1, OD_T("ACIDCOMPLEXENTITY"), OD_ID_APP_NAME, 0)

OdIdComplexEntity::OdIdComplexEntity(OdDbObjectImpl* impl) : OdDbEntity(impl) {}

// Allocates the entity together with a plain OdDbEntityImpl; the lists are members of the entity
// class itself. The smart pointer adopts the new object's reference instead of adding another.
OdRxObjectPtr OdIdComplexEntity::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdIdComplexEntity, OdDbEntityImpl>::allocatePairedObject(), kOdAdopt);
}

// Reads six groups: lines, circles and arcs of the first group, then the same three kinds of the
// second. If the base class fails, its result is returned and the lists keep their old content.
OdResult OdIdComplexEntity::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  // readSection only appends, so without this a second read into the same object would pile new
  // items on the old ones.
  m_lines.clear();
  m_arcs.clear();
  m_circles.clear();
  m_firstLines = m_firstArcs = m_firstCircles = 0;
  // With 2 lines here and 3 in the later line group, m_lines ends with 5 items and m_firstLines is
  // 2, so items 2 to 4 are the second group.
  readSection(filer, m_lines, 2 * kPointBits, readLine, &m_firstLines);
  readSection(filer, m_circles, 2 * kPointBits + 2, readCircle, &m_firstCircles);
  readSection(filer, m_arcs, 3 * kPointBits + 4, readArc, &m_firstArcs);
  readSection(filer, m_lines, 2 * kPointBits, readLine, nullptr);
  readSection(filer, m_circles, 2 * kPointBits + 2, readCircle, nullptr);
  readSection(filer, m_arcs, 3 * kPointBits + 4, readArc, nullptr);
  return eOk;
}

// Writes the groups in the order readDwgFields takes them, circles before arcs, although the
// drawing goes through arcs first.
void OdIdComplexEntity::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  // The splits are public members that can drift from the list lengths. Clamping keeps each one
  // within its list, so the first range stays inside it and the second cannot have a negative
  // size.
  const OdUInt32 lines = clampedCount(m_firstLines, m_lines.length());
  const OdUInt32 circles = clampedCount(m_firstCircles, m_circles.length());
  const OdUInt32 arcs = clampedCount(m_firstArcs, m_arcs.length());
  writeSection(filer, m_lines, 0, lines, writeLine);
  writeSection(filer, m_circles, 0, circles, writeCircle);
  writeSection(filer, m_arcs, 0, arcs, writeArc);
  writeSection(filer, m_lines, lines, m_lines.length(), writeLine);
  writeSection(filer, m_circles, circles, m_circles.length(), writeCircle);
  writeSection(filer, m_arcs, arcs, m_arcs.length(), writeArc);
}

// Draws the second group of each list and answers true, since everything is done in the world pass
// and nothing is left for single viewports.
bool OdIdComplexEntity::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  // Lines are stored without a normal, so all of them are given the Z axis; arcs and circles use
  // their own.
  const OdGeVector3d z(0.0, 0.0, 1.0);
  // Starting at the split skips the first group. A split of 0 or less draws the whole list, and
  // one at or past the end draws nothing.
  for (OdUInt32 i = clampedCount(m_firstLines, m_lines.length()); i < m_lines.length(); ++i) {
    const OdGePoint3d points[2] = {m_lines[i].start, m_lines[i].end};
    geometry->drawPolylinePoints(2, points, &z, -1);
  }
  for (OdUInt32 i = clampedCount(m_firstArcs, m_arcs.length()); i < m_arcs.length(); ++i) {
    const ComplexEntityArc& a = m_arcs[i];
    geometry->drawArcByCenter(a.center, a.radius, a.normal, a.startVector, a.sweep, 0);
  }
  for (OdUInt32 i = clampedCount(m_firstCircles, m_circles.length()); i < m_circles.length(); ++i)
    geometry->drawCircleByCenter(m_circles[i].center, m_circles[i].radius, m_circles[i].normal);
  return true;
}

// Reports success but adds no entities, so a caller must not take eOk to mean that pieces were
// produced.
OdResult OdIdComplexEntity::explodeDefault(OdRxObjectPtrArray& entities) const {
  (void)entities;
  requireReadable();
  return eOk;
}

// -------------------------------------------------------------------------------------------------
// Bookkeeping objects

ODRX_DEFINE_MEMBERS(OdIdObjectToNotify, OdDbObject, OD_T("AcIdObjectToNotify"), OdIdObjectToNotify::newPairedObject, 29,
                    4, 1024, OD_T("ACIDOBJECTTONOTIFY"), OD_ID_APP_NAME, 0)
ODRX_DEFINE_MEMBERS(OdIdVersion, OdDbObject, OD_T("AcIdVersion"), OdIdVersion::newPairedObject, 29, 4, 1024,
                    OD_T("ACIDVERSION"), OD_ID_APP_NAME, 0)

#undef OD_ID_APP_NAME

OdIdObjectToNotify::OdIdObjectToNotify(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdIdObjectToNotify::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdIdObjectToNotify, OdDbObjectImpl>::allocatePairedObject(), kOdAdopt);
}

OdResult OdIdObjectToNotify::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  // Filers of other kinds carry only the base class's data, and the entries already held stay as
  // they are. The test must match the one in writeDwgFields, or the reader would look for a list
  // that was not written.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) return eOk;
  // Cleared only once the list is sure to be read, so the entries replace the old ones instead of
  // joining them.
  m_entries.clear();
  const OdUInt32 count = filed::readDwgItemCount(filer, 4);
  m_entries.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    ObjectToNotifyEntry entry;
    entry.id = filer->readSoftPointerRef();
    entry.value = filer->readInt32();
    m_entries.append(entry);
  }
  return eOk;
}

void OdIdObjectToNotify::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) return;
  // The count is written even for an empty list, because the reader takes it unconditionally from
  // a file.
  filer->writeInt32(static_cast<OdInt32>(m_entries.length()));
  for (const ObjectToNotifyEntry& entry : m_entries) {
    filer->writeSoftPointerRef(entry.id);
    filer->writeInt32(entry.value);
  }
}

OdIdVersion::OdIdVersion(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdIdVersion::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdIdVersion, OdDbObjectImpl>::allocatePairedObject(), kOdAdopt);
}

// Keeps nothing of its own: the number is consumed only so that the filer ends up behind it, at
// the same place where writing stopped.
OdResult OdIdVersion::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  filer->readInt32();
  return eOk;
}

void OdIdVersion::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  // A constant, so reading an object and writing it again files 1 whatever number was there
  // before.
  filer->writeInt32(1);
}

// -------------------------------------------------------------------------------------------------

namespace {

// The one list behind both functions below, which keeps registration and removal covering the same
// classes. A class defined above but not entered here would be left out of both.
constexpr OdRxRegistrationPair kViewObjectClasses[] = {
    ODRX_CLASS_REGISTRATION(OdIdComplexEntity), ODRX_CLASS_REGISTRATION(OdIdBlockReference),
    ODRX_CLASS_REGISTRATION(OdIdViewArc),       ODRX_CLASS_REGISTRATION(OdIdViewCircle),
    ODRX_CLASS_REGISTRATION(OdIdViewEllipse),   ODRX_CLASS_REGISTRATION(OdIdViewLine),
    ODRX_CLASS_REGISTRATION(OdIdViewSpline),    ODRX_CLASS_REGISTRATION(OdIdObjectToNotify),
    ODRX_CLASS_REGISTRATION(OdIdVersion),
};

}  // namespace

void odIdRegisterViewObjectClasses() { runRegistrations(kViewObjectClasses); }
void odIdUnregisterViewObjectClasses() { runUnregistrations(kViewObjectClasses); }
