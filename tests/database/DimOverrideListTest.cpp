// The dimension variables an entity overrides in its "ACAD" extended data: finding, storing and
// removing pairs, and the value a variable takes (override, else the style's).
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/header/OdDimOverrides.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"
#include "tests/database/DimChainText.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace database_dim_override_list_test {

namespace {

class DimOverrideListTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    m_entity = OdDbXrecord::createObject();
    m_db->addObjectToDatabase(m_entity);
  }
  void TearDown() override {
    m_entity = nullptr;
    NewDatabaseFixture::TearDown();
  }
  // The "ACAD" data as "code:value" items separated by blanks.
  std::string acadData() const { return dimtest::describeChain(m_entity->xDataFor(OdString(OD_T("ACAD"))).get()); }
  void setAcadData(std::initializer_list<OdResBufPtr> items) {
    OdResBufPtr head = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
    OdResBufPtr last = head;
    for (const OdResBufPtr& item : items) last = last->linkNext(item.get());
    m_entity->replaceXData(head.get());
  }
  OdSmartPtr<OdDbXrecord> m_entity;
};

OdResBufPtr text(int code, const OdChar* value) { return OdResBuf::newWithString(code, OdString(value)); }

TEST_F(DimOverrideListTest, StoringBuildsTheListAndPutsTheNewestPairFirst) {
  EXPECT_TRUE(dimOverrideValueOf(271, m_entity.get()).isNull());
  storeDimOverride(m_entity.get(), 271, OdResBuf::newWithInt16(1070, 3).get());
  EXPECT_EQ(acadData(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:271 1070:3 1002:}");
  // The same variable again keeps one pair, with the new value and type.
  storeDimOverride(m_entity.get(), 271, OdResBuf::newWithDouble(1040, 2.5).get());
  EXPECT_EQ(acadData(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:271 1040:2.500000 1002:}");
  storeDimOverride(m_entity.get(), 140, OdResBuf::newWithDouble(1040, 0.25).get());
  EXPECT_EQ(acadData(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:140 1040:0.250000 1070:271 1040:2.500000 1002:}");
  OdResBufPtr found = dimOverrideValueFor(m_entity.get(), 140);
  ASSERT_FALSE(found.isNull());
  EXPECT_EQ(found->doubleValue(), 0.25);
}

TEST_F(DimOverrideListTest, OtherItemsOfTheApplicationFollowTheNewList) {
  setAcadData({text(1000, OD_T("keep")), OdResBuf::newWithInt16(1070, 7)});
  storeDimOverride(m_entity.get(), 174, OdResBuf::newWithInt16(1070, 1).get());
  EXPECT_EQ(acadData(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:174 1070:1 1002:} 1000:keep 1070:7");
  EXPECT_TRUE(hasDimtixOverride(m_entity.get()));
  EXPECT_FALSE(hasDimtoflOverride(m_entity.get()));
}

TEST_F(DimOverrideListTest, ReadingStopsAtTheFirstItemThatIsNoKey) {
  // Whatever stands in key position ends the list: a pair behind it is not found.
  setAcadData({text(1000, OD_T("DSTYLE")), text(1002, OD_T("{")), OdResBuf::newWithInt16(1070, 271),
               OdResBuf::newWithInt16(1070, 3), text(1000, OD_T("stray")), OdResBuf::newWithInt16(1070, 140),
               OdResBuf::newWithDouble(1040, 0.5), text(1002, OD_T("}"))});
  EXPECT_FALSE(dimOverrideValueOf(271, m_entity.get()).isNull());
  EXPECT_TRUE(dimOverrideValueOf(140, m_entity.get()).isNull());
  // Removing walks the same pairs and refuses the stray item.
  try {
    removeDimOverride(m_entity.get(), 140);
    ADD_FAILURE() << "removed";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eBadDxfSequence);
  }
}

TEST_F(DimOverrideListTest, RemovingTakesOutOnePair) {
  removeDimOverride(m_entity.get(), 271);  // no data: nothing happens
  storeDimOverride(m_entity.get(), 271, OdResBuf::newWithInt16(1070, 3).get());
  storeDimOverride(m_entity.get(), 140, OdResBuf::newWithDouble(1040, 0.25).get());
  removeDimOverride(m_entity.get(), 271);
  EXPECT_EQ(acadData(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:140 1040:0.250000 1002:}");
  removeDimOverride(m_entity.get(), 999);
  EXPECT_EQ(acadData(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:140 1040:0.250000 1002:}");
}

TEST_F(DimOverrideListTest, TheEffectiveValueIsTheOverrideElseTheStyles) {
  const OdDbObjectId style = m_db->getDIMSTYLE();
  ASSERT_FALSE(style.isNull());
  {
    OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecordPtr::cast(style.fetchObject(OdDb::kForWrite));
    OdDbDimStyleTableRecordImpl::getImpl(record.get())->m_DIMDEC = 6;
  }
  // A null style, or an id of something else, falls back on the first style of the table.
  for (const OdDbObjectId& id : {style, OdDbObjectId(), m_db->getCLAYER()}) {
    OdResBufPtr value = effectiveDimVarValue(id, 271, m_entity.get());
    ASSERT_FALSE(value.isNull());
    EXPECT_EQ(value->int16Value(), 6);
  }
  storeDimOverride(m_entity.get(), 271, OdResBuf::newWithInt16(1070, 1).get());
  EXPECT_EQ(effectiveDimVarValue(style, 271, m_entity.get())->int16Value(), 1);
  EXPECT_EQ(styleDimVarValue(style, 271, m_db.get())->int16Value(), 6);
}

}  // namespace

}  // namespace database_dim_override_list_test
