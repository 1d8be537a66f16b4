// Table styles: both DWG forms and DXF bring the cell styles back; saving to older versions parks
// what they cannot hold in the extension dictionary and loading takes it back.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "table/OdDbCellStyleMap.h"
#include "table/OdDbTableStyle.h"
#include "table/OdDbTableStyleImpl.h"
#include "runtime/base/OdCmRawColor.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_table_style_test {

namespace {

constexpr int kDwg = 0;
constexpr int kDxf = 1;

std::string describe(const OdDbTableStyle* style) {
  std::string out = std::to_string(style->cellStyleCount());
  for (OdUInt32 i = 0; i < style->cellStyleCount(); ++i) {
    const OdTableFormat record = style->cellStyleAt(i);
    out += " | ";
    for (int k = 0; k < record.cellStyleName.getLength(); ++k) out += char(record.cellStyleName[k]);
    out += " h" + std::to_string(record.content.textHeight) + " a" + std::to_string(record.content.alignment) + " dt" +
           std::to_string(record.content.dataType);
    for (int k = 0; k < record.content.formatString.getLength(); ++k) out += char(record.content.formatString[k]);
  }
  return out;
}

class TableStyleTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
  }
  void TearDown() override {
    if (m_db) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    NewDatabaseFixture::TearDown();
  }
  OdDbTableStylePtr addStyle(const char* name) {
    OdDbTableStylePtr style = OdDbTableStyle::createObject();
    style->applyDatabaseDefaults(m_db.get());
    style->assignTextHeightForRows(3.5, kTableHeaderRow);
    style->assignDataTypeForRows(OdValue::kDouble, 0, kTableDataRow);
    style->assignFormatStringForRows(OdString(OD_T("%lu2%pr3")), kTableDataRow);
    style->addToDatabase(m_db.get(), OdString(name));
    return style;
  }
  // A custom cell style as newer files carry it.
  static void addCustomCellStyle(OdDbTableStyle* style) {
    OdTableFormat custom = style->cellStyleAt(0);
    custom.cellStyleName = OdString(OD_T("Totals"));
    custom.cellStyleId = 101;
    OdDbTableStyleImpl::getImpl(style)->m_cellStyles.append(custom);
  }
  OdDbDictionaryPtr extensionDictionary(OdDbTableStyle* style) {
    return OdDbDictionaryPtr::cast(style->extensionDictionaryId().fetchObject(OdDb::kForRead).get());
  }
  void setSaveRoundTrip(bool on) { m_host.setSaveRoundTrip(on); }

  OdStaticRxObject<OdDbHostAppServices> m_host;
};

}  // namespace

// The defaults follow the drawing's measurement, in what the margin accessors read too.
TEST_F(TableStyleTest, DefaultsFollowTheMeasurement) {
  struct Case {
    OdInt16 measurement;
    double margin;
    double height;
  };
  for (const Case& c : {Case{0, 0.06, 0.18}, Case{1, 1.5, 4.5}}) {
    m_db->setMEASUREMENT(c.measurement);
    OdDbTableStylePtr style = OdDbTableStyle::createObject();
    style->applyDatabaseDefaults(m_db.get());
    EXPECT_DOUBLE_EQ(style->horizontalMargin(), c.margin) << c.measurement;
    EXPECT_DOUBLE_EQ(style->verticalMargin(), c.margin) << c.measurement;
    EXPECT_DOUBLE_EQ(style->textHeightForRow(kTableDataRow), c.height) << c.measurement;
  }
}

TEST_F(TableStyleTest, BothDwgFormsAndDxfBringTheCellStylesBack) {
  OdDbTableStylePtr style = addStyle("Parts");
  addCustomCellStyle(style.get());
  const std::string expected = describe(style.get());
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010}) {
    auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    style->writeDwgFields(dwg.get());
    dwg->rewind();
    OdDbTableStylePtr back = OdDbTableStyle::createObject();
    EXPECT_EQ(back->readDwgFields(dwg.get()), eOk);
    EXPECT_TRUE(dwg->atEnd()) << version;
    // The older form holds the three standard cell styles, without data types and formats.
    if (version == OdDb::kDwgVersionR2010)
      EXPECT_EQ(describe(back.get()), expected);
    else
      EXPECT_EQ(back->cellStyleCount(), 3u);
    EXPECT_DOUBLE_EQ(back->textHeightForRow(kTableHeaderRow), 3.5) << version;
  }
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  style->writeDxfFields(dxf.get());
  dxf->rewind();
  OdDbTableStylePtr back = OdDbTableStyle::createObject();
  EXPECT_EQ(back->readDxfFields(dxf.get()), eOk);
  EXPECT_DOUBLE_EQ(back->textHeightForRow(kTableHeaderRow), 3.5);
  EXPECT_EQ(back->alignmentForRow(kTableDataRow), style->alignmentForRow(kTableDataRow));
}

TEST_F(TableStyleTest, SavingParksWhatOlderVersionsCannotHold) {
  struct Case {
    int format;
    int version;
    bool roundTrip;
    bool kept;
    bool xrecord;
    bool map;
  } cases[] = {
      {kDwg, OdDb::kDwgVersionR2000, false, false, false, false},
      {kDwg, OdDb::kDwgVersionR2000, true, true, true, true},
      {kDxf, OdDb::kDwgVersionR2000, true, true, false, false},
      {kDwg, OdDb::kDwgVersionR2004, true, true, true, true},
      {kDwg, OdDb::kDwgVersionR2007, true, true, false, true},
      {kDwg, OdDb::kDwgVersionR2010, true, true, false, false},
      {kDxf, OdDb::kDwgVersionR2010, true, true, false, true},
      {kDwg, OdDb::kDwgVersionR12, true, false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    setSaveRoundTrip(c.roundTrip);
    const std::string name = 'S' + std::to_string(n++);
    OdDbTableStylePtr style = addStyle(name.c_str());
    OdDbTableStyleImpl::getImpl(style.get())->downgradeForSave(style.get(), c.format, c.version);
    OdDbDictionaryPtr styles =
        OdDbDictionaryPtr::cast(m_db->idOfTableStyleDictionary(false).fetchObject(OdDb::kForRead).get());
    const std::string what = "format " + std::to_string(c.format) + " version " + std::to_string(c.version);
    EXPECT_EQ(styles->hasName(OdString(name.c_str())), c.kept) << what;
    OdDbDictionaryPtr extension = extensionDictionary(style.get());
    const bool hasXrecord = !extension.isNull() && extension->hasName(OdString(OD_T("ACAD_XREC_ROUNDTRIP")));
    const bool hasMap =
        !extension.isNull() && extension->hasName(OdString(OD_T("ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP")));
    EXPECT_EQ(hasXrecord, c.xrecord) << what;
    EXPECT_EQ(hasMap, c.map) << what;
    writeRecomposeData(m_db.get());
    EXPECT_EQ(isListedForRecompose(m_db.get(), style->ownId()), c.map) << what;
  }
}

TEST_F(TableStyleTest, LoadingTakesTheParkedDataBack) {
  setSaveRoundTrip(true);
  OdDbTableStylePtr style = addStyle("Parts");
  addCustomCellStyle(style.get());
  const std::string expected = describe(style.get());
  OdDbTableStyleImpl* impl = OdDbTableStyleImpl::getImpl(style.get());
  impl->downgradeForSave(style.get(), kDwg, OdDb::kDwgVersionR2004);
  writeRecomposeData(m_db.get());
  // What the older file gives back: the three standard records without data types or formats.
  impl->m_cellStyles.resize(3);
  for (OdTableFormat& record : impl->m_cellStyles) {
    record.content.dataType = 512;
    record.content.formatString = OdString();
  }
  impl->upgradeAfterLoad(style.get(), kDwg, OdDb::kDwgVersionR2004);
  EXPECT_EQ(describe(style.get()), expected);
  EXPECT_TRUE(style->extensionDictionaryId().isNull());
}

TEST_F(TableStyleTest, AnUnlistedMapStaysAndTheLegacyUpgradeRuns) {
  setSaveRoundTrip(true);
  OdDbTableStylePtr style = addStyle("Parts");
  OdDbTableStyleImpl* impl = OdDbTableStyleImpl::getImpl(style.get());
  impl->downgradeForSave(style.get(), kDwg, OdDb::kDwgVersionR2007);
  // The save's register is not written: the style is not listed.
  impl->m_horizontalMargin = 0.1;
  impl->m_verticalMargin = 0.2;
  impl->upgradeAfterLoad(style.get(), kDwg, OdDb::kDwgVersionR2007);
  OdDbDictionaryPtr extension = extensionDictionary(style.get());
  ASSERT_FALSE(extension.isNull());
  EXPECT_TRUE(extension->hasName(OdString(OD_T("ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP"))));
  for (OdUInt32 i = 0; i < 3; ++i) {
    const OdTableFormat record = style->cellStyleAt(i);
    EXPECT_DOUBLE_EQ(record.margins[0], 0.2);
    EXPECT_DOUBLE_EQ(record.margins[1], 0.1);
    EXPECT_DOUBLE_EQ(record.margins[2], 0.2);
    EXPECT_DOUBLE_EQ(record.margins[3], 0.1);
    EXPECT_DOUBLE_EQ(record.margins[4], 0.06);
    EXPECT_EQ(record.marginsSet, 1);
  }
}

}  // namespace entities_table_style_test
