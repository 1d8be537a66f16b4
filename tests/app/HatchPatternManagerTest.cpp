// The hatch pattern manager of the host services: the built-in sets when no pattern file is found,
// pattern files found through the font folders, the cache and its listing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/CIMGOpenDwg.h"
#include "app/OdHatchPatternManager.h"
#include "runtime/errors/OdError.h"
#include "tests/app/AppTestFolder.h"
#include "tests/support/TestText.h"

namespace app_hatch_pattern_manager_test {

namespace {

using dbtest::narrow;

// Each test gets its own services, scratch folder and manager, so patterns cached by one test
// cannot satisfy a lookup in another.
class HatchPatternManagerTest : public ::testing::Test {
 protected:
  // The scratch folder is named as a font folder before the kit starts, and the manager is fetched
  // only once the kit runs. A null manager fails here, and the test body is then skipped.
  void SetUp() override {
    m_settings.setShxFontFolders({m_folder.path()});
    m_settings.startKit();
    m_manager = OdHatchPatternManagerPtr(m_settings.services.lazyObjectA().get());
    ASSERT_FALSE(m_manager.isNull());
  }
  // The fixture lets go of its manager before the kit stops, so it holds no reference across the
  // shutdown. This runs even after a failed SetUp.
  void TearDown() override {
    m_manager = OdHatchPatternManagerPtr();
    m_settings.stopKit();
  }

  // Members are destroyed in reverse order, so the folder outlives the services that search it.
  apptest::ScratchFolder m_folder;
  CIMGOpenDwg m_settings;
  OdHatchPatternManagerPtr m_manager;
};

TEST_F(HatchPatternManagerTest, BuiltInSetsWithoutPatternFiles) {
  // One manager per services.
  EXPECT_EQ(m_settings.services.lazyObjectA().get(), m_manager.get());

  struct Case {
    const char* name;
    int measurement;
    int lines;
    double offsetY;
    int dashes;
  };
  // Metric offsets are the imperial ones times 25.4: 0.125 gives 3.175 and 0.275 gives 6.985.
  // SOLID keeps 0.125 in the metric set too. A line count of -1 means that only the result code is
  // checked.
  const Case cases[] = {{"ansi31", 0, 1, 0.125, 0}, {"ANSI31", 1, 1, 3.175, 0}, {"Angle", 0, 2, 0.275, 2},
                        {"ANGLE", 1, 2, 6.985, 2},  {"SOLID", 1, 1, 0.125, 0},  {"JIS_WOOD", 1, -1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh pattern for each case keeps lines left by the previous one from passing the checks.
    OdHatchPattern pattern;
    const OdResult result =
        m_manager->findPattern(OdHatchPatternManager::kPreDefined, OdString(c.name), c.measurement, pattern);
    if (c.lines < 0) {
      EXPECT_EQ(result, eOk);
      continue;
    }
    // These two must stop the test on failure, because pattern[0] is read next.
    ASSERT_EQ(result, eOk);
    ASSERT_EQ(int(pattern.size()), c.lines);
    EXPECT_NEAR(pattern[0].offset.y, c.offsetY, 1e-9);
    EXPECT_EQ(int(pattern[0].dashes.size()), c.dashes);
  }
  OdHatchPattern pattern;
  // The imperial set has no JIS patterns; asking twice gives the same answer.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(m_manager->findPattern(OdHatchPatternManager::kPreDefined, OD_T("JIS_WOOD"), 0, pattern),
              eBadNameForHatchPattern);
  EXPECT_EQ(m_manager->findPattern(0, OD_T("ANSI31"), 0, pattern), eInvalidInput);

  OdArray<OdString> names;
  ASSERT_EQ(m_manager->listPatternNames(OdHatchPatternManager::kPreDefined, 0, names), eOk);
  EXPECT_EQ(names.size(), 69u);
  ASSERT_EQ(m_manager->listPatternNames(OdHatchPatternManager::kPreDefined, 1, names), eOk);
  EXPECT_EQ(names.size(), 80u);
  // After the clear, listing still succeeds but gives no names: it reports what is cached and does
  // not load the set again.
  m_manager->clearPatterns();
  ASSERT_EQ(m_manager->listPatternNames(OdHatchPatternManager::kPreDefined, 0, names), eOk);
  EXPECT_TRUE(names.empty());
}

TEST_F(HatchPatternManagerTest, PatternFilesThroughTheSearch) {
  // The three lines before the first header are skipped. A pattern line holds angle, base x and y,
  // offset x and y, then dashes, so MINE's second line has base y 2 and the dashes 0.5, -0.25 and
  // 0.
  apptest::writeFile(m_folder / "mine.pat",
                     "; a comment line\r\n"
                     "   \r\n"
                     "7\r\n"
                     "*MINE, my pattern ; comment\r\n"
                     "45, 0,0, 0,0.125\r\n"
                     "0, 1,2, 3,4, 0.5,-0.25,0 ; dash dot\r\n"
                     "*OTHER\r\n"
                     "90,0,0,0\r\n"
                     "*LOST\r\n"
                     "0,0,0,0,1\r\n");
  OdHatchPattern pattern;
  ASSERT_EQ(m_manager->findPattern(OdHatchPatternManager::kCustomDefined, OD_T("mine"), 0, pattern), eOk);
  ASSERT_EQ(pattern.size(), 2u);
  // The file gives angles in degrees and the pattern holds radians: 45 becomes pi/4.
  EXPECT_NEAR(pattern[0].angle, M_PI / 4, 1e-12);
  EXPECT_DOUBLE_EQ(pattern[0].offset.y, 0.125);
  EXPECT_TRUE(pattern[0].dashes.empty());
  EXPECT_DOUBLE_EQ(pattern[1].basePoint.y, 2.0);
  ASSERT_EQ(pattern[1].dashes.size(), 3u);
  EXPECT_DOUBLE_EQ(pattern[1].dashes[1], -0.25);

  // A four-number line ends its pattern, and the next line then has to be a header.
  apptest::writeFile(m_folder / "other.pat", "*OTHER\n90,0,0,0\n0,0,0,0,1\n*LATER\n0,0,0,0,1\n");
  // The file is looked for by the pattern's name, so LATER inside other.pat does not help while
  // there is no later.pat. Once that file exists, the error changes to a bad pattern name.
  EXPECT_EQ(m_manager->findPattern(OdHatchPatternManager::kCustomDefined, OD_T("LATER"), 0, pattern), eFileNotFound);
  EXPECT_EQ(m_manager->findPattern(OdHatchPatternManager::kCustomDefined, OD_T("other"), 0, pattern), eOk);
  // OTHER is found but empty, since its four-number line adds no pattern line.
  EXPECT_TRUE(pattern.empty());
  apptest::writeFile(m_folder / "later.pat", "*OTHER\n90,0,0,0\n0,0,0,0,1\n*LATER\n0,0,0,0,1\n");
  EXPECT_EQ(m_manager->findPattern(OdHatchPatternManager::kCustomDefined, OD_T("later"), 0, pattern),
            eBadNameForHatchPattern);
  // A name from a drawing with folder parts is looked for by its bare name in the folders only.
  apptest::ScratchFolder elsewhere;
  apptest::writeFile(elsewhere / "secret.pat", "*SECRET\n0,0,0,0,1\n");
  // Eight steps up, then the other folder's path without its leading slash, would reach secret.pat
  // if the folder parts were followed.
  const std::string escaping = "..\\..\\..\\..\\..\\..\\..\\..\\" + elsewhere.path().substr(1) + "/secret";
  EXPECT_EQ(m_manager->findPattern(OdHatchPatternManager::kCustomDefined, OdString(escaping.c_str()), 0, pattern),
            eFileNotFound);

  // The first pattern stored under a key stays.
  OdHatchPattern stored;
  // One line here against two in the file's MINE, so the size tells which of them was kept.
  stored.push_back(OdHatchPatternLine());
  m_manager->storePattern(OdHatchPatternManager::kCustomDefined, OD_T("MINE"), stored, 0);
  ASSERT_EQ(m_manager->findPattern(OdHatchPatternManager::kCustomDefined, OD_T("Mine"), 0, pattern), eOk);
  EXPECT_EQ(pattern.size(), 2u);
  // Kind 0 makes storing throw, where findPattern returns eInvalidInput.
  EXPECT_THROW(m_manager->storePattern(0, OD_T("X"), stored, 0), OdError);

  // This loads a built-in set first, so the exact list below also shows that predefined names stay
  // out of the custom listing.
  ASSERT_EQ(m_manager->findPattern(OdHatchPatternManager::kPreDefined, OD_T("ANSI31"), 0, pattern), eOk);
  OdArray<OdString> names;
  ASSERT_EQ(m_manager->listPatternNames(OdHatchPatternManager::kCustomDefined, 0, names), eOk);
  std::vector<std::string> listed;
  for (const OdString& name : names) listed.push_back(narrow(name));
  EXPECT_EQ(listed, (std::vector<std::string>{"MINE", "OTHER"}));
}

}  // namespace

}  // namespace app_hatch_pattern_manager_test
