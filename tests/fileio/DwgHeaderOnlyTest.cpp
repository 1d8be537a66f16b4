// Reading only the header of DWG files of every generation: a new database of the host holding the
// header variables a full load gives, and none of the objects.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/header/OdDbHeaderVariables.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbFilerController.h"
#include "fileio/dwg/OdDbLoadDispatch.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/SharedDrawings.h"

namespace fileio_dwg_header_only_test {

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DwgHeaderOnlyTest : public DatabaseModuleFixture {
 protected:
  OdStaticRxObject<OdDbHostAppServices> m_host;
};

TEST_F(DwgHeaderOnlyTest, HeaderOfEachGenerationMatchesAFullLoad) {
  if (corpus::sharedDrawings().empty()) GTEST_SKIP() << "no test drawings under " << corpus::root();
  const char* const names[] = {"example_r14.dwg",  "example_2000.dwg", "example_2004.dwg",
                               "example_2007.dwg", "example_2010.dwg", "example_2013.dwg"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string bytes = readBytes(corpus::drawingPath(name));
    ASSERT_FALSE(bytes.empty());
    OdDbDatabasePtr full = dbtest::loadDrawingBytes(bytes);

    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDbFilerControllerPtr controller = createFilerControllerForStream(stream.get(), false);
    OdDbDatabasePtr header(controller->loadHeaderOnly(&m_host), kOdAdopt);
    ASSERT_FALSE(header.isNull());
    controller = nullptr;

    EXPECT_EQ(header->loadedFileVersion(), full->loadedFileVersion());
    const OdDbHeaderVariables& h = OdDbDatabaseHeaderState::of(header.get())->header();
    const OdDbHeaderVariables& f = OdDbDatabaseHeaderState::of(full.get())->header();
    EXPECT_EQ(h.DWGCODEPAGE, f.DWGCODEPAGE);
    EXPECT_EQ(h.LTSCALE, f.LTSCALE);
    EXPECT_EQ(h.TEXTSIZE, f.TEXTSIZE);
    EXPECT_EQ(h.LUNITS, f.LUNITS);
    EXPECT_EQ(h.EXTMIN.x, f.EXTMIN.x);
    EXPECT_EQ(h.EXTMAX.y, f.EXTMAX.y);
    // Nothing past the header: no block table was read.
    EXPECT_TRUE(header->idOfBlockTable().isNull() || header->idOfBlockTable().fetchObject().isNull());
  }
}

TEST_F(DwgHeaderOnlyTest, NoHostNoDatabaseAndADamagedHeaderFails) {
  const fs::path path = fs::path(corpus::drawingPath("example_2000.dwg"));
  if (!fs::exists(path)) GTEST_SKIP() << "no test drawings under " << corpus::root();
  std::string bytes = readBytes(path);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  OdDbFilerControllerPtr controller = createFilerControllerForStream(stream.get(), false);
  EXPECT_EQ(controller->loadHeaderOnly(nullptr), nullptr);

  // A cut file: the header section lies past its end.
  std::string cut = bytes.substr(0, 0x40);
  OdFlatMemStreamPtr cutStream = OdFlatMemStream::createOver(cut.data(), cut.size());
  OdDbFilerControllerPtr cutController = createFilerControllerForStream(cutStream.get(), false);
  EXPECT_THROW(OdDbDatabasePtr(cutController->loadHeaderOnly(&m_host), kOdAdopt), OdError);
}

}  // namespace

}  // namespace fileio_dwg_header_only_test
