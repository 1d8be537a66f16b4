// The record links the steps after a load check: an entity's layer, linetype, material and visual
// styles, a layer's linetype and material. Each that names a record of another kind, or a record the
// file lacks where a standard one stands in, is dropped and named; every other, however many links
// name one record, is kept as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdDbRepairReport.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "entities/curves/OdDbLine.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_load_repair_links_test {

class LoadRepairLinks : public NewDatabaseFixture {
 protected:
  // A line on layer "0" and ByLayer.
  OdDbObjectId addLine() {
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::tryCast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    OdDbLinePtr line = OdDbLine::createObject();
    const OdDbObjectId id = space->addEntity(line.get());
    fieldsOf(id)->m_layerId = m_db->idOfLayerZero();
    fieldsOf(id)->m_linetypeId = m_db->idOfByLayerLinetype();
    return id;
  }
  // The entity's fields, with the object held open while they are used.
  struct Fields {
    OdDbObjectPtr object;
    OdDbEntityImpl* impl() const { return OdDbEntityImpl::getImpl(object.get()); }
    OdDbEntityImpl* operator->() const { return impl(); }
  };
  static Fields fieldsOf(const OdDbObjectId& id) { return Fields{id.fetchObject(OdDb::kForWrite)}; }
};

TEST_F(LoadRepairLinks, ALinkOfAnotherKindIsDroppedToItsStandardRecord) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  const OdDbObjectId layerZero = m_db->idOfLayerZero();
  const OdDbObjectId byLayer = m_db->idOfByLayerLinetype();
  const OdDbObjectId continuous = m_db->idOfContinuousLinetype();
  // Lines on layer "0" and ByLayer, kept; the link the steps look at first is one of them.
  std::vector<OdDbObjectId> kept;
  for (int i = 0; i < 3; ++i) kept.push_back(addLine());
  const OdDbObjectId line = kept.front();
  struct Case {
    const char* what;
    OdDbObjectId OdDbEntityImpl::*field;  // of a new line; null: the linetype of layer "0"
    OdDbObjectId named;
    OdDbObjectId after;
  } cases[] = {
      {"a layer link naming a line", &OdDbEntityImpl::m_layerId, line, layerZero},
      {"a linetype link naming the root dictionary", &OdDbEntityImpl::m_linetypeId, m_db->idOfNamedObjectsDictionary(),
       byLayer},
      {"a material link naming a layer", &OdDbEntityImpl::m_materialId, layerZero, OdDbObjectId()},
      {"a layer's linetype naming a line", nullptr, line, continuous},
  };
  std::vector<OdDbObjectId> holders;
  for (const Case& c : cases) {
    if (c.field) {
      holders.push_back(addLine());
      fieldsOf(holders.back()).impl()->*c.field = c.named;
    } else {
      holders.push_back(layerZero);
      OdDbLayerTableRecordImpl::getImpl(
          static_cast<OdDbLayerTableRecord*>(layerZero.fetchObject(OdDb::kForWrite).get()))
          ->m_linetypeId = c.named;
    }
  }
  OdDbLoadRepair(m_db.get(), nullptr).dropWrongKindLinks();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    if (c.field) {
      EXPECT_EQ(fieldsOf(holders[i]).impl()->*c.field, c.after);
    } else {
      EXPECT_EQ(OdDbLayerTableRecordImpl::getImpl(
                    static_cast<OdDbLayerTableRecord*>(layerZero.fetchObject(OdDb::kForRead).get()))
                    ->m_linetypeId,
                c.after);
    }
  }
  for (const OdDbObjectId& id : kept) {
    EXPECT_EQ(fieldsOf(id)->m_layerId, layerZero);
    EXPECT_EQ(fieldsOf(id)->m_linetypeId, byLayer);
  }
  const std::vector<std::string> warnings = host.repairReport().warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("4 links that name no record of the kind they need are dropped, the first ", 0), 0u)
      << warnings[0];
}

// The links a reader settles as it reads each object are not looked at again after the load; an
// object that takes the place of a settled one is. Before, the checks walked every object after the
// load, when they had left the caches.
TEST_F(LoadRepairLinks, LinksSettledAsReadArePassedByUnlessTheirObjectChanges) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  const OdDbObjectId layerZero = m_db->idOfLayerZero();
  // The records the links name, read whole.
  for (const OdDbObjectId& id : {layerZero, m_db->idOfByLayerLinetype()})
    id.stub()->setFlags(OdDbIdStub::kReadByLoader);
  const OdDbObjectId settled = addLine(), wrong = addLine(), replaced = addLine();
  fieldsOf(wrong)->m_layerId = settled;
  OdDbLinksAsRead links(m_db.get());
  for (const OdDbObjectId& id : {settled, wrong, replaced}) {
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    links.settle(id.stub(), object.get());
  }
  EXPECT_TRUE(settled.stub()->flagSet(OdDbIdStub::kLinksSettled));
  EXPECT_FALSE(wrong.stub()->flagSet(OdDbIdStub::kLinksSettled));
  // A line read in place of one settled, whose layer link names a line.
  OdDbLinePtr other = OdDbLine::createObject();
  replaced.stub()->bindObject(other.get());
  OdDbEntityImpl::getImpl(other.get())->m_layerId = settled;
  EXPECT_FALSE(replaced.stub()->flagSet(OdDbIdStub::kLinksSettled));
  // Changed behind the reader's back after it was settled: not looked at again.
  fieldsOf(settled)->m_layerId = replaced;
  OdDbLoadRepair repair(m_db.get(), nullptr);
  repair.setLinksSettledAsRead(&links);
  repair.dropWrongKindLinks();
  EXPECT_EQ(fieldsOf(wrong)->m_layerId, layerZero);
  EXPECT_EQ(OdDbEntityImpl::getImpl(other.get())->m_layerId, layerZero);
  EXPECT_EQ(fieldsOf(settled)->m_layerId, replaced);
  const std::vector<std::string> warnings = host.repairReport().warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("2 links that name no record of the kind they need are dropped, the first ", 0), 0u)
      << warnings[0];
}

}  // namespace fileio_load_repair_links_test
