// The result-buffer builders, the chain search and the writing of a chain to a DXF filer.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/database/ResBufTestSupport.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace layouts_res_buf_helpers_test {

namespace {

using dbtest::codeOf;

using rxtest::chainOf;

class ResBufHelpers : public DatabaseModuleFixture {};

// The first half reads back the value each builder stored under a group code that fits it; the
// second half pairs a builder with a code of another kind. Code 1070 holds a 16-bit integer, so
// newWithString on it must fail, although the same builder works on 1000.
TEST_F(ResBufHelpers, BuildersCheckTheValueTypeOfTheGroupCode) {
  EXPECT_EQ(OdResBuf::newWithInt16(1070, 12)->int16Value(), 12);
  EXPECT_EQ(OdResBuf::newWithInt32(1071, -7)->int32Value(), -7);
  EXPECT_EQ(OdResBuf::newWithDouble(1040, 2.5)->doubleValue(), 2.5);
  EXPECT_EQ(OdResBuf::newWithDouble(50, 1.5)->doubleValue(), 1.5);
  EXPECT_EQ(OdResBuf::newWithChars(1000, OD_T("abc"))->stringValue(), OdString(OD_T("abc")));
  EXPECT_TRUE(OdResBuf::newWithPoint3d(1010, OdGePoint3d(1, 2, 3))->pointValue().isEqualTo(OdGePoint3d(1, 2, 3)));
  EXPECT_EQ(OdResBuf::newWithInt8(280, 3)->int8Value(), 3);
  struct Bad {
    const char* what;
    std::function<void()> build;
  };
  // The calls sit in lambdas so that codeOf runs them and turns the thrown error into a code to
  // compare; the label tells a failing row apart.
  for (const Bad& bad : {Bad{"int16 under 1000", [] { OdResBuf::newWithInt16(1000, 1); }},
                         Bad{"string under 1070", [] { OdResBuf::newWithString(1070, OdString(OD_T("x"))); }},
                         Bad{"double under 1000", [] { OdResBuf::newWithDouble(1000, 1.0); }},
                         Bad{"int32 under 1040", [] { OdResBuf::newWithInt32(1040, 1); }}})
    EXPECT_EQ(codeOf(bad.build), eInvalidResBuf) << bad.what;
}

TEST_F(ResBufHelpers, FindResBufEntryMatchesCodeAndExactText) {
  // Searching this chain for "UCS" under 102 passes item 0 because its case differs and item 2
  // because its code is 1000, then stops at item 3. Item 4 is an equal entry, there to show that
  // the first match wins.
  OdResBufPtr chain = chainOf({OdResBuf::newWithString(102, OdString(OD_T("ucs"))), OdResBuf::newWithInt16(1070, 5),
                               OdResBuf::newWithString(1000, OdString(OD_T("UCS"))),
                               OdResBuf::newWithString(102, OdString(OD_T("UCS"))),
                               OdResBuf::newWithString(102, OdString(OD_T("UCS")))});
  OdResBufPtr found;
  OdResBufPtr previous;
  ASSERT_TRUE(findResBufEntry(chain.get(), found, previous, OdString(OD_T("UCS")), 102));
  EXPECT_EQ(found.get(), chain->next()->next()->next().get());
  EXPECT_EQ(previous.get(), chain->next()->next().get());
  ASSERT_TRUE(findResBufEntry(chain.get(), found, previous, OdString(OD_T("ucs")), 102));
  EXPECT_EQ(found.get(), chain.get());
  // A match at the head has no item before it, so previous must be cleared; the search above had
  // left it pointing at item 2.
  EXPECT_TRUE(previous.isNull());
  // A shorter text that merely begins an entry is no match, and a null chain below gives false as
  // well.
  EXPECT_FALSE(findResBufEntry(chain.get(), found, previous, OdString(OD_T("UC")), 102));
  EXPECT_FALSE(findResBufEntry(nullptr, found, previous, OdString(OD_T("UCS")), 102));
}

// Seven items go in and four entries come out: the string, the 16-bit 4, the layer and the double.
// The layer item with an unknown handle is passed over without ending the walk, whereas the 330
// item ends it, so the final 1070 with 9 is not written.
TEST_F(ResBufHelpers, ChainToDxfStopsAtTheFirstUnsupportedType) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createDefaultContents(0);
  OdSmartPtr<OdDbLayerTable> table(db->idOfLayerTable().fetchObject(OdDb::kForWrite).get());
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  layer->setRecordName(OdString(OD_T("Walls")));
  // The record has to be in the table first, because the 1003 item below is filled from the handle
  // of its id.
  const OdDbObjectId layerId = table->addRecord(layer);

  OdResBufPtr layerItem = OdResBuf::createWithTypeCode(1003);
  layerItem->setHandleValue(layerId.stub()->handle());
  OdResBufPtr missingLayer = OdResBuf::createWithTypeCode(1003);
  missingLayer->setHandleValue(OdObjectHandle(0xFFFFF));
  OdResBufPtr chain = chainOf({OdResBuf::newWithString(1000, OdString(OD_T("a"))), OdResBuf::newWithInt16(1070, 4),
                               layerItem, missingLayer, OdResBuf::newWithDouble(1040, 2.0),
                               OdResBuf::newWithObjectId(330, layerId), OdResBuf::newWithInt16(1070, 9)});
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  // The writer is handed just the chain and the filer, so the filer brings the database in which a
  // layer handle is turned into the name "Walls".
  filer->setDatabase(db.get());
  writeResBufChainToDxf(chain.get(), filer.get());
  const auto& entries = filer->log().entries();
  // A fatal check, since the lines below index the entries up to 3.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].groupCode, 1000);
  EXPECT_EQ(entries[1].integer, 4);
  EXPECT_EQ(entries[2].groupCode, 1003);
  EXPECT_EQ(entries[2].text, OdString(OD_T("Walls")));
  EXPECT_EQ(entries[3].groupCode, 1040);
}

}  // namespace

}  // namespace layouts_res_buf_helpers_test
