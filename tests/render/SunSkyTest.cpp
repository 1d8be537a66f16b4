// The sky values a sun keeps in an xrecord of its extension dictionary, and the version marker of
// its extended data on saves to and loads from older versions.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/xdata/OdResBuf.h"
#include "render/OdDbSun.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace render_sun_sky_test {

// Compares sky values read through skyParameters with values stored by setSkyParameters, or with a
// record that a test builds item by item. Such records go in through giveRecord, so the reader
// also meets orders and types that a store would not write. Whole structures are compared, and
// item code lists where the layout itself matters. The marker test leaves the sky alone: it calls
// the save and load steps of the sun's implementation object directly, without writing a file, and
// looks at the ACAD extended data afterwards.
const OdChar* const kSky = OD_T("ADSK_XREC_SKYINFO");

// Links the items themselves, in the order given, and returns the first; an empty list gives a
// null pointer.
OdResBufPtr chainOf(std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr head, last;
  for (const OdResBufPtr& item : items) {
    if (head.isNull())
      head = item;
    else
      last->linkNext(item.get());
    last = item;
  }
  return head;
}

// The value is set to false explicitly, since the item is created from its code alone.
OdResBufPtr boolItem(int code) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  item->setBoolValue(false);
  return item;
}

// Lets a test compare the layout of a chain in one expectation; a null chain gives an empty list.
std::vector<int> codesOf(const OdResBufPtr& chain) {
  std::vector<int> codes;
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) codes.push_back(item->typeCode());
  return codes;
}

// Every stored value away from its default.
OdGiSkyParameters unusualValues() {
  // redBlueShift is left out on purpose of the comparison in the store test: it is not filed, so
  // it keeps its default here.
  OdGiSkyParameters v;
  v.illumination = true;
  v.intensityFactor = 2.5;
  v.haze = 3.0;
  v.horizonHeight = -0.5;
  v.horizonBlur = 0.75;
  // The low 24 bits, 0x102030, are the number wholeRecord puts in its 420 item.
  v.groundColor = OdCmRawColor(0xC2102030u);
  v.nightColor = OdCmRawColor(0xC3000005u);  // an index colour
  v.aerialPerspective = true;
  v.visibilityDistance = 500.0;
  v.diskScale = 2.0;
  v.glowIntensity = 7.0;
  v.diskIntensity = 9.0;
  v.solarDiskSamples = 3;
  v.sunDirection = OdGeVector3d(0.0, 2.0, 2.0);  // kept as given, not normalised
  return v;
}

class SunSkyTest : public NewDatabaseFixture {
 protected:
  OdDbSunPtr make() { return rendertest::resident<OdDbSun>(m_db.get()); }

  // Null while the sun has no extension dictionary. The record is opened for writing, though the
  // tests only read its items and its id.
  OdDbXrecordPtr skyRecord(OdDbSun* sun) {
    const OdDbObjectId id = sun->extensionDictionaryId();
    if (id.isNull()) return OdDbXrecordPtr();
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(id.fetchObject(OdDb::kForRead).get());
    return OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kSky), OdDb::kForWrite).get());
  }
  // Needs a sun that already has its record, because the result of skyRecord is used without a
  // null check.
  OdResBufPtr itemsOf(OdDbSun* sun) {
    OdResBufPtr chain;
    skyRecord(sun)->itemChain(chain, m_db.get());
    return chain;
  }
  // Also works on a sun that has no extension dictionary yet: the named record is created on
  // demand. A second call replaces the items, which lets one sun go through a whole table of
  // records.
  void giveRecord(OdDbSun* sun, const OdResBufPtr& chain) {
    sun->namedXrecordInExtensionDictionary(OdString(kSky))->replaceItems(chain.get(), m_db.get());
  }
  // The groups a whole record holds, in their order, with the colours of unusualValues.
  static OdResBufPtr wholeRecord(bool withTail = true) {
    // The text item in front is not part of the values; a reader has to pass over it to reach the
    // 70. The ground colour takes two items, 62 and 420, while the night colour, an index, takes
    // 63 alone.
    OdResBufPtr head =
        chainOf({OdResBuf::newWithString(1, OdString(OD_T("before the values"))), OdResBuf::newWithInt16(70, 1),
                 OdResBuf::newWithDouble(40, 2.5), OdResBuf::newWithDouble(41, 3.0), OdResBuf::newWithDouble(42, -0.5),
                 OdResBuf::newWithDouble(43, 0.75), OdResBuf::newWithInt16(62, 7),
                 OdResBuf::newWithInt32(420, 0x102030), boolItem(291), OdResBuf::newWithInt16(63, 5), boolItem(293),
                 OdResBuf::newWithInt16(71, 1), OdResBuf::newWithDouble(44, 500.0), OdResBuf::newWithDouble(45, 2.0),
                 OdResBuf::newWithDouble(46, 7.0), OdResBuf::newWithDouble(47, 9.0)});
    // The 72 is the last group, so leaving it off makes a record that is right up to its end and
    // one item short.
    if (withTail) OdResBuf::lastInChain(head.get())->linkNext(OdResBuf::newWithInt16(72, 3).get());
    return head;
  }
};

TEST_F(SunSkyTest, WithoutRecordTheDefaultsComeWithTheSunsDirection) {
  OdDbSunPtr sun = make();
  // Starts from unusual values so that a member the call failed to reset would show in the
  // comparison.
  OdGiSkyParameters given = unusualValues();
  sun->skyParameters(given);
  OdGiSkyParameters expected;
  expected.sunDirection = sun->sunDirection();
  EXPECT_EQ(given, expected);
  // Reading must not create the dictionary. This has to be checked before giveRecord below, which
  // does create it.
  EXPECT_TRUE(sun->extensionDictionaryId().isNull());

  SCOPED_TRACE("a record without a 70 item gives the defaults as well");
  // The 40 and 72 are well formed, yet nothing is taken from them, because reading starts at a 70.
  giveRecord(sun.get(), chainOf({OdResBuf::newWithDouble(40, 2.5), OdResBuf::newWithInt16(72, 3)}));
  given = unusualValues();
  sun->skyParameters(given);
  EXPECT_EQ(given, expected);
}

TEST_F(SunSkyTest, StoredValuesComeBackAndTheDirectionBecomesTheSuns) {
  OdDbSunPtr sun = make();
  const OdGiSkyParameters stored = unusualValues();
  sun->setSkyParameters(stored);
  // Exact equality with (0, 2, 2), whose length is about 2.83, fails if the store normalises the
  // direction.
  EXPECT_EQ(sun->sunDirection(), stored.sunDirection);
  EXPECT_EQ(codesOf(itemsOf(sun.get())),
            (std::vector<int>{70, 40, 41, 42, 43, 62, 420, 291, 63, 293, 71, 44, 45, 46, 47, 72}));

  OdGiSkyParameters back;
  back.redBlueShift = 5.0;  // not filed: the default comes back
  sun->skyParameters(back);
  OdGiSkyParameters expected = stored;
  expected.redBlueShift = 0.0;
  EXPECT_EQ(back, expected);
  EXPECT_EQ(back.nightColor.rawValue(), 0xC3000005u);

  SCOPED_TRACE("a second store replaces the record");
  // Taken before the second store, which erases this record and files a new one; afterwards the
  // dictionary no longer leads to it.
  const OdDbObjectId firstId = skyRecord(sun.get())->ownId();
  OdGiSkyParameters second;
  second.sunDirection = OdGeVector3d(1, 0, 0);
  sun->setSkyParameters(second);
  EXPECT_TRUE(firstId.isErasedOrMissing());
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(sun->extensionDictionaryId().fetchObject().get());
  // One entry means the new record took the place of the old under the same key.
  EXPECT_EQ(dictionary->entryCount(), 1u);
  back = unusualValues();
  sun->skyParameters(back);
  EXPECT_EQ(back, second);
}

TEST_F(SunSkyTest, ARecordReadsWholeOrNotAtAll) {
  OdDbSunPtr sun = make();
  {
    SCOPED_TRACE("items before the first 70 are passed over");
    giveRecord(sun.get(), wholeRecord());
    OdGiSkyParameters back;
    sun->skyParameters(back);
    OdGiSkyParameters expected = unusualValues();
    // No item of the record holds the direction, so it comes from the sun.
    expected.sunDirection = sun->sunDirection();
    expected.groundColor = OdCmRawColor(0xC2102030u);
    EXPECT_EQ(back, expected);
  }
  // Damaged records: the caller's values stay as they were.
  OdResBufPtr swapped = wholeRecord();
  {
    // 40 and 41 change places.
    OdResBufPtr seventy = swapped->next();
    OdResBufPtr forty = seventy->next();
    OdResBufPtr fortyOne = forty->next();
    seventy->linkNext(fortyOne.get());
    // Must come before fortyOne is relinked: it reads the 42 through fortyOne, and after the next
    // line it would find forty itself and close a loop. The chain ends up as 1, 70, 41, 40, 42 and
    // onward.
    forty->linkNext(fortyOne->next().get());
    fortyOne->linkNext(forty.get());
  }
  OdResBufPtr wrongType = wholeRecord();
  // Linking the text behind the 40 also cuts off the old rest, so this chain is 1, 70, 40, 1.
  wrongType->next()->next()->linkNext(OdResBuf::newWithString(1, OdString(OD_T("text"))).get());
  // Unlike a record without a 70, which gives the defaults, these contain one and then fail on the
  // way.
  const struct {
    const char* name;
    OdResBufPtr chain;
  } damaged[] = {
      {"cut before 72", wholeRecord(false)},
      {"out of order", swapped},
      {"cut after a colour",
       chainOf({OdResBuf::newWithInt16(70, 1), OdResBuf::newWithDouble(40, 1), OdResBuf::newWithDouble(41, 1),
                OdResBuf::newWithDouble(42, 1), OdResBuf::newWithDouble(43, 1), OdResBuf::newWithInt16(62, 7)})},
      {"only the 70", chainOf({OdResBuf::newWithInt16(70, 1)})},
      {"a text item where 41 belongs", wrongType},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    giveRecord(sun.get(), c.chain);
    OdGiSkyParameters given = unusualValues();
    sun->skyParameters(given);
    // Even the direction stays the caller's, so nothing may be assigned before the whole record
    // has been read.
    EXPECT_EQ(given, unusualValues());
  }
}

TEST_F(SunSkyTest, VersionMarkerOnSaveAndLoad) {
  auto marker = [](const OdResBufPtr& chain) {
    for (OdResBufPtr item = chain; !item.isNull(); item = item->next())
      if (item->typeCode() == 1000 && item->stringValue() == OdString(OD_T("AcDbSavedByObjectVersion"))) return true;
    return false;
  };
  // With format 0 the sun is erased at 15 and 16, marked at 17 and 24 and left alone at 27. With
  // format 1 it is still erased at 24.
  const struct {
    int format, version;
    bool erased, marked;
  } saves[] = {
      {0, 16, true, false}, {0, 15, true, false},  {1, 24, true, false},  {0, 24, false, true},
      {0, 17, false, true}, {0, 27, false, false}, {1, 27, false, false},
  };
  for (const auto& c : saves) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << " version " << c.version);
    OdDbSunPtr sun = make();
    OdDbObjectImpl::getImpl(sun.get())->downgradeForSave(sun.get(), c.format, c.version);
    EXPECT_EQ(sun->ownId().isErasedOrMissing(), c.erased);
    // An erased sun has no extended data left to look at.
    if (c.erased) continue;
    const OdResBufPtr chain = sun->xDataFor(OdString(OD_T("ACAD")));
    EXPECT_EQ(marker(chain), c.marked);
    if (!c.marked) continue;
    // A new sun has no other ACAD data, so the chain is just the application name, the marker and
    // its number.
    EXPECT_EQ(codesOf(chain), (std::vector<int>{1001, 1000, 1070}));
    OdDbObjectImpl::getImpl(sun.get())->upgradeAfterLoad(sun.get(), 0, c.version);
    EXPECT_FALSE(marker(sun->xDataFor(OdString(OD_T("ACAD")))));
  }

  SCOPED_TRACE("a load takes out the marker and its 1070, and nothing else");
  OdDbSunPtr sun = make();
  sun->replaceXData(chainOf({OdResBuf::newWithString(1001, OdString(OD_T("ACAD"))),
                             OdResBuf::newWithString(1000, OdString(OD_T("kept"))),
                             OdResBuf::newWithString(1000, OdString(OD_T("AcDbSavedByObjectVersion"))),
                             OdResBuf::newWithInt16(1070, 0), OdResBuf::newWithInt16(1070, 4)})
                        .get());
  // Version 27 is one whose saves set no marker, so a load from it leaves the five items as they
  // are, even the marker text.
  OdDbObjectImpl::getImpl(sun.get())->upgradeAfterLoad(sun.get(), 0, 27);
  EXPECT_EQ(codesOf(sun->xDataFor(OdString(OD_T("ACAD")))), (std::vector<int>{1001, 1000, 1000, 1070, 1070}));
  OdDbObjectImpl::getImpl(sun.get())->upgradeAfterLoad(sun.get(), 0, 24);
  const OdResBufPtr left = sun->xDataFor(OdString(OD_T("ACAD")));
  EXPECT_EQ(codesOf(left), (std::vector<int>{1001, 1000, 1070}));
  // Of the two 1070 items, 0 stood directly behind the marker and went with it; the 4 stayed.
  EXPECT_EQ(left->next()->next()->int16Value(), 4);
}

}  // namespace render_sun_sky_test
