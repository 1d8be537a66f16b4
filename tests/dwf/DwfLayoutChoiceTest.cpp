// Which layout a conversion draws: the pages of a DWF input, bare W2D files, and what the log line
// says of a layout that draws nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/dwf/DwfImportTestSupport.h"

namespace dwf_layout_choice_test {

// What one run of the converter leaves behind. The status starts at -1, so a run that never sets
// it cannot pass for a success, which the tests expect as 0.
struct Job {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the converter inside the test process with a command line's arguments, here /F for a file
// or /D for a folder, /O for the output folder and /C for the settings file. Each call has its own
// application object and streams, so one test can compare the logs of several runs.
Job run(const std::vector<std::string>& arguments) {
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  Job job;
  // The kit is started before the command line runs and stopped after it. The two texts are copied
  // only then, so they also hold anything written to the streams while it stops.
  app.settings.startKit();
  app.runCommandLine(arguments, job.status);
  app.settings.stopKit();
  job.out = out.str();
  job.err = err.str();
  return job;
}

// Builds the text of a job's settings file. The input text lands inside the InPutPage block
// directly before its end line, so each setting passed must end with its own newline, as in "DWG
// :0\nDWF :1\n". Of the space types used here, 0 asks for the model space, 1 for "Layout1" and 4
// for every layout. Pictures are 200 by 150 pixels, which the pixel thresholds in the tests depend
// on.
std::string settingsText(int spaceType, const std::string& input = std::string()) {
  return "Begin InPutPage\n" + input + "End InPutPage\nBegin InPutAreaPage\nSpaceType :" + std::to_string(spaceType) +
         "\nAreaType :0\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
         "BackMode :0\nOutPutPx :1\nOutPixWidth :200\nOutPixHeight :150\nEnd OutputFormatSetPage\n";
}

// Pixels of the picture that are not the white background.
int inkedPixels(const std::string& picture) {
  std::unique_ptr<GpImage> image = GpImage::load(picture);
  // A picture that is missing or does not load gives -1, which fails the callers' lower bounds
  // just as a blank picture's 0 does.
  if (!image) return -1;
  int inked = 0;
  // The mask drops the top byte of each pixel and compares the other three with white. As the data
  // is premultiplied, a fully transparent pixel is 0 and counts as inked.
  for (int i = 0; i < image->width() * image->height(); ++i)
    if ((image->premultipliedData()[i] & 0xFFFFFF) != 0xFFFFFF) ++inked;
  return inked;
}

// The most pixels of one row that are not the white background.
int widestInkedRow(const std::string& picture) {
  std::unique_ptr<GpImage> image = GpImage::load(picture);
  if (!image) return -1;
  int widest = 0;
  // The count starts again for each row, so a long horizontal run stands out while a diagonal,
  // spread over many rows, stays small. Three rows of 2, 5 and 3 inked pixels give 5, not 10.
  for (int y = 0; y < image->height(); ++y) {
    int inked = 0;
    for (int x = 0; x < image->width(); ++x)
      if ((image->premultipliedData()[y * image->width() + x] & 0xFFFFFF) != 0xFFFFFF) ++inked;
    widest = std::max(widest, inked);
  }
  return widest;
}

// Names without their folders, sorted so that comparisons do not depend on the order in which the
// files are listed. The order is by bytes: "Sheet 10" would come before "Sheet 2".
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& file : apptest::filesUnder(folder)) names.push_back(file.substr(file.rfind('/') + 1));
  std::sort(names.begin(), names.end());
  return names;
}

// A page drawing one diagonal line over the whole of it.
std::string linePage() { return dwftest::w2dStream("c\x01L 0,0 10000,10000 L 0,10000 10000,0 "); }

// Both pages hold the same drawing, so the picture cannot tell which one was drawn; the log line
// naming "Sheet 1" does.
TEST(DwfLayoutChoiceTest, ModelAndPaperSpaceDrawThePackagesFirstPage) {
  const std::string package = dwftest::dwfPackage({linePage(), linePage()});
  struct Case {
    int spaceType;
    const char* emptyLayout;
  };
  for (const Case& c : {Case{0, "Model"}, Case{1, "Layout1"}}) {
    SCOPED_TRACE(c.emptyLayout);
    // A new folder for each case: both write out/plan.png, and a picture left by the first would
    // hide that the second wrote none.
    apptest::ScratchFolder folder;
    apptest::writeFile(folder / "plan.dwf", package);
    apptest::writeFile(folder / "job.qcf", settingsText(c.spaceType));
    const Job job = run({"/F", folder / "plan.dwf", "/O", folder / "out", "/C", folder / "job.qcf"});
    EXPECT_EQ(job.status, 0) << job.out << job.err;
    EXPECT_NE(job.out.find(std::string("the layout \"") + c.emptyLayout +
                           "\" draws nothing; the first page of the package, \"Sheet 1\", is drawn"),
              std::string::npos)
        << job.out;
    EXPECT_GT(inkedPixels(folder / "out/plan.png"), 100);
  }
}

TEST(DwfLayoutChoiceTest, AllLayoutsGivesOnePicturePerPage) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "plan.dwf", dwftest::dwfPackage({linePage(), linePage()}));
  apptest::writeFile(folder / "job.qcf", settingsText(4));
  const Job job = run({"/F", folder / "plan.dwf", "/O", folder / "out", "/C", folder / "job.qcf"});
  EXPECT_EQ(job.status, 0) << job.out << job.err;
  // The exact list also shows that the empty "Model" and "Layout1" give no pictures of their own
  // when all layouts are asked for.
  EXPECT_EQ(namesIn(folder / "out"), (std::vector<std::string>{"plan_Sheet 1.png", "plan_Sheet 2.png"}));
  for (const char* name : {"plan_Sheet 1.png", "plan_Sheet 2.png"})
    EXPECT_GT(inkedPixels(folder / (std::string("out/") + name)), 100);
  EXPECT_EQ(job.out.find("draws nothing"), std::string::npos) << job.out;
}

// A page's clipped viewport is a filtered block reference; its frame is no part of the page.
// A package of one page whose sheet and layout names are not ASCII.
std::string chinesePackage() {
  const std::string name = "\xE6\xA8\xA1\xE5\x9E\x8B";  // the two characters of "model"
  // The part names use backslashes and the graphics part ends in ".tmp", so only its role and mime
  // type in the manifest tell that it is a W2D stream.
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\">"
      "<dwf:Sections><dwf:Section type=\"com.autodesk.dwf.ePlot\" name=\"p\" title=\"" +
      name +
      "\">"
      "<dwf:Toc><dwf:Resource role=\"descriptor\" mime=\"text/xml\" href=\"p\\descriptor.xml\"/>"
      "<dwf:Resource role=\"2d streaming graphics\" mime=\"application/x-w2d\" href=\"p\\295d.tmp\"/>"
      "</dwf:Toc></dwf:Section></dwf:Sections></dwf:Manifest>";
  const std::string descriptor =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.2\" version=\"1.2\" "
      "name=\"p\" title=\"" +
      name +
      "\"><ePlot:Paper units=\"mm\" width=\"420\" height=\"297\" color=\"255 255 255\"/>"
      "<ePlot:Properties><ePlot:Property name=\"Layout Name\" value=\"" +
      name +
      "\" category=\"AutoCAD Drawing\"/>"
      "</ePlot:Properties></ePlot:Page>";
  // The 12 characters of the DWF header stand before the archive, which is built without them, so
  // offsets recorded in the archive do not count them.
  return "(DWF V06.00)" +
         dwftest::storedZip(
             {{"manifest.xml", manifest}, {"p\\descriptor.xml", descriptor}, {"p\\295d.tmp", linePage()}});
}

TEST(DwfLayoutChoiceTest, SheetsOfNamesThatAreNotAsciiAndResourcesOfAnyNameConvert) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "plan.dwf", chinesePackage());
  for (int spaceType : {0, 4}) {
    SCOPED_TRACE(spaceType);
    apptest::writeFile(folder / "job.qcf", settingsText(spaceType));
    // Each space type writes to its own folder, as the check below expects exactly one picture
    // there.
    const std::string out = folder / ("out" + std::to_string(spaceType));
    const Job job = run({"/F", folder / "plan.dwf", "/O", out, "/C", folder / "job.qcf"});
    EXPECT_EQ(job.status, 0) << job.out << job.err;
    // Space type 0 falls back to the page and keeps the plain file name; space type 4 appends the
    // layout's name, as the same UTF-8 bytes the package holds.
    const std::string picture = spaceType == 0 ? "plan.png" : "plan_\xE6\xA8\xA1\xE5\x9E\x8B.png";
    EXPECT_EQ(namesIn(out), std::vector<std::string>{picture});
    EXPECT_GT(inkedPixels(out + "/" + picture), 100);
  }
}

TEST(DwfLayoutChoiceTest, ViewportClipsDrawNoFrame) {
  apptest::ScratchFolder folder;
  // The contour is a square of 10000 units and the line runs well inside it, from 3000 to 7000, so
  // clipping takes nothing from the line and any long run of ink can only come from the square's
  // edges.
  apptest::writeFile(folder / "clip.w2d",
                     dwftest::w2dStream("(Viewport '' (Contour 1 4 0,0 10000,0 10000,10000 0,10000))"
                                        "c\x01L 3000,3000 7000,7000 "));
  apptest::writeFile(folder / "job.qcf", settingsText(0));
  const Job job = run({"/F", folder / "clip.w2d", "/O", folder / "out", "/C", folder / "job.qcf"});
  EXPECT_EQ(job.status, 0) << job.out << job.err;
  // A diagonal inks a few pixels a row; a frame's edge would ink a whole run of them.
  const int widest = widestInkedRow(folder / "out/clip.png");
  // The lower bound matters as much as the upper one: a blank picture (0) or one that does not
  // load (-1) would also be below 12.
  EXPECT_GT(widest, 0);
  EXPECT_LT(widest, 12);
}

TEST(DwfLayoutChoiceTest, BareW2dFilesConvertFromTheCommandLineAndFolders) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "in/page.w2d", linePage());
  apptest::writeFile(folder / "one.qcf", settingsText(0));
  const Job one = run({"/F", folder / "in/page.w2d", "/O", folder / "one", "/C", folder / "one.qcf"});
  EXPECT_EQ(one.status, 0) << one.out << one.err;
  EXPECT_GT(inkedPixels(folder / "one/page.png"), 100);

  // A folder job that takes DWF files takes W2D files too.
  apptest::writeFile(folder / "all.qcf", settingsText(0, "DWG :0\nDWF :1\n"));
  // The settings have no entry for W2D: DWG is off and DWF on, and the .w2d file must still be
  // taken. The results go beside the input folder, not into it, so the folder holds just the one
  // input.
  const Job all = run({"/D", folder / "in", "/O", folder / "all", "/C", folder / "all.qcf"});
  EXPECT_EQ(all.status, 0) << all.out << all.err;
  EXPECT_EQ(namesIn(folder / "all"), std::vector<std::string>{"page.png"});
}

TEST(DwfLayoutChoiceTest, ALayoutThatDrawsNothingIsSaidSoForEveryInput) {
  apptest::ScratchFolder folder;
  // A drawing with nothing in it: its model space draws nothing, and the job still succeeds.
  apptest::writeFile(folder / "empty.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  apptest::writeFile(folder / "job.qcf", settingsText(0));
  const Job job = run({"/F", folder / "empty.dxf", "/O", folder / "out", "/C", folder / "job.qcf"});
  EXPECT_EQ(job.status, 0) << job.out << job.err;
  // The text looked for stops after "Model", so the check holds whether or not the list goes on
  // with further layouts.
  EXPECT_NE(job.out.find("the layout \"Model\" draws nothing; its layouts are \"Model\""), std::string::npos)
      << job.out;
  // With every layout converted, each layout's own line says it.
  apptest::writeFile(folder / "all.qcf", settingsText(4));
  const Job all = run({"/F", folder / "empty.dxf", "/O", folder / "all", "/C", folder / "all.qcf"});
  EXPECT_EQ(all.status, 0) << all.out << all.err;
  // Counts the conversion lines and the notes in the log. Each search resumes one character past
  // the last match, without which it would find the same place forever.
  size_t lines = 0, notes = 0;
  for (size_t at = 0; (at = all.out.find("Convert file", at)) != std::string::npos; ++at) ++lines;
  for (size_t at = 0; (at = all.out.find("draws nothing", at)) != std::string::npos; ++at) ++notes;
  // At least two lines are required first, because an empty log would satisfy the equality below
  // with 0 and 0.
  EXPECT_GE(lines, 2u);
  EXPECT_EQ(notes, lines) << all.out;

  // A drawing that draws keeps its log line as it was.
  apptest::writeFile(
      folder / "line.dxf",
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n0\nENDSEC\n0\nEOF\n");
  // Reuses the model space settings of the first job, so the only change is that the drawing now
  // holds a line, from 0,0 to 10,10. This guards against the note being added to every conversion.
  const Job drawn = run({"/F", folder / "line.dxf", "/O", folder / "out", "/C", folder / "job.qcf"});
  EXPECT_EQ(drawn.status, 0) << drawn.out << drawn.err;
  EXPECT_EQ(drawn.out.find("draws nothing"), std::string::npos) << drawn.out;
}

}  // namespace dwf_layout_choice_test
