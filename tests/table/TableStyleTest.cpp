// Table styles: both DWG forms and DXF bring the cell styles back; saving to older versions parks
// what they cannot hold in the extension dictionary and loading takes it back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/fields/OdValue.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "table/OdDbCellStyleMap.h"
#include "table/OdDbTableStyle.h"
#include "table/OdDbTableStyleImpl.h"
#include "runtime/base/OdCmRawColor.h"
#include "tests/support/AuditFindings.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_table_style_test {

namespace {

// Passed as the format argument to downgradeForSave, upgradeAfterLoad and
// dbtest::writeDrawingBytes; together with the version it decides what gets parked.
constexpr int kDwg = 0;
constexpr int kDxf = 1;

// Flattens the cell styles into one string so that a test compares them all with a single
// EXPECT_EQ. It covers the count, names, text heights, alignments, data types and format strings.
// Margins, colours, grid settings and cell style ids are not in it, so a test that cares about
// those must check them itself.
std::string describe(const OdDbTableStyle* style) {
  std::string out = std::to_string(style->cellStyleCount());
  for (OdUInt32 i = 0; i < style->cellStyleCount(); ++i) {
    const OdTableFormat record = style->cellStyleAt(i);
    out += " | ";
    for (int k = 0; k < record.cellStyleName.getLength(); ++k) out += char(record.cellStyleName[k]);
    // std::to_string prints a double with six decimals, so a height of 3.5 gives "h3.500000", and
    // heights that differ only beyond the sixth decimal compare as equal. The format string
    // follows the data type number without a separator.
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
    // A fatal failure in the base SetUp only returns from that function, so it is tested here
    // before m_db is used.
    if (HasFatalFailure()) return;
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
  }
  void TearDown() override {
    // The host services are a member of the fixture, so the database drops its pointer to them
    // while both still exist. GoogleTest runs TearDown even after a failed SetUp, hence the test
    // of m_db.
    if (m_db) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    NewDatabaseFixture::TearDown();
  }
  // Makes a style with values that can be recognised after a round trip: height 3.5 on the header
  // row, a double type and the format "%lu2%pr3" on the data row. The database defaults go in
  // first because they set text heights themselves. The style ends up in the drawing's table style
  // dictionary under the given name.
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
    // Works on a copy, so cell style 0 keeps its own name and id. The copy is appended straight to
    // the implementation's array, which makes it the fourth record after the three standard ones.
    OdTableFormat custom = style->cellStyleAt(0);
    custom.cellStyleName = OdString(OD_T("Totals"));
    custom.cellStyleId = 101;
    OdDbTableStyleImpl::getImpl(style)->m_cellStyles.append(custom);
  }
  // The result may be null when there is no extension dictionary to open, and the callers count
  // that as nothing parked.
  OdDbDictionaryPtr extensionDictionary(OdDbTableStyle* style) {
    return OdDbDictionaryPtr::cast(style->extensionDictionaryId().fetchObject(OdDb::kForRead).get());
  }
  // Must be called before downgradeForSave: with the option off, an R2000 DWG save parks nothing
  // and takes the style out of its dictionary.
  void setSaveRoundTrip(bool on) { m_host.setSaveRoundTrip(on); }

  OdStaticRxObject<OdDbHostAppServices> m_host;
};

}  // namespace

// The defaults follow the drawing's measurement, in what the margin accessors read too.
TEST_F(TableStyleTest, DefaultsFollowTheMeasurement) {
  // One row per value of MEASUREMENT, 0 for English and 1 for metric units. The metric defaults
  // are 25 times the English ones: 0.06 becomes 1.5 and 0.18 becomes 4.5.
  struct Case {
    OdInt16 measurement;
    double margin;
    double height;
  };
  for (const Case& c : {Case{0, 0.06, 0.18}, Case{1, 1.5, 4.5}}) {
    // Set before applyDatabaseDefaults, which reads it from the database. Each round uses a fresh
    // style, so no value of the previous measurement is left over.
    m_db->setMEASUREMENT(c.measurement);
    OdDbTableStylePtr style = OdDbTableStyle::createObject();
    style->applyDatabaseDefaults(m_db.get());
    EXPECT_DOUBLE_EQ(style->horizontalMargin(), c.margin) << c.measurement;
    EXPECT_DOUBLE_EQ(style->verticalMargin(), c.margin) << c.measurement;
    EXPECT_DOUBLE_EQ(style->textHeightForRow(kTableDataRow), c.height) << c.measurement;
  }
}

TEST_F(TableStyleTest, BothDwgFormsAndDxfBringTheCellStylesBack) {
  // The style has four cell styles here, the fourth being "Totals", so a form that holds only the
  // standard three shows up in the count.
  OdDbTableStylePtr style = addStyle("Parts");
  addCustomCellStyle(style.get());
  const std::string expected = describe(style.get());
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010}) {
    auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    style->writeDwgFields(dwg.get());
    // The filer plays back what it has just recorded, so the same object is writer and reader.
    dwg->rewind();
    OdDbTableStylePtr back = OdDbTableStyle::createObject();
    EXPECT_EQ(back->readDwgFields(dwg.get()), eOk);
    // Reading has to use up exactly the items that writing produced. A field read too few or too
    // many would otherwise go unnoticed when the values checked below come early in the record.
    EXPECT_TRUE(dwg->atEnd()) << version;
    // The older form holds the three standard cell styles, without data types and formats.
    if (version == OdDb::kDwgVersionR2010)
      EXPECT_EQ(describe(back.get()), expected);
    else
      EXPECT_EQ(back->cellStyleCount(), 3u);
    // The header height was set away from its default, so 3.5 can only come from the filed data,
    // in the older form as well as the newer.
    EXPECT_DOUBLE_EQ(back->textHeightForRow(kTableHeaderRow), 3.5) << version;
  }
  // For DXF only the header text height and the data row alignment are compared, not the whole
  // description.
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
    // The first three fields are the input, the other three the expected outcome: whether the
    // style stays in its dictionary, whether it gets the round-trip xrecord, and whether it gets
    // the cell style map. For example, a DWG save to R2004 parks both, to R2007 only the map and
    // to R2010 neither, while a DXF save to R2010 still parks the map. R12 drops the style even
    // with the round trip on.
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
    // Gives S0, S1 and so on. The styles of all cases share one dictionary, so each needs its own
    // name.
    const std::string name = 'S' + std::to_string(n++);
    OdDbTableStylePtr style = addStyle(name.c_str());
    // Changes the live style and its dictionary entry, not a copy, which is why each case starts
    // from a new style.
    OdDbTableStyleImpl::getImpl(style.get())->downgradeForSave(style.get(), c.format, c.version);
    OdDbDictionaryPtr styles =
        OdDbDictionaryPtr::cast(m_db->idOfTableStyleDictionary(false).fetchObject(OdDb::kForRead).get());
    const std::string what = "format " + std::to_string(c.format) + " version " + std::to_string(c.version);
    EXPECT_EQ(styles->hasName(OdString(name.c_str())), c.kept) << what;
    OdDbDictionaryPtr extension = extensionDictionary(style.get());
    // The null test comes first because a case that parks nothing may leave the style without an
    // extension dictionary.
    const bool hasXrecord = !extension.isNull() && extension->hasName(OdString(OD_T("ACAD_XREC_ROUNDTRIP")));
    const bool hasMap =
        !extension.isNull() && extension->hasName(OdString(OD_T("ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP")));
    EXPECT_EQ(hasXrecord, c.xrecord) << what;
    EXPECT_EQ(hasMap, c.map) << what;
    // The save only notes which styles need recomposing; this call writes the list that
    // isListedForRecompose looks at. A style is expected on the list exactly when a map was parked
    // for it.
    writeRecomposeData(m_db.get());
    EXPECT_EQ(isListedForRecompose(m_db.get(), style->ownId()), c.map) << what;
  }
}

TEST_F(TableStyleTest, LoadingTakesTheParkedDataBack) {
  setSaveRoundTrip(true);
  OdDbTableStylePtr style = addStyle("Parts");
  addCustomCellStyle(style.get());
  // Taken before the save, since downgradeForSave and the cuts below alter this same object.
  const std::string expected = describe(style.get());
  OdDbTableStyleImpl* impl = OdDbTableStyleImpl::getImpl(style.get());
  impl->downgradeForSave(style.get(), kDwg, OdDb::kDwgVersionR2004);
  // Has to come before upgradeAfterLoad: the map is taken back only for a style that is on the
  // written list.
  writeRecomposeData(m_db.get());
  // What the older file gives back: the three standard records without data types or formats.
  impl->m_cellStyles.resize(3);
  for (OdTableFormat& record : impl->m_cellStyles) {
    // The data type and format string both appear in the description, so the comparison below
    // fails unless the upgrade restores them from the parked data. The count must likewise go from
    // 3 back to 4.
    record.content.dataType = 512;
    record.content.formatString = OdString();
  }
  impl->upgradeAfterLoad(style.get(), kDwg, OdDb::kDwgVersionR2004);
  EXPECT_EQ(describe(style.get()), expected);
  // Once its parked entries are taken the extension dictionary itself goes too, and the style no
  // longer refers to one.
  EXPECT_TRUE(style->extensionDictionaryId().isNull());
}

// A map taken in goes with its entry, in both parked forms and in a file read back: its records
// are the style's, and a live map no dictionary holds would be written again by every later save.
TEST_F(TableStyleTest, ATakenCellStyleMapGoes) {
  setSaveRoundTrip(true);
  // Counts maps by walking the handles rather than the dictionaries, so a map that no dictionary
  // holds is found as well. The handle seed is the next handle to be given out, so the loop stops
  // before it. Handles that name nothing or an erased object are skipped.
  const auto liveMaps = [](OdDbDatabase* db) {
    int count = 0;
    for (OdUInt64 handle = 1; handle < db->handseedRange(); ++handle) {
      const OdDbObjectId id = db->idFromHandle(OdObjectHandle(handle));
      if (id.isNull() || id.isErasedOrMissing()) continue;
      if (!OdDbCellStyleMapPtr::cast(id.fetchObject(OdDb::kForRead).get()).isNull()) ++count;
    }
    return count;
  };
  struct Case {
    const char* what;
    int format;
    int version;
    bool xrecordForm;  // the older form: maps named by 360 items of the round-trip xrecord
  } cases[] = {
      {"entry, R2007 DWG", kDwg, OdDb::kDwgVersionR2007, false},
      {"entry, R2010 DXF", kDxf, OdDb::kDwgVersionR2010, false},
      {"xrecord, R2007 DWG", kDwg, OdDb::kDwgVersionR2007, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = 'M' + std::to_string(n++);
    OdDbTableStylePtr style = addStyle(name.c_str());
    addCustomCellStyle(style.get());
    const std::string expected = describe(style.get());
    OdDbTableStyleImpl* impl = OdDbTableStyleImpl::getImpl(style.get());
    impl->downgradeForSave(style.get(), c.format, c.version);
    // Opened for write because the xrecord case removes an entry from it.
    OdDbDictionaryPtr extension =
        OdDbDictionaryPtr::cast(style->extensionDictionaryId().fetchObject(OdDb::kForWrite).get());
    ASSERT_FALSE(extension.isNull()) << c.what;
    // The id is fetched while the entry still names the map. After removeName, or after the
    // upgrade, there would be no name left to find it by.
    const OdDbObjectId mapId = extension->entryId(OdString(OD_T("ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP")));
    ASSERT_FALSE(mapId.isNull()) << c.what;
    // Rebuilds the older form from the newer one: the dictionary entry goes, and the round-trip
    // xrecord gets a 102 item with the section's name followed by a 360 item with the id of the
    // same map object.
    if (c.xrecordForm) {
      extension->removeName(OdString(OD_T("ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP")));
      OdResBufPtr items = OdResBuf::newWithString(102, OdString(OD_T("ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP")));
      items->linkNext(OdResBuf::newWithObjectId(360, mapId).get());
      style->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")))
          ->replaceItems(items.get(), m_db.get());
    }
    // Lets go of the dictionary, which was open for write, before the upgrade works on the same
    // one.
    extension = nullptr;
    writeRecomposeData(m_db.get());
    // Drops "Totals", so only the parked map can bring the fourth cell style back.
    impl->m_cellStyles.resize(3);
    impl->upgradeAfterLoad(style.get(), c.format, c.version);
    EXPECT_EQ(describe(style.get()), expected) << c.what;
    // Looks at the map object itself, since removing its entry alone would leave the object alive
    // in the database.
    EXPECT_TRUE(mapId.isErasedOrMissing()) << c.what;
  }
  // A file saved with the map: the drawing read from it holds the style's four cell styles and no map.
  std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kDwg, OdDb::kDwgVersionR2007);
  // Here the map makes the whole trip through file bytes, with the register written and read by
  // the save and load themselves.
  OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes, &m_host);
  ASSERT_FALSE(back.isNull());
  OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(back->idOfTableStyleDictionary(false).fetchObject().get());
  ASSERT_FALSE(styles.isNull());
  OdDbTableStylePtr read = OdDbTableStyle::tryCast(styles->openEntry(OdString(OD_T("M0"))).get());
  ASSERT_FALSE(read.isNull());
  // The three standard cell styles and "Totals", which the R2007 form can carry only by way of the
  // map.
  EXPECT_EQ(read->cellStyleCount(), 4u);
  // Covers the whole drawing, so the maps of M1 and M2 must be gone as well as that of M0.
  EXPECT_EQ(liveMaps(back.get()), 0);
}

TEST_F(TableStyleTest, AnUnlistedMapStaysAndTheLegacyUpgradeRuns) {
  setSaveRoundTrip(true);
  OdDbTableStylePtr style = addStyle("Parts");
  OdDbTableStyleImpl* impl = OdDbTableStyleImpl::getImpl(style.get());
  impl->downgradeForSave(style.get(), kDwg, OdDb::kDwgVersionR2007);
  // The save's register is not written: the style is not listed.
  impl->m_horizontalMargin = 0.1;
  // The two margins differ from each other and from the default 0.06, so swapped or untouched
  // values show up below.
  impl->m_verticalMargin = 0.2;
  impl->upgradeAfterLoad(style.get(), kDwg, OdDb::kDwgVersionR2007);
  OdDbDictionaryPtr extension = extensionDictionary(style.get());
  ASSERT_FALSE(extension.isNull());
  EXPECT_TRUE(extension->hasName(OdString(OD_T("ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP"))));
  for (OdUInt32 i = 0; i < 3; ++i) {
    const OdTableFormat record = style->cellStyleAt(i);
    // The legacy upgrade spreads the two margins over each standard record: 0 and 2 take the
    // vertical 0.2, 1 and 3 the horizontal 0.1. Number 4 is not derived from either and keeps
    // 0.06.
    EXPECT_DOUBLE_EQ(record.margins[0], 0.2);
    EXPECT_DOUBLE_EQ(record.margins[1], 0.1);
    EXPECT_DOUBLE_EQ(record.margins[2], 0.2);
    EXPECT_DOUBLE_EQ(record.margins[3], 0.1);
    EXPECT_DOUBLE_EQ(record.margins[4], 0.06);
    EXPECT_EQ(record.marginsSet, 1);
  }
}

// What a style made by its class answers, by row type and by cell style name.
TEST_F(TableStyleTest, ANewStyleAnswersItsStandardCellStyles) {
  // Neither added to a database nor given database defaults, so every answer below comes from the
  // class alone.
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  EXPECT_EQ(style->flowUpward(), 0);
  EXPECT_EQ(style->styleFlags(), 0u);
  EXPECT_DOUBLE_EQ(style->horizontalMargin(), 0.06);
  EXPECT_DOUBLE_EQ(style->verticalMargin(), 0.06);
  EXPECT_EQ(style->alignmentForRow(kTableDataRow), 2);
  EXPECT_EQ(style->alignmentForRow(kTableTitleRow), 1);
  EXPECT_DOUBLE_EQ(style->textHeightForRow(kTableTitleRow), 0.25);
  EXPECT_DOUBLE_EQ(style->textHeightForRow(kTableDataRow), 0.18);
  EXPECT_EQ(style->cellStyleIdByName(OdString(OD_T("_DATA"))), 3);
  EXPECT_EQ(style->cellStyleIdByName(OdString(OD_T("Table"))), 0);
  EXPECT_EQ(style->cellStyleNameById(2), OdString(OD_T("_HEADER")));
  // An unknown id gives an empty name instead of an exception.
  EXPECT_EQ(style->cellStyleNameById(4), OdString());
  // No such row type, no such edge, no such cell style.
  EXPECT_EQ(style->alignmentForRow(8), 1);
  // The getters take a single row type, not a mask as the setters do. For a value that names no
  // single row or edge they answer a fixed fallback and do not throw.
  EXPECT_DOUBLE_EQ(style->textHeightForRow(3), 0.0);
  EXPECT_EQ(style->gridLineweightForRow(3, kTableDataRow), -3);
  EXPECT_EQ(style->gridLineweightOfCellStyle(3, OdString(OD_T("_DATA"))), -3);
  EXPECT_EQ(style->gridLineStyleOfCellStyle(kGridTop, OdString(OD_T("Other"))), 1);
  EXPECT_TRUE(style->contentColorOfCellStyle(OdString(OD_T("Other"))).isNoneColor());
  EXPECT_DOUBLE_EQ(style->marginOfCellStyle(64, OdString(OD_T("_DATA"))), 0.0);
  // "Table" and the empty name read the table-level record; text styles come from cell styles only.
  EXPECT_EQ(style->alignmentOfCellStyle(OdString()), 1);
  EXPECT_EQ(style->alignmentOfCellStyle(OdString(OD_T("_DATA"))), 2);
  EXPECT_TRUE(style->textStyleOfCellStyle(OdString(OD_T("Table"))).isNull());
  // Unlike the getters above, this one throws for an unknown row type. ADD_FAILURE is reached only
  // when the call returns normally.
  try {
    OdInt32 dataType = 0, unitType = 0;
    style->dataTypeForRow(8, dataType, unitType);
    ADD_FAILURE() << "row type 8";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

// Every setter checks its arguments before it changes anything; good ones reach each addressed
// standard cell style.
TEST_F(TableStyleTest, SettersRefuseBadArgumentsAndReachEachAddressedRow) {
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  // Compared again after each refused call, to show that the refusal left the cell styles as they
  // were.
  const std::string before = describe(style.get());
  // Holds a ByLayer colour. What matters below is that it is not None, so it is valid for the grid
  // call and fills a background.
  const OdCmColor red = OdCmColor::constructWithMethod(OdCmRawColor::kByLayer);
  // Each call has one bad argument and otherwise acceptable ones, so the exception can only be due
  // to the argument that the text names.
  const struct {
    const char* what;
    std::function<void(OdDbTableStyle*)> call;
  } refusals[] = {
      {"alignment 10", [](OdDbTableStyle* s) { s->assignAlignmentForRows(10, kTableDataRow); }},
      {"text height 0", [](OdDbTableStyle* s) { s->assignTextHeightForRows(0.0, kTableDataRow); }},
      {"row mask 8", [](OdDbTableStyle* s) { s->assignTextHeightForRows(1.0, 8); }},
      {"edge mask 64", [&](OdDbTableStyle* s) { s->assignGridColorForRows(red, 64, kTableDataRow); }},
      {"a null text style", [](OdDbTableStyle* s) { s->assignTextStyleForRows(OdDbObjectId(), kTableDataRow); }},
      {"style flags 16", [](OdDbTableStyle* s) { s->assignStyleFlags(16); }},
      {"flow 2", [](OdDbTableStyle* s) { s->assignFlowUpward(2); }},
      {"a description of 256", [](OdDbTableStyle* s) { s->assignDescriptionText(OdString(OdChar('d'), 256)); }},
  };
  for (const auto& c : refusals) {
    try {
      c.call(style.get());
      ADD_FAILURE() << c.what;
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput) << c.what;
    }
    EXPECT_EQ(describe(style.get()), before) << c.what;
  }
  // The row types are bits and may be combined, so one call reaches all three standard cell
  // styles.
  style->assignTextHeightForRows(0.5, kTableDataRow | kTableTitleRow | kTableHeaderRow);
  for (OdInt32 row : {kTableDataRow, kTableTitleRow, kTableHeaderRow})
    EXPECT_DOUBLE_EQ(style->textHeightForRow(row), 0.5) << row;
  style->assignGridLineweightForRows(30, kGridTop | kGridRight, kTableTitleRow);
  // The edge mask and the row mask both limit the change: the title's right edge takes 30, while
  // its left edge and the top edge of the data row keep -2.
  EXPECT_EQ(style->gridLineweightForRow(kGridRight, kTableTitleRow), 30);
  EXPECT_EQ(style->gridLineweightForRow(kGridLeft, kTableTitleRow), -2);
  EXPECT_EQ(style->gridLineweightForRow(kGridTop, kTableDataRow), -2);

  style->assignFlowUpward(1);
  EXPECT_EQ(style->flowUpward(), 1);
  // The flow is also kept as a bit of the table-level record's flags. Setter and flag must stay in
  // step in both directions, so clearing is checked as well as setting.
  EXPECT_NE(OdDbTableStyleImpl::getImpl(style.get())->m_tableFormat.tableFlags & OdTableFormat::kFlowUpward, 0);
  style->assignFlowUpward(0);
  EXPECT_EQ(OdDbTableStyleImpl::getImpl(style.get())->m_tableFormat.tableFlags & OdTableFormat::kFlowUpward, 0);

  // The background: a colour fills unless it is None; "none" clears to None, and back to index 7.
  style->assignBackgroundColorForRows(red, kTableHeaderRow);
  EXPECT_FALSE(style->backgroundNoneForRow(kTableHeaderRow));
  style->assignBackgroundColorForRows(OdCmColor::constructWithMethod(OdCmRawColor::kNone), kTableHeaderRow);
  EXPECT_TRUE(style->backgroundNoneForRow(kTableHeaderRow));
  // Turning "none" off gives colour index 7; the ByLayer colour assigned earlier is not
  // remembered.
  style->assignBackgroundNoneForRows(false, kTableHeaderRow);
  EXPECT_FALSE(style->backgroundNoneForRow(kTableHeaderRow));
  EXPECT_EQ(style->backgroundColorForRow(kTableHeaderRow).colorIndexValue(), 7);
  style->assignBackgroundNoneForRows(true, kTableHeaderRow);
  EXPECT_TRUE(style->backgroundColorForRow(kTableHeaderRow).isNoneColor());
}

// A text style with a fixed height gives that height whatever the cell style holds; one without
// leaves the cell style's own.
TEST_F(TableStyleTest, AFixedHeightTextStyleGivesItsHeight) {
  OdDbSymbolTablePtr table = OdDbSymbolTablePtr::cast(m_db->idOfTextStyleTable().fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(table.isNull());
  OdDbTextStyleTableRecordPtr fixed = OdDbTextStyleTableRecord::newInstance();
  fixed->setRecordName(OdString(OD_T("Fixed")));
  fixed->setTextHeight(2.5);
  // The record stays open through its pointer after it is added, so its height can be changed
  // again further down.
  const OdDbObjectId fixedId = table->addRecord(fixed.get());
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  // The cell style keeps this 0.3 underneath while the text style's 2.5 is answered.
  style->assignTextHeightForRows(0.3, kTableDataRow);
  style->assignTextStyleForRows(fixedId, kTableDataRow);
  EXPECT_DOUBLE_EQ(style->textHeightForRow(kTableDataRow), 2.5);
  EXPECT_DOUBLE_EQ(style->textHeightOfCellStyle(OdString(OD_T("_DATA"))), 2.5);
  // A height of 0 means that the text style fixes none. The getters look at the text style on
  // every call, so 0.3 comes back without another assignment to the cell style.
  fixed->setTextHeight(0.0);
  EXPECT_DOUBLE_EQ(style->textHeightForRow(kTableDataRow), 0.3);
}

// The entry name is the style's name in its dictionary; renaming refuses names that are bad or
// taken, and a style outside any dictionary has no name.
TEST_F(TableStyleTest, TheEntryNameIsTheDictionaryName) {
  OdDbTableStylePtr loose = OdDbTableStyle::createObject();
  try {
    loose->entryName();
    ADD_FAILURE() << "a style without an owner";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eOwnerNotSet);
  }
  OdDbTableStylePtr style = addStyle("Parts");
  // Only there to occupy the name that the last refused rename asks for.
  addStyle("Other");
  EXPECT_EQ(style->entryName(), OdString(OD_T("Parts")));
  // One name for each reason to refuse: empty, holding a character that is not allowed, and
  // already in the dictionary.
  for (const char* bad : {"", "a<b", "Other"}) {
    try {
      style->assignEntryName(OdString(bad));
      ADD_FAILURE() << bad;
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput) << bad;
    }
  }
  style->assignEntryName(OdString(OD_T("Renamed")));
  EXPECT_EQ(style->entryName(), OdString(OD_T("Renamed")));
  // The longest accepted name has 254 characters; 255 is already too long.
  EXPECT_FALSE(isValidTableStyleName(OdString(OdChar('n'), 255)));
  EXPECT_TRUE(isValidTableStyleName(OdString(OdChar('n'), 254)));
  // A second add keeps the id the style has.
  EXPECT_EQ(style->addToDatabase(m_db.get(), OdString(OD_T("Again"))), style->ownId());
}

// A fourth text style group names a fourth cell style, which the standard three do not hold.
TEST_F(TableStyleTest, DxfTextStyleGroupsWalkTheStandardCellStyles) {
  OdDbTableStylePtr style = addStyle("Parts");
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  style->writeDxfFields(dxf.get());
  dxf->rewind();
  OdDbTableStylePtr back = OdDbTableStyle::createObject();
  ASSERT_EQ(back->readDxfFields(dxf.get()), eOk);
  // Each text style group moves on to the next standard cell style, so a slip in the order would
  // put the header's 3.5 on another row.
  for (OdInt32 row : {kTableDataRow, kTableTitleRow, kTableHeaderRow})
    EXPECT_DOUBLE_EQ(back->textHeightForRow(row), style->textHeightForRow(row)) << row;
  auto more = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  style->writeDxfFields(more.get());
  // Appended after the complete output of the style, which already has one group 7 for each
  // standard cell style. This fourth one asks for a record beyond the three a new style holds, and
  // reading throws eInvalidIndex.
  more->writeString(7, OdString(OD_T("Standard")));
  more->rewind();
  try {
    OdDbTableStyle::createObject()->readDxfFields(more.get());
    ADD_FAILURE() << "a fourth text style group";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
}

// The audit reports each standard cell style whose text style is not one, and fixes it to the
// drawing's first text style.
TEST_F(TableStyleTest, AuditRepairsTextStylesThatAreNone) {
  OdDbTableStylePtr style = addStyle("Parts");
  OdDbTableStyleImpl* impl = OdDbTableStyleImpl::getImpl(style.get());
  // Two kinds of bad id: this one names an existing object that is not a text style, the next is
  // null. The data cell style is left alone, so the audit has to count 2 and not 3.
  impl->standard(OdDbTableStyleImpl::kTitleIndex).content.textStyleId = m_db->idOfTextStyleTable();
  impl->standard(OdDbTableStyleImpl::kHeaderIndex).content.textStyleId = OdDbObjectId();
  // The pass without fixing runs first and must change nothing, so that the fixing pass finds the
  // same two errors again. In the reverse order the second pass would find none.
  for (bool fix : {false, true}) {
    AuditFindings findings;
    findings.assignFixMode(fix);
    impl->auditImpl(&findings);
    EXPECT_EQ(findings.foundErrorTotal(), 2) << fix << findings.all();
    EXPECT_EQ(findings.fixedErrorTotal(), fix ? 2 : 0);
  }
  EXPECT_EQ(style->textStyleForRow(kTableTitleRow), m_db->firstTextStyleId());
  EXPECT_EQ(style->textStyleForRow(kTableHeaderRow), m_db->firstTextStyleId());
  // A new audit after the repair shows that the ids put in are themselves accepted.
  AuditFindings clean;
  impl->auditImpl(&clean);
  EXPECT_EQ(clean.foundErrorTotal(), 0);
}

}  // namespace entities_table_style_test
