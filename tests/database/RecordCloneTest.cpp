// Records cloned into a table: how a clone takes or gives up a name the table holds, by the id
// mapping's duplicate-record mode and clone context, as a copy or an xref bind drives it.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace database_record_clone_test {

using dbtest::narrow;

class RecordCloneTest : public NewDatabaseFixture {
 protected:
  OdDbSymbolTablePtr table(const OdDbObjectId& id) {
    return OdDbSymbolTable::tryCast(id.fetchObjectOrThrow(OdDb::kForWrite).heldObject());
  }
  OdDbSymbolTablePtr ucsTable() { return table(m_db->idOfUcsTable()); }
  // A record of the table under the name.
  OdDbObjectId addUcs(const char* name) {
    OdDbUCSTableRecordPtr record = OdDbUCSTableRecord::newInstance();
    record->setRecordName(OdString(name));
    return ucsTable()->addRecord(record.get());
  }
  // A clone as a copy makes it: in the drawing, owned by the drawing until it joins a table.
  OdDbUCSTableRecordPtr clone(const char* name) {
    OdDbUCSTableRecordPtr record = OdDbUCSTableRecord::newInstance();
    OdDbSymbolTableRecordImpl::getImpl(record.get())->storeName(OdString(name));
    m_db->addObjectToDatabase(record.get(), m_db->ownId());
    return record;
  }
  OdSmartPtr<OdDbIdMappingImpl> mapping(int context, int mode) {
    OdDbIdMappingPtr made = OdDbIdMappingImpl::createObject(m_db.get(), m_db.get(), context, OdUInt32(mode), 0);
    return OdSmartPtr<OdDbIdMappingImpl>::cast(made);
  }
  static OdDbSymbolTableRecordImpl* impl(OdDbSymbolTableRecord* record) {
    return OdDbSymbolTableRecordImpl::getImpl(record);
  }
  static std::string nameOf(const OdDbObjectId& id) { return narrow(symbolRecordNameOfId(id)); }
};

// A clone whose name the table holds: replace takes the holder's place, the mangle modes leave the
// naming to their caller, the others map the clone onto the holder and leave it for deletion.
TEST_F(RecordCloneTest, DuplicateNamesAreSettledByTheMode) {
  const struct {
    int mode;
    bool mapped;
    bool ownedByDrawing;
  } cases[] = {{1, true, true}, {2, true, false}, {3, false, true}, {4, false, true}, {0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const OdDbObjectId holder = addUcs(("Held" + std::to_string(c.mode)).c_str());
    OdDbUCSTableRecordPtr copy = clone(("Held" + std::to_string(c.mode)).c_str());
    OdDbIdMapPair pair(holder, copy->ownId(), 1, 0);
    OdSmartPtr<OdDbIdMappingImpl> map = mapping(8, c.mode);
    EXPECT_FALSE(impl(copy.get())->addToTableWithDuplicateHandling(pair, ucsTable().get(), *map, copy.get()));
    OdDbIdMapPair stored(holder);
    EXPECT_EQ(map->lookUpPair(stored), c.mapped);
    if (c.mapped) {
      EXPECT_EQ(pair.value, holder);
    }
    EXPECT_EQ(copy->recordedOwnerId() == m_db->ownId(), c.ownedByDrawing);
    if (c.mode == 2) {
      EXPECT_EQ(copy->ownId(), holder);  // the clone now stands in the holder's place
    }
  }

  // A free name is simply added.
  OdDbUCSTableRecordPtr copy = clone("Free");
  OdDbIdMapPair pair(copy->ownId(), copy->ownId());
  OdSmartPtr<OdDbIdMappingImpl> map = mapping(8, 1);
  EXPECT_TRUE(impl(copy.get())->addToTableWithDuplicateHandling(pair, ucsTable().get(), *map, copy.get()));
  EXPECT_EQ(ucsTable()->lookupId(OdString(OD_T("Free"))), copy->ownId());
}

TEST_F(RecordCloneTest, AnEmptyNameIsReplacedByTheAuditsName) {
  OdDbUCSTableRecordPtr copy = clone("");
  OdDbIdMapPair pair(copy->ownId(), copy->ownId());
  OdSmartPtr<OdDbIdMappingImpl> map = mapping(8, 1);
  EXPECT_TRUE(impl(copy.get())->addToTableWithDuplicateHandling(pair, ucsTable().get(), *map, copy.get()));
  EXPECT_EQ(narrow(copy->recordName()), narrow(odDbAuditGeneratedName(OdUInt64(copy->ownId().handleValue()))));
  EXPECT_EQ(copy->recordedOwnerId(), m_db->idOfUcsTable());

  // In an xref's context the name comes from the source and says so.
  const OdDbObjectId source = addUcs("Source");
  OdDbUCSTableRecordPtr second = clone("");
  OdDbIdMapPair fromXref(source, second->ownId());
  OdSmartPtr<OdDbIdMappingImpl> xrefMap = mapping(4, 1);
  EXPECT_TRUE(impl(second.get())->addToTableWithDuplicateHandling(fromXref, ucsTable().get(), *xrefMap, second.get()));
  EXPECT_EQ(narrow(second->recordName()), narrow(odDbAuditGeneratedName(OdUInt64(source.handleValue()))) + "_XREF");
}

// Mangling numbers the name until it is free; unmangling drops the number again.
TEST_F(RecordCloneTest, AttachingToTheTableManglesOrUnmanglesByTheMode) {
  addUcs("Plan");
  addUcs("$0$Plan");
  OdDbUCSTableRecordPtr mangled = clone("Plan");
  OdDbIdMapPair pair(mangled->ownId(), mangled->ownId());
  mangled->attachToOwnerAfterCopy(pair, ucsTable().get(), *mapping(8, 4));
  EXPECT_EQ(narrow(mangled->recordName()), "$1$Plan");
  EXPECT_EQ(mangled->recordedOwnerId(), m_db->idOfUcsTable());

  OdDbUCSTableRecordPtr unmangled = clone("$3$Side");
  OdDbIdMapPair second(unmangled->ownId(), unmangled->ownId());
  unmangled->attachToOwnerAfterCopy(second, ucsTable().get(), *mapping(8, 5));
  EXPECT_EQ(narrow(unmangled->recordName()), "Side");
  EXPECT_EQ(ucsTable()->lookupId(OdString(OD_T("Side"))), unmangled->ownId());

  OdDbUCSTableRecordPtr plain = clone("Front");
  OdDbIdMapPair third(plain->ownId(), plain->ownId());
  plain->attachToOwnerAfterCopy(third, ucsTable().get(), *mapping(8, 1));
  EXPECT_EQ(ucsTable()->lookupId(OdString(OD_T("Front"))), plain->ownId());
}

// A record that comes with an external reference: bound, attached, as it is, or not added.
TEST_F(RecordCloneTest, XrefClonesAreNamedByTheCloneContext) {
  OdDbUCSTableRecordPtr block = OdDbUCSTableRecord::newInstance();  // any record names the xref
  block->setRecordName(OdString(OD_T("Site")));
  const OdDbObjectId xref = ucsTable()->addRecord(block.get());
  const struct {
    int context;
    const char* name;
    bool added;
    bool dependent;
  } cases[] = {{3, "Site$0$Grid", true, false},
               {4, "Site|Grid", true, true},
               {9, "Grid", true, false},
               {8, "Grid", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context);
    OdDbUCSTableRecordPtr copy = clone("Grid");
    OdDbIdMapPair pair(copy->ownId(), copy->ownId());
    OdSmartPtr<OdDbIdMappingImpl> map = mapping(c.context, 1);
    map->setExtraId(xref);
    copy->attachToOwnerAfterCopy(pair, ucsTable().get(), *map);
    EXPECT_EQ(narrow(copy->recordName()), c.name);
    EXPECT_EQ(copy->recordedOwnerId() == m_db->idOfUcsTable(), c.added);
    EXPECT_EQ(copy->isDependent(), c.dependent);
    EXPECT_EQ(copy->isResolved(), c.dependent);
    if (c.added && c.context != 3) {
      // The next case of the same name must not find this one.
      copy->setErasedState(true);
    }
  }
}

TEST_F(RecordCloneTest, MergeNamingTakesTheSourceNameOrMapsOntoTheHolder) {
  const OdDbObjectId source = addUcs("Merged");
  OdDbUCSTableRecordPtr copy = clone("Other");
  ucsTable()->addRecord(copy.get());
  OdDbIdMapPair pair(source, copy->ownId());
  OdSmartPtr<OdDbIdMappingImpl> map = mapping(8, 1);
  OdSmartPtr<OdDbIdMappingImpl> result = mapping(8, 1);
  impl(copy.get())->nameCloneForMerge(pair, *map, *result);
  // The source's own name is held by the source: the clone maps onto it.
  EXPECT_EQ(pair.value, source);
  EXPECT_EQ(copy->recordedOwnerId(), m_db->ownId());
  OdDbIdMapPair own(copy->ownId());
  ASSERT_TRUE(result->lookUpPair(own));
  EXPECT_EQ(own.value, source);
  EXPECT_EQ(own.flag1, 0);
  EXPECT_EQ(own.flag2, 1);

  // Xref mangling numbers the name after the xref block's.
  OdDbUCSTableRecordPtr block = OdDbUCSTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("Site")));
  const OdDbObjectId xref = ucsTable()->addRecord(block.get());
  addUcs("Site$0$Merged");
  OdDbUCSTableRecordPtr mangled = clone("Temp");
  ucsTable()->addRecord(mangled.get());
  OdDbIdMapPair second(source, mangled->ownId());
  OdSmartPtr<OdDbIdMappingImpl> xrefMap = mapping(3, 3);
  xrefMap->setExtraId(xref);
  OdSmartPtr<OdDbIdMappingImpl> xrefResult = mapping(3, 3);
  impl(mangled.get())->nameCloneForMerge(second, *xrefMap, *xrefResult);
  EXPECT_EQ(narrow(mangled->recordName()), "Site$1$Merged");
  OdDbIdMapPair mine(mangled->ownId());
  ASSERT_TRUE(xrefResult->lookUpPair(mine));
  EXPECT_EQ(mine.value, mangled->ownId());
  EXPECT_EQ(mine.flag1, 1);
}

// A layer added as a clone keeps the layer already there while VISRETAIN is on, and replaces it
// while it is off; the copy's own mode comes back afterwards.
TEST_F(RecordCloneTest, LayersFollowVisretainWhileTheyAreAdded) {
  OdDbSymbolTablePtr layers = table(m_db->idOfLayerTable());
  for (const bool visretain : {true, false}) {
    SCOPED_TRACE(visretain);
    m_db->setVISRETAIN(visretain ? 1 : 0);
    const std::string name = visretain ? "Kept" : "Replaced";
    OdDbLayerTableRecordPtr holder = OdDbLayerTableRecord::newInstance();
    holder->setRecordName(OdString(name.c_str()));
    const OdDbObjectId holderId = layers->addRecord(holder.get());
    holder = nullptr;
    OdDbLayerTableRecordPtr copy = OdDbLayerTableRecord::newInstance();
    OdDbSymbolTableRecordImpl::getImpl(copy.get())->storeName(OdString(name.c_str()));
    m_db->addObjectToDatabase(copy.get(), m_db->ownId());
    OdDbIdMapPair pair(holderId, copy->ownId(), 1, 0);
    OdSmartPtr<OdDbIdMappingImpl> map = mapping(8, 4);
    OdDbLayerTableRecordImpl::getImpl(copy.get())->addCloneToTable(pair, layers.get(), *map, copy.get());
    EXPECT_EQ(pair.value, holderId);
    EXPECT_EQ(copy->ownId() == holderId, !visretain);
    EXPECT_EQ(map->duplicateRecordMode(), 4u);
  }
}

TEST_F(RecordCloneTest, AShapeFileCloneKeepsNoNameAndTheTableSortsAgain) {
  OdDbSymbolTablePtr styles = table(m_db->idOfTextStyleTable());
  const OdDbObjectId source = styles->lookupId(OdString(OD_T("Standard")));
  OdDbTextStyleTableRecordPtr shapes = OdDbTextStyleTableRecord::newInstance();
  shapes->setIsShapeFile(true);
  shapes->setRecordName(OdString(OD_T("Shapes")));
  styles->addRecord(shapes.get());
  styles->lookupId(OdString(OD_T("Standard")));  // sorted now
  OdDbIdMapPair pair(source, shapes->ownId());
  OdSmartPtr<OdDbIdMappingImpl> map = mapping(8, 1);
  OdSmartPtr<OdDbIdMappingImpl> result = mapping(8, 1);
  OdDbTextStyleTableRecordImpl::getImpl(shapes.get())->nameCloneForMerge(pair, *map, *result);
  EXPECT_TRUE(shapes->recordName().isEmpty());
  EXPECT_FALSE(OdDbSymbolTableImpl::getImpl(styles.get())->isSorted());
  OdDbIdMapPair own(shapes->ownId());
  EXPECT_FALSE(result->lookUpPair(own));
}

}  // namespace database_record_clone_test
