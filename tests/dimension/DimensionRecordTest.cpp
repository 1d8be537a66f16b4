// The base part of every dimension record: the DWG flags byte and arrow flips, the DXF flags and
// defaults, and the conversions of a save to an older version and of a load from one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/header/OdDimOverrides.h"
#include "database/header/OdDimVarAccess.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdResBuf.h"
#include "dimension/OdDbDimensionImpl.h"
#include "dimension/OdDbRotatedDimension.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_record_test {

namespace {

using Entry = OdDbFilerLog::Entry;

class DimensionRecord : public NewDatabaseFixture {
 protected:
  OdDbRotatedDimensionPtr resident() {
    OdDbRotatedDimensionPtr dimension = OdDbRotatedDimension::createObject();
    dimension->applyDatabaseDefaults(m_db.get());
    m_db->addObjectToDatabase(dimension.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    return dimension;
  }
  static OdDbDimensionImpl* impl(OdDbDimension* dimension) { return OdDbDimensionImpl::getImpl(dimension); }

  // The base part written by the dimension, as a filer of that kind and version.
  OdSmartPtr<OdDbRecordingDwgFiler> basePart(OdDbDimension* dimension, OdDb::DwgVersion version) {
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    filer->setDatabase(m_db.get());
    dimension->writeDimensionDwg(filer.get());
    return filer;
  }
  // A copy of the entries, each passed to edit with its index, read as a filer of the kind.
  OdSmartPtr<OdDbRecordingDwgFiler> edited(OdDbRecordingDwgFiler* source, OdDbFiler::FilerKind kind,
                                           const std::function<void(std::size_t, Entry&)>& edit) {
    auto filer = OdDbRecordingDwgFiler::createObject(kind, source->fileVersion());
    filer->setDatabase(m_db.get());
    const std::vector<Entry>& entries = source->log().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Entry& copy = filer->log().append(entries[i].type, entries[i].groupCode);
      copy = entries[i];
      edit(i, copy);
    }
    filer->rewind();
    return filer;
  }
  // The index of the flags byte: the byte after the text position and the elevation.
  static std::size_t flagsIndex(OdDbRecordingDwgFiler* filer) {
    const std::vector<Entry>& entries = filer->log().entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].type == OdDbFilerLog::kPoint2d) return i + 2;
    return entries.size();
  }
  // The index of the first of the three arrow flip bits (before the block position).
  static std::size_t flipsIndex(OdDbRecordingDwgFiler* filer) {
    const std::vector<Entry>& entries = filer->log().entries();
    for (std::size_t i = entries.size(); i-- > 0;)
      if (entries[i].type == OdDbFilerLog::kPoint2d) return i - 3;
    return entries.size();
  }
  OdSmartPtr<OdDbRecordingDxfFiler> dxfRecord(OdDbFiler::FilerKind kind,
                                              std::initializer_list<std::pair<int, OdInt16>> groups) {
    auto filer = OdDbRecordingDxfFiler::createObject(kind);
    filer->setDatabase(m_db.get());
    filer->writeString(100, OdString("AcDbDimension"));
    for (const auto& [code, value] : groups) filer->writeInt16(code, value);
    filer->rewind();
    return filer;
  }
  void addConstraintLayer() {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(kConstraintDimensionLayer));
    OdDbSymbolTablePtr layers = OdDbSymbolTable::tryCast(m_db->idOfLayerTable().fetchObject(OdDb::kForWrite).get());
    layers->addRecord(layer.get());
  }
};

// The normal is a whole vector (never the one-bit short form), the text position two raw doubles.
TEST_F(DimensionRecord, DwgBasePartFieldsByVersion) {
  const std::vector<std::string> middle = {"wrVector3d", "wrPoint2d", "wrDouble", "wrUInt8",  "wrString", "wrDouble",
                                           "wrDouble",   "wrDouble",  "wrDouble", "wrDouble", "wrDouble"};
  const std::vector<std::string> text = {"wrInt32", "wrInt32", "wrDouble", "wrDouble"};
  const std::vector<std::string> flips = {"wrBool", "wrBool", "wrBool"};
  const std::vector<std::string> tail = {"wrPoint2d", "wrHardPointerId", "wrHardPointerId"};
  struct Case {
    OdDb::DwgVersion version;
    bool classVersion, textFields, flipBits;
  };
  for (const Case c :
       {Case{OdDb::kDwgVersionR14, false, false, false}, Case{OdDb::kDwgVersionR2004, false, true, false},
        Case{OdDb::kDwgVersionR2007, false, true, true}, Case{OdDb::kDwgVersionR2010, true, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.version));
    std::vector<std::string> expected;
    if (c.classVersion) expected.push_back("wrUInt8");
    expected.insert(expected.end(), middle.begin(), middle.end());
    if (c.textFields) expected.insert(expected.end(), text.begin(), text.end());
    if (c.flipBits) expected.insert(expected.end(), flips.begin(), flips.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    OdDbRotatedDimensionPtr d = resident();
    auto written = basePart(d.get(), c.version);
    std::vector<std::string> types;
    for (const Entry& e : written->log().entries()) types.push_back(OdDbFilerLog::typeName(e.type));
    EXPECT_EQ(types, expected);
  }
}

TEST_F(DimensionRecord, DwgFlagsByteAndArrowFlips) {
  OdDbRotatedDimensionPtr d = resident();
  d->useSetTextPosition();
  auto written = basePart(d.get(), OdDb::kDwgVersionR2010);
  // Bit 3 is always written; bit 0 says the text is at its default place, bit 1 that the block is
  // the dimension's own.
  EXPECT_EQ(written->log().entries()[flagsIndex(written.get())].integer, 0x08 | 0x02);

  struct Case {
    const char* name;
    OdDbFiler::FilerKind kind;
    OdInt64 flags;
    bool defaultText, blockIsOwn, blockKept;
  };
  const Case cases[] = {
      {"file, flags 0x01", OdDbFiler::kFileFiler, 0x01, true, false, true},
      {"file, flags 0x02", OdDbFiler::kFileFiler, 0x02, false, true, true},
      {"deep clone, flags 0x02", OdDbFiler::kDeepCloneFiler, 0x02, false, false, true},
      {"copy", OdDbFiler::kCopyFiler, 0x02, false, true, false},
  };
  impl(d.get())->m_dimBlockId = m_db->idOfModelSpace();
  auto withBlock = basePart(d.get(), OdDb::kDwgVersionR2010);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t at = flagsIndex(withBlock.get());
    auto in = edited(withBlock.get(), c.kind, [&](std::size_t i, Entry& e) {
      if (i == at) e.integer = c.flags;
    });
    OdDbRotatedDimensionPtr back = resident();
    ASSERT_EQ(back->readDimensionDwg(in.get()), eOk);
    EXPECT_EQ(back->isUsingDefaultTextPosition(), c.defaultText);
    EXPECT_EQ(impl(back.get())->m_blockIsOwn, c.blockIsOwn);
    EXPECT_EQ(!back->fetchDimBlockId().isNull(), c.blockKept);
  }

  // Flips: none in an AC1015 record; in a newer one the first bit inverts the second flip.
  auto old = basePart(d.get(), OdDb::kDwgVersionR2000);
  for (const Entry& e : old->log().entries()) EXPECT_NE(e.type, OdDbFilerLog::kBool);
  const std::size_t flips = flipsIndex(written.get());
  auto inverted = edited(written.get(), OdDbFiler::kFileFiler, [&](std::size_t i, Entry& e) {
    if (i == flips) e.integer = 1;
  });
  OdDbRotatedDimensionPtr back = resident();
  ASSERT_EQ(back->readDimensionDwg(inverted.get()), eOk);
  EXPECT_FALSE(back->fetchArrowFlip1());
  EXPECT_TRUE(back->fetchArrowFlip2());
}

TEST_F(DimensionRecord, DxfFlagsAndTheOrderOfTheFlipGroups) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int, OdInt16>> groups;
    bool blockIsOwn, userText, xAxis, flip2;
  };
  const Case cases[] = {
      {"160", {{70, 160}}, true, true, false, false},
      {"64", {{70, 64}}, false, false, true, false},
      {"73 then 75", {{70, 32}, {73, 1}, {75, 0}}, true, false, false, true},
      {"75 then 73", {{70, 32}, {75, 1}, {73, 1}}, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbRotatedDimensionPtr d = resident();
    auto in = dxfRecord(OdDbFiler::kFileFiler, c.groups);
    ASSERT_EQ(d->readDimensionDxf(in.get()), eOk);
    EXPECT_EQ(impl(d.get())->m_blockIsOwn, c.blockIsOwn);
    EXPECT_EQ(impl(d.get())->m_userDefinedTextPosition, c.userText);
    EXPECT_EQ(impl(d.get())->m_ordinateUsesXAxis, c.xAxis);
    EXPECT_EQ(d->fetchArrowFlip2(), c.flip2);
  }
  // The block position at the origin is written only to a bag filer.
  OdDbRotatedDimensionPtr d = resident();
  for (const auto kind : {OdDbFiler::kFileFiler, OdDbFiler::kBagFiler}) {
    auto out = OdDbRecordingDxfFiler::createObject(kind);
    out->setDatabase(m_db.get());
    d->writeDimensionDxf(out.get());
    bool has12 = false;
    for (const Entry& e : out->log().entries()) has12 = has12 || e.groupCode == 12;
    EXPECT_EQ(has12, kind == OdDbFiler::kBagFiler);
  }
}

TEST_F(DimensionRecord, OldVersionsGetTheLegacyVariablesAndBackAgain) {
  OdDbRotatedDimensionPtr d = resident();
  DimVarOverrides::assignDimblk(d.get(), findOrCreateArrowBlock(m_db.get(), OdString("Dot")), true);
  d->assignDimlunit(2);
  d->assignDimfrac(0);
  d->assignDimatfit(3);
  d->assignDimtmove(1);
  impl(d.get())->downgradeForSave(d.get(), 0, OdDb::kDwgVersionR14);
  EXPECT_TRUE(dimOverrideValueOf(342, d.get()).isNull());
  ASSERT_FALSE(dimOverrideValueOf(5, d.get()).isNull());
  EXPECT_EQ(dimOverrideValueOf(5, d.get())->stringValue(), OdString("DOT"));
  ASSERT_FALSE(dimOverrideValueOf(270, d.get()).isNull());
  EXPECT_EQ(dimOverrideValueOf(270, d.get())->int16Value(), 2);
  ASSERT_FALSE(dimOverrideValueOf(287, d.get()).isNull());
  EXPECT_EQ(dimOverrideValueOf(287, d.get())->int16Value(), 4);

  OdDbRotatedDimensionPtr loaded = resident();
  storeDimOverride(loaded.get(), 270, OdResBuf::newWithInt16(1070, 6).get());
  storeDimOverride(loaded.get(), 287, OdResBuf::newWithInt16(1070, 5).get());
  impl(loaded.get())->upgradeAfterLoad(loaded.get(), 0, OdDb::kDwgVersionR14);
  EXPECT_EQ(loaded->fetchDimlunit(), 4);
  EXPECT_EQ(loaded->fetchDimfrac(), 2);
  EXPECT_EQ(loaded->fetchDimatfit(), 3);
  EXPECT_EQ(loaded->fetchDimtmove(), 2);
  EXPECT_TRUE(dimOverrideValueOf(270, loaded.get()).isNull());
  EXPECT_TRUE(dimOverrideValueOf(287, loaded.get()).isNull());
}

// A version without annotation scales keeps the dimension as the current scale shows it: it
// measures by that scale through its own DIMSCALE.
TEST_F(DimensionRecord, AnAnnotativeDimensionSavedWithoutScalesMeasuresByTheCurrentScale) {
  OdDbAnnotationScalePtr fifty = dbtest::addListedScale(m_db.get(), OdString("1:50"), 50.0);
  m_db->setCANNOSCALE(OdRxObjectPtr(fifty.get()));
  OdDbRotatedDimensionPtr d = resident();
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(d.get(), true), eOk);
  impl(d.get())->downgradeForSave(d.get(), 0, OdDb::kDwgVersionR2000);
  EXPECT_DOUBLE_EQ(d->fetchDimscale(), 50.0);
  // A version that knows the scales leaves it alone.
  OdDbRotatedDimensionPtr newer = resident();
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(newer.get(), true), eOk);
  const double before = newer->fetchDimscale();
  impl(newer.get())->downgradeForSave(newer.get(), 0, OdDb::kDwgVersionR2010);
  EXPECT_DOUBLE_EQ(newer->fetchDimscale(), before);
}

// A file of AC1024 or older keeps no strike-through: the text is saved without the switches and
// the full text travels in an xrecord, which the load takes back unless the text was edited.
TEST_F(DimensionRecord, StrikeThroughTravelsBesideTheTextOfOlderFiles) {
  const OdString full("A\\KB\\\\K");
  const OdString stripped("AB\\\\K");
  for (const bool editedMeanwhile : {false, true}) {
    SCOPED_TRACE(editedMeanwhile ? "edited" : "unchanged");
    OdDbRotatedDimensionPtr d = resident();
    d->assignDimensionText(full);
    impl(d.get())->downgradeForSave(d.get(), 0, OdDb::kDwgVersionR2010);
    EXPECT_EQ(d->fetchDimensionText(), stripped);
    EXPECT_FALSE(d->extensionDictionaryId().isNull());
    if (editedMeanwhile) d->assignDimensionText(OdString("new"));
    impl(d.get())->upgradeAfterLoad(d.get(), 0, OdDb::kDwgVersionR2010);
    EXPECT_EQ(d->fetchDimensionText(), editedMeanwhile ? OdString("new") : full);
  }
  // Without a switch nothing is kept aside.
  OdDbRotatedDimensionPtr plain = resident();
  plain->assignDimensionText(OdString("A\\\\KB"));
  impl(plain.get())->downgradeForSave(plain.get(), 0, OdDb::kDwgVersionR2010);
  EXPECT_EQ(plain->fetchDimensionText(), OdString("A\\\\KB"));
}

TEST_F(DimensionRecord, ConstraintDimensionIsHiddenInOlderFilesOnly) {
  addConstraintLayer();
  OdDbRotatedDimensionPtr d = resident();
  ASSERT_EQ(d->setLayerByName(OdString(kConstraintDimensionLayer), true, true), eOk);
  impl(d.get())->downgradeForSave(d.get(), 0, OdDb::kDwgVersionR2007);
  EXPECT_EQ(d->effectiveVisibility(), 1);
  impl(d.get())->upgradeAfterLoad(d.get(), 0, OdDb::kDwgVersionR2007);
  EXPECT_EQ(d->effectiveVisibility(), 0);

  OdDbRotatedDimensionPtr newer = resident();
  ASSERT_EQ(newer->setLayerByName(OdString(kConstraintDimensionLayer), true, true), eOk);
  impl(newer.get())->downgradeForSave(newer.get(), 0, OdDb::kDwgVersionR2010);
  EXPECT_EQ(newer->effectiveVisibility(), 0);
}

}  // namespace

}  // namespace entities_dimension_record_test
