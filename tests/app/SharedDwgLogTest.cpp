// Every shared DWG drawing converts through the normal open: the converter's log line of each
// carries no note that the drawing opened only through recovery. Only the drawings of versions
// the converter does not read fail, for that reason.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "tests/app/AppTestFolder.h"
#include "tests/support/SharedDrawings.h"

namespace app_shared_dwg_log_test {

namespace {

// Versions the converter does not read: newer than "AC1027", older than "AC1001".
bool unreadVersion(const std::string& signature) {
  // Signatures compare as text, so "AC1032" sorts after "AC1027". A dotted one such as "AC1.50"
  // sorts before it, because '.' is below '0', and needs the second test; the size check keeps
  // index 3 in range.
  return signature > "AC1027" || (signature.size() == 6 && signature[3] == '.');
}

class SharedDwgLog : public ::testing::TestWithParam<corpus::Set> {};

TEST_P(SharedDwgLog, NoDrawingOpensOnlyThroughRecovery) {
  const corpus::Set set = GetParam();
  std::set<std::string> dwgs, unread;
  std::string folder;
  for (const corpus::Drawing& d : corpus::sharedDrawings()) {
    if (d.set != set || !d.isDwg()) continue;
    // Cuts the file name and the separator before it off the path. The last drawing wins, so the
    // drawings of one set must share a folder.
    folder = d.path().substr(0, d.path().size() - d.file.size() - 1);
    dwgs.insert(d.file);
    if (unreadVersion(d.signature)) unread.insert(d.file);
  }
  // Without drawings, folder would still be empty when passed to /D, so the test skips before the
  // converter runs.
  if (dwgs.empty()) GTEST_SKIP() << "no DWG drawings of " << corpus::setName(set) << " at " << corpus::root();
  apptest::ScratchFolder scratch;
  const std::string settings = scratch / "s.qcf";
  apptest::writeFile(settings,
                     "Begin InPutPage\nSubFolder :0\nDWG :1\nDXF :0\nDWF :0\nEnd InPutPage\n"
                     "Begin InPutAreaPage\nSpaceType :2\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nOutPutPx :1\nOutPixWidth :24\n"
                     "OutPixHeight :16\nEnd OutputFormatSetPage\n");
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  int status = -1;
  app.settings.startKit();
  app.runCommandLine({"/D", folder, "/O", scratch / "out", "/C", settings}, status);
  app.settings.stopKit();
  std::istringstream log(apptest::inListOrder(out.str()));
  // Sets count a file once even if several log lines name it.
  std::set<std::string> converted, failed;
  for (std::string line; std::getline(log, line);) {
    if (line.rfind("Convert file ", 0) != 0) continue;
    EXPECT_EQ(line.find("recovered"), std::string::npos) << line;
    for (const std::string& file : dwgs) {
      // The slash and the space pin the whole name: "a.dwg" does not match a line holding "/ba.dwg
      // ".
      if (line.find("/" + file + " ") == std::string::npos) continue;
      (line.find(" failed!") != std::string::npos ? failed : converted).insert(file);
    }
  }
  // Equality works both ways: a readable drawing that fails breaks it, and so does an unread
  // version that converts.
  EXPECT_EQ(failed, unread) << err.str();
  // Catches drawings the log never mentions: with 10 drawings and 9 reported, 9 != 10. A file
  // logged both ways counts twice and also breaks the sum.
  EXPECT_EQ(converted.size() + failed.size(), dwgs.size()) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Sets, SharedDwgLog,
                         ::testing::Values(corpus::Set::kDrawings, corpus::Set::kIncoming, corpus::Set::kIncoming2,
                                           corpus::Set::kOtherWriters),
                         [](const ::testing::TestParamInfo<corpus::Set>& info) {
                           std::string name = corpus::setName(info.param);
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names. The cast matters because isalnum is undefined for negative
                           // char values.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace

}  // namespace app_shared_dwg_log_test
