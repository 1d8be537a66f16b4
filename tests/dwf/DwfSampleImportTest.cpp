// Importing the shared sample DWF drawings.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "database/core/OdDbDatabase.h"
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
}

}  // namespace dwf_sample_import_test
