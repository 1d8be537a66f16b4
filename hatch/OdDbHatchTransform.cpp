// Moving a hatch with its derived data, keeping it tied to its boundary objects, and its strokes as
// sub-entities.
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbObjectXData.h"
#include "entities/curves/OdDbLine.h"
#include "database/entity/OdDbContextDataStore.h"
#include "hatch/OdDbHatchContextData.h"
#include "database/entity/OdDbEvalWatcherPE.h"
#include "hatch/OdDbHatchImpl.h"
#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// Keeps the x and y rows and drops the z column, which is right only for points at z 0 that p also
// leaves at z 0. transformHatchData sees to that by taking the elevation out of p first.
OdGeFlatMatrix transformFlatPart(const OdGeMatrix3d& p) {
  OdGeFlatMatrix f;
  f.entry[0][0] = p(0, 0);
  f.entry[0][1] = p(0, 1);
  f.entry[0][2] = p(0, 3);
  f.entry[1][0] = p(1, 0);
  f.entry[1][1] = p(1, 1);
  f.entry[1][2] = p(1, 3);
  return f;
}

void transformPoints(OdGeFlatPointArray& points, const OdGeFlatMatrix& f) {
  for (OdUInt32 i = 0; i < points.length(); ++i) points[i].transformBy(f);
}

}  // namespace

// The hatch's data are plane coordinates, so the world transformation is turned into p, which
// leads from the old plane to the new one. Flat points take its 2D part f; loops, fill vertices
// and context records take p itself.
OdResult OdDbHatchImpl::transformHatchData(const OdGeMatrix3d& xform) {
  const OdGeVector3d oldNormal = m_normal;
  const double oldElevation = m_elevation;
  // Carrying the normal like any direction keeps it square to the plane for rotations, mirrors and
  // uniform scales, the kinds applyTransformDefault lets through.
  OdGeVector3d normal = OdGeMatrix3d::transformVector(xform, oldNormal);
  int status = 0;
  normal.normalizeWithStatus(geDefaultTolerance, status);
  // A matrix that flattens the normal to nothing is refused here, before a member has changed.
  if (status != 0) throw OdError(eInvalidInput);

  // Read from the right: lift to the old elevation, go to the world, transform, go into the frame
  // of the new normal.
  OdGeMatrix3d p = OdGeMatrix3d::worldToNormalFrame(normal) * xform * OdGeMatrix3d::normalFrameToWorld(oldNormal) *
                   OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0.0, 0.0, oldElevation));
  // The plane's origin lands at the new elevation. With normal (0,0,1), elevation 5 and a scale of
  // 2 about the world origin it lands at z 10; taking that 10 out of p brings plane points back to
  // z 0.
  const double elevation = OdGeMatrix3d::transformPoint(p, geOriginPoint).z;
  p = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0.0, 0.0, -elevation)) * p;
  const OdGeFlatMatrix f = transformFlatPart(p);
  m_normal = normal;
  m_elevation = elevation;

  transformPoints(m_segmentStarts, f);
  transformPoints(m_segmentEnds, f);
  if (m_fillCache) {
    // The fill cache is counted and may be shared. This hatch gives up its share and moves a copy
    // of its own, or the other holders' fill would move too.
    if (m_fillCache->references > 1) {
      --m_fillCache->references;
      m_fillCache = new HatchFillCache(*m_fillCache);
      m_fillCache->references = 1;
    }
    for (OdUInt32 i = 0; i < m_fillCache->vertices.length(); ++i)
      m_fillCache->vertices[i] = OdGeMatrix3d::transformPoint(p, m_fillCache->vertices[i]);
  }
  transformPoints(m_seedPoints, f);

  if (!m_solidFill) {
    // A unit vector along the pattern angle is transformed; its new direction is the angle and its
    // length the scale factor. Angle 0 under a quarter turn with scale 2 gives (0,2): the angle
    // becomes a quarter turn and the scale doubles.
    OdGeFlatVector dir(std::cos(m_patternAngle), std::sin(m_patternAngle));
    // The source is passed as a copy, because dir is also the output and would be overwritten
    // while being read.
    OdGeFlatMatrix::transformVector(dir, f, OdGeFlatVector(dir));
    double angle = std::atan2(dir.y, dir.x);
    if (angle < 0.0) angle += kTurn;
    // A tiny negative angle plus a full turn can round to exactly a full turn; this brings it back
    // to 0.
    if (angle >= kTurn) angle -= kTurn;
    m_patternAngle = angle;
    m_patternScale *= dir.length();
  }
  for (OdHatchPatternLine& line : m_patternLines) line.transformBy(f);
  for (Loop& loop : m_loops) transformLoop(loop, p, false);
  // The patterns and loops kept per annotation scale move with the hatch.
  if (const OdDbContextDataStore* store = contextDataStore())
    for (const OdRxObjectPtr& entry : store->dataList(OdString(kAnnotationScalesCollection))) {
      // Entries of another class are passed over; the records take the plane matrix p, as the
      // loops do.
      OdDbHatchScaleContextDataPtr record = OdDbHatchScaleContextDataPtr::cast(entry.get());
      if (!record.isNull()) record->transformBy(p);
    }
  return eOk;
}

// A non-uniform scale is refused before the hatch is opened for change. Points in the extended
// data are in world coordinates, so they take xform itself, and only once the hatch has moved.
OdResult OdDbHatch::applyTransformDefault(const OdGeMatrix3d& xform) {
  if (!xform.isOrthogonalUniformScale(geDefaultTolerance)) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  const OdResult result = OdDbHatchImpl::getImpl(this)->transformHatchData(xform);
  if (result == eOk) transformXDataPoints(this, xform);
  return result;
}

// The clone is moved and this hatch stays as it is, so being open for reading is enough.
OdResult OdDbHatch::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  requireReadable();
  OdRxObjectPtr made = cloneObject();
  OdDbHatchPtr hatch = OdDbHatchPtr::cast(made);
  if (hatch.isNull())
    throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), OdDbHatch::desc());
  OdDbHatchImpl::getImpl(hatch.get())->transformHatchData(xform);
  transformXDataPoints(hatch.get(), xform);
  copy = OdDbEntityPtr(hatch.get());
  return eOk;
}

// Does one of two things for an associative hatch: without a pending notification it reports its
// own change to the watcher, with one it attaches itself again to its boundary objects.
void OdDbHatch::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  OdDbHatchImpl* self = OdDbHatchImpl::getImpl(this);
  if (!self->m_associative || flagTwoSet()) return;
  OdDbDatabase* db = residentDatabase();
  if (db && db->isBeingLoaded()) return;
  if (!notifyPendingFlagSet()) {
    // A change of its own (not replayed by undo, not during a conversion) is told to the watcher
    // of the hatch's class.
    if (!isNewOrChanged() || OdDbDatabase::isImplFlagSet(db) || changedByUndo()) return;
    if (OdDbEvalWatcherPEPtr watcher = OdDbEvalWatcherPE::forObject(this); !watcher.isNull())
      watcher->watchedObjectClosed(this);
    return;
  }
  const OdDbObjectId me = ownId();
  for (OdDbHatchImpl::Loop& loop : self->m_loops) {
    for (const OdDbObjectId& id : loop.sourceIds) {
      OdDbObjectPtr source = id.fetchObject(OdDb::kForWrite);
      // One source that does not open ends the association for the whole hatch. The return has to
      // follow at once, since the loops around it are walking the lists just cleared.
      if (source.isNull()) {
        self->m_associative = false;
        for (OdDbHatchImpl::Loop& each : self->m_loops) each.sourceIds.clear();
        return;
      }
      // A hatch without an id cannot be entered as a persistent reactor.
      if (!me.isNull()) source->attachPersistentReactor(me);
    }
  }
}

// Looks up the boundary objects of the original in the id map. The copy stays associative only if
// every one of them was copied along: with sources A and B and only A copied, it loses both.
void OdDbHatch::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  OdDbEntity::attachToOwnerAfterCopy(idPair, owner, idMap);
  if (!OdDbHatchImpl::getImpl(this)->m_associative) return;
  OdDbObjectPtr copied = idPair.key.fetchObjectOrThrow(OdDb::kForRead);
  OdDbHatchPtr source = OdDbHatchPtr::cast(copied);
  if (source.isNull()) throw OdError_NotThatKindOfClass(copied->classDescriptor(), OdDbHatch::desc());
  bool associative = true;
  for (const OdDbHatchImpl::Loop& loop : OdDbHatchImpl::getImpl(source.get())->m_loops) {
    for (const OdDbObjectId& id : loop.sourceIds) {
      OdDbIdMapPair pair(id);
      if (idMap.lookUpPair(pair) && !pair.value.isNull()) {
        OdDbObjectPtr boundaryCopy = pair.value.fetchObjectOrThrow(OdDb::kForWrite);
        // The boundary's copy still names the original hatch as a reactor; that link is removed
        // here.
        boundaryCopy->detachPersistentReactor(idPair.key);
      } else {
        associative = false;
      }
    }
  }
  if (!associative) {
    requireWritable();
    OdDbHatchImpl::getImpl(this)->m_associative = false;
    dropSourceIds();
  }
}

// Markers count from 1 and a stroke's path is the marker itself. The order of the tests decides
// which error is answered when several apply.
OdResult OdDbHatch::strokePathsAtMarker(OdInt32 subentType, OdInt32 marker, OdArray<OdInt32>& paths) const {
  requireReadable();
  if (OdDbHatchImpl::getImpl(this)->m_solidFill) return eInvalidInput;
  if (subentType != 2) return eWrongSubentityType;
  const int n = strokeCount();
  if (marker < 1 || marker > n) return eInvalidIndex;
  paths.append(marker);
  return eOk;
}

OdDbEntityPtr OdDbHatch::strokeEntityAt(OdInt32 subentType, OdInt32 marker) const {
  requireReadable();
  const OdDbHatchImpl* self = OdDbHatchImpl::getImpl(this);
  // The test for markers below 1 comes before the cast, so a negative marker is not turned into a
  // large unsigned number. Marker 1 is the stroke at index 0.
  if (self->m_solidFill || subentType != 2 || marker < 1 ||
      static_cast<OdUInt32>(marker) > self->m_segmentStarts.length())
    return OdDbEntityPtr();
  const OdGeFlatPoint& s = self->m_segmentStarts[static_cast<OdUInt32>(marker - 1)];
  const OdGeFlatPoint& e = self->m_segmentEnds[static_cast<OdUInt32>(marker - 1)];
  // Strokes are stored flat, so they are lifted to the elevation and then turned into the world.
  const OdGeMatrix3d frame = OdGeMatrix3d::normalFrameToWorld(self->m_normal) *
                             OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0.0, 0.0, self->m_elevation));
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(OdGeMatrix3d::transformPoint(frame, OdGePoint3d(s.x, s.y, 0.0)));
  line->assignEndPoint(OdGeMatrix3d::transformPoint(frame, OdGePoint3d(e.x, e.y, 0.0)));
  return OdDbEntityPtr(line.get());
}
