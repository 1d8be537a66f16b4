// A text far longer than the picture is wide, drawn into a metafile: the glyphs that fall on one
// pixel are recorded once there, so the file grows with what is drawn, not with the text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"

namespace app_metafile_text_test {

namespace {

TEST(MetafileText, ALongTextGivesAMetafileOfWhatItDraws) {
  apptest::ScratchFolder folder;
  std::string words;
  while (words.size() < 200000) words += "Lorem ipsum dolor sit amet ";
  apptest::writeFile(folder / "long.dxf", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\n" +
                                              words + "\n0\nENDSEC\n0\nEOF\n");
  for (const int type : {5, 6}) {
    SCOPED_TRACE(type == 5 ? "WMF" : "EMF");
    const std::string settings = folder / ("m" + std::to_string(type) + ".qcf");
    apptest::writeFile(settings,
                       "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                       "Begin OutputFormatSetPage\nOutputType :" +
                           std::to_string(type) +
                           "\nDPI :100\nBackColor :7\nOutPutPx :1\nOutPixWidth :640\nOutPixHeight :480\n"
                           "End OutputFormatSetPage\n");
    const apptest::JobResult job = apptest::convertFile(folder / "long.dxf", folder.path() + "/", settings);
    ASSERT_EQ(job.status, 0) << job.err;
    const std::string picture = folder / (type == 5 ? "long.wmf" : "long.emf");
    ASSERT_TRUE(std::filesystem::exists(picture));
    // Each of the 200,000 glyphs took a polygon record before: some 3 MB.
    EXPECT_LT(std::filesystem::file_size(picture), 100000u);
  }
}

}  // namespace

}  // namespace app_metafile_text_test
