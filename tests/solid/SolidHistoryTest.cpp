// The history reference of a 3D solid around file versions that cannot hold it: parked in the
// round-trip xrecord for R2004 and older, taken back (and the xrecord dropped) on loading, kept
// out of a DWG record of R2004 and older.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/xdata/OdResBuf.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbSolidEntitiesImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_solid_history_test {

namespace {

class SolidHistoryTest : public NewDatabaseFixture {
 protected:
  // SAVEROUNDTRIP is the host's: on by default.
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    OdDbDatabaseHostedState::of(m_db.get())->setHostAppServices(&m_host);
  }
  OdStaticRxObject<OdDbHostAppServices> m_host;
  // A solid in model space with a history object of its own.
  OdDbObjectId addSolidWithHistory(OdDbObjectId& historyId) {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    EXPECT_FALSE(space.isNull());
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    solid->applyDatabaseDefaults(m_db.get());
    const OdDbObjectId id = space->addEntity(solid.get());
    OdDbXrecordPtr history = OdDbXrecord::createObject();
    historyId = m_db->addObjectToDatabase(history.get(), id);
    implOf(solid.get())->m_historyId = historyId;
    return id;
  }
  static OdDb3dSolidImpl* implOf(const OdDbObject* solid) {
    return static_cast<OdDb3dSolidImpl*>(OdDbObjectImpl::getImpl(solid));
  }
};

struct Item {
  int code;
  std::string text;
};

std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += text[i] < 128 ? char(text[i]) : '?';
  return out;
}

// The items of the solid's round-trip xrecord, strings as text, the rest by code only.
std::vector<Item> roundTripItems(OdDbObject* solid) {
  std::vector<Item> items;
  if (solid->extensionDictionaryId().isNull()) return items;
  OdSmartPtr<OdDbDictionary> dictionary =
      OdSmartPtr<OdDbDictionary>::cast(solid->extensionDictionaryId().fetchObject(OdDb::kForRead));
  if (dictionary.isNull()) return items;
  OdDbXrecordPtr record =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("ACAD_XREC_ROUNDTRIP")), OdDb::kForRead));
  if (record.isNull()) return items;
  OdResBufPtr chain;
  record->itemChain(chain);
  for (OdResBufPtr at = chain; !at.isNull(); at = at->next())
    items.push_back({at->typeCode(), at->typeCode() == 102 ? narrow(at->stringValue()) : std::string()});
  return items;
}

}  // namespace

// The save step parks six items; the load step takes the reference back only when the last item
// names the solid, and removes the xrecord and the extension dictionary made for it either way.
TEST_F(SolidHistoryTest, ParkedAndTakenBack) {
  for (const bool matching : {true, false}) {
    SCOPED_TRACE(matching);
    OdDbObjectId historyId;
    const OdDbObjectId id = addSolidWithHistory(historyId);
    OdDbObjectPtr solid = id.fetchObject(OdDb::kForWrite);
    OdDb3dSolidImpl* impl = implOf(solid.get());
    impl->downgradeForSave(solid.get(), 0, 25);
    const std::vector<Item> items = roundTripItems(solid.get());
    ASSERT_EQ(items.size(), 6u);
    const int codes[] = {102, 360, 102, 90, 102, 90};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(items[i].code, codes[i]) << i;
    EXPECT_EQ(items[0].text, "ACAD_SOLID_HIST");
    EXPECT_EQ(items[2].text, "ACAD_SOLID_HIST1");
    EXPECT_EQ(items[4].text, "ACAD_SOLID_HIST2");
    EXPECT_EQ(impl->m_historyId, historyId);
    if (!matching) {
      // A record moved from another solid: its last item names that one.
      OdSmartPtr<OdDbDictionary> dictionary =
          OdSmartPtr<OdDbDictionary>::cast(solid->extensionDictionaryId().fetchObject(OdDb::kForRead));
      OdDbXrecordPtr record =
          OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("ACAD_XREC_ROUNDTRIP")), OdDb::kForWrite));
      OdResBufPtr chain;
      record->itemChain(chain);
      OdResBufPtr last = OdResBuf::lastInChain(chain.get());
      last->setInt32Value(last->int32Value() + 1);
      record->replaceItems(chain.get());
    }
    impl->m_historyId = OdDbObjectId();
    impl->upgradeAfterLoad(solid.get(), 0, 25);
    EXPECT_EQ(impl->m_historyId, matching ? historyId : OdDbObjectId());
    EXPECT_TRUE(solid->extensionDictionaryId().isNull());
  }
}

// From R2007 on the record carries the reference itself, and R12 has no solids: nothing is
// parked; nor while SAVEROUNDTRIP is off.
TEST_F(SolidHistoryTest, NewerVersionsParkNothing) {
  OdDbObjectId historyId;
  const OdDbObjectId id = addSolidWithHistory(historyId);
  OdDbObjectPtr solid = id.fetchObject(OdDb::kForWrite);
  for (const int version : {27, 29, 16}) {
    SCOPED_TRACE(version);
    implOf(solid.get())->downgradeForSave(solid.get(), 0, version);
    EXPECT_TRUE(solid->extensionDictionaryId().isNull());
    EXPECT_EQ(implOf(solid.get())->m_historyId, historyId);
  }
  m_host.setSaveRoundTrip(false);
  implOf(solid.get())->downgradeForSave(solid.get(), 0, 25);
  EXPECT_TRUE(solid->extensionDictionaryId().isNull());
}

// A history kept as the proxy of an object read from a file newer than R2007 cannot go to an older
// file: the reference is dropped before R2010, kept from R2010 on; a proxy of older data is kept.
TEST_F(SolidHistoryTest, NewerHistoryProxiesAreDroppedForOlderFiles) {
  struct ProxyCase {
    OdInt32 storedVersion;
    int target;
    bool kept;
  };
  for (const ProxyCase c : {ProxyCase{31, 27, false}, ProxyCase{31, 29, true}, ProxyCase{27, 27, true}}) {
    SCOPED_TRACE(c.target);
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    const OdDbObjectId id = space->addEntity(solid.get());
    OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(OdDbXrecord::desc(), c.storedVersion);
    const OdDbObjectId historyId = m_db->addObjectToDatabase(proxy.get(), id);
    proxy = nullptr;
    implOf(solid.get())->m_historyId = historyId;
    implOf(solid.get())->downgradeForSave(solid.get(), 0, c.target);
    EXPECT_EQ(implOf(solid.get())->m_historyId, c.kept ? historyId : OdDbObjectId());
    EXPECT_TRUE(solid->extensionDictionaryId().isNull());
  }
}

// Through an R2000 drawing, whose solid record has no history reference, the reference comes
// back from the xrecord and the xrecord is gone.
TEST_F(SolidHistoryTest, SurvivesAnOldDrawing) {
  OdDbObjectId historyId;
  addSolidWithHistory(historyId);
  OdUInt64 historyHandle = 0;
  historyId.fetchObject(OdDb::kForRead)->handleRef(historyHandle);
  std::string bytes;
  OdDbDatabasePtr again;
  try {
    bytes = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2000);
    again = dbtest::loadDrawingBytes(bytes);
  } catch (const OdError& error) {
    FAIL() << "error " << error.code();
  }
  ASSERT_FALSE(again.isNull());
  int solids = 0;
  dbtest::forEachBlockEntity(again.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
    OdDb3dSolidPtr solid = OdDb3dSolidPtr::cast(entity);
    if (block != "*MODEL_SPACE" || solid.isNull()) return;
    ++solids;
    const OdDbObjectId restored = solid->historyId();
    ASSERT_FALSE(restored.isNull());
    OdUInt64 handle = 0;
    restored.fetchObject(OdDb::kForRead)->handleRef(handle);
    EXPECT_EQ(handle, historyHandle);
    EXPECT_TRUE(roundTripItems(solid.get()).empty());
  });
  EXPECT_EQ(solids, 1);
}

}  // namespace entities_solid_history_test
