// What a DWF input gives when a part of it cannot be had: every page, picture and resource that can
// be read is drawn, what cannot is named with why, and only a file none of whose pages draws fails;
// its pages are named as the package names them, and each message says what happened.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "layouts/OdDbLayout.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/FixtureFile.h"

namespace dwf_package_parts_test {

std::string settingsText(int spaceType) {
  return "Begin InPutAreaPage\nSpaceType :" + std::to_string(spaceType) +
         "\nAreaType :0\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
         "BackMode :0\nOutPutPx :1\nOutPixWidth :200\nOutPixHeight :150\nEnd OutputFormatSetPage\n";
}

// What is written on the process's standard error descriptor while it lives: the image libraries
// write there, past the program's own streams.
class StandardErrorCapture {
 public:
  explicit StandardErrorCapture(const std::string& path) : m_path(path) {
    std::fflush(stderr);
    m_saved = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) dup2(file, 2), close(file);
  }
  ~StandardErrorCapture() { restore(); }
  std::string text() {
    restore();
    return apptest::readFile(m_path);
  }

 private:
  void restore() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, 2);
    close(m_saved);
    m_saved = -1;
  }
  std::string m_path;
  int m_saved = -1;
};

// The converter's warning that a page of the file is drawn without a part of it.
std::string pageWarning(const std::string& page, const std::string& without) {
  return "Warning: The page \"" + page + "\" of the DWF file is drawn without " + without + "\n";
}

// Each reproducer, and packages of their kinds built here, converted as a job converts them: the
// pictures it writes, what its log says, and what it must not say (the code's own words where
// nothing was left unread, the layouts the file does not have, a kind of file it is not).
TEST(DwfPackagePartsTest, APackageGivesEveryPageItCanReadAndSaysWhatItLacks) {
  const std::string line = dwftest::w2dStream("L 0,0 10000,10000 ");
  std::string elevenPages;
  {
    std::vector<std::string> pages(11, line);
    elevenPages = dwftest::claimingSize(dwftest::dwfPackage(pages), "page6/graphics.w2d", std::int64_t(300) << 20);
  }
  const std::string undecodable = dwftest::dwfPageOfResources(
      {{"2d streaming graphics", line}, {"raster overlay", "no picture at all", " extents=\"0 0 2 2\""}});
  struct Case {
    const char* file;  // a fixture of tests/data/dwf, or the name the bytes are written under
    std::string bytes;
    int status;
    std::vector<std::string> pictures;
    std::vector<std::string> says;
    std::vector<std::string> saysNot = {};
  };
  const std::vector<Case> cases = {
      {"dwf_raster_overlay_missing.dwf",
       "",
       0,
       {"dwf_raster_overlay_missing_Raster page.png"},
       {pageWarning("Raster page",
                    "its raster overlay \"com.autodesk.dwf.ePlot_r\\overlay.png\", which is not in the package")}},
      {"dwf_manifest_3_pages_zip_has_1.dwf",
       "",
       0,
       {"dwf_manifest_3_pages_zip_has_1_Page 1.png", "dwf_manifest_3_pages_zip_has_1_Page 2.png",
        "dwf_manifest_3_pages_zip_has_1_Page 3.png"},
       {"layout Page 2 => ... \tfile ",
        "\tthe layout \"Page 2\" draws nothing; the DWF file's pages are \"Page 1\", \"Page 2\", \"Page 3\"\n",
        "layout Page 3 => ... \tfile ", "_Page 3.png\tthe layout \"Page 3\" draws nothing\n",
        pageWarning("Page 2",
                    "its 2d streaming graphics resource \"com.autodesk.dwf.ePlot_page00001\\graphics.w2d\", "
                    "which is not in the package"),
        pageWarning("Page 3",
                    "its 2d streaming graphics resource \"com.autodesk.dwf.ePlot_page00002\\graphics.w2d\", "
                    "which is not in the package")}},
      {"dwf_manifest_page_absent.dwf",
       "",
       1,
       {},
       {"dwf_manifest_page_absent.dwf: The DWF package draws nothing: its 2d streaming graphics resource "
        "\"com.autodesk.dwf.ePlot_page00000\\graphics.w2d\" is not in the package\n",
        pageWarning("Page 1",
                    "its 2d streaming graphics resource \"com.autodesk.dwf.ePlot_page00000\\graphics.w2d\", "
                    "which is not in the package")}},
      {"eleven.dwf",
       elevenPages,
       0,
       {"eleven_Sheet 1.png", "eleven_Sheet 10.png", "eleven_Sheet 11.png", "eleven_Sheet 2.png", "eleven_Sheet 3.png",
        "eleven_Sheet 4.png", "eleven_Sheet 5.png", "eleven_Sheet 6.png", "eleven_Sheet 7.png", "eleven_Sheet 8.png",
        "eleven_Sheet 9.png"},
       {pageWarning(
           "Sheet 6",
           "its 2d streaming graphics resource \"page6/graphics.w2d\", which cannot be read: ZIP entry too large")}},
      {"dwf_only_page_draws_nothing.dwf",
       "",
       1,
       {},
       {"dwf_only_page_draws_nothing.dwf: The DWF file draws nothing: its one page, \"Page 1\", holds nothing that is "
        "drawn\n",
        pageWarning("Page 1",
                    "the rest of its 2d streaming graphics resource "
                    "\"com.autodesk.dwf.ePlot_page00000\\graphics.w2d\" from byte 12 on, which cannot be read: "
                    "W2D object of 2000000000 points, more than the 4194304 points this reader takes for one "
                    "object (W2D opcode 0x50)")}},
      {"markup_preset_dictionary.w2d",
       "",
       1,
       {},
       {"markup_preset_dictionary.w2d: The DWF file draws nothing: its one page, \"Model\", holds nothing that is "
        "drawn\n",
        "which the stream does not hold (W2D opcode 0x7B)\n"},
       {"Layout1"}},
      {"dwf_3d_section_holding_w2d.dwf",
       "",
       1,
       {},
       {"dwf_3d_section_holding_w2d.dwf: The section \"Page 1\" of the DWF package is typed as a 3D model but holds no "
        "W3D stream (it holds a 2d streaming graphics resource, as a 2D page does)\n"},
       {"is not a DWF", "Warning"}},
      {"dwf_without_manifest.dwf",
       "",
       1,
       {},
       {"Warning: The DWF package cannot be read: package without manifest.xml\n"},
       {"DWFx"}},
      {"dwf_raster_only_page.dwf", "", 0, {"dwf_raster_only_page_Raster page.png"}, {}, {"Warning"}},
      {"dwf_raster_only_tiff.dwf", "", 0, {"dwf_raster_only_tiff_Raster page.png"}, {}, {"Warning", "TIFF"}},
      // The picture is said once, in the program's words; the page's line is drawn.
      {"undecodable.dwf",
       undecodable,
       0,
       {"undecodable_Sheet 1.png"},
       {pageWarning("Sheet 1", "its raster overlay \"page1/resource1.png\", which does not decode as a picture")}},
  };
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "job.qcf", settingsText(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string input =
        c.bytes.empty() ? std::string(RASTOVA_FIXTURE_DIR) + "/dwf/" + c.file : folder / (std::string("in/") + c.file);
    if (!c.bytes.empty()) apptest::writeFile(input, c.bytes);
    const std::string out = folder / (std::string("out-") + c.file);
    apptest::JobResult job;
    std::string libraries;
    {
      StandardErrorCapture capture(folder / "stderr.txt");
      job = apptest::convertFile(input, out, folder / "job.qcf");
      libraries = capture.text();
    }
    const std::string log = job.out + job.err;
    EXPECT_EQ(job.status, c.status) << log;
    std::vector<std::string> pictures;
    for (const std::string& file : apptest::filesUnder(out)) pictures.push_back(file.substr(file.rfind('/') + 1));
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, c.pictures) << log;
    for (const std::string& says : c.says) EXPECT_NE(log.find(says), std::string::npos) << says << "\n" << log;
    std::vector<std::string> saysNot = c.saysNot;
    saysNot.insert(saysNot.end(), {"input data left unread", "Layout3"});
    for (const std::string& text : saysNot) EXPECT_EQ(log.find(text), std::string::npos) << text << "\n" << log;
    // What the image libraries report of the pictures they read is not shown.
    EXPECT_EQ(libraries.find("TIFF"), std::string::npos) << libraries;
  }
}

OdString wide(const std::string& text);

class DwfPackagePartsImportTest : public dwftest::WarnedDwfImportFixture {
 protected:
  // The polylines each layout's block holds, by layout name, of the layouts the import made.
  std::vector<std::pair<std::string, size_t>> polylinesByLayout() {
    std::vector<std::pair<std::string, size_t>> found;
    for (const std::string& name : layoutNames()) {
      if (name == "Model" || name == "Layout1" || name == "Layout2") continue;
      OdDbLayoutPtr layout = OdDbLayoutPtr::cast(m_db->findLayoutByName(wide(name)).fetchObject().get());
      OdDbBlockTableRecordPtr block =
          layout.isNull() ? OdDbBlockTableRecordPtr()
                          : OdDbBlockTableRecordPtr::cast(layout->fetchBlockRecordId().fetchObject().get());
      size_t polylines = 0;
      for (OdDbObjectIteratorPtr it = block.isNull() ? OdDbObjectIteratorPtr() : block->makeEntityIterator();
           !it.isNull() && !it->isAtEnd(); it->stepOnce())
        if (dwftest::narrow(it->openCurrent()->classDescriptor()->className()) == "AcDbPolyline") ++polylines;
      found.emplace_back(name, polylines);
    }
    return found;
  }
};

OdString wide(const std::string& text) {
  std::vector<OdChar> units(text.begin(), text.end());
  units.push_back(0);
  return OdString(units.data());
}

// A page is named as its package names it: its layout name, else its section's title, else
// "Page" and its number; never a layout the drawing happens to have free.
TEST_F(DwfPackagePartsImportTest, PagesAreNamedAsThePackageNamesThem) {
  const std::string line = dwftest::w2dStream("L 0,0 10000,10000 ");
  const auto page = [&](const std::string& title, const std::string& layoutName, int number) {
    dwftest::PackageSection section;
    section.title = title;
    section.layoutName = layoutName;
    section.resources = {{"2d streaming graphics", "p" + std::to_string(number) + "/graphics.w2d", line}};
    return section;
  };
  ASSERT_EQ(importBytes(dwftest::dwfPackageOfSections(
                {page("Sheet A", "Plan", 1), page("Elevation", "", 2), page("", "", 3), page("Elevation", "", 4)})),
            0u);
  // The second "Elevation" takes its section's name, as a second page of one layout name does, and
  // says so.
  EXPECT_EQ(polylinesByLayout(), (std::vector<std::pair<std::string, size_t>>{
                                     {"Plan", 1}, {"Elevation", 1}, {"Page 3", 1}, {"section4", 1}}));
  EXPECT_EQ(m_host.warnings, (std::vector<std::string>{"The DWF file's page \"Elevation\" is named \"section4\": "
                                                       "another page holds that name " +
                                                       std::to_string(int(eOk))}));
}

// A part the package names but cannot give loses only itself: the page is drawn without it and
// the warning names it, with why, in words that need no code of their own (eOk).
TEST_F(DwfPackagePartsImportTest, APartThePackageCannotGiveLosesOnlyItself) {
  const std::string line = dwftest::w2dStream("L 0,0 10000,10000 ");
  const std::string ok = " " + std::to_string(int(eOk));
  const std::string linePage =
      "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"960\" Height=\"720\" xml:lang=\"en-US\">"
      "<Path Data=\"M 96,96 L 480,384\" Stroke=\"#FF000000\"/>";
  dwftest::PackageSection model;
  model.type = "com.autodesk.dwf.eModel";
  model.title = "Model";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::pair<std::string, size_t>> polylines;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"a markup resource the package lacks",
       dwftest::renamingEntry(
           dwftest::dwfPageOfResources({{"2d streaming graphics", line}, {"2d vector markup", line}}),
           "page1/resource1.w2d", "page1/resource1.xxx"),
       {{"Sheet 1", 1}},
       {"The page \"Sheet 1\" of the DWF file is drawn without its 2d vector markup resource \"page1/resource1.w2d\", "
        "which is not in the package" +
        ok}},
      {"a descriptor the package lacks: the page keeps its title and the paper a page without one has",
       dwftest::renamingEntry(dwftest::dwfPageOfResources({{"2d streaming graphics", line}}), "page1/descriptor.xml",
                              "page1/descriptor.xxx"),
       {{"Sheet 1", 1}},
       {"The page \"Sheet 1\" of the DWF file is drawn without its descriptor \"page1/descriptor.xml\" (its paper "
        "and properties), which is not in the package" +
        ok}},
      {"a damaged overlay resource",
       dwftest::claimingSize(
           dwftest::dwfPageOfResources({{"2d streaming graphics", line}, {"2d vector overlay", line}}),
           "page1/resource1.w2d", 3),
       {{"Sheet 1", 1}},
       {"The page \"Sheet 1\" of the DWF file is drawn without its 2d vector overlay resource \"page1/resource1.w2d\", "
        "which cannot be read: damaged stored ZIP entry" +
        ok}},
      {"a fixed page's picture the package lacks",
       dwftest::xpsPackage(
           linePage + "<Path Data=\"M 0,0 L 96,0 96,96 0,96 Z\"><Path.Fill><ImageBrush ImageSource=\"/missing.png\" "
                      "Viewbox=\"0,0,1,1\" Viewport=\"0,0,96,96\" ViewportUnits=\"Absolute\" "
                      "ViewboxUnits=\"Absolute\"/></Path.Fill></Path></FixedPage>"),
       {{"Page 1", 1}},
       {"The page \"Page 1\" of the DWF file is drawn without its picture \"missing.png\", which is not in the "
        "package" +
        ok}},
      {"a fixed document the package lacks beside one it holds",
       dwftest::storedZip(
           {{"_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
             "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"/Sequence.fdseq\" "
             "Id=\"R0\"/></Relationships>"},
            {"Sequence.fdseq",
             "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><DocumentReference "
             "Source=\"/Lost.fdoc\"/><DocumentReference Source=\"/Document.fdoc\"/></FixedDocumentSequence>"},
            {"Document.fdoc",
             "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><PageContent Source=\"Page.fpage\"/>"
             "</FixedDocument>"},
            {"Page.fpage", linePage + "</FixedPage>"}}),
       {{"Page 1", 1}},
       {"The DWF package is drawn without the pages of its fixed document \"Lost.fdoc\", which is not in the "
        "package" +
        ok}},
      {"a model that cannot be drawn beside a page",
       dwftest::dwfPackageOfSections({model,
                                      [&] {
                                        dwftest::PackageSection page;
                                        page.title = "Plan";
                                        page.resources = {{"2d streaming graphics", "p/graphics.w2d", line}};
                                        return page;
                                      }()}),
       {{"Plan", 1}},
       {"The section \"Model\" of the DWF package is typed as a 3D model but holds no W3D stream" + ok}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    EXPECT_EQ(importBytes(c.bytes), 0u);
    EXPECT_EQ(polylinesByLayout(), c.polylines);
    EXPECT_EQ(m_host.warnings, c.warnings);
  }
}

// A page that holds only a picture lies on its own paper, 8.5 by 11 inches as its descriptor
// says, not on the sheet a new layout starts with.
TEST_F(DwfPackagePartsImportTest, APageOfAPictureAloneLiesOnItsOwnPaper) {
  ASSERT_EQ(importBytes(dbtest::fixtureBytes("dwf/dwf_raster_only_page.dwf")), 0u);
  // The page's layout, whatever its name: the one the import made current.
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(m_db->findLayoutByName(m_db->activeLayoutName(true)).fetchObject().get());
  ASSERT_FALSE(layout.isNull());
  double width = 0, height = 0;
  layout->fetchPaperSize(width, height);
  EXPECT_NEAR(width, 8.5 * 25.4, 1e-6);
  EXPECT_NEAR(height, 11 * 25.4, 1e-6);
  EXPECT_EQ(layout->fetchPlotRotation(), 0);
  const auto low = m_db->getPLIMMIN(), high = m_db->getPLIMMAX();
  EXPECT_NEAR(high.x - low.x, 8.5, 1e-6);
  EXPECT_NEAR(high.y - low.y, 11, 1e-6);
}

}  // namespace dwf_package_parts_test
