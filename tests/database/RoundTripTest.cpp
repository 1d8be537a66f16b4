// Round-trip data: entries parked in the "ACAD_XREC_ROUNDTRIP" xrecord of an object's extension
// dictionary on save, and taken back on load.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/database/ResBufTestSupport.h"
#include "ObjectProbe.h"
#include "XrecordTestSupport.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "runtime/errors/OdError.h"
#include "tests/support/TestText.h"

namespace database_round_trip_test {

namespace {

using dbtest::codeOf;

OdString text(const char* value) { return OdString(value); }

using rxtest::chainOf;

// An item of code 102 opens an entry and its text is the entry's key; the items after it hold the
// entry's values.
OdResBufPtr marker(const char* key) { return OdResBuf::newWithString(102, text(key)); }

// "code:value" for the text, 8-bit and 16-bit items the tests use.
std::vector<std::string> describe(const OdResBuf* chain) {
  // A null chain gives an empty vector, which the tests can tell from the {"none"} that parked()
  // returns when there is no container. An item of a code not handled here still appears, with
  // nothing after the colon.
  std::vector<std::string> out;
  // The cast is needed because the smart pointer takes a non-const buffer; the walk itself changes
  // nothing.
  for (OdResBufPtr item(const_cast<OdResBuf*>(chain)); item; item = item->next()) {
    const int code = item->typeCode();
    std::string value;
    if (code == 1 || code == 102) {
      const OdString t = item->stringValue();
      // Keeps one char per code unit, which is enough for the ASCII keys and values of these
      // tests.
      for (int i = 0; i < t.getLength(); ++i) value += char(t.codeUnitAt(i));
    } else if (code >= 280 && code <= 289) {
      value = std::to_string(item->int8Value());
    } else if (code >= 70 && code <= 79) {
      value = std::to_string(item->int16Value());
    }
    out.push_back(std::to_string(code) + ":" + value);
  }
  return out;
}

// The layer's kind of entries: "LINEWEIGHT" with one 280 item, "PLOTBIT" with one 280 item.
OdResBufPtr layerEntries(int lineweight) {
  // Two items per key, a marker and its value. takeBackLayerEntries relies on this when it removes
  // two items for an entry it has read.
  return chainOf({marker("LINEWEIGHT"), OdResBuf::newWithInt8(280, OdInt8(lineweight)), marker("PLOTBIT"),
                  OdResBuf::newWithInt8(280, 0)});
}

}  // namespace

class RoundTripTest : public XrecordFixture {
 protected:
  void SetUp() override {
    XrecordFixture::SetUp();
    probe::ProbeObject::rxInit();
    m_db->impl()->suspendUndo(false);
  }
  void TearDown() override {
    // The host services are detached while the database still exists. The check covers a set-up
    // that failed before the database was made.
    if (m_db) m_db->impl()->setHostAppServices(nullptr);
    m_db = nullptr;
    // Unregistered after the database is released, since the database holds objects of this class
    // until then.
    probe::ProbeObject::rxUninit();
    XrecordFixture::TearDown();
  }

  // Returns the id alone. The pointer goes out of scope here, so tests can open the object again
  // in the mode they need.
  OdDbObjectId addProbe() {
    probe::ProbeObjectPtr object = probe::ProbeObject::create();
    return m_db->addObjectToDatabase(object);
  }
  probe::ProbeObjectPtr open(const OdDbObjectId& id, OdDb::OpenMode mode) {
    return probe::ProbeObjectPtr(id.fetchObjectOrThrow(mode));
  }
  // The items of the object's container, or {"none"} without one.
  std::vector<std::string> parked(const OdDbObjectId& id) {
    // Both a missing extension dictionary and a dictionary without the round-trip xrecord give
    // {"none"}. Tests that care about the difference check extensionDictionaryId() themselves.
    probe::ProbeObjectPtr object = open(id, OdDb::kForRead);
    const OdDbObjectId dictionaryId = object->extensionDictionaryId();
    if (dictionaryId.isNull()) return {"none"};
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObjectOrThrow(OdDb::kForRead));
    OdDbXrecordPtr xrecord =
        OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kOdDbRoundTripXrecordName), OdDb::kForRead).heldObject());
    if (xrecord.isNull()) return {"none"};
    OdResBufPtr chain;
    xrecord->itemChain(chain);
    return describe(chain);
  }

  // A load conversion of the layer's kind: each key from a fresh read; a value of another code cuts
  // the chain before the marker. Returns the lineweight found, or -1.
  int takeBackLayerEntries(const OdDbObjectId& id) {
    // Opened for write because taking back the last entry also removes the extension dictionary
    // from the object.
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    OdDbRoundTripReader reader(object);
    int lineweight = -1;
    if (reader.hasContainer()) {
      for (const char* key : {"LINEWEIGHT", "PLOTBIT"}) {
        reader.reload();
        // Receives the item in front of the marker, or null when the marker heads the chain.
        // Cutting and removing both start from that place, so a null here means from the very
        // first item.
        OdResBufPtr previous;
        OdResBufPtr found = reader.findEntry(text(key), previous);
        if (found.isNull()) continue;
        OdResBufPtr value = found->next();
        // A marker at the end of the chain and a marker followed by another code are treated
        // alike: the entry is malformed and lineweight keeps its value.
        if (value.isNull() || value->typeCode() != 280) {
          reader.cutAfter(previous);
          continue;
        }
        if (std::string(key) == "LINEWEIGHT") lineweight = value->int8Value();
        // Two items are the marker and its value. Taking out fewer would leave a value without its
        // key in the chain.
        reader.removeItems(previous, 2);
      }
    }
    // Runs without a container too. This call ends the conversion, and afterwards an emptied
    // container and an emptied dictionary are gone, while a dictionary with other entries stays.
    reader.finish();
    return lineweight;
  }
};

TEST_F(RoundTripTest, ParkedEntriesGoToOneContainerMadeOnDemand) {
  const OdDbObjectId id = addProbe();
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    odDbParkRoundTripItems(object, layerEntries(5));
    odDbParkRoundTripItems(object, nullptr);  // nothing to park: nothing happens
  }
  EXPECT_EQ(parked(id), (std::vector<std::string>{"102:LINEWEIGHT", "280:5", "102:PLOTBIT", "280:0"}));
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForRead);
    OdDbDictionaryPtr dictionary =
        OdDbDictionaryPtr(object->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForRead));
    // Two keys were parked but the dictionary has one entry, because the keys share a single
    // xrecord and are told apart by their markers.
    EXPECT_EQ(dictionary->entryCount(), 1u);
    OdDbXrecordPtr xrecord(dictionary->openEntry(OdString(kOdDbRoundTripXrecordName)));
    EXPECT_EQ(xrecord->duplicateRecordMode(), 1);
  }

  // Another producer puts its entry in front; the container already exists, so read access will do
  // for the extension dictionary, while the container itself is opened for write.
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForRead);
    odDbParkRoundTripItemsInFront(object, chainOf({marker("EXTNAMES"), OdResBuf::newWithString(1, text("NEW")),
                                                   OdResBuf::newWithString(1, text("Old"))}));
  }
  EXPECT_EQ(parked(id), (std::vector<std::string>{"102:EXTNAMES", "1:NEW", "1:Old", "102:LINEWEIGHT", "280:5",
                                                  "102:PLOTBIT", "280:0"}));
}

TEST_F(RoundTripTest, ParkingOnAnObjectWithoutDictionaryNeedsWriteAccess) {
  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForRead);
  // The object has no extension dictionary yet, and making one changes the object, so read access
  // is refused. The check below makes sure the refused call left no dictionary behind.
  EXPECT_EQ(codeOf([&] { odDbParkRoundTripItems(object, layerEntries(1)); }), eNotOpenedForWrite);
  EXPECT_TRUE(object->extensionDictionaryId().isNull());
}

TEST_F(RoundTripTest, TakingBackOwnEntriesDropsContainerAndDictionary) {
  const OdDbObjectId id = addProbe();
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    odDbParkRoundTripItems(object, layerEntries(7));
  }
  // Both keys are claimed, so all four parked items are removed and nothing is left to keep the
  // container for.
  EXPECT_EQ(takeBackLayerEntries(id), 7);
  EXPECT_EQ(parked(id), std::vector<std::string>{"none"});
  probe::ProbeObjectPtr object = open(id, OdDb::kForRead);
  EXPECT_TRUE(object->extensionDictionaryId().isNull());
}

TEST_F(RoundTripTest, UnclaimedAndRepeatedEntriesStay) {
  const OdDbObjectId id = addProbe();
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    odDbParkRoundTripItems(object, layerEntries(3));
    // Parking twice adds the entries twice; an entry nobody here knows.
    odDbParkRoundTripItems(object, layerEntries(4));
    odDbParkRoundTripItems(object, chainOf({marker("OTHER"), OdResBuf::newWithInt16(70, 9)}));
  }
  // Ten items were parked: four, four and two. The search stops at the first marker of a key, so
  // the pass takes 280:3 and the first PLOTBIT, four items in all, and six remain.
  EXPECT_EQ(takeBackLayerEntries(id), 3);  // the first copy
  EXPECT_EQ(parked(id),
            (std::vector<std::string>{"102:LINEWEIGHT", "280:4", "102:PLOTBIT", "280:0", "102:OTHER", "70:9"}));
  probe::ProbeObjectPtr object = open(id, OdDb::kForRead);
  EXPECT_FALSE(object->extensionDictionaryId().isNull());
}

TEST_F(RoundTripTest, AMalformedEntryIsCutWithEverythingAfterIt) {
  const OdDbObjectId id = addProbe();
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    odDbParkRoundTripItems(object, chainOf({marker("KEEP"), OdResBuf::newWithInt16(70, 1), marker("LINEWEIGHT"),
                                            OdResBuf::newWithInt16(70, 2), marker("AFTER")}));
  }
  // The item after LINEWEIGHT has code 70, not 280, so the chain is cut after 70:1. That drops
  // LINEWEIGHT, 70:2 and AFTER, the PLOTBIT search then finds nothing, and the result stays -1.
  EXPECT_EQ(takeBackLayerEntries(id), -1);
  EXPECT_EQ(parked(id), (std::vector<std::string>{"102:KEEP", "70:1"}));

  // A malformed first entry drops the whole chain, and with it container and dictionary.
  const OdDbObjectId other = addProbe();
  {
    probe::ProbeObjectPtr object = open(other, OdDb::kForWrite);
    // The item after LINEWEIGHT is the PLOTBIT marker of code 102, so the entry has no value.
    // Nothing stands in front of it, so the cut takes the well-formed PLOTBIT entry as well.
    odDbParkRoundTripItems(object, chainOf({marker("LINEWEIGHT"), marker("PLOTBIT"), OdResBuf::newWithInt8(280, 1)}));
  }
  takeBackLayerEntries(other);
  EXPECT_EQ(parked(other), std::vector<std::string>{"none"});
}

TEST_F(RoundTripTest, ObjectsWithoutContainerAreLeftAlone) {
  const OdDbObjectId id = addProbe();
  EXPECT_EQ(takeBackLayerEntries(id), -1);
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    // Makes an extension dictionary that holds a foreign xrecord but no round-trip container. The
    // reader has nothing to take back and must not mistake the dictionary for one it may drop.
    OdDbXrecordPtr foreign = object->namedXrecordInExtensionDictionary(text("SOMEONE_ELSE"), 1);
    foreign->replaceItems(OdResBuf::newWithInt16(70, 1));
  }
  // The dictionary holds another entry, so it stays.
  EXPECT_EQ(takeBackLayerEntries(id), -1);
  probe::ProbeObjectPtr object = open(id, OdDb::kForRead);
  EXPECT_FALSE(object->extensionDictionaryId().isNull());
}

TEST_F(RoundTripTest, SaveRoundTripFollowsTheHostSetting) {
  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForRead);
  m_host.setSaveRoundTrip(true);
  EXPECT_TRUE(odDbSaveRoundTripOn(object));
  m_host.setSaveRoundTrip(false);
  EXPECT_FALSE(odDbSaveRoundTripOn(object));
  // This object was not added to a database, so there is no host setting to follow and the answer
  // is false.
  probe::ProbeObjectPtr loose = probe::ProbeObject::create();
  EXPECT_FALSE(odDbSaveRoundTripOn(loose));
}

TEST_F(RoundTripTest, EntriesAreFoundByExactTextAndCode) {
  OdResBufPtr chain = chainOf({marker("FIRST"), OdResBuf::newWithString(1, text("KEY")), marker("Key"), marker("KEY"),
                               OdResBuf::newWithInt16(70, 1)});
  struct Case {
    const char* text;
    int code;
    int foundAt;  // -1 when not found
    int previousAt;  // -1 for none
  };
  // For KEY with 102 the search passes item 1, which has the text but code 1, and item 2, which
  // differs in case. It stops at item 3 with item 2 as the previous one. A hit on the head, as for
  // FIRST, has no previous item.
  const Case cases[] = {
      {"FIRST", 102, 0, -1}, {"KEY", 102, 3, 2},   {"Key", 102, 2, 1},
      {"KEY", 1, 1, 0},      {"key", 102, -1, -1}, {"MISSING", 102, -1, -1},
  };
  // Raw pointers are enough because chain keeps the items alive. Comparing them shows which item
  // was found, not just that its text matches.
  std::vector<OdResBuf*> items;
  for (OdResBufPtr item = chain; item; item = item->next()) items.push_back(item.heldObject());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "/" + std::to_string(c.code));
    // Both results start out non-null, so that a miss has to reset them to null and cannot pass by
    // leaving them untouched.
    OdResBufPtr found = chain;
    OdResBufPtr previous = chain;
    const bool hit = findResBufEntry(chain, found, previous, text(c.text), c.code);
    EXPECT_EQ(hit, c.foundAt >= 0);
    EXPECT_EQ(found.heldObject(), c.foundAt >= 0 ? items[c.foundAt] : nullptr);
    EXPECT_EQ(previous.heldObject(), c.previousAt >= 0 ? items[c.previousAt] : nullptr);
  }
  OdResBufPtr found;
  OdResBufPtr previous;
  EXPECT_FALSE(findResBufEntry(nullptr, found, previous, text("KEY"), 102));
}

TEST_F(RoundTripTest, BooleanItemsNeedABooleanCode) {
  OdResBufPtr item = makeBoolResBuf(290, true);
  EXPECT_EQ(item->typeCode(), 290);
  EXPECT_TRUE(item->boolValue());
  EXPECT_FALSE(makeBoolResBuf(291, false)->boolValue());
  // Code 70 belongs to 16-bit integers. The request is refused by an exception and no item of a
  // mismatched type comes back.
  EXPECT_EQ(codeOf([] { makeBoolResBuf(70, true); }), eInvalidResBuf);
}

}  // namespace database_round_trip_test
