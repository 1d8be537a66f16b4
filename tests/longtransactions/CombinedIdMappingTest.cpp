// The id map a put-back fills itself and the filer that reads objects back through it.

#include <gtest/gtest.h>

#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/curves/OdDbLine.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "longtransactions/OdApLongTransactionManagerImpl.h"

namespace xref_CombinedIdMappingTest {

using CombinedIdMapping = OdApLongTransactionManagerImpl::CombinedIdMapping;

class CombinedMaps : public NewDatabaseFixture {
 protected:
  OdDbObjectId addLayer(OdDbDatabase* db, const char* name) {
    OdDbSymbolTablePtr layers = OdDbSymbolTablePtr::cast(db->idOfLayerTable().fetchObject(OdDb::kForWrite).get());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(name));
    return layers->addRecord(layer.get());
  }
  OdDbLinePtr addLine(const OdDbObjectId& layer) {
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    OdDbLinePtr line = OdDbLine::createObject();
    space->addEntity(line.get());
    line->setLayerById(layer);
    return line;
  }
};

TEST_F(CombinedMaps, PairsAreKeptByKeyInIdOrder) {
  const OdDbObjectId a = addLayer(m_db.get(), "A"), b = addLayer(m_db.get(), "B"), c = addLayer(m_db.get(), "C");
  OdStaticRxObject<CombinedIdMapping> map;
  map.storePair(OdDbIdMapPair(c, a, 1, 0));
  map.storePair(OdDbIdMapPair(a, b, 1, 1));
  map.storePair(OdDbIdMapPair(a, c, 0, 1));  // replaces the first pair of key a
  OdDbIdMapPair found(a);
  ASSERT_TRUE(map.lookUpPair(found));
  EXPECT_EQ(found.value, c);
  EXPECT_EQ(found.flag1, 0);
  EXPECT_EQ(found.flag2, 1);
  std::vector<OdDbObjectId> keys;
  for (OdDbIdMappingIterPtr it = map.makeIterator(); !it->isExhausted(); it->advance()) {
    OdDbIdMapPair pair;
    it->currentPair(pair);
    keys.push_back(pair.key);
  }
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_TRUE(keys[0] < keys[1]);
  EXPECT_TRUE(map.removePair(c));
  EXPECT_FALSE(map.removePair(c));
  OdDbIdMapPair gone(c);
  EXPECT_FALSE(map.lookUpPair(gone));
}

TEST_F(CombinedMaps, TheFilerTranslatesReferencesAndRecordsWhatChanged) {
  const OdDbObjectId walls = addLayer(m_db.get(), "WALLS"), doors = addLayer(m_db.get(), "DOORS");
  OdStaticRxObject<CombinedIdMapping> map;
  map.setDestinationDatabase(m_db.get());
  struct Case {
    const char* what;
    OdDbObjectId layer;
    OdDbIdMapPair pair;
    OdDbObjectId expected;
    bool met;
  } cases[] = {
      {"mapped to another", walls, OdDbIdMapPair(walls, doors, 1, 1), doors, true},
      {"mapped to itself", doors, OdDbIdMapPair(doors, doors, 1, 1), doors, false},
      {"unknown, of the filer's database", walls, OdDbIdMapPair(), walls, false},
  };
  for (const Case& c : cases) {
    OdStaticRxObject<CombinedIdMapping> local;
    local.setDestinationDatabase(m_db.get());
    if (!c.pair.key.isNull()) local.storePair(c.pair);
    OdDbLinePtr line = addLine(c.layer);
    OdStaticRxObject<SwappingFiler> filer;
    filer.setTranslationMap(&local);
    filer.fileObject(line.get());
    EXPECT_EQ(line->fetchLayerId(), c.expected) << c.what;
    EXPECT_EQ(filer.translationsMet().count(c.layer) == 1, c.met) << c.what;
  }
  // Read back for another database, an unknown reference is dropped (the entity falls back on its
  // default layer).
  OdDbDatabasePtr other = dbtest::newDatabase();
  other->createInitialContents(0);
  map.setDestinationDatabase(other.get());
  OdDbLinePtr line = addLine(walls);
  OdStaticRxObject<SwappingFiler> filer;
  filer.setTranslationMap(&map);
  filer.fileObject(line.get());
  EXPECT_NE(line->fetchLayerId(), walls);
  EXPECT_TRUE(filer.translationsMet().empty());
}

}  // namespace xref_CombinedIdMappingTest
