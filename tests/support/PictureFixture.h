#pragma once
// The fixture of the picture tests: the database and graphics interface modules loaded for each
// test, and the drawing a test loads kept with its bytes, which the database pages objects in from.

#include <string>
#include <utility>

#include "tests/bridge/context/GraphicsModules.h"
#include "tests/support/DatabaseTestEnvironment.h"

class PictureFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_db = nullptr;
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    DatabaseModuleFixture::TearDown();
  }

  // The drawing of the bytes, held in m_db; false when there are none or they do not load.
  bool loadBytes(std::string bytes) {
    m_db = nullptr;
    m_bytes = std::move(bytes);
    if (m_bytes.empty()) return false;
    m_db = dbtest::loadDrawingBytes(m_bytes);
    return !m_db.isNull();
  }

  OdRxModulePtr m_gi;
  std::string m_bytes;
  OdDbDatabasePtr m_db;
};
