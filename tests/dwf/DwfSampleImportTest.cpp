// Importing the shared sample DWF drawings.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "database/core/OdDbDatabase.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/DrawingCorpus.h"

namespace dwf_sample_import_test {

using dwftest::DwfImportFixture;

class DwfSampleImportTest : public DwfImportFixture {};

TEST_F(DwfSampleImportTest, UnderlayPageBecomesALayoutWithItsImage) {
  const std::string path = corpus::root() + "/drawings/ezdxf_underlay.dwf";
  if (!std::ifstream(path)) GTEST_SKIP() << "the shared sample drawings are absent";
  ASSERT_EQ(importFile(path), 0u);
  const std::vector<std::string> layouts = layoutNames();
  EXPECT_NE(std::find(layouts.begin(), layouts.end(), "Model"), layouts.end());
  std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
  std::vector<std::string> all;
  for (auto& block : blocks) all.insert(all.end(), block.second.begin(), block.second.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "AcDbRasterImage"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "AcDbPolyline"), all.end());
  // The embedded picture decodes to its own size.
  int decoded = 0;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& entity) {
    OdSmartPtr<OdDbRasterImage> raster = OdSmartPtr<OdDbRasterImage>::cast(entity.get());
    if (raster.isNull()) return;
    OdDbObjectPtr object;
    raster->definitionId().openObject(object);
    OdSmartPtr<OdDbRasterImageDef> definition = OdSmartPtr<OdDbRasterImageDef>::cast(object.get());
    ASSERT_FALSE(definition.isNull());
    EXPECT_TRUE(definition->isImageLoaded());
    OdGiRasterImagePtr image = definition->imageFor(true);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image->widthInPixels(), 808u);
    EXPECT_EQ(image->heightInPixels(), 571u);
    ++decoded;
  });
  EXPECT_EQ(decoded, 1);
}

}  // namespace dwf_sample_import_test
