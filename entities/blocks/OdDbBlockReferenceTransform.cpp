// Transformation, plane, compound transform and extents of a block reference.
#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/object/OdDbObjectXData.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "database/blocks/OdEntityContainer.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/blocks/OdDbBlockReferenceNesting.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

OdDbBlockReferenceImpl* transformImpl(const OdDbBlockReference* object) {
  return OdDbBlockReferenceImpl::getImpl(object);
}

// Takes out the rounding noise of a computed axis length, so that repeated rotations do not make a
// scale of 1 drift: 0.999999999 becomes exactly 1.0, while 1.0001 stays as it is.
double snapToOne(double value) { return std::fabs(value - 1.0) <= 1e-8 ? 1.0 : value; }

// The record, or null when it does not open or is of another class.
OdSmartPtr<OdDbBlockTableRecord> quietRecord(const OdDbBlockReferenceImpl* self) {
  // The queries below answer with a result code, so an error thrown on opening ends here and they
  // only have to test for null.
  try {
    return self->openBlockRecord();
  } catch (const OdError&) {
    return OdSmartPtr<OdDbBlockTableRecord>();
  }
}

// An external reference whose drawing is not at hand (status above 3); unloaded and unreferenced
// ones keep their block's extents.
bool isUnresolvedXref(const OdDbBlockTableRecord* record) { return record->xrefStatus() > 3; }

// Attributes are entities with a placement of their own, so they do not follow when the
// reference's fields change and have to be moved one by one. An object that does not open as an
// entity is skipped.
void transformAttributes(OdDbBlockReferenceImpl* self, const OdGeMatrix3d& xform) {
  for (OdDbObjectIteratorPtr it = self->createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForWrite);
    OdDbEntity* attribute = blockref::entityOf(object.get());
    if (attribute) attribute->applyTransform(xform);
  }
}

}  // namespace

// The two tests catch different cases. If block A holds B and B holds A, the second entry for A
// finds its busy bit set. A long chain of different blocks never meets a set bit, so the depth
// stops it: with 64 records open, the 65th is refused.
bool blockNestingEnter(const OdDbBlockTableRecord* record) {
  OdDbBlockTableRecordImpl* r = OdDbBlockTableRecordImpl::getImpl(record);
  if (r->stateBit(OdDbBlockTableRecordImpl::kStateExtentsBusy)) return false;
  if (blockNestingDepth() >= kMaxBlockNesting) return false;
  r->setStateBit(OdDbBlockTableRecordImpl::kStateExtentsBusy, true);
  ++blockNestingDepth();
  return true;
}

// Must follow a successful enter only. After a refused one it would clear the bit that an outer
// walk of the same record still relies on, and the depth would come out one too low.
void blockNestingLeave(const OdDbBlockTableRecord* record) {
  OdDbBlockTableRecordImpl::getImpl(record)->setStateBit(OdDbBlockTableRecordImpl::kStateExtentsBusy, false);
  --blockNestingDepth();
}

int& blockNestingDepth() {
  // One count per thread, handed out by reference so that enter and leave change it in place.
  thread_local int depth = 0;
  return depth;
}

// Grows the box it is given and does not reset it, so a caller that wants this block alone passes
// a fresh one. When the result is eInvalidExtents the box is unchanged.
OdResult blockEntitiesExtents(const OdDbBlockTableRecord* record, OdGeExtents3d& extents) {
  // Held until the function returns, because measuring a nested reference can lead back here for
  // the same record.
  BlockNestingGuard guard(record);
  if (!guard.entered()) return eInvalidExtents;
  OdEntityContainer* entities = OdDbBlockTableRecordImpl::getImpl(record)->entityContainerPart();
  bool any = false;
  for (OdDbObjectIteratorPtr it = entities->createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForRead);
    OdDbEntity* entity = blockref::entityOf(object.get());
    if (!entity) continue;
    OdGeExtents3d box;
    if (entity->drawableExtents(box) == eOk && box.isNonEmpty()) {
      extents.includeExtents(box);
      any = true;
    }
  }
  return any ? eOk : eInvalidExtents;
}

// ---------------------------------------------------------------------------------------------------

namespace {

// Column lengths of the matrix's 3x3 part, the x one negated when the determinant is not positive;
// the columns are divided by them.
OdGeScale3d extractScaleFromMatrix(OdGeMatrix3d& q) {
  double lengths[3];
  for (int c = 0; c < 3; ++c) {
    lengths[c] = std::sqrt(q(0, c) * q(0, c) + q(1, c) * q(1, c) + q(2, c) * q(2, c));
    // A column without length would be divided by zero below; with 1 it stays as it is.
    if (!(lengths[c] > 0.0)) lengths[c] = 1.0;
  }
  // Column lengths carry no sign, so a mirror shows only in the determinant and is put on x
  // whichever axis it came from. With diagonal (2, -3, 4) the scale becomes (-2, 3, 4) and the x
  // column (-1, 0, 0), which the caller reads as a half turn; together they give the same matrix.
  if (!(q.determinantOf3x3() > 0.0)) lengths[0] = -lengths[0];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) q(r, c) /= lengths[c];
  return OdGeScale3d(lengths[0], lengths[1], lengths[2]);
}

// Position (OCS of the normal), normal, scale and rotation of a block transform without base point.
void decomposeReferenceMatrix(const OdGeMatrix3d& n, OdGePoint3d& ocsPosition, OdGeVector3d& normal, OdGeScale3d& scale,
                              double& rotation) {
  const OdGePoint3d position(n(0, 3), n(1, 3), n(2, 3));
  normal = OdGeVector3d(n(0, 2), n(1, 2), n(2, 2));
  if (normal.isNegligible())
    normal = OdGeVector3d(0.0, 0.0, 1.0);
  else
    normal.makeUnitLength();
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToNormalFrame(normal);
  OdGeMatrix3d q = toPlane * n;
  scale = extractScaleFromMatrix(q);
  // Read after the scale has been divided out, sign included, so the angle is that of the
  // unmirrored x axis. atan2 can be negative, and the next line brings a quarter turn backwards to
  // three quarters forwards.
  rotation = std::atan2(q(1, 0), q(0, 0));
  if (rotation < 0.0) rotation += kTurn;
  ocsPosition = OdGeMatrix3d::transformPoint(toPlane, position);
}

}  // namespace

// For each annotation scale the stored placement is composed into a matrix, multiplied by the
// transform and taken apart again, so position, rotation and scale factors change together. A
// reference without a context data store has nothing to do here.
void OdDbBlockReferenceImpl::transformContextData(const OdGeMatrix3d& xform) {
  const OdDbContextDataStore* store = contextDataStore();
  if (!store) return;
  const OdGeMatrix3d toWorld = OdGeMatrix3d::normalFrameToWorld(m_normal);
  for (const OdRxObjectPtr& item : store->dataList(OdString(kAnnotationScalesCollection))) {
    const OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextDataPtr::cast(item);
    if (!data) continue;
    const OdGePoint3d world = OdGeMatrix3d::transformPoint(toWorld, data->fetchContextPosition());
    const OdGeMatrix3d n = xform * blockref::composeTransform(world, data->fetchContextScaleFactors(),
                                                              data->fetchContextRotation(), m_normal);
    OdGePoint3d position;
    OdGeVector3d normal;
    OdGeScale3d scale;
    double rotation = 0.0;
    decomposeReferenceMatrix(n, position, normal, scale, rotation);
    data->assignContextPosition(position);
    data->assignContextRotation(rotation);
    data->assignContextScaleFactors(scale);
  }
}

OdResult OdDbBlockReference::applyTransformDefault(const OdGeMatrix3d& xform) {
  // Tested before anything is changed, so a refused matrix leaves the reference as it was.
  if (!blockref::isUniformOrthogonal(xform)) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  OdDbBlockReferenceImpl* self = transformImpl(this);
  const double sx = self->m_scale.sx, sy = self->m_scale.sy, sz = self->m_scale.sz;
  const double r = self->m_rotation;
  OdGeVector3d x = std::fabs(r) > 1e-10 ? OdGeVector3d(std::cos(r), std::sin(r), 0.0) * sx : OdGeVector3d(sx, 0.0, 0.0);
  // The rotation is left out of y on purpose: only the lengths of y and z are used below, and
  // under a uniform matrix these do not depend on direction. The direction of x does matter, as it
  // gives the new rotation.
  OdGeVector3d y(0.0, sy, 0.0), z(0.0, 0.0, sz);
  // Built from the old normal, so it has to come before m_normal is replaced.
  const OdGeMatrix3d m = xform * OdGeMatrix3d::normalFrameToWorld(self->m_normal);
  x = OdGeMatrix3d::transformVector(m, x);
  y = OdGeMatrix3d::transformVector(m, y);
  z = OdGeMatrix3d::transformVector(m, z);
  double nsx = snapToOne(x.length());
  double nsy = snapToOne(y.length());
  double nsz = snapToOne(z.length());
  // The lengths have lost the signs of the old factors; y and z get theirs back here, x further
  // down together with the rotation.
  if (!(sy > 0.0)) nsy = -nsy;
  if (!(sz > 0.0)) nsz = -nsz;
  self->m_position = OdGeMatrix3d::transformPoint(xform, self->m_position);
  OdGeVector3d normal = OdGeMatrix3d::transformVector(xform, self->m_normal);
  normal.makeUnitLength();
  self->m_normal = normal;
  const OdGeVector3d ocsX = OdGeMatrix3d::transformVector(OdGeMatrix3d::worldToNormalFrame(normal), x);
  double rotation = std::atan2(ocsX.y, ocsX.x);
  const double d = xform.determinantOf3x3();
  // A negative x factor turns the measured x axis round, and so does a mirroring matrix; the two
  // together cancel out. For sx = 2, rotation 0 and a mirror of world x, the axis becomes (-2, 0,
  // 0) and the angle a half turn. Another half turn makes it a full one, which wraps to 0, and the
  // factor becomes -2.
  if ((sx > 0.0 && d < 0.0) || (!(sx > 0.0) && d >= 0.0)) {
    rotation += std::numbers::pi;
    nsx = -nsx;
  }
  if (rotation < 0.0)
    rotation += kTurn;
  else if (rotation >= kTurn)
    rotation -= kTurn;
  self->m_rotation = rotation;
  self->m_scale = OdGeScale3d(nsx, nsy, nsz);
  transformAttributes(self, xform);
  self->transformContextData(xform);
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbBlockReference::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  // The order decides the error: skewed axes give eInvalidInput, while perpendicular axes of
  // unequal length, such as factors (2, 1, 1), pass on to the second test.
  if (!blockref::hasPerpendicularAxes(xform)) return eInvalidInput;
  if (!blockref::isUniformOrthogonal(xform)) return eCannotTransformByNonUniformScalingMatrix;
  return makeTransformedCopy(xform, copy);
}

OdResult OdDbBlockReference::makeTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  requireReadable();
  OdRxObjectPtr clone = cloneObject();
  OdDbBlockReferencePtr reference = tryCast(clone.get());
  if (reference.isNull()) throw OdError_NotThatKindOfClass(clone.isNull() ? nullptr : clone->classDescriptor(), desc());
  // The copy stands where this reference shows at the current annotation scale.
  const OdResult result =
      reference->assignBlockTransform(xform * transformImpl(this)->blockTransformForCurrentScale(this));
  if (result != eOk) return result;
  transformXDataPoints(reference.get(), xform);
  transformImpl(reference.get())->transformContextData(xform);
  transformAttributes(transformImpl(reference.get()), xform);
  copy = OdDbEntityPtr(reference.get());
  return eOk;
}

OdResult OdDbBlockReference::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  const OdDbBlockReferenceImpl* self = transformImpl(this);
  if (quietRecord(self).isNull()) return eNotApplicable;
  // The plane follows the reference's own placement, not the one for the current annotation scale
  // that the extents use.
  const OdGeMatrix3d b = self->composeBlockTransform();
  plane = OdGePlane(OdGePoint3d(b(0, 3), b(1, 3), b(2, 3)), b.axisX(), b.axisY());
  planarity = 1;
  return eOk;
}

OdResult OdDbBlockReference::compoundObjectTransformDefault(OdGeMatrix3d& xform) const {
  requireReadable();
  xform = transformImpl(this)->blockTransformForCurrentScale(this);
  return eOk;
}

OdResult OdDbBlockReference::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  const OdDbBlockReferenceImpl* self = transformImpl(this);
  // Stays so only if neither the block nor an attribute gives a box. A reference whose record does
  // not open, or whose block is busy, can still be measured by its attributes.
  OdResult result = eInvalidExtents;
  OdSmartPtr<OdDbBlockTableRecord> record = quietRecord(self);
  if (!record.isNull()) {
    if (isUnresolvedXref(record.get())) return OdDbEntity::geometricExtents(extents);
    OdGeExtents3d box;
    if (blockEntitiesExtents(record.get(), box) == eOk) {
      // Where it is drawn: an annotative reference at the current annotation scale.
      box.reboxAfterTransform(self->blockTransformForCurrentScale(this));
      extents.includeExtents(box);
      result = eOk;
    }
  }
  for (OdDbObjectIteratorPtr it = self->createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForRead);
    OdDbEntity* attribute = blockref::entityOf(object.get());
    // Attribute boxes are added without the block transform, since attributes are not placed in
    // block coordinates. Those with a visibility other than 0 do not widen the result.
    if (!attribute || attribute->effectiveVisibility() != 0) continue;
    OdGeExtents3d box;
    if (attribute->drawableExtents(box) == eOk && box.isNonEmpty()) {
      extents.includeExtents(box);
      result = eOk;
    }
  }
  return result;
}

// Measures the exploded pieces one by one, where geometricExtents transforms a single box around
// the whole block. The difference shows under rotation: a diagonal line turned by 45 degrees onto
// an axis has a box without width, but the turned box of that line does not.
OdResult OdDbBlockReference::extentsThroughExplode(OdGeExtents3d& extents) const {
  requireReadable();
  OdSmartPtr<OdDbBlockTableRecord> record = quietRecord(transformImpl(this));
  if (record.isNull()) return eInvalidExtents;
  if (isUnresolvedXref(record.get())) return geometricExtents(extents);
  // Stays in force while the pieces are measured, so a nested reference to the same block gets
  // eInvalidExtents and is left out, and the other pieces still count.
  BlockNestingGuard guard(record.get());
  if (!guard.entered()) return eInvalidExtents;
  OdRxObjectPtrArray pieces;
  if (explodeToList(pieces) != eOk) return eInvalidExtents;
  bool any = false;
  for (const OdRxObjectPtr& piece : pieces) {
    OdDbObjectPtr object = OdDbObject::castFromRx(piece.get());
    OdDbEntity* entity = blockref::entityOf(object.get());
    if (!entity) continue;
    OdGeExtents3d box;
    OdDbBlockReferencePtr nested = tryCast(entity);
    const OdResult r = nested.isNull() ? entity->drawableExtents(box) : nested->extentsThroughExplode(box);
    if (r == eOk && box.isNonEmpty()) {
      extents.includeExtents(box);
      any = true;
    }
  }
  return any ? eOk : eInvalidExtents;
}
