// The raster export commands run as a host runs them: registered by their module, prompting
// through the host's user input, rendering the drawing on the bitmap device and saving the file.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/AppText.h"
#include "app/CIMGOpenDwg.h"
#include "app/RasterExportCommands.h"
#include "database/core/OdDbDatabase.h"
#include "runtime/editor/OdEdCommandContext.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/editor/OdEdUserIO.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/app/AppTestFolder.h"

namespace app_raster_export_test {

namespace {

const std::string kFixtures = std::string(RASTOVA_FIXTURE_DIR) + "/app/";

// Answers prompts from a queue (an empty text or a missing answer takes the default) and keeps
// every prompt with the default it offered.
class ScriptedUserIO : public OdEdUserIO {
 public:
  std::deque<std::string> answers;
  std::vector<std::string> prompts;
  std::vector<std::string> offeredFileNames;

  OdString getFilePath(const OdString& prompt, int, const OdString& caption, const OdString& extension,
                       const OdString& fileName, const OdString& filter, const OdString&) override {
    prompts.push_back(narrowText(prompt) + "|" + narrowText(caption) + "|" + narrowText(extension));
    offeredFileNames.push_back(narrowText(fileName));
    lastFilter = narrowText(filter);
    return wideText(next());
  }
  OdString getString(const OdString& prompt, int, const OdString& defaultValue, const OdString&) override {
    prompts.push_back(narrowText(prompt));
    const std::string answer = next();
    return answer.empty() ? defaultValue : wideText(answer);
  }
  double getReal(const OdString& prompt, int, double defaultValue, const OdString&) override {
    prompts.push_back(narrowText(prompt));
    const std::string answer = next();
    return answer.empty() ? defaultValue : std::stod(answer);
  }
  int getInt(const OdString& prompt, int, int defaultValue, const OdString&) override {
    prompts.push_back(narrowText(prompt));
    const std::string answer = next();
    return answer.empty() ? defaultValue : std::stoi(answer);
  }
  int getKeyword(const OdString& prompt, const OdString&, int defaultIndex, int) override {
    prompts.push_back(narrowText(prompt));
    const std::string answer = next();
    return answer.empty() ? defaultIndex : std::stoi(answer);
  }
  void putString(const OdString&) override {}

  std::string lastFilter;

 private:
  std::string next() {
    if (answers.empty()) return std::string();
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class Context : public OdEdCommandContext {
 public:
  Context(OdEdUserIO* io, OdRxObject* database) : m_io(io), m_database(database) {}
  OdEdUserIO* userIO() override { return m_io; }
  OdRxObject* baseDatabase() override { return m_database; }

 private:
  OdEdUserIO* m_io;
  OdRxObject* m_database;
};

// The colour (0x00BBGGRR) of the bottom-left pixel of a 24- or 32-bit BMP file.
OdUInt32 bottomLeftOfBmp(const std::string& bytes) {
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return 0xFFFFFFFFu;
  const std::size_t offset = OdUInt8(bytes[10]) | OdUInt8(bytes[11]) << 8 | OdUInt8(bytes[12]) << 16;
  if (offset + 3 > bytes.size()) return 0xFFFFFFFFu;
  return OdUInt32(OdUInt8(bytes[offset + 2])) | OdUInt32(OdUInt8(bytes[offset + 1])) << 8 |
         OdUInt32(OdUInt8(bytes[offset])) << 16;
}

// The pixels of a 24-bit BMP file that differ from its bottom-left one: the drawing's lines.
std::size_t drawnPixelsOfBmp(const std::string& bytes) {
  if (bytes.size() < 54 || OdUInt8(bytes[28]) != 24) return 0;
  const std::size_t offset = OdUInt8(bytes[10]) | OdUInt8(bytes[11]) << 8 | OdUInt8(bytes[12]) << 16;
  const std::size_t width = OdUInt8(bytes[18]) | OdUInt8(bytes[19]) << 8;
  const std::size_t height = OdUInt8(bytes[22]) | OdUInt8(bytes[23]) << 8;
  const std::size_t row = (width * 3 + 3) / 4 * 4;
  if (offset + row * height > bytes.size()) return 0;
  std::size_t drawn = 0;
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x) drawn += bytes.compare(offset + y * row + x * 3, 3, bytes, offset, 3) != 0;
  return drawn;
}

class RasterExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_settings.startKit();
    m_module = dynamicLinker()->loadApplication(OdString(OD_T("TD_RasterExport")), true);
    OdRxObjectPtr object = m_settings.openDrawing(kFixtures + "cross.dxf");
    m_database = OdDbDatabasePtr::cast(object.get());
  }
  void TearDown() override {
    m_database = nullptr;
    m_module = nullptr;
    m_settings.stopKit();
  }

  void runCommand(const char* name, ScriptedUserIO& io, bool mayFail = false) {
    OdStaticRxObject<Context> context(&io, m_database.get());
    OdEdCommandPtr command = registeredCommands()->findCommand(wideText(name));
    ASSERT_FALSE(command.isNull()) << name;
    try {
      command->runCommand(&context);
    } catch (const OdError& error) {
      // Named, so that a failing run says why.
      if (!mayFail) ADD_FAILURE() << name << ": " << narrowText(error.fullDescription());
      throw;
    }
  }

  apptest::ScratchFolder m_folder;
  CIMGOpenDwg m_settings;
  OdRxModulePtr m_module;
  OdDbDatabasePtr m_database;
};

TEST_F(RasterExportTest, CommandsAreRegisteredInTheirGroup) {
  ASSERT_FALSE(m_module.isNull());
  for (const char* name : {"bmpout", "bmpoutbg"}) {
    SCOPED_TRACE(name);
    OdEdCommandPtr command = registeredCommands()->findCommand(wideText(name));
    ASSERT_FALSE(command.isNull());
    EXPECT_EQ(narrowText(command->commandGroupName()), "Halvern Export Commands");
    EXPECT_EQ(narrowText(command->commandGlobalName()), name);
    EXPECT_EQ(command->commandFlags(), 0u);
  }
}

// The background the picture gets: the typed colour with plot generation on, the grey with it off;
// "bmpout" is black without asking.
TEST_F(RasterExportTest, BackgroundByCommandAndPlotGeneration) {
  struct Case {
    const char* command;
    std::vector<std::string> answers;  // after the module, area, depth and size
    OdUInt32 corner;
  };
  const Case cases[] = {
      {"bmpout", {"1"}, 0x000000},
      {"bmpoutbg", {"1", "255", "0", "0"}, 0x0000FF},
      {"bmpoutbg", {"1", "0", "511", "0"}, 0x00FF00},
      {"bmpoutbg", {"0", "255", "0", "0"}, 0xADAEAD},
      {"bmpout", {"0"}, 0xADAEAD},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " case " << run);
    OdStaticRxObject<ScriptedUserIO> io;
    const std::string file = m_folder / ("picture" + std::to_string(run++) + ".bmp");
    io.answers = {"", "1", "24", "64", "48"};
    io.answers.insert(io.answers.end(), c.answers.begin(), c.answers.end());
    io.answers.push_back(file);
    runCommand(c.command, io);
    const std::string bytes = apptest::readFile(file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bottomLeftOfBmp(bytes), c.corner);
    EXPECT_GT(drawnPixelsOfBmp(bytes), 20u) << "the cross's lines";
  }
}

// The file prompt: image where BMP stood once the raster services list their types, the last
// file name offered again, and an empty answer writes nothing.
TEST_F(RasterExportTest, FilePromptRemembersAndAnEmptyNameWritesNothing) {
  const std::string first = m_folder / "first.png";
  OdStaticRxObject<ScriptedUserIO> io;
  io.answers = {"", "0", "24", "32", "32", "1", first};
  runCommand("bmpout", io);
  EXPECT_EQ(apptest::readFile(first).compare(0, 4, "\x89PNG"), 0);
  EXPECT_EQ(io.prompts.front(), "Enter Graphic System name <WinBitmap.txv>:");
  EXPECT_EQ(io.prompts.back(), "Enter file name to save image:|Save image|bmp");
  EXPECT_NE(io.lastFilter.find("|*.png|"), std::string::npos) << io.lastFilter;
  EXPECT_EQ(io.lastFilter.substr(io.lastFilter.size() - 2), "||");

  OdStaticRxObject<ScriptedUserIO> second;
  second.answers = {"", "0", "24", "32", "32", "1", ""};
  runCommand("bmpout", second);
  ASSERT_EQ(second.offeredFileNames.size(), 1u);
  EXPECT_EQ(second.offeredFileNames.front(), first);
  EXPECT_EQ(apptest::filesUnder(m_folder.path()).size(), 1u);

  // A block the drawing does not have fails when it is opened.
  OdStaticRxObject<ScriptedUserIO> block;
  block.answers = {"", "2", "NoSuchBlock"};
  EXPECT_THROW(runCommand("bmpout", block, true), OdError);
}

}  // namespace

}  // namespace app_raster_export_test
