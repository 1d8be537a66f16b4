// Converting a drawing reads it and draws it, and neither changes it: every shared drawing keeps its
// handle seed and its objects, with their handles, through the converter's open and the drawing of
// each of its layouts.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/CRastovaApp.h"
#include "app/DrawingConversion.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdAnsiString.h"
#include "tests/app/AppTestFolder.h"
#include "tests/support/SharedDrawings.h"

namespace app_conversion_keeps_drawing_test {

namespace {

// The handles of the drawing's objects (erased ones too: a draw erases nothing either).
std::set<OdUInt64> handlesOf(OdDbDatabase* db) {
  std::set<OdUInt64> handles;
  OdStubBTree::Iterator it;
  // A handle whose stub holds no object is left out, so the set speaks of objects only; handles
  // given out without one are the seed's matter.
  for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next())
    if (it.current()->object()) handles.insert(static_cast<OdUInt64>(it.current()->handle()));
  return handles;
}

// Text for a failed check: the handle and class of each object in the drawing now but not in
// `before`. It looks one way only, so an object that was lost still gives " none".
std::string describe(OdDbDatabase* db, const std::set<OdUInt64>& before) {
  std::string added;
  for (OdUInt64 handle : handlesOf(db)) {
    if (before.count(handle)) continue;
    const OdDbObjectId id = db->idFromHandle(OdObjectHandle(handle), false);
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, true);
    // Room enough for any handle: 64 bits take at most 16 hex digits, which with the two blanks
    // and the end mark makes 19 characters. Handle 47 is printed as " 2F ".
    char text[32];
    std::snprintf(text, sizeof text, " %llX ", static_cast<unsigned long long>(handle));
    added += text;
    added += object.isNull() ? "?" : OdAnsiString(object->classDescriptor()->className()).c_str();
  }
  return added.empty() ? " none" : added;
}

class ConversionKeepsDrawing : public ::testing::TestWithParam<corpus::Drawing> {
 protected:
  // One converter serves the whole suite, so its engine starts once and not for every drawing. Its
  // settings carry over from test to test, which is why the test body sets the format and
  // SpaceType itself.
  static void SetUpTestSuite() {
    s_app = new CRastovaApp;
    s_app->settings.startKit();
  }
  static void TearDownTestSuite() {
    s_app->settings.stopKit();
    delete s_app;
    s_app = nullptr;
  }
  void SetUp() override {
    if (GetParam().file.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  }
  static CRastovaApp* s_app;
};

CRastovaApp* ConversionKeepsDrawing::s_app = nullptr;

TEST_P(ConversionKeepsDrawing, OpenAndDrawLeaveSeedAndObjects) {
  const corpus::Drawing& drawing = GetParam();
  CIMGOpenDwg& settings = s_app->settings;
  settings.setOutputFormat(0, 3, 100, 297, 210, 1, 32, 24);
  settings.SpaceType = 2;
  OdDbDatabasePtr db;
  // An open that throws leaves db null, and the drawing is then skipped, not failed.
  try {
    db = OdDbDatabasePtr::cast(settings.openDrawing(drawing.path()).get());
  } catch (const OdError&) {
  }
  if (db.isNull()) GTEST_SKIP() << drawing.file << " does not open";
  // Seed and handles are both taken before the draw, as the state it is measured against.
  const OdUInt64 seed = OdDbDatabaseFiling::of(db.get())->handleSeed();
  const std::set<OdUInt64> handles = handlesOf(db.get());
  apptest::ScratchFolder folder;
  std::string output = folder / "picture";
  std::string failure;
  // A draw that throws is let pass: whether a picture results is not asked here, and the checks
  // below hold for a broken-off draw too.
  try {
    settings.renderActiveLayout(db.get(), output, failure);
  } catch (const OdError&) {
  }
  // The seed shows what the handle sets cannot: an object added and gone again leaves equal sets
  // but a seed moved on.
  EXPECT_EQ(OdDbDatabaseFiling::of(db.get())->handleSeed(), seed)
      << drawing.file << " added:" << describe(db.get(), handles);
  EXPECT_EQ(handlesOf(db.get()), handles) << drawing.file << " added:" << describe(db.get(), handles);
}

// One layout of an open drawing is made current and written under the name given, extension
// appended; without a drawing nothing is written.
TEST(ConvertLayoutTest, WritesTheNamedLayoutUnderTheNameGiven) {
  CRastovaApp app;
  CIMGOpenDwg& settings = app.settings;
  settings.startKit();
  settings.setOutputFormat(0, 3, 100, 297, 210, 1, 64, 48);
  // The batch's scratch context, which the device draws its GDI state into.
  settings.prepareMetafileDc();
  {
    OdDbDatabasePtr db = OdDbDatabasePtr::cast(
        settings.openDrawing(std::string(RASTOVA_FIXTURE_DIR) + "/../../samples/house.dxf").get());
    ASSERT_FALSE(db.isNull());
    const std::vector<OdString> names = DrawingConversion::layoutNamesInItemOrder(db.get());
    ASSERT_FALSE(names.empty());
    apptest::ScratchFolder folder;
    for (const OdString& name : names) {
      SCOPED_TRACE(OdAnsiString(name).c_str());
      // Passed in without extension and handed back with it, so each layout needs a fresh string.
      std::string output = folder / "layout";
      std::string failure;
      EXPECT_EQ(settings.convertLayout(db.get(), name, output, failure), 1) << failure;
      EXPECT_EQ(output, folder / "layout.png");
      EXPECT_FALSE(apptest::readFile(output).empty());
      EXPECT_EQ(db->activeLayoutName(true).compareIgnoringCase(name), 0);
    }
    std::string output = folder / "none";
    std::string failure;
    EXPECT_EQ(settings.convertLayout(nullptr, names.front(), output, failure), 0);
    EXPECT_FALSE(failure.empty());
  }
  // The drawing's pointer went out of scope with the block above, before the context is closed and
  // the engine stopped.
  settings.closeMetafileDc();
  settings.stopKit();
}

// Never empty: without shared drawings one default entry remains, so the suite still has a test,
// which reports itself skipped.
std::vector<corpus::Drawing> drawings() {
  std::vector<corpus::Drawing> all = corpus::sharedDrawings();
  if (all.empty()) all.assign(1, corpus::Drawing());
  return all;
}

// Test names may hold only letters, digits and underscores, so "a-b.dwg" becomes "a_b_dwg".
std::string testName(const ::testing::TestParamInfo<corpus::Drawing>& info) {
  std::string name = info.param.file.empty() ? std::string("absent") : info.param.file;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Drawings, ConversionKeepsDrawing, ::testing::ValuesIn(drawings()), testName);

}  // namespace

}  // namespace app_conversion_keeps_drawing_test
