// Entity properties an older file version cannot hold: their "ACAD" round-trip groups on save and
// their return after loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/database/ResBufTestSupport.h"
#include "EntityTestSupport.h"
#include "database/color/OdDbColor.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgVersion.h"

namespace database_entity_round_trip_test {

namespace {

using entitytest::PlainEntity;

// The database the handles of 1005 items are looked up in.
OdDbDatabase* g_database = nullptr;

// One item of a chain as text: code, then value.
std::string itemText(const OdResBuf* item) {
  std::string text = std::to_string(item->typeCode()) + ":";
  // Items with other codes, such as 1000, 1001 and 1002, are read as strings.
  switch (item->typeCode()) {
    case 1070: return text + std::to_string(item->int16Value());
    // Printed unsigned to match std::to_string(kRed) in the expected lists: 0xC2FF0000 gives
    // 3271491584, where the signed value would print as -1023475712.
    case 1071: return text + std::to_string(static_cast<OdUInt32>(item->int32Value()));
    case 1005: return text + entitytest::hex(item->objectIdValue(g_database));
    default: {
      const OdString value = item->stringValue();
      // Each code unit is cut down to one char, which is enough for the plain ASCII names used
      // here.
      for (int i = 0; i < value.getLength(); ++i) text += static_cast<char>(value.codeUnitAt(i));
      return text;
    }
  }
}

std::vector<std::string> chainText(const OdResBufPtr& chain) {
  std::vector<std::string> items;
  // The limit of 64 items ends the walk if a faulty relink ever made the chain circular. A null
  // chain gives an empty list, which the tests read as "no such data".
  for (OdResBufPtr item = chain; !item.isNull() && items.size() < 64; item = item->next())
    items.push_back(itemText(item.get()));
  return items;
}

using rxtest::chainOf;

OdResBufPtr str(int code, const OdChar* text) { return OdResBuf::newWithString(code, OdString(text)); }
// Values above 32767 wrap to negative in the cast: 0x9201 is 37377 and is stored as -28159. The
// callers pass such flag and index sums as plain ints.
OdResBufPtr i16(int code, int value) { return OdResBuf::newWithInt16(code, static_cast<OdInt16>(value)); }

constexpr OdUInt32 kRed = 0xC2FF0000;  // true colour, pure red

}  // namespace

class EntityRoundTripTest : public EntityFixture {
 protected:
  void SetUp() override {
    // The base class goes first because m_db must exist before its address is taken. TearDown runs
    // the other way round, so the global pointer is cleared before the fixture is taken down.
    EntityFixture::SetUp();
    g_database = m_db.get();
  }
  void TearDown() override {
    g_database = nullptr;
    EntityFixture::TearDown();
  }
  void downgrade(OdDbEntity* entity, int version) {
    OdDbObjectImpl::getImpl(entity)->downgradeForSave(entity, 0, version);
  }
  void upgrade(OdDbEntity* entity, int version) {
    OdDbObjectImpl::getImpl(entity)->upgradeAfterLoad(entity, 0, version);
  }
  // Gives the whole "ACAD" chain as text, beginning with its 1001 item, or an empty list if the
  // entity has no such data.
  std::vector<std::string> acad(const OdDbEntity* entity) {
    return chainText(entity->xDataFor(OdString(OD_T("ACAD"))));
  }
  OdDbObjectId someId() const { return m_db->idOfLayerTable(); }
};

TEST_F(EntityRoundTripTest, EachGroupIsWrittenOnlyBelowItsVersion) {
  struct Case {
    const char* what;
    int version;
    std::vector<std::string> expected;  // after 1001:ACAD; empty means no "ACAD" data at all
  };
  const int red = OdCmRawColor::nearestColorIndex(0xFF, 0, 0);
  // Each property has a row at the last version that needs the group and one at the first that
  // does not: lineweight ends at R2000, the RGB colour at R2004, the shadow at R2007 and the edge
  // style at R2010. R12 gets no group at all, although it is older than the rest.
  const std::vector<Case> cases = {
      {"lineweight 25 to R14", OdDb::kDwgVersionR14, {"1000:RTLwPs", "1070:135"}},
      {"lineweight 25 to R2000", OdDb::kDwgVersionR2000, {}},
      {"by-block lineweight to R14", OdDb::kDwgVersionR14, {"1000:RTLwPs", "1070:158"}},
      {"RGB colour to R2000",
       OdDb::kDwgVersionR2000,
       {"1000:RTTcAl", "1070:" + std::to_string(OdInt16(0x9200 + red)), "1071:" + std::to_string(kRed),
        "1000:$$NoName$$"}},
      {"RGB colour to R2004", OdDb::kDwgVersionR2004, {}},
      {"shadow to R2004", OdDb::kDwgVersionR2004, {"1000:RTShadowFlags", "1070:2"}},
      {"shadow to R2007", OdDb::kDwgVersionR2007, {}},
      {"edge style to R2007", OdDb::kDwgVersionR2007, {"1000:RTEdgeStyle", "1005:" + entitytest::hex(someId())}},
      {"edge style to R2010", OdDb::kDwgVersionR2010, {}},
      {"anything to R12", OdDb::kDwgVersionR12, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<PlainEntity> entity = addEntity();
    OdDbEntityImpl* impl = entity->impl();
    const std::string what = c.what;
    // The words of the case's description choose what is set on the entity, so changing a
    // description can silently change its case. "lineweight 25" and "by-block" are separate
    // searches, as both descriptions contain "lineweight".
    if (what.find("lineweight 25") != std::string::npos) impl->m_lineweight = 25;
    if (what.find("by-block") != std::string::npos) impl->m_lineweight = -2;
    if (what.find("RGB") != std::string::npos) impl->m_color.setRawValue(kRed);
    if (what.find("shadow") != std::string::npos) impl->m_displayFlags |= OdDbEntityImpl::kShadowFlagB;
    if (what.find("edge") != std::string::npos) impl->m_visualStyleIds[2] = someId();
    if (what.find("anything") != std::string::npos) {
      impl->m_lineweight = 25;
      impl->m_color.setRawValue(kRed);
    }
    downgrade(entity.get(), c.version);
    std::vector<std::string> expected;
    // A case without groups expects a fully empty list, not an "ACAD" header with nothing after
    // it.
    if (!c.expected.empty()) {
      expected.push_back("1001:ACAD");
      expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    }
    EXPECT_EQ(acad(entity.get()), expected);
  }
}

TEST_F(EntityRoundTripTest, FullDowngradePutsNewestGroupFirstAheadOfOlderData) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  // Data that was there before the save must survive it and end up behind the new groups.
  entity->replaceXData(chainOf({str(1001, OD_T("ACAD")), str(1000, OD_T("OLD"))}).get());
  OdDbEntityImpl* impl = entity->impl();
  impl->m_lineweight = 30;
  impl->m_color.setRawValue(kRed);
  impl->setMaterialId(someId());
  impl->m_displayFlags |= OdDbEntityImpl::kShadowFlagA;
  for (int i = 0; i < 3; ++i) impl->m_visualStyleIds[i] = someId();

  downgrade(entity.get(), OdDb::kDwgVersionR14);
  std::vector<std::string> names;
  // Keeps just the group names: rfind at position 0 tests for the prefix "1000:", substr(5) cuts
  // it off, and the colour group's "$$NoName$$" is skipped because it is a value and not a group
  // name.
  for (const std::string& item : acad(entity.get()))
    if (item.rfind("1000:", 0) == 0 && item != "1000:$$NoName$$") names.push_back(item.substr(5));
  const std::vector<std::string> expected = {"RTEdgeStyle", "RTFaceStyle", "RTVisualStyle", "RTShadowFlags",
                                             "RTMaterial",  "RTTcAl",      "RTLwPs",        "OLD"};
  EXPECT_EQ(names, expected);
  // The round-trip data counts as no change.
  EXPECT_FALSE(impl->flagSet(OdDbObjectImpl::kGraphicsChanged));
}

TEST_F(EntityRoundTripTest, NothingIsWrittenWhileSaveRoundTripIsOff) {
  // The host's setting overrules the version: the same lineweight and colour would otherwise give
  // two groups in an R14 save.
  m_host.setSaveRoundTrip(false);
  OdSmartPtr<PlainEntity> entity = addEntity();
  entity->impl()->m_lineweight = 25;
  entity->impl()->m_color.setRawValue(kRed);
  downgrade(entity.get(), OdDb::kDwgVersionR14);
  EXPECT_TRUE(acad(entity.get()).empty());
}

TEST_F(EntityRoundTripTest, LoadTakesEveryGroupBackAndLeavesOlderData) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  entity->replaceXData(chainOf({str(1001, OD_T("ACAD")), str(1000, OD_T("OLD"))}).get());
  OdDbEntityImpl* impl = entity->impl();
  impl->m_lineweight = 25;
  impl->m_color.setRawValue(kRed);
  impl->setMaterialId(someId());
  impl->m_displayFlags |= OdDbEntityImpl::kShadowFlagB;
  for (int i = 0; i < 3; ++i) impl->m_visualStyleIds[i] = someId();
  downgrade(entity.get(), OdDb::kDwgVersionR14);

  // What an older file gives back: the properties it cannot hold are lost, the colour is an index.
  const OdInt16 nearest = OdCmRawColor::nearestColorIndex(0xFF, 0, 0);
  impl->m_lineweight = -1;
  // The index has to be the nearest one to the saved colour. With any other index the loader takes
  // the colour for edited and does not restore it.
  impl->m_color.setColorIndex(nearest);
  impl->m_materialId = OdDbObjectId();
  impl->setMaterialKind(0);
  impl->m_displayFlags = 0;
  for (int i = 0; i < 3; ++i) impl->m_visualStyleIds[i] = OdDbObjectId();

  upgrade(entity.get(), OdDb::kDwgVersionR14);
  EXPECT_EQ(impl->m_lineweight, 25);
  EXPECT_EQ(impl->m_color.rawValue(), kRed);
  EXPECT_EQ(impl->m_materialId, someId());
  // The material kind was reset to 0 along with the id, so the load must bring back both.
  EXPECT_EQ(impl->materialKind(), 3);
  EXPECT_EQ(impl->m_displayFlags & OdDbEntityImpl::kShadowMask, OdDbEntityImpl::kShadowFlagB);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(impl->m_visualStyleIds[i], someId());
  }
  EXPECT_EQ(acad(entity.get()), (std::vector<std::string>{"1001:ACAD", "1000:OLD"}));
  EXPECT_FALSE(impl->flagSet(OdDbObjectImpl::kGraphicsChanged));
}

TEST_F(EntityRoundTripTest, LoadRemovesTheApplicationWhenOnlyRoundTripDataWasThere) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  entity->impl()->m_lineweight = -2;
  downgrade(entity.get(), OdDb::kDwgVersionR14);
  entity->impl()->m_lineweight = -1;
  upgrade(entity.get(), OdDb::kDwgVersionR14);
  EXPECT_EQ(entity->impl()->m_lineweight, -2);
  // The application's entry goes as a whole; a lone 1001 item must not be left behind.
  EXPECT_TRUE(entity->xDataFor(OdString(OD_T("ACAD"))).isNull());
}

TEST_F(EntityRoundTripTest, ColourIndexChangedByAnOlderProgramKeepsTheColourAndDropsTheGroup) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  entity->impl()->m_color.setRawValue(kRed);
  downgrade(entity.get(), OdDb::kDwgVersionR2000);
  // Index 3 no longer agrees with the one saved in the group, so the later edit wins over the
  // stored true colour. The outdated group is removed all the same.
  entity->impl()->m_color.setColorIndex(3);  // edited meanwhile
  upgrade(entity.get(), OdDb::kDwgVersionR2000);
  EXPECT_EQ(entity->impl()->m_color.colorIndex(), 3);
  EXPECT_TRUE(entity->xDataFor(OdString(OD_T("ACAD"))).isNull());
}

TEST_F(EntityRoundTripTest, BookColourComesBackAsColourEntry) {
  const OdInt16 nearest = OdCmRawColor::nearestColorIndex(0xFF, 0, 0);
  OdSmartPtr<PlainEntity> entity = addEntity();
  // A named colour carries 0xD200 in front of the index, where the unnamed one in the save test
  // has 0x9200, and its last item is the book and colour name.
  entity->replaceXData(chainOf({str(1001, OD_T("ACAD")), str(1000, OD_T("RTTcAl")), i16(1070, 0xD200 + nearest),
                                OdResBuf::newWithInt32(1071, static_cast<OdInt32>(kRed)), str(1000, OD_T("BOOK$FIRE"))})
                           .get());
  // As above, the index must match the one in the group for the colour to be taken back.
  entity->impl()->m_color.setColorIndex(nearest);
  upgrade(entity.get(), OdDb::kDwgVersionR2000);

  const OdDbObjectId entryId = entity->impl()->m_colorEntryId;
  ASSERT_FALSE(entryId.isNull());
  OdSmartPtr<OdDbColor> entry(entryId.fetchObjectOrThrow());
  EXPECT_EQ(entry->colorRef().bookAndColorName(), OdString(OD_T("BOOK$FIRE")));
  EXPECT_EQ(entity->impl()->m_color.rawValue(), kRed);
  // The entry has to be filed in the drawing's colour dictionary under its full name, not just
  // linked from the entity.
  OdDbDictionaryPtr colours(m_db->idOfColorDictionary().fetchObjectOrThrow());
  EXPECT_EQ(colours->entryId(OdString(OD_T("BOOK$FIRE"))), entryId);
  EXPECT_TRUE(entity->xDataFor(OdString(OD_T("ACAD"))).isNull());
}

TEST_F(EntityRoundTripTest, MalformedGroupsWarnAndStay) {
  struct Case {
    const char* group;
    OdResBufPtr wrongItem;
  };
  // In each case the group's name is right but the item after it has the wrong type: a string
  // where a number belongs, or a number where an object id belongs.
  const std::vector<Case> cases = {{"RTLwPs", str(1000, OD_T("x"))},
                                   {"RTMaterial", i16(1070, 1)},
                                   {"RTShadowFlags", str(1000, OD_T("x"))},
                                   {"RTFaceStyle", i16(1070, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // The host collects warnings across entities, so both lists are emptied to let the count of
    // one below hold for each case.
    m_host.codes.clear();
    m_host.ids.clear();
    OdSmartPtr<PlainEntity> entity = addEntity();
    OdString name;
    for (const char* p = c.group; *p; ++p) name += static_cast<OdChar>(*p);
    entity->replaceXData(chainOf({str(1001, OD_T("ACAD")), OdResBuf::newWithString(1000, name), c.wrongItem}).get());
    const std::vector<std::string> before = acad(entity.get());
    upgrade(entity.get(), OdDb::kDwgVersionR14);
    // A group that cannot be read is left exactly as it was, and loading goes on after one warning
    // that carries the entity's id.
    EXPECT_EQ(acad(entity.get()), before);
    ASSERT_EQ(m_host.codes.size(), 1u);
    EXPECT_EQ(m_host.codes[0], eInvalidResBuf);
    EXPECT_EQ(m_host.ids[0], entity->ownId());
  }
}

TEST_F(EntityRoundTripTest, ColourGroupWithoutItsNumbersThrows) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  // The chain stops after the 1070 item, so the 1071 colour value and the name are missing. Unlike
  // the groups above, this one ends the load with an exception.
  entity->replaceXData(chainOf({str(1001, OD_T("ACAD")), str(1000, OD_T("RTTcAl")), i16(1070, 0x9201)}).get());
  EXPECT_THROW(upgrade(entity.get(), OdDb::kDwgVersionR2000), OdError_InvalidResBuf);
}

TEST_F(EntityRoundTripTest, BoundsGroupBecomesReactorsUnlessNextToHatchData) {
  const OdDbObjectId a = m_db->idOfLayerTable();
  const OdDbObjectId b = m_db->idOfLinetypeTable();
  auto bounds = [&](bool withHatch) {
    // The group is a count of 2, that many object ids and a closing brace. AFTER lies outside it
    // and shows where the removal must stop.
    OdResBufPtr chain = chainOf({str(1001, OD_T("ACAD")), str(1000, OD_T("ASC_BOUNDS")), i16(1070, 2),
                                 OdResBuf::newWithObjectId(1005, a), OdResBuf::newWithObjectId(1005, b),
                                 str(1002, OD_T("}")), str(1000, OD_T("AFTER"))});
    // HATCH is linked at the very end, behind AFTER, so it need not touch the bounds group to keep
    // it from being converted.
    if (withHatch) OdResBuf::lastInChain(chain.get())->linkNext(str(1000, OD_T("HATCH")).get());
    return chain;
  };
  {
    OdSmartPtr<PlainEntity> entity = addEntity();
    entity->replaceXData(bounds(false).get());
    upgrade(entity.get(), OdDb::kDwgVersionR14);
    const OdArray<OdDbObjectId> reactors = entity->persistentReactorIds();
    ASSERT_EQ(reactors.length(), 2u);
    // The reactors keep the order in which the ids stood in the group.
    EXPECT_EQ(reactors[0], a);
    EXPECT_EQ(reactors[1], b);
    EXPECT_EQ(acad(entity.get()), (std::vector<std::string>{"1001:ACAD", "1000:AFTER"}));
  }
  {
    OdSmartPtr<PlainEntity> entity = addEntity();
    entity->replaceXData(bounds(true).get());
    const std::vector<std::string> before = acad(entity.get());
    upgrade(entity.get(), OdDb::kDwgVersionR14);
    EXPECT_TRUE(entity->persistentReactorIds().isEmpty());
    EXPECT_EQ(acad(entity.get()), before);
  }
}

TEST_F(EntityRoundTripTest, SavingToR12DropsAnnotativeData) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  // Opened for write because the application name may have to be added. Extended data belongs to a
  // registered application, and the check avoids adding the name twice.
  OdDbSymbolTablePtr regApps(m_db->idOfRegAppTable().fetchObjectOrThrow(OdDb::kForWrite));
  if (!regApps->containsName(OdString(OD_T("AcadAnnotative")))) {
    OdSmartPtr<OdDbSymbolTableRecord> record(OdDbRegAppTableRecord::newInstance());
    record->setRecordName(OdString(OD_T("AcadAnnotative")));
    regApps->addRecord(record.get());
  }
  entity->replaceXData(chainOf({str(1001, OD_T("AcadAnnotative")), str(1000, OD_T("AnnotativeData"))}).get());
  downgrade(entity.get(), OdDb::kDwgVersionR12);
  EXPECT_TRUE(entity->xDataFor(OdString(OD_T("AcadAnnotative"))).isNull());
}

}  // namespace database_entity_round_trip_test
