// Plot settings: field order of the DWG and DXF forms by version, the shade-plot round trip through
// older versions, the checked accessors and copying.

#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbViewTable.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbPlotSettings.h"
#include "layouts/OdDbPlotSettingsImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/layouts/LayoutTestSupport.h"

namespace layouts_plot_settings_test {

namespace {

class PlotSettingsObject : public DefaultContentsFixture {
 protected:
  // A resident plot settings object with a distinct value in every field.
  OdDbPlotSettingsPtr newFilledSettings() {
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    m_db->addObjectToDatabase(settings);
    // The fields are set on the implementation object directly, past the validator, so the values
    // need not make sense together.
    OdDbPlotSettingsImpl* f = OdDbPlotSettingsImpl::getImpl(settings.get());
    f->m_pageSetupName = OdString(OD_T("Setup"));
    f->m_deviceName = OdString(OD_T("dev.pc3"));
    f->m_canonicalMediaName = OdString(OD_T("A4"));
    f->m_currentStyleSheet = OdString(OD_T("mono.ctb"));
    f->m_requestedMediaName = OdString(OD_T("Asked"));
    // The running numbers 1 to 15, with 210 and 297 for the paper, make a swapped or skipped
    // double visible in a dump.
    f->m_leftMargin = 1, f->m_bottomMargin = 2, f->m_rightMargin = 3, f->m_topMargin = 4;
    f->m_paperWidth = 210, f->m_paperHeight = 297;
    f->m_plotOriginX = 5, f->m_plotOriginY = 6;
    f->m_plotWindowLlX = 7, f->m_plotWindowLlY = 8, f->m_plotWindowUrX = 9, f->m_plotWindowUrY = 10;
    f->m_customScaleNumerator = 11, f->m_customScaleDenominator = 12, f->m_scaleFactor = 13;
    f->m_paperImageOriginX = 14, f->m_paperImageOriginY = 15;
    f->m_paperUnits = 1, f->m_plotRotation = 2, f->m_plotType = 4, f->m_standardScaleType = 9;
    // These differ from the 0, 2 and 300 that a reset leaves, so a test can tell values that were
    // read from values that were reset.
    f->m_shadePlotMode = 2, f->m_shadePlotResLevel = 3, f->m_shadePlotCustomDpi = 150;
    return settings;
  }
};

// The DWG fields that come before the plot view. The 688 is the layout flags value of a new
// object, which newFilledSettings() does not touch. The view itself is kept out because its form
// depends on the version: a string in R2000, a pointer in the later cases.
const char* const kDwgCommon =
    "wrString \"Setup\"\n"
    "wrString \"dev.pc3\"\n"
    "wrInt16 688\n"
    "wrDouble 1\nwrDouble 2\nwrDouble 3\nwrDouble 4\nwrDouble 210\nwrDouble 297\n"
    "wrString \"A4\"\n"
    "wrDouble 5\nwrDouble 6\n"
    "wrInt16 1\nwrInt16 2\nwrInt16 4\n"
    "wrDouble 7\nwrDouble 8\nwrDouble 9\nwrDouble 10\n";
// The fields that follow the plot view in the tested versions: custom scale, style sheet, standard
// scale type, scale factor and paper image origin. Shade plot fields, where the version has them,
// come after these.
const char* const kDwgScales =
    "wrDouble 11\nwrDouble 12\n"
    "wrString \"mono.ctb\"\n"
    "wrInt16 9\n"
    "wrDouble 13\nwrDouble 14\nwrDouble 15\n";

// Compares the full list of writes with the expected text, then reads the same recording back. The
// first half catches a changed order, the second a reader that disagrees with the writer.
TEST_F(PlotSettingsObject, DwgFieldOrderByVersionAndFilerKind) {
  OdDbPlotSettingsPtr settings = newFilledSettings();
  const OdDbPlotSettingsImpl* fields = OdDbPlotSettingsImpl::getImpl(settings.get());
  struct Case {
    OdDb::DwgVersion version;
    OdDbFiler::FilerKind kind;
    std::string expected;
  };
  // The R2004 copy case has the three shade plot numbers but no id after them; the R2007 case adds
  // the id.
  const Case cases[] = {
      // Before 2004: the plot view by name, no shade plot fields.
      {OdDb::kDwgVersionR2000, OdDbFiler::kFileFiler, std::string(kDwgCommon) + "wrString \"\"\n" + kDwgScales},
      // 2007: the view as a pointer, the shade plot fields and their id.
      {OdDb::kDwgVersionR2007, OdDbFiler::kFileFiler,
       std::string(kDwgCommon) + "wrHardPointerId null\n" + kDwgScales +
           "wrInt16 2\nwrInt16 3\nwrInt16 150\nwrSoftPointerId null\n"},
      // A copy filer carries the requested media name first.
      {OdDb::kDwgVersionR2004, OdDbFiler::kCopyFiler,
       std::string("wrString \"Asked\"\n") + kDwgCommon + "wrHardPointerId null\n" + kDwgScales +
           "wrInt16 2\nwrInt16 3\nwrInt16 150\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(c.kind, c.version);
    filer->setDatabase(m_db.get());
    // Writing through the implementation object records just the plot settings fields, which is
    // why the expected text starts right at the page setup name or, for a copy, the requested
    // media name.
    fields->writeDwgData(settings.get(), filer.get());
    EXPECT_EQ(filer->dump(), c.expected);

    // Read back into an object whose shade plot fields differ: versions before 2004 reset them.
    OdDbPlotSettingsPtr copy = OdDbPlotSettings::createObject();
    OdDbPlotSettingsImpl* target = OdDbPlotSettingsImpl::getImpl(copy.get());
    // Values that match neither the source nor the defaults; if the reader left a field alone, 1,
    // 5 or 600 would still be there.
    target->m_shadePlotMode = 1, target->m_shadePlotResLevel = 5, target->m_shadePlotCustomDpi = 600;
    filer->rewind();
    ASSERT_EQ(target->readDwgData(copy.get(), filer.get()), eOk);
    // A reader that takes one field too few would pass the value checks for the early fields but
    // leave the filer short of its end.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(target->m_paperHeight, 297);
    EXPECT_EQ(target->m_paperImageOriginY, 15);
    EXPECT_EQ(target->m_currentStyleSheet, OdString(OD_T("mono.ctb")));
    // R2000 lies below this limit, so the target must show the reset values 0, 2 and 300; the
    // other two cases must show the 2, 3 and 150 that were written.
    const bool hasShade = c.version >= OdDb::kDwgVersion24;
    EXPECT_EQ(target->m_shadePlotMode, hasShade ? 2 : 0);
    EXPECT_EQ(target->m_shadePlotResLevel, hasShade ? 3 : 2);
    EXPECT_EQ(target->m_shadePlotCustomDpi, hasShade ? 150 : 300);
    // A file filer does not carry the requested media name, so it stays empty there; the copy
    // filer brings "Asked" across.
    EXPECT_EQ(target->m_requestedMediaName, OdString(c.kind == OdDbFiler::kFileFiler ? OD_T("") : OD_T("Asked")));
  }
}

// The groups after the subclass marker, one line each.
std::string dxfGroupsAfter(OdDbRecordingDxfFiler* filer, const std::string& marker) {
  // Finds the first group 100 line that holds the marker and dumps from the entry after it up to
  // the end of the log.
  const OdDbFilerLog& log = filer->log();
  for (std::size_t i = 0; i < log.size(); ++i)
    if (OdDbFilerLog::describe(log.entries()[i]) == "wrString 100 \"" + marker + "\"")
      return log.dump(i + 1, log.size());
  // Returned as text instead of failing here, so the caller's comparison fails and shows the
  // reason.
  return "no marker";
}

TEST_F(PlotSettingsObject, DxfDefaultsByVersion) {
  OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
  m_db->addObjectToDatabase(settings);
  // The groups are split where the versions differ: the shade plot groups 76 to 78 fall between
  // head and tail, and R2000 has nothing there.
  const std::string head =
      "wrString 1 \"\"\nwrName 2 \"none_device\"\nwrString 4 \"\"\nwrName 6 \"\"\n"
      "wrDouble 40 0\nwrDouble 41 0\nwrDouble 42 0\nwrDouble 43 0\nwrDouble 44 0\nwrDouble 45 0\n"
      "wrDouble 46 0\nwrDouble 47 0\nwrDouble 48 0\nwrDouble 49 0\nwrDouble 140 0\nwrDouble 141 0\n"
      "wrDouble 142 1\nwrDouble 143 1\n"
      "wrInt16 70 688\nwrInt16 72 0\nwrInt16 73 0\nwrInt16 74 5\nwrName 7 \"\"\nwrInt16 75 16\n";
  const std::string tail = "wrDouble 147 1\nwrDouble 148 0\nwrDouble 149 0\n";
  struct Case {
    OdDb::DwgVersion version;
    std::string expected;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR2000, head + tail},
      {OdDb::kDwgVersionR2004, head + "wrInt16 76 0\nwrInt16 77 2\nwrInt16 78 300\n" + tail},
      // The shade plot id is written only when there is one.
      {OdDb::kDwgVersionR2010, head + "wrInt16 76 0\nwrInt16 77 2\nwrInt16 78 300\n" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    filer->setDatabase(m_db.get());
    // This call goes through the object and so writes more than the plot settings groups; the
    // comparison therefore starts after the subclass marker.
    settings->writeDxfFields(filer.get());
    EXPECT_EQ(dxfGroupsAfter(filer.get(), "AcDbPlotSettings"), c.expected);
  }
}

TEST_F(PlotSettingsObject, DxfRoundTripResetsShadePlotAndLooksUpTheView) {
  // A view record the plot view names.
  OdDbViewTablePtr views(m_db->idOfViewTable().fetchObject(OdDb::kForWrite).get());
  OdDbViewTableRecordPtr view = OdDbViewTableRecord::newInstance();
  view->setRecordName(OdString(OD_T("Front")));
  const OdDbObjectId viewId = views->addRecord(view);
  // Letting go of both pointers ends the write access before the view is looked up again through
  // its id.
  view = nullptr;
  views = nullptr;

  OdDbPlotSettingsPtr settings = newFilledSettings();
  OdDbPlotSettingsImpl* fields = OdDbPlotSettingsImpl::getImpl(settings.get());
  fields->m_plotViewId = viewId;
  // The settings hold an id, and the name is fetched from the view record it points to.
  EXPECT_EQ(settings->fetchPlotViewName(), OdString(OD_T("Front")));

  // One version from each side of the shade plot limit. The view must come back as the same id in
  // both, while the shade plot fields are reset in the older one.
  for (const OdDb::DwgVersion version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2013}) {
    SCOPED_TRACE(version);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
    // The copy made below is not added to a database, so the filer is what supplies one while the
    // groups are read.
    filer->setDatabase(m_db.get());
    settings->writeDxfFields(filer.get());
    filer->rewind();
    OdDbPlotSettingsPtr copy = OdDbPlotSettings::createObject();
    OdDbPlotSettingsImpl* target = OdDbPlotSettingsImpl::getImpl(copy.get());
    // Set to values that are neither written nor default, so that both a read and a reset leave a
    // visible change.
    target->m_shadePlotMode = 1, target->m_shadePlotResLevel = 5, target->m_shadePlotCustomDpi = 600;
    ASSERT_EQ(copy->readDxfFields(filer.get()), eOk);
    EXPECT_EQ(target->m_plotViewId, viewId);
    EXPECT_EQ(target->m_paperWidth, 210);
    EXPECT_EQ(target->m_plotType, 4);
    EXPECT_EQ(target->m_canonicalMediaName, OdString(OD_T("A4")));
    const bool hasShade = version >= OdDb::kDwgVersion24;
    EXPECT_EQ(target->m_shadePlotMode, hasShade ? 2 : 0);
    EXPECT_EQ(target->m_shadePlotResLevel, hasShade ? 3 : 2);
    EXPECT_EQ(target->m_shadePlotCustomDpi, hasShade ? 150 : 300);
  }

  // A view name that the table does not hold leaves the view null, and is written empty.
  fields->assignPlotViewByName(m_db.get(), OdString(OD_T("Missing")));
  // The id still pointed at "Front" before the call, so null shows that a failed lookup clears the
  // old view instead of keeping it.
  EXPECT_TRUE(fields->m_plotViewId.isNull());
  EXPECT_TRUE(settings->fetchPlotViewName().isEmpty());
}

// The stored name is compared as a whole and without regard to case: "NONE_Device" is shown as
// "None", but "none_device.pc3" is a different name and is shown unchanged. An empty name stays
// empty.
TEST_F(PlotSettingsObject, DeviceNameNoneInAnyCase) {
  OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
  struct Case {
    const OdChar* stored;
    const OdChar* shown;
  };
  for (const Case c : {Case{OD_T("none_device"), OD_T("None")}, Case{OD_T("NONE_Device"), OD_T("None")},
                       Case{OD_T("none_device.pc3"), OD_T("none_device.pc3")}, Case{OD_T(""), OD_T("")}}) {
    OdDbPlotSettingsImpl::getImpl(settings.get())->m_deviceName = OdString(c.stored);
    EXPECT_EQ(settings->fetchDeviceName(), OdString(c.shown));
  }
}

TEST_F(PlotSettingsObject, ShadePlotModeRefusesRenderedModes) {
  OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
  m_db->addObjectToDatabase(settings);
  // The id of the view table will do here, because assignShadePlot() accepts it without complaint
  // about its class.
  const OdDbObjectId someId = m_db->idOfViewTable();
  ASSERT_EQ(settings->assignShadePlot(1, someId), eOk);
  // A refused mode must leave both the mode and the id as they were; a setter that cleared the id
  // before checking the mode would fail here.
  for (const OdInt16 mode : {4, 5}) {
    EXPECT_EQ(settings->assignShadePlotMode(mode), eInvalidInput);
    EXPECT_EQ(settings->fetchShadePlotMode(), 1);
    EXPECT_EQ(settings->fetchShadePlotId(), someId);
  }
  EXPECT_EQ(settings->assignShadePlotMode(3), eOk);
  EXPECT_EQ(settings->fetchShadePlotMode(), 3);
  // An accepted mode set without an id also drops the id that belonged to the earlier mode.
  EXPECT_TRUE(settings->fetchShadePlotId().isNull());
}

TEST_F(PlotSettingsObject, AccessorsCheckTheOpenState) {
  OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
  const OdDbObjectId id = m_db->addObjectToDatabase(settings);
  // The object has to be let go after it is added, so that the next lines can open it through its
  // id in a chosen mode.
  settings = nullptr;
  OdDbPlotSettingsPtr reader(id.fetchObject(OdDb::kForRead).get());
  EXPECT_EQ(reader->fetchPlotType(), 5);
  EXPECT_TRUE(reader->usesStandardScale());
  EXPECT_FALSE(reader->isModelType());
  try {
    // The setter reports a wrong open state by throwing, so reaching the next line is itself the
    // failure.
    reader->assignModelType(true);
    ADD_FAILURE() << "a read-only object took a change";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), 62);
  }
  // The read access ends here, before the same object is opened for write.
  reader = nullptr;
  OdDbPlotSettingsPtr writer(id.fetchObject(OdDb::kForWrite).get());
  writer->assignModelType(true);
  EXPECT_TRUE(writer->isModelType());
  // 688 is 0x2B0 and lacks the bit 0x400, so the result is 0x6B0: one bit is added and the other
  // flags stay.
  EXPECT_EQ(writer->fetchPlotLayoutFlags(), 688 | 0x400);
}

// A version without shade plot fields would lose them on save, so downgradeForSave() parks them in
// an xrecord under the object's extension dictionary and upgradeAfterLoad() takes them back. The
// test plays both halves on one object without writing a file.
TEST_F(PlotSettingsObject, RoundTripOfShadePlotThroughOlderVersions) {
  m_db->appServices()->setSaveRoundTrip(true);
  OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
  m_db->addObjectToDatabase(settings);
  OdDbPlotSettingsImpl* fields = OdDbPlotSettingsImpl::getImpl(settings.get());

  // Defaults and no shade plot id: nothing is parked.
  fields->downgradeForSave(settings.get(), 0, OdDb::kDwgVersionR2000);
  EXPECT_TRUE(settings->extensionDictionaryId().isNull());

  // One field that differs from its default is enough to park all three values.
  fields->m_shadePlotMode = 2;
  fields->downgradeForSave(settings.get(), 0, OdDb::kDwgVersionR2000);
  ASSERT_FALSE(settings->extensionDictionaryId().isNull());
  {
    // The dictionary and the xrecord are held only within this block, so they are let go before
    // upgradeAfterLoad() has to erase them.
    OdDbDictionaryPtr dictionary(settings->extensionDictionaryId().fetchObject().get());
    OdDbXrecordPtr xrecord(dictionary->openEntry(OdString(kOdDbRoundTripXrecordName)).get());
    OdResBufPtr chain;
    xrecord->itemChain(chain);
    std::string items;
    for (OdResBufPtr item = chain; item; item = item->next()) {
      // Each item becomes its type code and its value. Group 102 strings are shown as "str", so
      // the comparison covers the order and the numbers but not the wording of the labels.
      items += std::to_string(item->typeCode()) + " ";
      items += item->typeCode() == 102 ? std::string("str") : std::to_string(item->int16Value());
      items += ";";
    }
    // Three pairs of label and number: mode 2, then resolution level 2 and custom dpi 300, which
    // were still at their defaults.
    EXPECT_EQ(items, "102 str;70 2;102 str;70 2;102 str;70 300;");
  }

  // The load takes the values back and drops the xrecord and the dictionary it leaves empty.
  fields->resetShadePlot();
  // Spoilt on purpose, so that the level 2 expected below has to come from the xrecord.
  fields->m_shadePlotResLevel = 9;
  fields->upgradeAfterLoad(settings.get(), 0, OdDb::kDwgVersionR2000);
  EXPECT_EQ(fields->m_shadePlotMode, 2);
  EXPECT_EQ(fields->m_shadePlotResLevel, 2);
  EXPECT_EQ(fields->m_shadePlotCustomDpi, 300);
  EXPECT_TRUE(settings->extensionDictionaryId().isNull());

  // With SAVEROUNDTRIP off nothing is parked.
  m_db->appServices()->setSaveRoundTrip(false);
  // The mode is 2 again after the load, which would be parked with the setting on; the setting
  // alone makes the difference here.
  fields->downgradeForSave(settings.get(), 0, OdDb::kDwgVersionR2000);
  EXPECT_TRUE(settings->extensionDictionaryId().isNull());
}

// A bad source is reported by an exception, with one code for null and another for an object of
// the wrong class.
TEST_F(PlotSettingsObject, CopyContentsChecksTheSource) {
  OdDbPlotSettingsPtr target = OdDbPlotSettings::createObject();
  m_db->addObjectToDatabase(target);
  try {
    target->copyContentsFrom(nullptr);
    ADD_FAILURE();
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), 20);
  }
  OdDbXrecordPtr other = OdDbXrecord::createObject();
  try {
    target->copyContentsFrom(other.get());
    ADD_FAILURE();
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), 39);
  }
  // A layout is plot settings: its plot settings part is copied, the requested media name too.
  OdDbLayoutPtr layout = OdDbLayout::createObject();
  m_db->addObjectToDatabase(layout);
  // A layout contains the plot settings fields, so the same getImpl() reaches them and the test
  // can set them as on plain settings.
  OdDbPlotSettingsImpl* source = OdDbPlotSettingsImpl::getImpl(layout.get());
  source->m_paperWidth = 420;
  source->m_canonicalMediaName = OdString(OD_T("A3"));
  source->m_requestedMediaName = OdString(OD_T("A3 asked"));
  target->copyContentsFrom(layout.get());
  double width = 0, height = 0;
  target->fetchPaperSize(width, height);
  EXPECT_EQ(width, 420);
  EXPECT_EQ(target->fetchCanonicalMediaName(), OdString(OD_T("A3")));
  EXPECT_EQ(OdDbPlotSettingsImpl::getImpl(target.get())->m_requestedMediaName, OdString(OD_T("A3 asked")));
}

TEST_F(PlotSettingsObject, PageSetupNameAndShadePlotQueries) {
  // newFilledSettings() sets a shade plot mode but no shade plot id, so the first two queries run
  // without an object behind them.
  OdDbPlotSettingsPtr settings = newFilledSettings();
  EXPECT_EQ(settings->fetchPageSetupName(), OdString(OD_T("Setup")));
  // Without a shade plot object the first query answers true and the second its negation.
  EXPECT_TRUE(settings->shadePlotQueryA());
  EXPECT_FALSE(settings->shadePlotQueryB());
  // An object of another class is refused by both.
  OdDbPlotSettingsImpl::getImpl(settings.get())->m_shadePlotId = m_db->idOfLayerTable();
  EXPECT_THROW(settings->shadePlotQueryB(), OdError_NotThatKindOfClass);
}

}  // namespace

}  // namespace layouts_plot_settings_test
