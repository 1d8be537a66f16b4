// Importing the shared sample DWF drawings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/CRastovaApp.h"
#include "database/core/OdDbDatabase.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/DrawingCorpus.h"

namespace dwf_sample_import_test {

using dwftest::DwfImportFixture;

// Takes one shared DWF sample along two routes. The fixture test imports it into m_db and looks at
// the result there: the layout names, the entity classes over the blocks, and the decoded raster
// definition. The plain test drives the whole application by command line once per output type and
// judges only the files written, by leading bytes and, for two types, by pixel colours. Both skip
// when the sample cannot be opened.
class DwfSampleImportTest : public DwfImportFixture {};

TEST_F(DwfSampleImportTest, UnderlayPageBecomesALayoutWithItsImage) {
  const std::string path = corpus::root() + "/drawings/ezdxf_underlay.dwf";
  if (!std::ifstream(path)) GTEST_SKIP() << "the shared sample drawings are absent";
  ASSERT_EQ(importFile(path), 0u);
  const std::vector<std::string> layouts = layoutNames();
  EXPECT_NE(std::find(layouts.begin(), layouts.end(), "Model"), layouts.end());
  std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
  std::vector<std::string> all;
  // Pooling the class names of the blocks lets the checks below hold whichever block received the
  // entities.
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
    // A fatal assertion here leaves only the lambda, not the test; the entity then goes uncounted,
    // so the final count fails as well.
    ASSERT_FALSE(definition.isNull());
    EXPECT_TRUE(definition->isImageLoaded());
    OdGiRasterImagePtr image = definition->imageFor(true);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image->widthInPixels(), 808u);
    EXPECT_EQ(image->heightInPixels(), 571u);
    ++decoded;
  });
  // Also fails when no raster image is found, in which case none of the checks in the lambda ran.
  EXPECT_EQ(decoded, 1);
}

// The sample converts to each output format; the raster pictures show the page's picture (its red
// arch and blue detail), the metafiles at least its frames.
TEST(DwfSampleConvertTest, SampleConvertsToEveryFormat) {
  const std::string source = corpus::root() + "/drawings/ezdxf_underlay.dwf";
  if (!std::ifstream(source)) GTEST_SKIP() << "the shared sample drawings are absent";
  struct Case {
    int type;
    const char* extension;
    std::string magic;
    bool inks;  // decodable here, so its colours are looked at
  };
  // The metafile signatures contain zero bytes, so they are built with an explicit length of 4;
  // from a plain literal the wmf one would stop after its first byte.
  const Case cases[] = {
      {0, "bmp", "BM", true},
      {1, "jpg", "\xFF\xD8\xFF", false},
      {2, "gif", "GIF8", false},
      {3, "png", "\x89PNG", true},
      {4, "tif", "II*", false},
      {5, "wmf", std::string("\x01\x00\x09\x00", 4), false},
      {6, "emf", std::string("\x01\x00\x00\x00", 4), false},
  };
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string settings = folder / "job.qcf";
    apptest::writeFile(settings,
                       "Begin InPutAreaPage\nSpaceType :2\nAreaType :0\nEnd InPutAreaPage\n"
                       "Begin OutputFormatSetPage\nOutputType :" +
                           std::to_string(c.type) +
                           "\nDPI :100\nBackColor :7\nBackMode :0\nOutPutPx :1\nOutPixWidth :400\n"
                           "OutPixHeight :300\nEnd OutputFormatSetPage\n");
    CRastovaApp app;
    std::ostringstream out, err;
    app.setOutputStreams(out, err);
    // Starts as a failure, so a run that never sets it cannot pass for success.
    int status = -1;
    app.settings.startKit();
    app.runCommandLine({"/F", source, "/O", folder.path(), "/C", settings}, status);
    // The kit is stopped before the status is asserted, since a failed ASSERT returns at once and
    // would skip it.
    app.settings.stopKit();
    ASSERT_EQ(status, 0) << out.str() << err.str();
    const std::string picture = folder / (std::string("ezdxf_underlay.") + c.extension);
    const std::string bytes = apptest::readFile(picture);
    // Guarantees the file holds more than its signature before the prefix is compared.
    ASSERT_GT(bytes.size(), c.magic.size());
    EXPECT_EQ(bytes.compare(0, c.magic.size(), c.magic), 0);
    if (!c.inks) continue;
    std::unique_ptr<GpImage> image = GpImage::load(picture);
    ASSERT_TRUE(image);
    bool red = false, blue = false;
    for (int i = 0; i < image->width() * image->height(); ++i) {
      // Masking off alpha keeps the shift below within 0 to 255: 0xFFC81E14 becomes 0xC81E14,
      // giving r 200, g 30, b 20, which counts as red.
      const std::uint32_t rgb = image->premultipliedData()[i] & 0xFFFFFF;
      const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
      // One matching pixel is enough. The upper bounds on the other channels keep white and light
      // greys from counting.
      red |= r > 160 && g < 100 && b < 100;
      blue |= b > 160 && r < 100 && g < 100;
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
  }
}

}  // namespace dwf_sample_import_test
