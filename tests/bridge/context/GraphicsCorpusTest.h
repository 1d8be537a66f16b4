#pragma once
// Tests over the shared drawings that draw them: the graphics interface module stays loaded through
// the suite beside the database module.

#include "tests/bridge/context/GraphicsModules.h"
#include "tests/support/DrawingCorpus.h"

namespace bridge_graphics_modules {

class GraphicsCorpusTest : public corpus::DrawingTest {
 public:
  static void SetUpTestSuite() {
    corpus::DrawingTest::SetUpTestSuite();
    giModule() = loadGiModule();
  }
  static void TearDownTestSuite() {
    corpus::releaseLoaded();
    giModule() = nullptr;
    dropGiModule();
    corpus::DrawingTest::TearDownTestSuite();
  }
  static OdRxModulePtr& giModule() {
    static OdRxModulePtr module;
    return module;
  }
};

}  // namespace bridge_graphics_modules
