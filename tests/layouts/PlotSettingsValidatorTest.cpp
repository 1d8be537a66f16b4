/*
 * Drives a plot settings validator, mostly on the model layout of a new drawing, and checks both
 * its answers and what it leaves in the settings. The usual path is rebuildLists(), then
 * assignPlotDevice(), which also settles the media, and then the calls for media, units, scale and
 * plot type that depend on that choice. Loading the device module before rebuildLists() adds the
 * PDF device and the search for style sheets. Bad input mostly comes back as a result code, though
 * a few calls throw, and some checks write fields directly to reach states the validator would
 * refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbObjectId.h"
#include "layouts/OdDbPlotSettings.h"
#include "layouts/OdDbPlotSettingsImpl.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdDbPlotSettingsValidatorModule.h"
#include "layouts/OdDbPlotSettingsValidatorPE.h"
#include "layouts/OdDbPlotSettingsValidatorTables.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace layouts_plot_settings_validator_test {

namespace {

// Turned into a standard string so that the test macros compare the characters and can print them.
std::u16string text(const OdString& s) { return std::u16string(s.c_str()); }

// The array holds bare pointers to text; copying the characters gives a comparison by content, and
// the copies do not depend on the validator's lists afterwards.
std::vector<std::u16string> texts(const OdPlotTextPointerArray& a) {
  std::vector<std::u16string> out;
  for (const OdChar* p : a) out.emplace_back(p);
  return out;
}

// Holds a database and a validator made directly, not one obtained from host services, so each
// test starts with its own lists.
class PlotSettingsValidatorTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createDefaultContents(0);
    m_validator = newPlotSettingsValidator();
  }
  // The validator and the database are released before the module that extends them is taken down,
  // and the base fixture follows last. The module part is skipped for tests that did not call
  // loadDeviceModule().
  void TearDown() override {
    m_validator = nullptr;
    m_db = nullptr;
    if (m_module) {
      m_module->uninitializeModule();
      m_module->deleteModule();
      m_module = nullptr;
    }
    DatabaseModuleFixture::TearDown();
  }

  // Call this before rebuildLists(), since the lists take in the extension's devices at that
  // moment. The module is kept in m_module so that TearDown can unload it.
  void loadDeviceModule() {
    m_module = createPlotSettingsValidatorModule(OdString(OD_T("PlotSettingsValidator")));
    m_module->initializeModule();
  }

  // The model layout of the drawing, open for write: its view source is the "*Active" record.
  OdDbPlotSettingsPtr modelLayout() {
    OdDbObjectPtr dictObject = m_db->idOfLayoutDictionary().fetchObjectOrThrow(OdDb::kForRead);
    OdSmartPtr<OdDbDictionary> dict = OdSmartPtr<OdDbDictionary>::cast(dictObject);
    // EXPECT is used because the fatal ASSERT form returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_FALSE(dict.isNull());
    OdDbPlotSettingsPtr layout = OdDbPlotSettingsPtr::cast(dict->openEntry(OdString(OD_T("Model")), OdDb::kForWrite));
    EXPECT_FALSE(layout.isNull());
    return layout;
  }

  // Settings that belong to no database, for the calls that need one.
  OdDbPlotSettingsPtr looseSettings() { return OdDbPlotSettings::createObject(); }

  OdDbDatabasePtr m_db;
  OdDbPlotSettingsValidatorPtr m_validator;
  OdRxModule* m_module = nullptr;
};

TEST_F(PlotSettingsValidatorTest, DeviceListsWithoutPrinters) {
  // Without the device extension only the two built-in devices are known.
  m_validator->rebuildLists(nullptr);
  OdPlotTextPointerArray names;
  EXPECT_EQ(eOk, m_validator->listPlotDevices(names));
  EXPECT_EQ((std::vector<std::u16string>{u"None", u"DWF6 ePlot.pc3"}), texts(names));

  // With it, the built-in PDF device follows; there are no printers here.
  loadDeviceModule();
  m_validator->rebuildLists(nullptr);
  // Emptied by hand, so the expected list does not depend on whether the call replaces or extends
  // what the array already holds.
  names.clear();
  m_validator->listPlotDevices(names);
  EXPECT_EQ((std::vector<std::u16string>{u"None", u"DWF6 ePlot.pc3", u"DWG To PDF.pc3"}), texts(names));

  // The lists are rebuilt from scratch, not appended to.
  m_validator->rebuildLists(nullptr);
  names.clear();
  m_validator->listPlotDevices(names);
  EXPECT_EQ(3u, names.size());
}

// Walks the three device lists and checks the two ways to a local media name, by index and by
// canonical name, against each other.
TEST_F(PlotSettingsValidatorTest, MediaListsOfTheBuiltInDevices) {
  loadDeviceModule();
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  struct Case {
    const char16_t* device;
    unsigned count;
    const char16_t* first;
    const char16_t* last;
  };
  // The ePlot count of 94 is 46 entries of its own followed by the 48 of the PDF device, which is
  // why both lists end with the same name.
  const Case cases[] = {
      {u"None", 46, u"Letter_(8.50_x_11.00_Inches)", u"Sun_Standard_(900.00_x_1152.00_Pixels)"},
      {u"DWF6 ePlot.pc3", 94, u"ISO_full_bleed_B5_(250.00_x_176.00_MM)", u"ANSI_A_(8.50_x_11.00_Inches)"},
      {u"DWG To PDF.pc3", 48, u"ISO_expand_A0_(841.00_x_1189.00_MM)", u"ANSI_A_(8.50_x_11.00_Inches)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OdString(c.device).ansiChars());
    // An empty media name leaves the choice of media to the validator.
    ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(c.device), OdString()));
    OdPlotTextPointerArray media;
    ASSERT_EQ(eOk, m_validator->listMediaNames(settings.get(), media));
    ASSERT_EQ(c.count, media.size());
    EXPECT_EQ(std::u16string(c.first), std::u16string(media.first()));
    EXPECT_EQ(std::u16string(c.last), std::u16string(media.last()));
    // Local names are the canonical names with blanks.
    OdString local = OdString(c.first);
    // "Letter_(8.50_x_11.00_Inches)" becomes "Letter (8.50 x 11.00 Inches)".
    local.substituteChar(u'_', u' ');
    EXPECT_EQ(text(local), text(m_validator->localMediaNameAt(settings.get(), 0)));
    EXPECT_EQ(text(local), text(m_validator->localMediaNameOf(settings.get(), OdString(c.first))));
    // The index equal to the count is the first one past the end and gives an empty name, while a
    // negative index throws.
    EXPECT_TRUE(m_validator->localMediaNameAt(settings.get(), OdInt32(c.count)).isEmpty());
    EXPECT_THROW(m_validator->localMediaNameAt(settings.get(), -1), OdError_InvalidIndex);
  }
  // An empty name or null settings give an empty answer here, not an exception.
  EXPECT_TRUE(m_validator->localMediaNameOf(settings.get(), OdString()).isEmpty());
  EXPECT_TRUE(m_validator->localMediaNameOf(nullptr, OdString(OD_T("x"))).isEmpty());
  EXPECT_TRUE(m_validator->localMediaNameAt(nullptr, 0).isEmpty());
}

// Spot checks that the numbers in an entry agree with its name. Units are 0 for inches, 1 for
// millimetres and 2 for pixels, and width, height and margins are in the entry's own unit.
TEST_F(PlotSettingsValidatorTest, TablesHoldTheSizesAndMarginsOfTheirNames) {
  const OdPlotMediaEntry& letter = noneDeviceMediaTable()[0];
  EXPECT_EQ(0, letter.units);
  EXPECT_DOUBLE_EQ(8.5, letter.width);
  EXPECT_DOUBLE_EQ(11.0, letter.height);
  const OdPlotMediaEntry& a4 = noneDeviceMediaTable()[20];
  EXPECT_EQ(u"ISO_A4_(210.00_x_297.00_MM)", text(a4.canonicalName));
  EXPECT_EQ(1, a4.units);
  EXPECT_DOUBLE_EQ(210.0, a4.width);
  EXPECT_DOUBLE_EQ(20.0, a4.bottomMargin);
  const OdPlotMediaEntry& vga = noneDeviceMediaTable()[40];
  EXPECT_EQ(2, vga.units);
  // The name gives width before height, so "480.00_x_640.00" puts 640 in the height.
  EXPECT_DOUBLE_EQ(640.0, vga.height);
  const OdPlotMediaEntry& legal = noneDeviceMediaTable()[1];
  EXPECT_DOUBLE_EQ(14.0, legal.height);  // "14.0" in the name
  const OdPlotMediaEntry& pdfA0 = pdfMediaTable()[1];
  EXPECT_DOUBLE_EQ(17.79375, pdfA0.topMargin);
  EXPECT_DOUBLE_EQ(5.79375, pdfA0.leftMargin);
  // The ePlot table ends with the PDF table.
  for (unsigned i = 0; i < 48; ++i)
    EXPECT_EQ(text(pdfMediaTable()[i].canonicalName), text(ePlotMediaTable()[46 + i].canonicalName));
}

TEST_F(PlotSettingsValidatorTest, NoneDeviceIsStoredUnderItsFileName) {
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(settings.get());

  // The device is found without regard to case, and three spellings are involved: "none" is asked
  // for, "none_device" is stored and "None" is shown.
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("none")), OdString()));
  EXPECT_EQ(u"none_device", text(impl->m_deviceName));
  EXPECT_EQ(u"None", text(settings->fetchDeviceName()));
  EXPECT_EQ(u"Letter_(8.50_x_11.00_Inches)", text(settings->fetchCanonicalMediaName()));
  // Inch media are stored in millimetres.
  double w = 0, h = 0;
  settings->fetchPaperSize(w, h);
  // 8.5 x 25.4 = 215.9 and 11 x 25.4 = 279.4.
  EXPECT_NEAR(215.9, w, 1e-9);
  EXPECT_NEAR(279.4, h, 1e-9);
  double l, b, r, t;
  settings->fetchPaperMargins(l, b, r, t);
  // A quarter of an inch: 0.25 x 25.4 = 6.35.
  EXPECT_NEAR(6.35, l, 1e-9);

  // An explicit media becomes the requested one, which a later device change without media keeps.
  ASSERT_EQ(eOk, m_validator->assignMediaByName(settings.get(), OdString(OD_T("ISO A3 (420.00 x 297.00 MM)"))));
  // The request is kept exactly as it was typed, blanks included, although the media was found
  // under its local name.
  EXPECT_EQ(u"ISO A3 (420.00 x 297.00 MM)", text(impl->m_requestedMediaName));
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("DWF6 ePlot.pc3")), OdString()));
  // The request in local form, with blanks, is not picked up by the new device, so ePlot falls
  // back to its default media.
  EXPECT_EQ(u"ANSI_A_(8.50_x_11.00_Inches)", text(settings->fetchCanonicalMediaName()));
  ASSERT_EQ(eOk, m_validator->assignMediaByName(settings.get(), OdString(OD_T("ISO_A3_(420.00_x_297.00_MM)"))));
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("None")), OdString()));
  // This time the request was in canonical form, with underscores, and it survives the change of
  // device.
  EXPECT_EQ(u"ISO_A3_(420.00_x_297.00_MM)", text(settings->fetchCanonicalMediaName()));
}

TEST_F(PlotSettingsValidatorTest, PdfDeviceDefaultMediaIsFoundByLocalName) {
  loadDeviceModule();
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("DWG To PDF.pc3")), OdString()));
  // The default is neither the first nor the last entry of the PDF list, so it cannot have been
  // taken by position.
  EXPECT_EQ(u"ANSI_A_(11.00_x_8.50_Inches)", text(settings->fetchCanonicalMediaName()));
  EXPECT_EQ(u"DWG To PDF.pc3", text(settings->fetchDeviceName()));
  // The requested media stays empty when none was asked for.
  EXPECT_TRUE(OdDbPlotSettingsImpl::getImpl(settings.get())->m_requestedMediaName.isEmpty());
}

// A factor is accepted when it matches an entry of the standard scale table; the settings then
// hold that entry's index and its factor.
TEST_F(PlotSettingsValidatorTest, StandardScaleValues) {
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  struct Case {
    double factor;
    OdResult result;
    OdInt16 type;
  };
  // The type column is read only for accepted factors, so -1 is a filler in the refused rows. NaN
  // compares false with every number and still has to come back as refused.
  const Case cases[] = {
      {1.0, eOk, 16},
      {0.5, eOk, 17},
      {0.125, eOk, 20},
      {0.0052083, eOk, 4},
      {1000.0, eInvalidInput, -1},
      {0.3, eInvalidInput, -1},
      {std::numeric_limits<double>::quiet_NaN(), eInvalidInput, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(c.result, m_validator->assignStandardScaleValue(settings.get(), c.factor));
    if (c.result == eOk) {
      EXPECT_EQ(c.type, settings->fetchStandardScaleType());
      EXPECT_TRUE(settings->usesStandardScale());
      // The stored factor is the table's own value, whatever digits the caller passed.
      EXPECT_DOUBLE_EQ(standardScaleTable()[c.type].factor, settings->fetchScaleFactor());
    }
  }
  // Index 34 is accepted here, while RefusedInputLeavesTheSettings shows that 35 is not. The entry
  // fills the custom scale pair too, as 1 to 8.
  ASSERT_EQ(eOk, m_validator->assignStandardScaleIndex(settings.get(), 34));
  double n = 0, d = 0;
  settings->fetchCustomScale(n, d);
  EXPECT_DOUBLE_EQ(1.0, n);
  EXPECT_DOUBLE_EQ(8.0, d);
  ASSERT_EQ(eOk, m_validator->assignCustomScale(settings.get(), 2.0, 3.0));
  // Setting a custom scale also switches the settings away from the standard scale, so the two
  // cannot both be in force.
  EXPECT_FALSE(settings->usesStandardScale());
}

// Runs many refused calls on one settings object and checks after each that device, media,
// rotation, plot type and scale are unchanged. A setter that writes before it checks would be
// caught by the first case that reaches it.
TEST_F(PlotSettingsValidatorTest, RefusedInputLeavesTheSettings) {
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  // The settings get a valid device first; otherwise the media cases could be refused for lack of
  // a device.
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("None")), OdString()));
  OdDbPlotSettings* s = settings.get();
  // An empty string, not the device called None.
  const OdString none;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // These are variables because assignClosestMedia() writes the size and units it chose back
  // through its arguments; the units case sets u to 3 within the call itself.
  double w = 1, h = 1;
  OdInt32 u = 1;
  OdPlotTextPointerArray list;
  // The calls are stored and run later in the loop. They capture locals by reference, which holds
  // because the list does not outlive this test.
  const std::vector<std::pair<const char*, std::function<OdResult()>>> cases = {
      {"null device settings", [&] { return m_validator->assignPlotDevice(nullptr, OdString(OD_T("None")), none); }},
      {"empty device", [&] { return m_validator->assignPlotDevice(s, none, none); }},
      {"unknown device", [&] { return m_validator->assignPlotDevice(s, OdString(OD_T("Plotter 9")), none); }},
      {"unknown media", [&] { return m_validator->assignMediaByName(s, OdString(OD_T("Napkin"))); }},
      {"empty media", [&] { return m_validator->assignMediaByName(s, none); }},
      {"null media settings", [&] { return m_validator->assignMediaByName(nullptr, OdString(OD_T("x"))); }},
      {"rotation 4", [&] { return m_validator->assignPlotRotation(s, 4); }},
      {"rotation -1", [&] { return m_validator->assignPlotRotation(s, -1); }},
      {"plot type 6", [&] { return m_validator->assignPlotType(s, 6); }},
      {"layout type on model", [&] { return m_validator->assignPlotType(s, 5); }},
      {"zero denominator", [&] { return m_validator->assignCustomScale(s, 1.0, 0.0); }},
      {"NaN numerator", [&] { return m_validator->assignCustomScale(s, nan, 1.0); }},
      {"scale index 35", [&] { return m_validator->assignStandardScaleIndex(s, 35); }},
      {"scale index -1", [&] { return m_validator->assignStandardScaleIndex(s, -1); }},
      {"unknown style sheet", [&] { return m_validator->assignCurrentStyleSheet(s, OdString(OD_T("x.ctb"))); }},
      {"closest media units 3", [&] { return m_validator->assignClosestMedia(s, w, h, u = 3, 0); }},
      {"null origin settings", [&] { return m_validator->assignPlotOrigin(nullptr, 0, 0); }},
      {"null window settings", [&] { return m_validator->assignPlotWindow(nullptr, 0, 0, 1, 1); }},
      {"null media list settings", [&] { return m_validator->listMediaNames(nullptr, list); }},
      {"null reset settings", [&] { return m_validator->resetToDefaults(nullptr); }},
  };
  OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(s);
  // Taken after the device is set and before any case runs, so all cases are compared with the
  // same starting state.
  const OdInt16 rotation = impl->m_plotRotation, type = impl->m_plotType;
  const double numerator = impl->m_customScaleNumerator, denominator = impl->m_customScaleDenominator;
  const OdString media = impl->m_canonicalMediaName, device = impl->m_deviceName;
  for (const auto& c : cases) {
    EXPECT_EQ(eInvalidInput, c.second()) << c.first;
    EXPECT_EQ(rotation, impl->m_plotRotation) << c.first;
    EXPECT_EQ(type, impl->m_plotType) << c.first;
    EXPECT_EQ(numerator, impl->m_customScaleNumerator) << c.first;
    EXPECT_EQ(denominator, impl->m_customScaleDenominator) << c.first;
    EXPECT_EQ(text(media), text(impl->m_canonicalMediaName)) << c.first;
    EXPECT_EQ(text(device), text(impl->m_deviceName)) << c.first;
  }
}

// Inches and millimetres both suit paper media, but pixel units go with pixel media alone, and a
// change of media between the two kinds brings the units along.
TEST_F(PlotSettingsValidatorTest, PaperUnitsMustSuitTheMedia) {
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("None")),
                                               OdString(OD_T("ISO_A4_(210.00_x_297.00_MM)"))));
  // Pixels are refused for an A4 sheet; the call below with millimetres is accepted.
  EXPECT_EQ(eInvalidInput, m_validator->assignPaperUnits(settings.get(), 2));
  EXPECT_EQ(eOk, m_validator->assignPaperUnits(settings.get(), 1));
  EXPECT_EQ(1, settings->fetchPaperUnits());
  ASSERT_EQ(eOk, m_validator->assignMediaByName(settings.get(), OdString(OD_T("VGA_(480.00_x_640.00_Pixels)"))));
  EXPECT_EQ(2, settings->fetchPaperUnits());  // pixel media take pixel units
  EXPECT_EQ(eInvalidInput, m_validator->assignPaperUnits(settings.get(), 0));
  // The refused call for inches has left the pixel units in place.
  EXPECT_EQ(2, settings->fetchPaperUnits());
  // Back on paper media the drawing's measurement chooses inches or millimetres.
  m_db->setMEASUREMENT(1);
  ASSERT_EQ(eOk, m_validator->assignMediaByName(settings.get(), OdString(OD_T("ISO_A3_(297.00_x_420.00_MM)"))));
  EXPECT_EQ(1, settings->fetchPaperUnits());
}

// Finds the media nearest to a wanted size and reports the size it found through the same
// arguments. The last argument chooses what is compared: 0 the sheet, 1 the printable area.
TEST_F(PlotSettingsValidatorTest, ClosestMedia) {
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("None")), OdString()));
  struct Case {
    double w, h;
    OdInt32 units, match;
    const char16_t* media;
    OdInt16 rotation;
  };
  // In the last row 203.2 = 215.9 - 2 x 6.35 and 266.7 = 279.4 - 12.7, the Letter sheet less its
  // margins. In the XGA row 1024 x 768 fits an entry of 768 x 1024, so the rotation becomes 1.
  const Case cases[] = {
      {297, 210, 1, 0, u"ISO_A4_(297.00_x_210.00_MM)", 0},
      {11, 8.5, 0, 0, u"ANSI_A_(11.00_x_8.50_Inches)", 0},
      // Only pixel media are taken for pixel sizes; a turned match sets a quarter turn.
      {1024, 768, 2, 0, u"XGA_(768.00_x_1024.00_Pixels)", 1},
      // Matching the printable area: 203.2 x 266.7 mm is what Letter leaves inside its margins.
      {203.2, 266.7, 1, 1, u"Letter_(8.50_x_11.00_Inches)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OdString(c.media).ansiChars());
    // The settings are shared by the rows, so the quarter turn from the XGA row must be cleared
    // before the Letter row, which expects 0.
    OdDbPlotSettingsImpl::getImpl(settings.get())->m_plotRotation = 0;
    // Copies, because the call overwrites them.
    double w = c.w, h = c.h;
    OdInt32 units = c.units;
    ASSERT_EQ(eOk, m_validator->assignClosestMedia(settings.get(), w, h, units, c.match));
    EXPECT_EQ(std::u16string(c.media), text(settings->fetchCanonicalMediaName()));
    EXPECT_EQ(c.rotation, settings->fetchPlotRotation());
    const OdPlotMediaEntry* entry = nullptr;
    for (const OdPlotMediaEntry& e : noneDeviceMediaTable())
      if (text(e.canonicalName) == c.media) entry = &e;
    ASSERT_NE(nullptr, entry);
    // The answer is in the found entry's own unit, not the one asked in: the Letter row goes in as
    // 203.2 x 266.7 in millimetres and comes back as 8.5 x 11 with units 0.
    EXPECT_EQ(entry->width, w);
    EXPECT_EQ(entry->height, h);
    EXPECT_EQ(entry->units, units);
  }
}

// Choosing "none_user_media" keeps the paper size already in the settings and adds one entry to
// the list of the None device, with a local name built from that size.
TEST_F(PlotSettingsValidatorTest, PreviousPaperSizeEntry) {
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("None")), OdString()));
  OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(settings.get());
  struct Case {
    OdInt16 units;
    const char16_t* local;
  };
  // The stored size is in millimetres in both rows; the paper units decide how it is spelt, so
  // 215.9 is shown as 215.90 or, divided by 25.4, as 8.50.
  const Case cases[] = {{1, u"Previous paper size (215.90 x 279.40 Millimeters)"},
                        {0, u"Previous paper size (8.50 x 11.00 Inches)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // Size and units are set before the media is chosen, since the local name is made from them.
    impl->m_paperWidth = 215.9;
    impl->m_paperHeight = 279.4;
    impl->m_paperUnits = c.units;
    ASSERT_EQ(eOk, m_validator->assignMediaByName(settings.get(), OdString(OD_T("none_user_media"))));
    OdPlotTextPointerArray media;
    ASSERT_EQ(eOk, m_validator->listMediaNames(settings.get(), media));
    // The 46 built-in entries plus the user entry, which takes the last index, 46.
    ASSERT_EQ(47u, media.size());
    EXPECT_EQ(u"none_user_media", std::u16string(media.last()));
    EXPECT_EQ(std::u16string(c.local), text(m_validator->localMediaNameAt(settings.get(), 46)));
    // Taking the user media must not replace the size it stands for.
    EXPECT_NEAR(215.9, impl->m_paperWidth, 1e-9);
  }
  // Leaving the user media drops the extra entry.
  ASSERT_EQ(eOk, m_validator->assignMediaByName(settings.get(), OdString(OD_T("Letter_(8.50_x_11.00_Inches)"))));
  OdPlotTextPointerArray media;
  m_validator->listMediaNames(settings.get(), media);
  EXPECT_EQ(46u, media.size());
}

// Follows the derived values, scale and origin, through a change of window, type, units and scale,
// and then through input from which nothing can be derived.
TEST_F(PlotSettingsValidatorTest, PlotTypesAndRecompute) {
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("None")),
                                               OdString(OD_T("ISO_A4_(297.00_x_210.00_MM)"))));
  ASSERT_EQ(eOk, m_validator->assignPaperUnits(settings.get(), 1));
  // A 200 x 100 window on the A4 printable size 282 x 170 mm, scaled to fit.
  ASSERT_EQ(eOk, m_validator->assignPlotWindow(settings.get(), 200, 100, 0, 0));
  double x1, y1, x2, y2;
  settings->fetchPlotWindow(x1, y1, x2, y2);
  // The corners were given as (200, 100) and (0, 0); they are stored in order, so the lower left
  // is 0 and the upper right 200.
  EXPECT_EQ(0.0, x1);
  EXPECT_EQ(200.0, x2);
  // Index 0 is the scaled to fit entry, whose custom scale is computed from the plot area instead
  // of taken from the table.
  ASSERT_EQ(eOk, m_validator->assignStandardScaleIndex(settings.get(), 0));
  // Type 4 plots the window stored above, so the window has to be set first.
  ASSERT_EQ(eOk, m_validator->assignPlotType(settings.get(), 4));
  double n, d;
  settings->fetchCustomScale(n, d);
  EXPECT_DOUBLE_EQ(1.0, n);
  // 200 / 282 is about 0.709 and 100 / 170 about 0.588. The larger one is taken so that both
  // directions fit: the factor 1.41 makes the window 282 x 141.
  EXPECT_DOUBLE_EQ(std::max(200.0 / 282.0, 100.0 / 170.0), d);
  EXPECT_DOUBLE_EQ(1.0 / d, settings->fetchScaleFactor());
  // The same in inches: the denominator carries the 25.4.
  OdDbPlotSettingsImpl::getImpl(settings.get())->m_paperUnits = 0;
  // The units were written past the validator, so setting the same type again is what makes the
  // scale be derived anew. The denominator is now about 0.709 x 25.4 = 18.01.
  ASSERT_EQ(eOk, m_validator->assignPlotType(settings.get(), 4));
  settings->fetchCustomScale(n, d);
  EXPECT_DOUBLE_EQ(std::max(200.0 / 282.0, 100.0 / 170.0) * 25.4, d);
  // Centred: the plot origin splits what is left of the printable size.
  ASSERT_EQ(eOk, m_validator->assignPlotCentered(settings.get(), 1));
  EXPECT_TRUE(settings->isPlotCentered());
  // A custom scale of 1 / 0 read from a file derives nothing.
  OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(settings.get());
  ASSERT_EQ(eOk, m_validator->assignCustomScale(settings.get(), 1.0, 2.0));
  double originX = 0, originY = 0;
  settings->fetchPlotOrigin(originX, originY);
  EXPECT_TRUE(std::isfinite(originX));
  // assignCustomScale() refuses a zero denominator, so the field is written directly to get this
  // state.
  impl->m_customScaleDenominator = 0.0;
  EXPECT_EQ(eInvalidInput, m_validator->recomputePlotData(settings.get()));
  double afterX = 0, afterY = 0;
  settings->fetchPlotOrigin(afterX, afterY);
  // The failed recomputation must leave the earlier origin alone, not store an infinite or
  // undefined one.
  EXPECT_EQ(originX, afterX);
  EXPECT_EQ(originY, afterY);
  // Restored so that the next error comes from the missing view and not from the scale.
  impl->m_customScaleDenominator = 2.0;
  // A view that the drawing does not hold.
  impl->m_plotType = 3;
  // Plot type 3 plots a named view, and these settings hold no view id.
  EXPECT_EQ(eNullObjectId, m_validator->recomputePlotData(settings.get()));
  // Settings outside a database cannot be recomputed, and a view name needs a database.
  OdDbPlotSettingsPtr loose = looseSettings();
  // The result is an error because nothing can be derived without a database, yet the origin
  // passed in is stored, as the check on ox shows. An error from this call does not mean that the
  // settings are unchanged.
  EXPECT_EQ(eNoDatabase, m_validator->assignPlotOrigin(loose.get(), 1, 2));
  double ox, oy;
  loose->fetchPlotOrigin(ox, oy);
  EXPECT_EQ(1.0, ox);
  // The view name call throws where the origin call returns a code.
  EXPECT_THROW(m_validator->assignPlotViewName(loose.get(), OdString(OD_T("v"))), OdError);
}

// A reset clears device, media, plot type and scale but leaves the whole flags word as it was,
// with the bit 0x1000 set just before.
TEST_F(PlotSettingsValidatorTest, ResetToDefaultsKeepsTheFlags) {
  m_validator->rebuildLists(nullptr);
  OdDbPlotSettingsPtr settings = modelLayout();
  ASSERT_EQ(eOk, m_validator->assignPlotDevice(settings.get(), OdString(OD_T("DWF6 ePlot.pc3")), OdString()));
  ASSERT_EQ(eOk, m_validator->assignFlag1000(settings.get(), 1));
  const OdUInt16 flags = settings->fetchPlotLayoutFlags();
  EXPECT_TRUE(flags & 0x1000);
  ASSERT_EQ(eOk, m_validator->resetToDefaults(settings.get()));
  EXPECT_EQ(u"None", text(settings->fetchDeviceName()));
  EXPECT_TRUE(settings->fetchCanonicalMediaName().isEmpty());
  // A reset gives plot type 0 and standard scale type 0, not the 5 and 16 that a newly created
  // settings object starts with.
  EXPECT_EQ(0, settings->fetchPlotType());
  EXPECT_EQ(0, settings->fetchStandardScaleType());
  EXPECT_EQ(flags, settings->fetchPlotLayoutFlags());
}

// A folder of plot style files named through DDPLOTSTYLEPATHS for one test.
class PlotStyleFolder {
 public:
  // Makes the folder, fills it and points the variable at it. Besides three real sheets it holds
  // near misses: another extension, a sheet name followed by ".bak", and a folder whose name ends
  // in ".ctb".
  PlotStyleFolder() {
    // An array and not a pointer to a literal, because mkdtemp() writes the final name into it.
    char pattern[] = "/tmp/plotstylesXXXXXX";
    m_dir = ::mkdtemp(pattern);
    for (const char* name : {"b.ctb", "A.CTB", "mono.stb", "notes.txt", "x.ctb.bak"})
      std::ofstream(m_dir + "/" + name) << "x";
    ::mkdir((m_dir + "/folder.ctb").c_str(), 0700);
    const char* old = std::getenv("DDPLOTSTYLEPATHS");
    // Remembers whether the variable existed at all, since an unset variable and an empty one must
    // be restored differently. The old text is copied before setenv(), which may invalidate the
    // pointer from getenv().
    m_hadOld = old != nullptr;
    if (old) m_old = old;
    ::setenv("DDPLOTSTYLEPATHS", m_dir.c_str(), 1);
  }
  ~PlotStyleFolder() {
    if (m_hadOld)
      ::setenv("DDPLOTSTYLEPATHS", m_old.c_str(), 1);
    else
      ::unsetenv("DDPLOTSTYLEPATHS");
    // rmdir() removes empty folders only, so the files go first. This list has to match the one in
    // the constructor, or the folder is left behind.
    for (const char* name : {"b.ctb", "A.CTB", "mono.stb", "notes.txt", "x.ctb.bak"})
      ::unlink((m_dir + "/" + name).c_str());
    ::rmdir((m_dir + "/folder.ctb").c_str());
    ::rmdir(m_dir.c_str());
  }

 private:
  std::string m_dir, m_old;
  bool m_hadOld = false;
};

// Checks the extension's own listing first and then the validator's list, which rebuildLists()
// fills while the folder is in place.
TEST_F(PlotSettingsValidatorTest, StyleSheetsFromTheSearchFolder) {
  PlotStyleFolder folder;
  loadDeviceModule();
  OdArray<OdString> found;
  EXPECT_EQ(eOk, fetchValidatorExtension()->listStyleSheetFiles(found));
  std::vector<std::u16string> names;
  for (const OdString& s : found) names.push_back(text(s));
  // Colour tables first, each kind in name order; folders and other files are left out.
  EXPECT_EQ((std::vector<std::u16string>{u"A.CTB", u"b.ctb", u"mono.stb"}), names);

  m_validator->rebuildLists(nullptr);
  OdPlotTextPointerArray sheets;
  m_validator->listStyleSheets(sheets);
  EXPECT_EQ(3u, sheets.size());
  OdDbPlotSettingsPtr settings = modelLayout();
  EXPECT_EQ(eOk, m_validator->assignCurrentStyleSheet(settings.get(), OdString(OD_T("MONO.stb"))));
  // The sheet was found without regard to case but is stored as the caller spelt it, not as the
  // file is named.
  EXPECT_EQ(u"MONO.stb", text(settings->fetchStyleSheetName()));
  EXPECT_EQ(eInvalidInput, m_validator->assignCurrentStyleSheet(settings.get(), OdString(OD_T("folder.ctb"))));
  // An empty name is not an unknown sheet: it is accepted and clears the current one.
  EXPECT_EQ(eOk, m_validator->assignCurrentStyleSheet(settings.get(), OdString()));
  EXPECT_TRUE(settings->fetchStyleSheetName().isEmpty());
}

TEST_F(PlotSettingsValidatorTest, NoSearchFolderListsNoStyleSheets) {
  loadDeviceModule();
  // Null stands for an unset variable and "" for one that is set but empty. The cast gives both
  // entries of the list the same type.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    PlotStyleFolder folder;  // restores the variable afterwards
    if (value)
      ::setenv("DDPLOTSTYLEPATHS", value, 1);
    else
      ::unsetenv("DDPLOTSTYLEPATHS");
    OdArray<OdString> found;
    EXPECT_EQ(eOk, fetchValidatorExtension()->listStyleSheetFiles(found));
    EXPECT_EQ(0u, found.size()) << "an empty folder must not turn into the root folder";
  }
}

TEST_F(PlotSettingsValidatorTest, ModuleNeedsTheValidatorClass) {
  // Kept in a local and not in m_module, because the test takes the module down and deletes it
  // itself; TearDown would otherwise do it a second time.
  OdRxModule* module = createPlotSettingsValidatorModule(OdString(OD_T("PlotSettingsValidator")));
  unregisterPlotSettingsValidatorClasses();
  try {
    module->initializeModule();
    ADD_FAILURE() << "initialised without the validator class";
  } catch (const OdError& e) {
    EXPECT_EQ(eNotInitializedYet, e.code());
  }
  // Registered again for the second attempt, which uses the same module object and so shows that
  // the failed start left it usable.
  registerPlotSettingsValidatorClasses();
  // The failed start must not have left an extension behind.
  EXPECT_TRUE(fetchValidatorExtension().isNull());
  module->initializeModule();
  EXPECT_FALSE(fetchValidatorExtension().isNull());
  module->uninitializeModule();
  EXPECT_TRUE(fetchValidatorExtension().isNull());
  module->deleteModule();
  // The classes are registered at this point, and registering them twice is an error.
  EXPECT_THROW(registerPlotSettingsValidatorClasses(), OdError);
}

TEST_F(PlotSettingsValidatorTest, PlotConfigLinkFollowsPc3Names) {
  struct Case {
    const char16_t* name;
    bool moves;
  };
  // A name counts when it ends in ".pc3" in any case. The dot is needed, so "pc3" fails, but
  // nothing has to stand before it, so ".pc3" passes.
  const Case cases[] = {{u"Plotter.PC3", true}, {u".pc3", true}, {u"pc3", false}, {u"None", false}, {u"a.pc", false}};
  for (const Case& c : cases) {
    // A new link for each name starts with an empty file name, so a name that does not count must
    // leave it empty.
    OdDbFileDependencyLink link(OdString(OD_T("Acad:PlotConfig")));
    updatePlotConfigDependency(link, OdString(c.name), nullptr, false);
    EXPECT_EQ(c.moves ? std::u16string(c.name) : std::u16string(), text(link.fileName()))
        << OdString(c.name).ansiChars();
  }
}

}  // namespace

}  // namespace layouts_plot_settings_validator_test
