// The leader's data, its own operations and dimension variables, its DWG and DXF records, its
// audit and the conversions after loading.

#include "dimension/OdDbLeader.h"

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEvalWatcherPE.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/header/OdDimOverrides.h"
#include "database/header/OdDimVarAccess.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/library/OdDbEntitySaveReplacement.h"
#include "database/filers/OdDbFiledCounts.h"
#include "dimension/OdDbAnnotationAudit.h"
#include "dimension/OdDbDimStyleOverrides.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbFcf.h"
#include "dimension/OdDbLeaderContextData.h"
#include "dimension/OdDbLeaderImpl.h"
#include "geometry/math/OdGeTolerance.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"

// Keeps a leader's vertices, its link to an annotation (MText, frame or block reference), its
// dimension variables and its DWG and DXF records. Vertex and direction accessors go through
// currentLeaderData, which picks the values of the annotation scale in force or the leader's own,
// while the filing methods work on the leader's own values. linkAnnotation records the annotation
// and puts the leader on it as a persistent reactor; through that reactor the notification hooks
// hear of changes, erasing and restoring. The hook line flag is derived state: it is recomputed
// when a changed leader closes and after a DWG read, but a DXF read takes it from the record. Old
// formats get the arrow as a name in an override text on saving, and it is turned back into a
// block link after loading.
ODDB_DEFINE_MEMBERS(OdDbLeader, OdDbLeaderImpl, OdDbCurve, OdDbCurve)

namespace {

using LeaderImpl = OdDbLeaderImpl;

LeaderImpl* leaderImplOf(const OdDbLeader* leader) { return LeaderImpl::getImpl(leader); }

const OdChar* const kLeaderSubclass = OD_T("AcDbLeader");

// The annotation kind of an object: 0 MText, 1 frame, 2 block reference, -1 another class.
int annotationKindOf(const OdDbObject* object) {
  // The results 0 to 2 are stored as they are in m_annotationType, where 3 means no annotation. A
  // result of -1 makes linkAnnotation throw and makes notificationHookB ignore the object.
  if (!object) return -1;
  if (odDbKindCast<OdDbMText>(object)) return 0;
  if (odDbKindCast<OdDbFcf>(object)) return 1;
  if (odDbKindCast<OdDbBlockReference>(object)) return 2;
  return -1;
}

OdDbDatabase* leaderDatabaseFor(const LeaderImpl* impl, OdDbFiler* filer) {
  // The leader's own database wins; the filer's target serves a leader that does not belong to a
  // database yet. The result can still be null, so the caller has to test it.
  return impl->m_pDatabase ? impl->m_pDatabase : filer->targetDatabase();
}

// The test is on the absolute value, so a small negative size or scale counts as zero too.
bool nearZero(double value) { return std::fabs(value) <= 1e-10; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Data.

OdDbLeaderPtr OdDbLeader::createObject() {
  // Without a registered class there is no descriptor to allocate from, so this throws instead of
  // returning a null pointer.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbLeaderPtr(allocatePairedObject(), kOdAdopt);
}

OdDbLeaderObjectContextDataPtr OdDbLeaderImpl::currentLeaderRecord(const OdDbLeader* leader,
                                                                   const OdGiCommonDraw* draw) const {
  // A null result tells the caller to use the leader's own values. It is returned for a leader
  // that is not annotative, when no leader record is found for the scale, and for the default
  // scale's record, whose values the leader holds itself.
  if (!leader || !isAnnotativeImpl()) return OdDbLeaderObjectContextDataPtr();
  const OdRxObjectPtr found = OdDbContextDataStore::scaleDataInForce(this, leader, draw);
  OdDbLeaderObjectContextDataPtr record = OdDbLeaderObjectContextDataPtr::cast(found.get());
  if (record.isNull() || record->fetchDefaultFlag()) return OdDbLeaderObjectContextDataPtr();
  // The arrowheads of this scale are the default scale's over this one's.
  OdDbLeaderData& data = record->leaderData();
  // The ratio is recomputed on every call and starts from 1.0, so a value left by an earlier call
  // does not survive when the scale is missing, unreadable or nearly zero.
  data.m_scaleRatio = 1.0;
  double own = 0.0;
  const OdDbAnnotationScale* scale = record->context();
  if (scale && scale->scaleRatio(own) == eOk && std::fabs(own) > 1e-10) {
    // With no default record, or one whose scale can't be read, the base stays 1.0 and the result
    // is simply 1 / own.
    double base = 1.0;
    const OdRxObjectPtr fallback =
        m_scaleStore ? m_scaleStore->defaultData(OdString(kAnnotationScalesCollection)) : OdRxObjectPtr();
    const OdDbObjectContextData* defaultRecord = dynamic_cast<const OdDbObjectContextData*>(fallback.get());
    if (defaultRecord && defaultRecord->context()) {
      double ratio = 0.0;
      if (defaultRecord->context()->scaleRatio(ratio) == eOk) base = ratio;
    }
    // With a default scale ratio of 0.02 and an own ratio of 0.01 this gives 2.0. The test above
    // keeps own away from zero, so the division is defined.
    data.m_scaleRatio = base / own;
  }
  return record;
}

OdDbLeaderData& OdDbLeaderImpl::currentLeaderData(const OdDbLeader* leader, const OdGiCommonDraw* draw) const {
  // Readers and writers share this lookup, so an edit made through the returned reference lands in
  // the current scale's record when there is one, and the leader's own values stay as they were.
  OdDbLeaderObjectContextDataPtr record = currentLeaderRecord(leader, draw);
  // The record stays alive in the leader's store after the pointer here goes.
  if (!record.isNull()) return record->leaderData();
  // The leader's data object is itself an OdDbLeaderData, so it can stand in for a scale's record.
  // The const is cast away because the same method serves const readers and callers that hold
  // write access.
  return *const_cast<OdDbLeaderImpl*>(this);
}

OdGePoint3d OdDbLeaderImpl::projectToPlane(const OdGePoint3d& point) const {
  // The stored normal need not have unit length, so a copy is normalised here. A zero normal
  // defines no plane and the point comes back unchanged; the negated comparison sends a NaN length
  // the same way.
  OdGeVector3d n = m_normal;
  const double length = n.length();
  if (!(length > 1e-10)) return point;
  n = n / length;
  // Takes away the part of the offset from the plane's origin that runs along the normal. With
  // origin (0,0,0) and normal (0,0,2), the point (3,4,5) becomes (3,4,0).
  return point - n * (point - m_planeOrigin).dot(n);
}

void OdDbLeaderImpl::updateHookLineFlag(const OdDbLeaderData& data) {
  // The flag is cleared first, so every early return below means no hook line: block references
  // (2), no annotation (3), spline paths, fewer than two vertices, or a direction of no length,
  // for which an angle has no meaning.
  m_hookLineOn = false;
  if (m_annotationType > 1 || m_isSplinePath) return;
  const OdUInt32 n = data.m_vertices.size();
  if (n < 2) return;
  // Points from the last vertex back along the last segment. Only the angle to the horizontal
  // direction matters, and the limits are symmetric about a right angle, so reversing either
  // vector would give the same answer.
  const OdGeVector3d last = data.m_vertices[n - 2] - data.m_vertices[n - 1];
  if (last.isNegligible() || data.m_horizontalDirection.isNegligible()) return;
  const double angle = last.angleBetween(data.m_horizontalDirection);
  // The limits are 15 and 165 degrees in radians. A last segment at 45 degrees to the horizontal
  // direction gets a hook line; one at 10 or 170 degrees is nearly level already and gets none.
  m_hookLineOn = angle > 0.2617993877991494 && angle < 2.8797932657906435;
}

OdGeVector3d OdDbLeader::fetchNormal() const { return static_cast<const LeaderImpl*>(requireReadable())->m_normal; }

OdInt32 OdDbLeader::fetchVertexCount() const {
  return static_cast<OdInt32>(
      static_cast<const LeaderImpl*>(requireReadable())->currentLeaderData(this).m_vertices.size());
}

bool OdDbLeader::addVertex(const OdGePoint3d& point) {
  requireWritable();
  LeaderImpl* impl = leaderImplOf(this);
  OdDbLeaderData& data = impl->currentLeaderData(this);
  // The point is projected before it is compared, so points that differ only along the normal
  // count as the same. With last vertex (1,1,0) in the plane z = 0, adding (1,1,7) returns false
  // and leaves the list alone.
  const OdGePoint3d projected = impl->projectToPlane(point);
  if (!data.m_vertices.isEmpty() && projected.isEqualTo(data.m_vertices.last())) return false;
  data.m_vertices.append(projected);
  return true;
}

void OdDbLeader::dropLastVertex() {
  requireWritable();
  LeaderImpl* impl = leaderImplOf(this);
  OdDbLeaderData& data = impl->currentLeaderData(this);
  // An empty list is left as it is, without an error, unlike the fetch methods, which throw.
  if (!data.m_vertices.isEmpty()) data.m_vertices.removeAt(data.m_vertices.size() - 1);
}

// Shares the range check of fetchVertexAt, so a leader without vertices throws
// OdError_InvalidIndex here.
OdGePoint3d OdDbLeader::fetchFirstVertex() const { return fetchVertexAt(0); }

OdGePoint3d OdDbLeader::fetchLastVertex() const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  if (data.m_vertices.isEmpty()) throw OdError_InvalidIndex();
  return data.m_vertices.last();
}

OdGePoint3d OdDbLeader::fetchVertexAt(OdInt32 index) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  // The sign is tested before the cast; a negative index would otherwise turn into a large
  // unsigned number.
  if (index < 0 || static_cast<OdUInt32>(index) >= data.m_vertices.size()) throw OdError_InvalidIndex();
  return data.m_vertices[static_cast<OdUInt32>(index)];
}

bool OdDbLeader::assignVertexAt(OdInt32 index, const OdGePoint3d& point) {
  requireWritable();
  LeaderImpl* impl = leaderImplOf(this);
  OdDbLeaderData& data = impl->currentLeaderData(this);
  const OdUInt32 n = data.m_vertices.size();
  if (index < 0 || static_cast<OdUInt32>(index) >= n) throw OdError_InvalidIndex();
  const OdUInt32 i = static_cast<OdUInt32>(index);
  const OdGePoint3d projected = impl->projectToPlane(point);
  // Keeps neighbouring vertices apart, as addVertex does, so that no segment gets zero length. A
  // false result means the old vertex is still in place; a bad index throws instead.
  if (i > 0 && projected.isEqualTo(data.m_vertices[i - 1])) return false;
  if (i + 1 < n && projected.isEqualTo(data.m_vertices[i + 1])) return false;
  data.m_vertices[i] = projected;
  return true;
}

bool OdDbLeader::showsArrowhead() const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  // The stored switch is only the first condition: true is returned when the arrowhead also has a
  // size and fits the first segment.
  if (!impl->m_arrowheadOn) return false;
  const double size = fetchDimasz();
  if (nearZero(size) || data.m_vertices.size() < 2) return false;
  // The scaled arrowhead may take up at most half of the first segment. With DIMASZ 0.18 and
  // DIMSCALE 10 its size is 1.8, so the first two vertices must be at least 3.6 apart.
  return fetchDimscale() * size <= data.m_vertices[0].distanceTo(data.m_vertices[1]) / 2.0;
}

void OdDbLeader::switchArrowheadOn() {
  requireWritable();
  leaderImplOf(this)->m_arrowheadOn = true;
}
void OdDbLeader::switchArrowheadOff() {
  requireWritable();
  leaderImplOf(this)->m_arrowheadOn = false;
}
// Gives the flag as last computed or read. After a change of vertices, path or annotation it is
// brought up to date in beforeCloseHook, so until then it can still describe the earlier shape.
bool OdDbLeader::fetchHooklineFlag() const { return static_cast<const LeaderImpl*>(requireReadable())->m_hookLineOn; }
bool OdDbLeader::fetchHookSideFlag() const {
  return static_cast<const LeaderImpl*>(requireReadable())->currentLeaderData(this).m_hookSideFlag;
}
void OdDbLeader::switchToSplinePath() {
  requireWritable();
  leaderImplOf(this)->m_isSplinePath = true;
}
void OdDbLeader::switchToStraightPath() {
  requireWritable();
  leaderImplOf(this)->m_isSplinePath = false;
}
bool OdDbLeader::isSplinePath() const { return static_cast<const LeaderImpl*>(requireReadable())->m_isSplinePath; }
OdDbObjectId OdDbLeader::fetchDimensionStyleId() const {
  return static_cast<const LeaderImpl*>(requireReadable())->m_dimStyleId;
}
void OdDbLeader::assignDimensionStyleId(const OdDbObjectId& styleId) {
  requireWritable();
  leaderImplOf(this)->m_dimStyleId = styleId;
}

void OdDbLeaderImpl::linkAnnotation(OdDbLeader* leader, const OdDbObjectId& annotationId) {
  // The id is null while the leader is not in a database. Reactors are kept by id, so both the
  // detaching and the attaching below are left out in that case.
  const OdDbObjectId self = m_id;
  // The old annotation must drop its reactor before the id is overwritten, since afterwards
  // nothing here could find that object again.
  if (!m_annotationId.isNull()) {
    OdDbObjectPtr old;
    if (m_annotationId.openObject(old, OdDb::kForWrite, true) == eOk && !old.isNull() && !self.isNull())
      old->detachPersistentReactor(self);
  }
  // The leader is put into the unattached state before the new object is examined. If a check
  // below throws, it is left with type 3 and a null id, not with its former annotation. A null id
  // ends here and serves as plain detaching.
  m_annotationType = 3;
  m_annotationId = OdDbObjectId();
  if (annotationId.isNull()) return;
  OdDbObjectPtr annotation;
  if (annotationId.openObject(annotation, OdDb::kForRead) != eOk || annotation.isNull()) throw OdError(eInvalidInput);
  const int kind = annotationKindOf(annotation.get());
  if (kind < 0) throw OdError(eInvalidInput);
  OdDbLeaderData& data = currentLeaderData(leader);
  // A block reference is tied to the last vertex by an offset, so it can't be linked without one.
  // The test comes before the type and id are stored, so the pair stays consistent when it throws.
  if (kind == 2 && data.m_vertices.isEmpty()) throw OdError_InvalidIndex();
  m_annotationType = static_cast<OdUInt8>(kind);
  m_annotationId = annotationId;
  // The offset runs from the reference's position to the last vertex: with the vertex at (10,5,0)
  // and the position at (12,5,0) it is (-2,0,0).
  if (kind == 2)
    data.m_blockOffset = data.m_vertices.last() - OdDbBlockReference::tryCast(annotation.get())->fetchPosition();
  // The read access has to end before the same object is opened for writing, because an open
  // reader would make that opening fail.
  annotation = OdDbObjectPtr();
  OdDbObjectPtr writable;
  if (!self.isNull() && annotationId.openObject(writable, OdDb::kForWrite) == eOk && !writable.isNull() &&
      !writable->holdsPersistentReactor(self))
    writable->attachPersistentReactor(self);
}

void OdDbLeader::attachAnnotationSized(const OdDbObjectId& annotationId, const OdGeVector3d& direction, double width,
                                       double height, bool hookSide) {
  requireWritable();
  LeaderImpl* impl = leaderImplOf(this);
  OdDbLeaderData& data = impl->currentLeaderData(this);
  // Linking comes first because it can throw; the direction, hook side and box then keep their
  // former values.
  impl->linkAnnotation(this, annotationId);
  data.m_horizontalDirection = direction;
  data.m_hookSideFlag = hookSide;
  impl->m_annotationWidth = width;
  impl->m_annotationHeight = height;
}

void OdDbLeader::attachAnnotation(const OdDbObjectId& annotationId) {
  requireWritable();
  leaderImplOf(this)->linkAnnotation(this, annotationId);
}

void OdDbLeader::detachAnnotation() {
  // With nothing attached the method returns before asking for write access, so it has no effect
  // on such a leader.
  if (leaderImplOf(this)->m_annotationId.isNull()) return;
  requireWritable();
  leaderImplOf(this)->linkAnnotation(this, OdDbObjectId());
}

// ---------------------------------------------------------------------------------------------
// The annotation's notices.

namespace {

// Notices count only for a drawing that is not being loaded or changed by its own machinery, and
// not for a change that undo plays back.
bool noticesApply(const LeaderImpl* impl, const OdDbObject* notifier) {
  OdDbDatabase* db = impl->m_pDatabase;
  // A leader without a database skips both database tests, and only the notifier's undo state
  // decides.
  if (db && (db->isBeingLoaded() || OdDbDatabase::isImplFlagSet(db))) return false;
  return !notifier->changedByUndo();
}

}  // namespace

void OdDbLeader::notificationHookL(const OdDbObject* object) {
  requireOpenState();
  const LeaderImpl* impl = leaderImplOf(this);
  // A leader may hear from other objects as well; only a notice from the linked annotation goes
  // on. Nothing in the leader changes here: the watcher is told, and odDbLeaderFollowsAnnotation
  // does the adjusting.
  if (!object || impl->m_annotationId.isNull() || object->ownId() != impl->m_annotationId) return;
  if (!noticesApply(impl, object)) return;
  notifyWatcherChanged(this, object);
}

void OdDbLeader::notificationHookB(const OdDbObject* object, bool erased) {
  requireOpenState();
  LeaderImpl* impl = leaderImplOf(this);
  if (!object || !noticesApply(impl, object)) return;
  const OdDbObjectId notifierId = object->ownId();
  if (erased) {
    if (impl->m_annotationId.isNull() || notifierId != impl->m_annotationId) return;
    // The link is cleared on the leader's side alone. The reactor on the erased annotation is left
    // there on purpose of the branch below, which recognises a restored annotation by it.
    requireWritable();
    impl->m_annotationType = 3;
    impl->m_annotationId = OdDbObjectId();
    return;
  }
  // Relinks an annotation that has been restored. The leader must have no annotation now, and the
  // object must still carry this leader as a persistent reactor; otherwise the notice concerns
  // some other object.
  if (!impl->m_annotationId.isNull() || impl->m_annotationType != 3 || impl->m_id.isNull() ||
      !object->holdsPersistentReactor(impl->m_id))
    return;
  const int kind = annotationKindOf(object);
  if (kind < 0) return;
  requireWritable();
  OdDbLeaderData& data = impl->currentLeaderData(this);
  if (kind == 2) {
    // The offset is taken from the last vertex; without one the reference is not linked.
    if (data.m_vertices.isEmpty()) return;
    // The offset is measured afresh, as in linkAnnotation, because the last vertex may have moved
    // while the reference was erased.
    data.m_blockOffset = data.m_vertices.last() - static_cast<const OdDbBlockReference*>(object)->fetchPosition();
  }
  impl->m_annotationType = static_cast<OdUInt8>(kind);
  impl->m_annotationId = notifierId;
}

void odDbLeaderFollowsAnnotation(OdDbObject* watcher, const OdDbObject* notifier) {
  OdDbLeader* leader = odDbKindCast<OdDbLeader>(watcher);
  // A null watcher ends here too, since the cast then yields null, and the error is built with a
  // null descriptor. A missing or erased notifier, by contrast, is quietly ignored.
  if (!leader) throw OdError_NotThatKindOfClass(watcher ? watcher->classDescriptor() : nullptr, OdDbLeader::desc());
  if (!notifier || notifier->isErasedChecked()) return;
  leader->requireWritable();
  leaderImplOf(leader)->followAnnotation(leader, const_cast<OdDbObject*>(notifier));
}

OdDbObjectId OdDbLeader::fetchAnnotationId() const {
  return static_cast<const LeaderImpl*>(requireReadable())->m_annotationId;
}
OdDbLeader::AnnotationType OdDbLeader::fetchAnnotationType() const {
  const OdUInt8 type = static_cast<const LeaderImpl*>(requireReadable())->m_annotationType;
  // The type is read from files as a whole byte, so values above 3 can occur. They are shown to
  // callers as no annotation, while the stored byte keeps its value and is written back unchanged.
  return type <= 3 ? static_cast<AnnotationType>(type) : kNoAnnotation;
}
OdGeVector3d OdDbLeader::fetchHorizontalDirection() const {
  return static_cast<const LeaderImpl*>(requireReadable())->currentLeaderData(this).m_horizontalDirection;
}
OdGeVector3d OdDbLeader::fetchAnnotationOffset() const {
  return static_cast<const LeaderImpl*>(requireReadable())->currentLeaderData(this).m_annotationOffset;
}
void OdDbLeader::assignAnnotationOffset(const OdGeVector3d& offset) {
  requireWritable();
  leaderImplOf(this)->currentLeaderData(this).m_annotationOffset = offset;
}
OdGeVector3d OdDbLeader::fetchBlockOffset() const {
  return static_cast<const LeaderImpl*>(requireReadable())->currentLeaderData(this).m_blockOffset;
}

// ---------------------------------------------------------------------------------------------
// Dimension variables.

// clang-format off
#define ODDB_LEADER_FETCH(Type, Name)                                                 \
  Type OdDbLeader::fetch##Name() const {                                              \
    const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());                  \
    return DimVarOverrides::fetch##Name(impl->m_dimStyleId, this);                   \
  }
// clang-format on
// clang-format off
#define ODDB_LEADER_ASSIGN(Type, Name)                                                \
  void OdDbLeader::assign##Name(Type value) {                                         \
    requireWritable();                                                                \
    DimVarOverrides::assign##Name(this, value, true);                                 \
  }
// clang-format on
ODDB_LEADER_FETCH(double, Dimasz)
ODDB_LEADER_FETCH(OdCmColor, Dimclrd)
ODDB_LEADER_FETCH(double, Dimgap)
ODDB_LEADER_FETCH(OdInt32, Dimlwd)
ODDB_LEADER_FETCH(OdDbObjectId, Dimldrblk)
ODDB_LEADER_FETCH(bool, Dimsah)
ODDB_LEADER_FETCH(double, Dimscale)
ODDB_LEADER_FETCH(OdInt16, Dimtad)
ODDB_LEADER_FETCH(OdDbObjectId, Dimtxsty)
ODDB_LEADER_FETCH(double, Dimtxt)
ODDB_LEADER_ASSIGN(double, Dimasz)
ODDB_LEADER_ASSIGN(const OdCmColor&, Dimclrd)
ODDB_LEADER_ASSIGN(double, Dimgap)
ODDB_LEADER_ASSIGN(const OdDbObjectId&, Dimldrblk)
ODDB_LEADER_ASSIGN(OdInt32, Dimlwd)
ODDB_LEADER_ASSIGN(double, Dimscale)
ODDB_LEADER_ASSIGN(const OdDbObjectId&, Dimtxsty)
ODDB_LEADER_ASSIGN(double, Dimtxt)
#undef ODDB_LEADER_FETCH
#undef ODDB_LEADER_ASSIGN

void OdDbLeader::assignDimsah(bool value) {
  requireWritable();
  DimVarOverrides::assignDimsah(this, value ? 1 : 0, true);
}

void OdDbLeader::assignDimtad(OdUInt8 value) {
  requireWritable();
  DimVarOverrides::assignDimtad(this, static_cast<OdInt16>(value), true);
}

void OdDbLeader::assignDimldrblkByName(const OdString& arrowName) {
  requireWritable();
  // An arrow block that the drawing lacks is created by the lookup, so this call can add a block
  // to the leader's database.
  assignDimldrblk(findOrCreateArrowBlock(residentDatabase(), arrowName));
}

// ---------------------------------------------------------------------------------------------
// Closing and defaults.

void OdDbLeader::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  LeaderImpl* impl = leaderImplOf(this);
  OdDbDatabase* db = impl->m_pDatabase;
  const bool loading = db && db->isBeingLoaded();
  // A leader that is being loaded, played back by undo or erased keeps its values exactly; filling
  // in defaults then would alter a state that is meant to be restored as it was.
  if (!db || loading || changedByUndo() || isErasedChecked()) return;
  // The style is filled in before DIMSCALE is fetched below, since that lookup goes through
  // m_dimStyleId.
  if (impl->m_dimStyleId.isNull() && (notifyPendingFlagSet() || changedFlagSet()))
    impl->m_dimStyleId = db->getDIMSTYLE();
  if (changedFlagSet()) {
    // Sizes here are products with DIMSCALE, as in showsArrowhead, so a zero scale would make them
    // vanish. It is replaced by an override of 1.0 on the leader.
    if (nearZero(fetchDimscale())) DimVarOverrides::assignDimscale(this, 1.0, false);
    impl->updateHookLineFlag(impl->currentLeaderData(this));
  }
}

void OdDbLeader::applyClassDefaults(OdDbDatabase* database, bool doSubents) {
  OdDbEntity::applyClassDefaults(database, doSubents);
  // Without a database there is no current style to take, and the style link stays as it is. The
  // base class sets its defaults first.
  if (database) assignDimensionStyleId(database->getDIMSTYLE());
}

// ---------------------------------------------------------------------------------------------
// DWG.

OdResult OdDbLeader::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  requireWritable(false, false);
  LeaderImpl* impl = leaderImplOf(this);
  const int version = entfile::versionOf(filer);
  // Several values in this record are read and dropped, like this one. They must still be read,
  // because the stream has no field codes and the next value would otherwise start in the wrong
  // place.
  filer->readBool();
  impl->m_annotationType = static_cast<OdUInt8>(filer->readInt16() & 0xFF);
  impl->m_isSplinePath = filer->readInt16() != 0;
  // Every point takes at least its three bit-double codes.
  const OdUInt32 count = filed::readDwgItemCount(filer, 6);
  impl->m_vertices.clear();
  impl->m_vertices.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) impl->m_vertices.append(filer->readPoint3d());
  impl->m_planeOrigin = filer->readPoint3d();
  readNormalizedExtrusion(filer, impl->m_normal);
  impl->m_horizontalDirection = filer->readVector3d();
  impl->m_blockOffset = filer->readVector3d();
  // R13 files (AC1012) end this group after the block offset. For them the annotation offset keeps
  // the value it had before the read.
  if (version > OdDb::kDwgVersionAC1012) impl->m_annotationOffset = filer->readVector3d();
  if (version <= OdDb::kDwgVersionR14) filer->readDouble();
  // The annotation's box is missing just from files of the newer format. Other filers carry it at
  // any version, so a copy made through them does not lose it. writeDwgFields uses the same
  // condition.
  if (version < OdDb::kDwgVersion28 || !entfile::isFileFiler(filer)) {
    impl->m_annotationHeight = filer->readDouble();
    impl->m_annotationWidth = filer->readDouble();
  }
  impl->m_hookSideFlag = filer->readBool();
  impl->m_arrowheadOn = filer->readBool();
  filer->readInt16();
  if (version <= OdDb::kDwgVersionR14) {
    filer->readDouble();
    filer->readBool();
    filer->readBool();
    filer->readInt16();
    impl->m_byBlockColorIndex = static_cast<OdUInt16>(filer->readInt16());
  }
  filer->readBool();
  filer->readBool();
  impl->m_annotationId = filer->readHardPointerRef();
  impl->m_dimStyleId = filer->readHardPointerRef();
  // The hook line flag is not part of the DWG record. It depends on the vertices, the horizontal
  // direction, the type and the path kind, so it can be worked out once all of them have been
  // read.
  impl->updateHookLineFlag(*impl);
  return eOk;
}

void OdDbLeader::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const int version = entfile::versionOf(filer);
  // Constants fill the places that readDwgFields reads and drops. The order and the version tests
  // must match that method value for value.
  filer->writeBool(false);
  filer->writeInt16(impl->m_annotationType);
  filer->writeInt16(impl->m_isSplinePath ? 1 : 0);
  filer->writeInt32(static_cast<OdInt32>(impl->m_vertices.size()));
  for (const OdGePoint3d& vertex : impl->m_vertices) filer->writePoint3d(vertex);
  filer->writePoint3d(impl->m_planeOrigin);
  writeNormalizedExtrusion(filer, impl->m_normal);
  filer->writeVector3d(impl->m_horizontalDirection);
  filer->writeVector3d(impl->m_blockOffset);
  if (version > OdDb::kDwgVersionAC1012) filer->writeVector3d(impl->m_annotationOffset);
  if (version <= OdDb::kDwgVersionR14) filer->writeDouble(fetchDimgap() * fetchDimscale());
  if (version < OdDb::kDwgVersion28 || !entfile::isFileFiler(filer)) {
    filer->writeDouble(impl->m_annotationHeight);
    filer->writeDouble(impl->m_annotationWidth);
  }
  filer->writeBool(impl->m_hookSideFlag);
  filer->writeBool(impl->m_arrowheadOn);
  const OdDbObjectId arrow = fetchDimldrblk();
  // Just a number telling whether there is an arrow goes into the record, not the block's id; the
  // reader drops it.
  filer->writeInt16(arrow.isNull() ? 0 : (version > OdDb::kDwgVersionAC1012 ? 8 : 4));
  // As the block's id is not written here, a filer that collects references is told of it
  // separately, and only if the arrow comes from the leader's own override and not from its style.
  if (!arrow.isNull() && filer->tracksReferences() && hasDimldrblkOverride(this))
    filer->noteReference(arrow, OdDb::kHardPointerRef);
  if (version <= OdDb::kDwgVersionR14) {
    filer->writeDouble(fetchDimasz() * fetchDimscale());
    filer->writeBool(false);
    filer->writeBool(false);
    filer->writeInt16(0);
    OdUInt16 index = impl->m_byBlockColorIndex;
    // 0xFFFF marks an index that was never set; the entity's own colour index is written in its
    // place.
    if (index == 0xFFFF) index = static_cast<OdUInt16>(fetchColor().colorIndexValue());
    filer->writeInt16(static_cast<OdInt16>(index));
  }
  filer->writeBool(false);
  filer->writeBool(false);
  filer->writeHardPointerRef(impl->m_annotationId);
  filer->writeHardPointerRef(impl->m_dimStyleId);
}

// ---------------------------------------------------------------------------------------------
// DXF.

OdResult OdDbLeader::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable(false, false);
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the leader's subclass marker the read ends successfully with the leader's data
  // untouched, including any vertices it had.
  if (!filer->isAtSubclassMarker(OdLiteralString(kLeaderSubclass))) return eOk;
  LeaderImpl* impl = leaderImplOf(this);
  impl->m_vertices.clear();
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 3: {
        OdDbDatabase* db = leaderDatabaseFor(impl, filer);
        // The style comes by name and can be looked up only in a drawing, so a leader with neither
        // its own nor a target database can't be read.
        if (!db) throw OdError(eNoDatabase);
        impl->m_dimStyleId = dimStyleIdByName(filer->readString(), db);
        break;
      }
      case 10: impl->m_vertices.append(filer->readPoint3d()); break;
      case 40: impl->m_annotationHeight = filer->readDouble(); break;
      case 41: impl->m_annotationWidth = filer->readDouble(); break;
      case 71: impl->m_arrowheadOn = filer->readInt16() != 0; break;
      case 72: impl->m_isSplinePath = filer->readInt16() != 0; break;
      // Keeps the low byte, as the DWG read does; fetchAnnotationType deals with values above 3.
      case 73: impl->m_annotationType = static_cast<OdUInt8>(filer->readInt16() & 0xFF); break;
      case 74: impl->m_hookSideFlag = filer->readInt16() != 0; break;
      case 75: impl->m_hookLineOn = filer->readInt16() != 0; break;
      case 76: {
        const OdInt16 wanted = filer->readInt16();
        // The count is a hint for reserving memory; the vertices themselves come from the 10
        // groups, however many there are. Zero and negative counts are ignored.
        if (wanted > 0 && static_cast<OdUInt32>(wanted) > impl->m_vertices.size())
          impl->m_vertices.reserve(filed::cappedReserve(static_cast<OdUInt64>(wanted)));
        break;
      }
      case 77: impl->m_byBlockColorIndex = static_cast<OdUInt16>(filer->readInt16()); break;
      case 210: impl->m_normal = entfile::normalized(filer->readVector3d(), filer, impl); break;
      case 211: impl->m_horizontalDirection = filer->readVector3d(); break;
      case 212: impl->m_blockOffset = filer->readVector3d(); break;
      case 213: impl->m_annotationOffset = filer->readVector3d(); break;
      case 340: impl->m_annotationId = filer->readObjectId(); break;
      default: impl->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // A leader without vertices is kept, as the drawing program keeps it: it draws nothing.
  if (impl->m_vertices.isEmpty()) return eOk;
  // The writer puts the hook line's start before the last vertex.
  if (impl->m_vertices.size() > 2 && impl->m_hookLineOn) impl->m_vertices.removeAt(impl->m_vertices.size() - 2);
  // These groups carry no plane origin, so the first vertex becomes the origin and projection
  // leaves it where it is. This waits until the loop has ended because the normal (210) may follow
  // the points.
  impl->m_planeOrigin = impl->m_vertices[0];
  for (OdGePoint3d& vertex : impl->m_vertices) vertex = impl->projectToPlane(vertex);
  return eOk;
}

void OdDbLeader::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDxfFields(filer);
  const LeaderImpl* impl = leaderImplOf(this);
  // A bag filer, or one asked to write defaults, gets the optional values even where they equal
  // their defaults; other filers get just those that differ.
  const bool all = entfile::isBagFiler(filer) || filer->writesDefaultValues();
  filer->writeString(100, OdString(kLeaderSubclass));
  filer->writeString(3, symbolRecordNameOfId(impl->m_dimStyleId));
  auto flag = [&](int code, bool value, bool byDefault) {
    if (all || value != byDefault) filer->writeInt16(code, value ? 1 : 0);
  };
  flag(71, impl->m_arrowheadOn, true);
  flag(72, impl->m_isSplinePath, false);
  if (all || impl->m_annotationType != 3) filer->writeInt16(73, impl->m_annotationType);
  flag(74, impl->m_hookSideFlag, true);
  flag(75, impl->m_hookLineOn, false);
  if (all || impl->m_annotationHeight != 0.0) filer->writeDouble(40, impl->m_annotationHeight);
  if (all || impl->m_annotationWidth != 0.0) filer->writeDouble(41, impl->m_annotationWidth);
  const OdUInt32 n = impl->m_vertices.size();
  const bool hook = impl->m_hookLineOn && n > 0;
  // The count includes the extra point of the hook line: a leader with two vertices and a hook
  // line writes 3, and readDxfFields takes the extra one out again.
  filer->writeInt16(76, static_cast<OdInt16>(n + (hook ? 1 : 0)));
  for (OdUInt32 i = 0; i < n; ++i) {
    if (hook && i + 1 == n) {
      // The hook line starts one DIMASZ from the last vertex, on the side the flag chooses. With
      // the last vertex (5,5,0), direction (1,0,0) and DIMASZ 0.18 that is (5.18,5,0), or
      // (4.82,5,0) when the flag is off.
      const double size = impl->m_hookSideFlag ? fetchDimasz() : -fetchDimasz();
      filer->writePoint3d(10, impl->m_vertices[i] + impl->m_horizontalDirection * size);
    }
    filer->writePoint3d(10, impl->m_vertices[i]);
  }
  if (impl->m_byBlockColorIndex != 0xFFFF) {
    // The stored index stands in for a by-block colour, so it is written only while DIMCLRD is by
    // block, either as such or as colour index 0.
    const OdCmColor color = fetchDimclrd();
    if (color.isByBlockColor() || (color.isIndexColor() && color.colorIndexValue() == 0))
      filer->writeInt16(77, static_cast<OdInt16>(impl->m_byBlockColorIndex));
  }
  if (!impl->m_annotationId.isNull()) filer->writeObjectId(340, impl->m_annotationId);
  auto vector = [&](int code, const OdGeVector3d& value, const OdGeVector3d& byDefault) {
    if (all || !value.isEqualTo(byDefault)) filer->writeVector3d(code, value);
  };
  vector(211, impl->m_horizontalDirection, OdGeVector3d(1.0, 0.0, 0.0));
  vector(210, impl->m_normal, OdGeVector3d(0.0, 0.0, 1.0));
  vector(212, impl->m_blockOffset, OdGeVector3d());
  vector(213, impl->m_annotationOffset, OdGeVector3d());
}

// ---------------------------------------------------------------------------------------------
// Audit and loading.

void OdDbLeaderImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  OdDbLeader* leader = odDbKindCast<OdDbLeader>(object.get());
  // The id may not lead to a leader that can be opened; then just the general entity audit is run.
  if (!leader) {
    OdDbEntityImpl::auditImpl(auditInfo);
    return;
  }
  auditAnnotationStyle(this, leader, auditInfo);
  if (!auditInfo) return;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const bool fixing = auditInfo->fixErrors();
  int errors = 0;
  auto report = [&](const OdString& value, OdResult validation, OdResult fix) {
    ++errors;
    auditInfo->reportObjectError(leader, value, host.formatCodeMessage(validation), host.formatCodeMessage(fix));
    if (fixing) leader->upgradeToWrite();
    // Each caller makes its repair only when this returns true. The error is counted in both
    // cases, and the leader has write access by the time the repair starts.
    return fixing;
  };
  // This check and the next two cover separate combinations of type and id, and each repair leaves
  // type 3 with a null id. One run therefore reports at most one of them.
  if (m_annotationType != 3 && m_annotationId.isNull()) {
    if (report(host.formatCodeMessage(eMsgAnnotationEnabledButIdIsNull), eMsgDisparity, eMsgDisableAnnotation))
      m_annotationType = 3;
  }
  if (m_annotationType == 3 && !m_annotationId.isNull()) {
    if (report(host.formatCodeMessage(eMsgAnnotationDisabledButIdIsNotNull), eMsgDisparity, eMsgSetToNull)) {
      OdDbObjectPtr annotation;
      // The leader is taken off the object's reactors while the id is still known; clearing the id
      // first would leave no way to reach it.
      if (m_annotationId.openObject(annotation, OdDb::kForWrite, true) == eOk && !annotation.isNull())
        annotation->detachPersistentReactor(m_id);
      m_annotationId = OdDbObjectId();
    }
  }
  if (m_annotationType != 3 && !m_annotationId.isNull() && m_annotationId.fetchObject(OdDb::kForRead).isNull()) {
    if (report(host.formatCodeMessage(eMsgAnnotationIdLs, describeObjectId(m_annotationId)), eMsgInvalid,
               eMsgSetToNull)) {
      m_annotationId = OdDbObjectId();
      m_annotationType = 3;
    }
  }
  const OdDbObjectId arrow = DimVarOverrides::fetchDimldrblk(m_dimStyleId, leader);
  if (!arrow.isNull() && OdDbBlockTableRecord::tryCast(arrow.fetchObject(OdDb::kForRead).get()).isNull()) {
    if (report(host.formatCodeMessage(eMsgArrowHeadBlock), eMsgInvalid, eMsgSetToNull)) {
      // The bad arrow may come from the style or from an override. The values in force are
      // gathered in a temporary record, both arrow links are cleared there, and the result is
      // handed back as the leader's overrides.
      OdDbDimStyleTableRecordPtr effective = OdDbDimStyleTableRecord::newInstance();
      applyDimOverridesToStyle(m_dimStyleId, leader, effective.get());
      effective->assignDimldrblk(OdDbObjectId());
      effective->assignDimblk(OdDbObjectId());
      setDimStyleOverridesFromRecord(m_dimStyleId, leader, effective.get());
    }
  }
  if (errors) {
    auditInfo->countFoundErrors(errors);
    // In fixing mode each reported error has been repaired above, so both counts are the same.
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}

void OdDbLeaderImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbLeader* leader = odDbKindCast<OdDbLeader>(object);
  // The default scale's record is saved with the leader's own values.
  if (leader && m_scaleStore && isAnnotativeImpl()) {
    const OdRxObjectPtr fallback = m_scaleStore->defaultData(OdString(kAnnotationScalesCollection));
    if (!fallback.isNull()) {
      OdDbLeaderObjectContextDataPtr record(fallback);  // OdError_NotThatKindOfClass for another class
      record->copyContentsFrom(leader);
      // The refreshed record is stored before the general downgrade below runs. A leader without a
      // database has its record updated in memory only.
      if (m_pDatabase) m_scaleStore->writeToDatabase(leader);
    }
  }
  OdDbEntityImpl::downgradeForSave(object, format, version);
  if (!leader) return;
  // Before leaders existed: the pieces it draws take its place.
  if (version < OdDb::kDwgVersionAC1012) {
    buildSaveReplacement(leader, version, true);
    return;
  }
  // Old readers know the leader's arrow only by name, in the DIMBLK or DIMBLK1 override text.
  if (version <= OdDb::kDwgVersionR14) {
    const OdDbObjectId arrow = DimVarOverrides::fetchDimldrblk(m_dimStyleId, leader);
    if (arrow.isNull()) return;
    OdString name = arrowNameOfBlock(arrow);
    name.toUpperInPlace();
    // The changed state is noted before the override is stored and put back afterwards, so that
    // converting for a save does not by itself make the leader count as edited.
    const bool changed = leader->changedFlagSet();
    leader->upgradeToWrite();
    // DIMSAH decides between the two texts, and upgradeAfterLoad makes the same choice, so the
    // name is looked for where it was put. Both places must change together.
    const int code = DimVarOverrides::fetchDimsah(m_dimStyleId, leader) ? 6 : 5;
    storeDimOverride(leader, code, OdResBuf::newWithString(1000, name).get());
    setFlags(0x80, changed);
  }
}

void OdDbLeaderImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  OdDbLeader* leader = odDbKindCast<OdDbLeader>(object);
  if (!leader) return;
  // The style link is checked before the arrow is converted, because the DIMSAH lookup below reads
  // through m_dimStyleId.
  if (m_pDatabase)
    odDbDropLinkOfWrongKind(m_pDatabase, OdString(OD_T("dimension style link")), m_id, m_dimStyleId,
                            OD_T("AcDbDimStyleTableRecord"), m_pDatabase->getDIMSTYLE());
  // Old files name the arrow in the DIMBLK or DIMBLK1 override text.
  if (version <= OdDb::kDwgVersionR14 && !hasDimldrblkOverride(leader) && m_pDatabase) {
    // Reached only when the leader has no DIMLDRBLK override, so an explicit arrow link wins over
    // an old name. When no text is found, nothing is stored and the leader follows its style.
    const int code = DimVarOverrides::fetchDimsah(m_dimStyleId, leader) ? 6 : 5;
    OdString name;
    if (resBufToText(dimOverrideValueOf(code, leader), name)) {
      // As in downgradeForSave, the changed state is restored, so that a drawing just loaded does
      // not show its converted leaders as edited.
      const bool changed = leader->changedFlagSet();
      DimVarOverrides::assignDimldrblk(leader, findOrCreateArrowBlock(m_pDatabase, name), false);
      setFlags(0x80, changed);
    }
  }
  // The box of the annotation is kept as the file gives it: measuring a text here would load its
  // fonts into the drawing's text styles while the load is still going on. Drawing measures a text
  // whose box is missing.
}
