// Every loading drawing of the corpus draws its model layout and each paper layout through a layout
// helper into a recording device.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "runtime/errors/OdError.h"
#include "tests/bridge/LayoutTestSupport.h"
#include "tests/bridge/ViewTestSupport.h"
#include "tests/support/DrawingCorpus.h"

namespace bridge_layout_helper_corpus_test {

using namespace layouthelpertest;

// The graphics interface module runs for each drawing.
class LayoutHelperCorpus : public corpus::DrawingTest {
 protected:
  void SetUp() override {
    corpus::DrawingTest::SetUp();
    if (IsSkipped()) return;
    loadGiModule();
    m_giLoaded = true;
  }
  void TearDown() override {
    if (m_giLoaded) releaseGiModule();
  }
  bool m_giLoaded = false;
};

std::vector<OdDbObjectId> layoutsOf(OdDbDatabase* db) {
  std::vector<OdDbObjectId> ids;
  OdSmartPtr<OdDbDictionary> dictionary = OdSmartPtr<OdDbDictionary>::cast(db->idOfLayoutDictionary().fetchObject());
  if (dictionary.isNull()) return ids;
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(); !it->isDone(); it->advance())
    ids.push_back(it->entryObjectId());
  return ids;
}

TEST_P(LayoutHelperCorpus, EveryLayoutDrawsThroughItsHelper) {
  int error = 0;
  // A fresh database: the layout set-up may complete a paper layout's sheet.
  OdDbDatabasePtr db = corpus::loadDrawing(GetParam().file, error);
  if (db.isNull()) return;  // drawings that do not load are the loaders' business
  const std::vector<OdDbObjectId> layouts = layoutsOf(db.get());
  EXPECT_FALSE(layouts.empty());
  for (const OdDbObjectId& layoutId : layouts) {
    OdStaticRxObject<OdGiContextForDbDatabase> context;
    context.bindDatabase(db.get(), false);
    context.setOptionFlags(OdGiContextForDbDatabase::kShareGsModel);
    OdSmartPtr<RecordingDevice> device = newRecordingDevice();
    try {
      OdGsLayoutHelperPtr helper = buildViewsForLayout(layoutId, device.get(), &context);
      ASSERT_FALSE(helper.isNull());
      EXPECT_GE(device->viewCount(), 1);
      helper->setOutputRect(OdGsDCRect{0, 0, 800, 600});
      helper->updateDevice(nullptr);
    } catch (const OdError& e) {
      ADD_FAILURE() << "layout " << std::hex << static_cast<OdUInt64>(layoutId.handleValue()) << " failed with "
                    << std::dec << e.code();
    }
  }
}

// The saved views of the drawings that carry a screenshot, as the model layout's set-up gives
// them to a picture of the screenshot's size (1264 x 506). Three of them keep a field narrower than
// that picture (48.16 wide for 20.49 high, where the other five keep 51.26): the view stays centred
// on the stored centre and grows sideways, where the screenshot kept the field's left edge.
class SavedViewCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { corpus::DrawingTest::SetUpTestSuite(); }
  static void TearDownTestSuite() { corpus::DrawingTest::TearDownTestSuite(); }
};

TEST_F(SavedViewCorpus, ModelViewsShowTheStoredCentreAndField) {
  if (corpus::sharedDrawings().empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  struct Case {
    const char* file;
    double centreX, centreY, height, width;
  };
  const Case cases[] = {
      {"2000_circle.dwg", 22.976779, 8.769305, 20.494891, 48.159240},
      {"2000_Polyline.dwg", 22.976779, 8.769305, 20.494891, 48.159240},
      {"2000_Multiline.dwg", 22.976779, 8.769305, 20.494891, 48.159240},
      {"2000_Line.dwg", 24.525919, 8.769305, 20.494891, 51.257520},
      {"2000_Point.dwg", 24.525919, 8.769305, 20.494891, 51.257520},
      {"2000_Ellipse.dwg", 24.525919, 8.769305, 20.494891, 51.257520},
      {"2000_Polygon.dwg", 24.525919, 8.769305, 20.494891, 51.257520},
      {"2000_Arc.dwg", -10.305437, 10.022639, 20.494891, 51.257520},
  };
  loadGiModule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int error = 0;
    OdDbDatabasePtr db = corpus::loadDrawing(c.file, error);
    ASSERT_FALSE(db.isNull()) << error;
    OdStaticRxObject<OdGiContextForDbDatabase> context;
    context.bindDatabase(db.get(), false);
    OdSmartPtr<RecordingDevice> device = newRecordingDevice();
    OdGsLayoutHelperPtr helper = buildViewsForActiveLayout(device.get(), &context);
    ASSERT_EQ(device->viewCount(), 1);
    helper->setOutputRect(OdGsDCRect{0, 0, 1264, 506});
    const OdGsViewImpl* view = device->viewByIndex(0);
    EXPECT_TRUE(viewtest::nearPoint(view->lookAtPoint(), OdGePoint3d(c.centreX, c.centreY, 0), 1e-5));
    // The smallest field of the picture's shape around the stored one.
    const double aspect = 1264.0 / 506.0;
    EXPECT_TRUE(viewtest::near(view->visibleWidth(), std::max(c.width, aspect * c.height), 1e-5));
    EXPECT_TRUE(viewtest::near(view->visibleHeight(), std::max(c.height, c.width / aspect), 1e-5));
    helper = nullptr;
    device = nullptr;
  }
  releaseGiModule();
}

INSTANTIATE_TEST_SUITE_P(Drawings, LayoutHelperCorpus, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace bridge_layout_helper_corpus_test
