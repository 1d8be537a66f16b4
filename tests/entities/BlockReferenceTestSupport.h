/*
 * Builds small block structures in a fresh database, so that tests can start from ids instead of
 * repeating the set-up. The fixture works on the inherited database: a block comes first, then
 * entities are appended to it by id, and a reference ties an owner block to the block it shows.
 * The helpers hand back object ids, and a test opens them again when it needs the object. The
 * comparison helpers beside the fixture check coordinates within a tolerance.
 */
#pragma once
// A database with blocks to insert: blocks are made in the block table, entities appended to them,
// references made and placed.

#include <gtest/gtest.h>

#include <cmath>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/blocks/OdEntityContainer.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace brtest {

constexpr double kPi = 3.14159265358979323846;

// The tolerance is absolute and inclusive, so for large coordinates the caller should pass a wider
// one. A NaN on either side compares as not near.
inline bool near(double a, double b, double tol = 1e-9) { return std::fabs(a - b) <= tol; }
// Compared axis by axis, not by distance: with tol 1, (0,0,0) and (1,1,1) are near although they
// lie about 1.73 apart.
inline bool near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) {
  return near(a.x, b.x, tol) && near(a.y, b.y, tol) && near(a.z, b.z, tol);
}
inline bool near(const OdGeVector3d& a, const OdGeVector3d& b, double tol = 1e-9) {
  return near(a.x, b.x, tol) && near(a.y, b.y, tol) && near(a.z, b.z, tol);
}

}  // namespace brtest

class BlockFixture : public NewDatabaseFixture {
 protected:
  OdDbObjectId modelSpaceId() const { return OdDbDatabaseCachedIds::of(m_db)->modelSpaceId(); }

  // Opens for writing unless told otherwise. An id that can't be opened throws, so callers use the
  // result without a null check.
  template <class T>
  OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite) {
    return OdSmartPtr<T>(id.fetchObjectOrThrow(mode));
  }

  OdDbObjectId makeBlock(const OdString& name, const OdGePoint3d& base = OdGePoint3d()) {
    OdSmartPtr<OdDbBlockTable> table = open<OdDbBlockTable>(m_db->idOfBlockTable());
    OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::newInstance();
    record->setRecordName(name);
    // The base point is written straight into the implementation object, before the record joins
    // the table.
    OdDbBlockTableRecordImpl::getImpl(record.get())->m_origin = base;
    return table->addRecord(record.get());
  }

  // Appends the entity to the block; the entity's id.
  OdDbObjectId append(const OdDbObjectId& blockId, OdDbEntity* entity) {
    // The block is held open for writing only until this call returns.
    OdSmartPtr<OdDbBlockTableRecord> block = open<OdDbBlockTableRecord>(blockId);
    return OdDbBlockTableRecordImpl::getImpl(block.get())->entityContainerPart()->addEntity(entity);
  }

  OdDbObjectId addLine(const OdDbObjectId& blockId, const OdGePoint3d& a, const OdGePoint3d& b) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(a);
    line->assignEndPoint(b);
    return append(blockId, line.get());
  }

  // A reference to the block, appended to the owner block.
  OdDbObjectId addReference(const OdDbObjectId& ownerId, const OdDbObjectId& blockId,
                            const OdGePoint3d& position = OdGePoint3d(), const OdGeScale3d& scale = OdGeScale3d(),
                            double rotation = 0.0) {
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    // The reference joins its owner before its properties are set, so the setters below run on an
    // object that already has an id.
    const OdDbObjectId id = append(ownerId, reference.get());
    reference->assignBlockRecord(blockId);
    reference->assignPosition(position);
    reference->assignScaleFactors(scale);
    reference->assignRotation(rotation);
    return id;
  }

  // Opens the block for reading only, unlike the helpers that add to it.
  std::vector<OdDbObjectId> blockEntities(const OdDbObjectId& blockId) {
    OdSmartPtr<OdDbBlockTableRecord> block = open<OdDbBlockTableRecord>(blockId, OdDb::kForRead);
    return OdDbBlockTableRecordImpl::getImpl(block.get())->entityContainerPart()->entityIds();
  }
};
