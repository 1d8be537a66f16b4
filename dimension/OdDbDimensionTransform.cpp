// Moving, rotating and scaling a dimension as a whole, and what its copies do about the block.

#include <cmath>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbObjectXData.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbDimensionImpl.h"
#include "runtime/errors/OdError.h"

namespace {

using Impl = OdDbDimensionImpl;

constexpr OdUInt32 kChangedFlag = 0x80;

}  // namespace

// Carries the normal, the definition point, the text position and the data kept per annotation
// scale through the matrix. The text position is stored in coordinates of the dimension's plane,
// whose axes follow the normal. It therefore goes out to the world by the old normal, through
// xform, and back in by the new one; using a single normal for both steps would misplace it when
// the matrix tilts the plane.
OdResult OdDbDimensionImpl::transformGeometry(const OdGeMatrix3d& xform, bool) {
  const OdGeVector3d oldNormal = m_normal;
  OdGeVector3d normal = OdGeMatrix3d::transformVector(xform, m_normal);
  const double length = normal.length();
  // Written as a negated comparison so that a NaN length is refused too. It stands before the
  // first assignment, so a refused matrix leaves the dimension unchanged.
  if (!(length > 1e-10)) return eCannotTransformByNonUniformScalingMatrix;
  m_normal = normal / length;
  const OdGeMatrix3d planes = dimfile::worldToPlane(m_normal) * xform * dimfile::planeToWorld(oldNormal);
  m_definitionPoint.transformBy(xform);
  const OdGePoint3d text =
      OdGeMatrix3d::transformPoint(planes, OdGePoint3d(m_textPosition.x, m_textPosition.y, m_elevation));
  m_textPosition.set(text.x, text.y);
  m_elevation = text.z;
  // The block's position, rotation and scale are carried along only while the dimension has no
  // object id.
  if (m_id.isNull()) {
    const OdGePoint3d block =
        OdGeMatrix3d::transformPoint(planes, OdGePoint3d(m_blockPosition.x, m_blockPosition.y, 0.0));
    m_blockPosition.set(block.x, block.y);
    double rotation = m_blockRotation;
    // A NaN, infinite or huge angle counts as zero, since its sine and cosine would give no usable
    // direction.
    if (!(std::fabs(rotation) <= 1e10)) rotation = 0.0;
    const OdGeVector3d direction =
        OdGeMatrix3d::transformVector(planes, OdGeVector3d(std::cos(rotation), std::sin(rotation), 0.0));
    // The angle is read back from the transformed direction. With the normal along z, a quarter
    // turn about z takes rotation 0, direction (1, 0), to (0, 1), and atan2(1, 0) gives half of
    // pi.
    m_blockRotation = std::atan2(direction.y, direction.x);
    for (int axis = 0; axis < 3; ++axis) {
      const OdGeVector3d column(xform.entry[0][axis], xform.entry[1][axis], xform.entry[2][axis]);
      // The length of a column is the matrix's scale along that axis, so a uniform scale of 2
      // turns block scales of 1 into 2.
      m_blockScale[axis] *= column.length();
    }
  }
  if (const OdDbContextDataStore* store = contextDataStore()) {
    for (const OdRxObjectPtr& entry : store->dataList(OdString(kAnnotationScalesCollection))) {
      OdDbDimensionObjectContextDataPtr data(entry);  // OdError_NotThatKindOfClass for another class
      data->transformPoints(xform);
    }
  }
  return eOk;
}

OdResult OdDbDimension::applyTransformDefault(const OdGeMatrix3d& xform) {
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  const OdResult result = Impl::getImpl(this)->transformGeometry(xform, false);
  if (result != eOk) return result;
  // The jog position is a world point kept apart from the impl's geometry, so it moves here, and
  // only when one is set.
  if (dimJagPositionFlag(this)) {
    OdGePoint3d jog = dimJagPosition(this);
    jog.transformBy(xform);
    assignDimJagPosition(this, jog);
  }
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbDimension::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  requireReadable();
  OdDbDimensionPtr clone(OdDbDimension::cast(cloneObject().get()));
  if (clone.isNull()) return eNullObjectPointer;
  Impl::getImpl(clone.get())->transformGeometry(xform, true);
  transformXDataPoints(clone.get(), xform);
  copy = OdDbEntityPtr(clone.get());
  return eOk;
}

void OdDbDimension::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  OdDbEntity::attachToOwnerAfterCopy(idPair, owner, idMap);
  if (idMap.cloneContext() != 8) return;
  OdDbObjectPtr sourceObject = idPair.key.fetchObject(OdDb::kForRead);
  if (sourceObject.isNull()) return;
  OdDbDimension* source = OdDbDimension::cast(sourceObject.get());
  if (!source) throw OdError_NotThatKindOfClass(sourceObject->classDescriptor(), OdDbDimension::desc());
  OdDbIdMapPair blockPair(source->fetchDimBlockId());
  const bool blockCopied = !blockPair.key.isNull() && idMap.lookUpPair(blockPair) && blockPair.flag1 != 0;
  Impl* impl = Impl::getImpl(this);
  // The copy owns its block only if the block was copied in the same operation and no other
  // dimension used the source's block. Otherwise it is marked as not owning the block.
  if (blockCopied && source->blockUsedOnlyByThis()) {
    impl->m_blockIsOwn = true;
    return;
  }
  impl->m_blockIsOwn = false;
  if (isOpenForWrite()) impl->setFlags(kChangedFlag, true);
}

OdDbObjectPtr OdDbDimension::makeWblockCopyDefault(OdDbIdMapping& idMap) const {
  OdDbObjectPtr copy = OdDbEntity::makeWblockCopyDefault(idMap);
  const OdInt32 context = idMap.cloneContext();
  if (copy.isNull() || !(context == 6 || (context >= 8 && context <= 11))) return copy;
  const OdDbObjectId blockId = fetchDimBlockId();
  if (blockId.isNull()) return copy;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(blockId.fetchObject(OdDb::kForRead).get());
  if (block.isNull() || block->isAnonymous()) return copy;
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!destination || destination == idMap.originDatabase()) return copy;
  // The block reference is dropped only for a named block whose name already exists in another
  // destination database; in the other cases the copy is returned as the base class made it.
  if (OdDbBlockTable::recordIdByName(block->recordName(), destination).isNull()) return copy;
  if (OdDbDimension* dimension = OdDbDimension::cast(copy.get())) dimension->assignDimBlockId(OdDbObjectId(), true);
  return copy;
}
