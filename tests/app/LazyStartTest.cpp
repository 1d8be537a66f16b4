// The engine starts when a job first needs it: the usage text and a job refused for its arguments or
// its settings end without it, a job that converts starts it, and the program's end stops it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"
#include "tests/app/AppTestFolder.h"

namespace app_lazy_start_test {

// A null pointer and a thrown OdError both count as not running, so the test can ask at any time.
bool engineRuns() {
  try {
    return systemServices() != nullptr;
  } catch (const OdError&) {
    return false;
  }
}

TEST(LazyStart, OnlyAJobThatConvertsStartsTheEngine) {
  apptest::ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string drawing = folder / "in/line.dxf";
  apptest::writeFile(drawing,
                     "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n10.0\n21\n5.0\n"
                     "31\n0.0\n0\nENDSEC\n0\nEOF\n");
  // The one settings file with a usable picture size, 40 x 30; the other gives 0 x 0.
  apptest::writeFile(folder / "job.qcf",
                     "Begin OutputFormatSetPage\nOutputType :3\nOutPutPx :1\nOutPixWidth :40\n"
                     "OutPixHeight :30\nEnd OutputFormatSetPage\n");
  apptest::writeFile(folder / "nopicture.qcf",
                     "Begin OutputFormatSetPage\nOutPutPx :1\nOutPixWidth :0\n"
                     "OutPixHeight :0\nEnd OutputFormatSetPage\n");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    // Whether the engine is expected to run between InitInstance and ExitInstance.
    bool starts;
  };
  const Case cases[] = {
      {"the usage text", {"/?"}, 0, false},
      {"an unknown token", {"/X"}, 2, false},
      {"a settings file that is not there", {"/F", drawing, "/O", folder / "out", "/C", folder / "none.qcf"}, 1, false},
      {"settings that give no picture",
       {"/F", drawing, "/O", folder / "out", "/C", folder / "nopicture.qcf"},
       1,
       false},
      {"a job that converts", {"/F", drawing, "/O", folder / "out", "/C", folder / "job.qcf"}, 0, true},
  };
  // The engine's state outlives a single app object, so one left running by an earlier test would
  // spoil the cases that expect it stopped.
  ASSERT_FALSE(engineRuns()) << "another test left the engine running";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRastovaApp app;
    std::ostringstream out, err;
    app.setOutputStreams(out, err);
    EXPECT_EQ(app.InitInstance(c.arguments), c.status) << err.str();
    // Has to be asked before ExitInstance: a job that converted leaves the engine running until
    // then.
    EXPECT_EQ(engineRuns(), c.starts);
    // Also called after the refused jobs, where the engine was never started, so stopping has to
    // cope with that.
    app.ExitInstance();
    EXPECT_FALSE(engineRuns());
  }
}

}  // namespace app_lazy_start_test
