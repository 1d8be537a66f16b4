// Every loading drawing of the corpus draws its model layout and each paper layout through a layout
// helper into a recording device.

#include <gtest/gtest.h>

#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/objects/OdDbDictionary.h"
#include "database/objects/OdDbDictionaryIterator.h"
#include "runtime/OdError.h"
#include "tests/bridge/LayoutTestSupport.h"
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
      updateHelper(helper.get());
    } catch (const OdError& e) {
      ADD_FAILURE() << "layout " << std::hex << static_cast<OdUInt64>(layoutId.handleValue()) << " failed with "
                    << std::dec << e.code();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, LayoutHelperCorpus, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace bridge_layout_helper_corpus_test
