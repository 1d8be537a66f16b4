#pragma once
// Blocks for the block record tests: a fixture that makes block records and entities in them, an
// entity with fixed extents, an entity that shows a block (a stand-in for a block reference), and
// an audit information object that keeps what it is told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntityTestSupport.h"
#include "tests/support/TestText.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"

namespace blocktest {

// An entity whose extents are the box it is given; an empty box answers eNullExtents.
class BoxEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(BoxEntity);
  BoxEntity() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdSmartPtr<BoxEntity> create(const OdGeExtents3d& box) {
    OdSmartPtr<BoxEntity> entity(new BoxEntity(), kOdAdopt);
    entity->box = box;
    return entity;
  }
  OdResult geometricExtents(OdGeExtents3d& extents) const override {
    if (!box.isNonEmpty()) return eNullExtents;
    extents = box;
    return eOk;
  }
  OdGeExtents3d box;
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, BoxEntity, OdDbEntity, OD_T("BlockTestBox"), nullptr, 0, 0, 0, OD_T("BLOCKTESTBOX"),
                            OD_T(""), 0)

// Shows a block the way a block reference does: draws it nested and measures it.
class ShowBlockEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(ShowBlockEntity);
  ShowBlockEntity() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdSmartPtr<ShowBlockEntity> create(const OdDbObjectId& block) {
    OdSmartPtr<ShowBlockEntity> entity(new ShowBlockEntity(), kOdAdopt);
    entity->blockId = block;
    return entity;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override {
    OdDbObjectPtr block = blockId.fetchObject(OdDb::kForRead);
    if (!block.isNull() && worldDraw->worldGeometry()) worldDraw->worldGeometry()->drawNestedDrawable(block.get());
    return true;
  }
  OdResult geometricExtents(OdGeExtents3d& extents) const override {
    OdDbObjectPtr block = blockId.fetchObjectOrThrow(OdDb::kForRead);
    return block->drawableExtents(extents);
  }
  OdDbObjectId blockId;
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, ShowBlockEntity, OdDbEntity, OD_T("BlockTestShowBlock"), nullptr, 0, 0, 0,
                            OD_T("BLOCKTESTSHOWBLOCK"), OD_T(""), 0)

// One finding as the audit was told it.
struct Finding {
  OdDbObjectId object;
  std::string value;
  std::string validation;
  std::string repair;
};

class KeepingAuditInfo : public OdDbAuditInfo {
 public:
  explicit KeepingAuditInfo(bool fix) : OdDbAuditInfo(fix) {}
  void reportObjectError(const OdDbObject* object, const OdString& value, const OdString& validation,
                         const OdString& repair) override {
    findings.push_back({object ? object->ownId() : OdDbObjectId(), dbtest::narrow(value), dbtest::narrow(validation),
                        dbtest::narrow(repair)});
  }
  std::vector<Finding> findings;
};

// A world geometry that notes the drawables drawn into it and draws them nested, as the graphics
// system does.
class NotingGeometry : public OdGiWorldGeometry {
 public:
  void drawNestedDrawable(const OdGiDrawable* drawable) override {
    const OdDbObject* object = static_cast<const OdDbObject*>(drawable);
    drawn.push_back(object->ownId());
    if (drawn.size() < 1000) drawable->produceWorldGeometry(draw);
  }
  OdGiWorldDraw* draw = nullptr;
  std::vector<OdDbObjectId> drawn;
};

class NotingWorldDraw : public OdGiWorldDraw {
 public:
  OdGiWorldGeometry* worldGeometry() const override { return geometryPart; }
  OdInt32 regenerationKind() const override { return regeneration; }
  OdGiWorldGeometry* geometryPart = nullptr;
  OdInt32 regeneration = 2;
};

}  // namespace blocktest

class BlockRecordFixture : public EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    blocktest::BoxEntity::rxInit();
    blocktest::ShowBlockEntity::rxInit();
  }
  void TearDown() override {
    m_db = nullptr;
    blocktest::ShowBlockEntity::rxUninit();
    blocktest::BoxEntity::rxUninit();
    EntityFixture::TearDown();
  }

  // A new block record of the name in the block table, closed.
  OdDbObjectId makeBlock(const char* name) {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::newInstance();
    record->setRecordName(OdString(name));
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::castOrThrow(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    return table->addRecord(record.get());
  }
  OdDbBlockTableRecordPtr openBlock(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite) {
    return OdDbBlockTableRecord::castOrThrow(id.fetchObjectOrThrow(mode, true).get());
  }
  OdDbBlockTableRecordImpl* blockImpl(const OdDbBlockTableRecordPtr& block) {
    return OdDbBlockTableRecordImpl::getImpl(block.get());
  }
  // Appends the entity to the block; its id.
  OdDbObjectId append(const OdDbObjectId& blockId, OdDbEntity* entity) { return openBlock(blockId)->addEntity(entity); }
  OdDbObjectId appendBox(const OdDbObjectId& blockId, const OdGePoint3d& low, const OdGePoint3d& high) {
    return append(blockId, blocktest::BoxEntity::create(OdGeExtents3d(low, high)).get());
  }
  std::vector<OdDbObjectId> listOf(const OdDbObjectId& blockId, bool sorted = false) {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr block = openBlock(blockId, OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(true, true, sorted); !it->isAtEnd(); it->stepOnce())
      ids.push_back(it->currentId());
    return ids;
  }
};
