// The converter as an unattended job meets faults: writes that fail, signals while a picture is
// written, inputs that are no regular files, settings of other line ends or absurd sizes, folders
// with links out of them and names that are no paths, and drawings that expand without end. Each
// ends with no cut file under a picture's name and with the status and message a user can act on.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CRastovaApp.h"
#include "app/OutputFileCommit.h"
#include "tests/app/AppTestFolder.h"
#include "tools/gen/DrawingGenerator.h"

extern char** environ;

namespace app_batch_faults_test {

namespace {

namespace fs = std::filesystem;

// The bundled sample, beside the fixture folder's parent.
const std::string kHouse =
    fs::path(RASTOVA_FIXTURE_DIR).parent_path().parent_path().string() + "/samples/house.dxf";

std::string settingsText(int outputType, int width, int height, const std::string& more = std::string()) {
  return "Begin InPutPage\nSubFolder :1\nDWG :1\nDXF :1\nEnd InPutPage\nBegin InPutAreaPage\nSpaceType :0\nAreaType "
         ":0\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :" +
         std::to_string(outputType) + "\nDPI :100\nBackColor :7\nBackMode :0\nOutPutPx :1\nOutPixWidth :" +
         std::to_string(width) + "\nOutPixHeight :" + std::to_string(height) + "\n" + more +
         "End OutputFormatSetPage\n";
}

struct Job {
  int status = -1;
  std::string out, err;
};

// One command-line job in this process, the engine started for it.
Job runJob(const std::vector<std::string>& arguments) {
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  Job job;
  app.settings.startKit();
  app.runCommandLine(arguments, job.status);
  app.settings.stopKit();
  job.out = out.str();
  job.err = err.str();
  return job;
}

// Every entry of the folder, hidden ones (temporary files) included.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A write that fails at the file layer: the process may write files of at most `bytes` bytes,
// and a longer write fails with "File too large" instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_saved{};
  void (*m_handler)(int) = nullptr;
};

TEST(BatchFaults, AWriteThatFailsLeavesNoPictureAndSaysWhy) {
  struct Case {
    int outputType;
    const char* extension;
  };
  const Case cases[] = {{0, "bmp"}, {1, "jpg"}, {2, "gif"}, {3, "png"}, {4, "tif"}, {5, "wmf"}, {6, "emf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    apptest::ScratchFolder folder;
    const std::string settings = folder / "job.qcf", out = folder / "out";
    apptest::writeFile(settings, settingsText(c.outputType, 400, 300));
    fs::create_directories(out);
    Job job;
    {
      FileSizeLimit limit(512);  // below the smallest of these pictures (the WMF, about 1 KB)
      job = runJob({"/F", kHouse, "/O", out, "/C", settings});
    }
    EXPECT_EQ(job.status, 1);
    EXPECT_NE(job.err.find(std::string("house.") + c.extension + ": File too large"), std::string::npos) << job.err;
    EXPECT_TRUE(entriesOf(out).empty());  // neither the picture nor its temporary file
    // Without the fault the same job writes the picture.
    const Job again = runJob({"/F", kHouse, "/O", out, "/C", settings});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(entriesOf(out), std::vector<std::string>{std::string("house.") + c.extension});
  }
}

// The converter as a child process, its standard output kept in a file.
pid_t startConverter(const std::vector<std::string>& arguments, const std::string& outputFile) {
  std::vector<std::string> all = {RASTOVA_CONVERTER};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

TEST(BatchFaults, ASignalWhileAPictureIsWrittenRemovesItAndEndsTheBatch) {
  for (const int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    apptest::ScratchFolder folder;
    const std::string settings = folder / "job.qcf", out = folder / "out", log = folder / "log.txt";
    apptest::writeFile(settings, settingsText(0, 4000, 3000));
    fs::create_directories(out);
    const pid_t child = startConverter({"/F", kHouse, "/O", out, "/C", settings}, log);
    ASSERT_GT(child, 0);
    // The signal goes out once the temporary file of the picture is there.
    bool seen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!seen && std::chrono::steady_clock::now() < deadline) {
      for (const std::string& name : entriesOf(out)) seen = seen || name.rfind(".house.bmp.", 0) == 0;
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
      int status = 0;
      if (!seen && waitpid(child, &status, WNOHANG) == child) break;
    }
    ASSERT_TRUE(seen) << "the picture was written before the signal could be sent";
    kill(child, signalNumber);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Not the status of a drawing that failed: the one shells expect of the signal.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signalNumber);
    EXPECT_NE(apptest::readFile(log).find("the picture being written was removed"), std::string::npos)
        << apptest::readFile(log);
    const std::vector<std::string> left = entriesOf(out);
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

// Workers of a folder batch write several pictures at once: what a signal removes is every one of
// them, and a picture committed or given up is no longer among them.
TEST(BatchFaults, EveryPictureBeingWrittenIsKnownToTheSignalHandler) {
  apptest::ScratchFolder folder;
  bool removed = true;
  OutputFileCommit::removePendingFiles(removed);
  EXPECT_FALSE(removed);
  {
    OutputFileCommit kept(folder / "kept.png");
    std::string reason;
    ASSERT_TRUE(kept.commit(reason)) << reason;
    std::vector<std::unique_ptr<OutputFileCommit>> writing;
    for (const char* name : {"a.png", "b.png", "c.png"}) writing.push_back(std::make_unique<OutputFileCommit>(folder / name));
    writing.erase(writing.begin() + 1);
    ASSERT_EQ(apptest::filesUnder(folder.path()).size(), 3u);
    OutputFileCommit::removePendingFiles(removed);
    EXPECT_TRUE(removed);
    EXPECT_EQ(apptest::filesUnder(folder.path()), std::vector<std::string>{"kept.png"});
  }
  OutputFileCommit::removePendingFiles(removed);
  EXPECT_FALSE(removed);
}

TEST(BatchFaults, InputsThatAreNoRegularFilesAreRefused) {
  apptest::ScratchFolder folder;
  const std::string settings = folder / "job.qcf", out = folder / "out", fifo = folder / "wait.dxf";
  apptest::writeFile(settings, settingsText(3, 64, 48));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder / "folder.qcf");
  apptest::writeFile(folder / "huge.qcf", std::string(2 << 20, ' '));
  struct Case {
    std::string drawing, settings, says;
  };
  const Case cases[] = {
      {fifo, settings, "it is a FIFO, not a regular file"},
      {kHouse, "/dev/zero", "it is a character device, not a regular file"},
      {kHouse, folder / "folder.qcf", "it is a folder, not a regular file"},
      {kHouse, folder / "huge.qcf", "more than a settings file of 1048576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const Job job = runJob({"/F", c.drawing, "/O", out, "/C", c.settings});
    EXPECT_EQ(job.status, 1);
    EXPECT_NE(job.err.find(c.says), std::string::npos) << job.err;
    EXPECT_TRUE(entriesOf(out).empty());
  }
}

TEST(BatchFaults, SettingsOfOtherLineEndsReadAndAbsurdSizesAreRefusedWithAReason) {
  apptest::ScratchFolder folder;
  const std::string out = folder / "out";
  std::string crOnly = settingsText(3, 64, 48);
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  apptest::writeFile(folder / "cr.qcf", crOnly);
  fs::create_directories(out);
  const Job cr = runJob({"/F", kHouse, "/O", out, "/C", folder / "cr.qcf"});
  EXPECT_EQ(cr.status, 0) << cr.err;
  EXPECT_EQ(entriesOf(out), std::vector<std::string>{"house.png"});

  apptest::writeFile(folder / "wide.qcf", settingsText(3, 100000000, 1));
  const Job wide = runJob({"/F", kHouse, "/O", folder / "out2", "/C", folder / "wide.qcf"});
  EXPECT_EQ(wide.status, 1);
  EXPECT_NE(wide.err.find("100000000 x 1 pixels has a side over 65500 pixels"), std::string::npos) << wide.err;
}

// A drawing named like a path out of its folder is converted as itself, a link to a folder outside
// is not followed, and a name of bytes that are no UTF-8 is opened and named by those bytes.
TEST(BatchFaults, AFolderBatchReadsOnlyWhatLiesInItsFolder) {
  apptest::ScratchFolder folder;
  const std::string house = apptest::readFile(kHouse);
  const std::string in = folder / "base/in";
  apptest::writeFile(in + "/..\\..\\x.dxf", house);
  apptest::writeFile(folder / "x.dxf", "not a drawing");  // where the name would lead with "\" as "/"
  apptest::writeFile(in + "/sub/inner.dxf", house);
  apptest::writeFile(in + "/\xFF\xFE.dxf", house);
  apptest::writeFile(folder / "outside/far.dxf", house);
  fs::create_symlink(folder / "outside", in + "/sub/link");
  fs::create_symlink("..", in + "/sub/up");  // back up inside: walked once
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48));
  const std::string out = folder / "out";
  fs::create_directories(out);
  const Job job = runJob({"/D", in, "/O", out, "/C", folder / "job.qcf"});
  EXPECT_EQ(job.status, 0) << job.err;
  // The subfolder's drawing goes into the same subfolder of the output folder.
  EXPECT_EQ(entriesOf(out), (std::vector<std::string>{"..\\..\\x.png", "sub", "\xFF\xFE.png"}));
  EXPECT_EQ(entriesOf(out + "/sub"), std::vector<std::string>{"inner.png"});
  EXPECT_NE(job.err.find("sub/link leads outside the input folder"), std::string::npos) << job.err;
}

// Drawings that stall a batch without a bound: a batch with one of them among others writes every
// other picture and ends with status 1, naming it.
TEST(BatchFaults, ADrawingThatExpandsPastItsBudgetFailsAndTheBatchGoesOn) {
  apptest::ScratchFolder folder;
  const std::string in = folder / "in";
  apptest::writeFile(in + "/grid.dxf", drawing_gen::generateHeavyDxf(drawing_gen::HeavyKind::kMInsertGrid, 200));
  apptest::writeFile(in + "/fan.dxf", drawing_gen::generateHeavyDxf(drawing_gen::HeavyKind::kBlockFanOut, 40));
  apptest::writeFile(in + "/house.dxf", apptest::readFile(kHouse));
  apptest::writeFile(in + "/nan.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\nnot-a-number\n20\n0\n0\nENDSEC\n");
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48, "ExpansionLimit :20000\n"));
  const std::string out = folder / "out";
  fs::create_directories(out);
  const Job job = runJob({"/D", in, "/O", out, "/C", folder / "job.qcf"});
  EXPECT_EQ(job.status, 1);
  EXPECT_EQ(entriesOf(out), std::vector<std::string>{"house.png"});
  for (const char* name : {"grid.dxf", "fan.dxf"})
    EXPECT_NE(job.err.find(std::string(name) + ": the drawing expands into more than 20000"), std::string::npos)
        << job.err;
  EXPECT_NE(job.err.find("nan.dxf: Bad Dxf file: group code 10 on line 10 needs a number"), std::string::npos)
      << job.err;
}

}  // namespace

}  // namespace app_batch_faults_test
