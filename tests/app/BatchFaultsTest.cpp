// The converter as an unattended job meets faults: writes that fail, signals while a picture is
// written, inputs that are no regular files, settings of other line ends or absurd sizes, folders
// with links out of them and names that are no paths, and drawings that expand without end. Each
// ends with no cut file under a picture's name and with the status and message a user can act on.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CFinishPage.h"
#include "app/CIMGOpenDwg.h"
#include "app/CRastovaApp.h"
#include "app/SignalExit.h"
#include "app/OutputFileCommit.h"
#include "compat/image/CxImage.h"
#include "platform/FileWrite.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpImageCodecs.h"
#include "platform/AddressSanitizer.h"
#include "tests/app/AppTestFolder.h"
#include "tests/support/SharedDrawings.h"
#include "tools/gen/DrawingGenerator.h"

extern char** environ;

namespace app_batch_faults_test {

namespace {

namespace fs = std::filesystem;

// The bundled sample, beside the fixture folder's parent.
const std::string kHouse = fs::path(RASTOVA_FIXTURE_DIR).parent_path().parent_path().string() + "/samples/house.dxf";

std::string settingsText(int outputType, int width, int height, const std::string& more = std::string()) {
  return "Begin InPutPage\nSubFolder :1\nDWG :1\nDXF :1\nEnd InPutPage\nBegin InPutAreaPage\nSpaceType :0\nAreaType "
         ":0\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :" +
         std::to_string(outputType) +
         "\nDPI :100\nBackColor :7\nBackMode :0\nOutPutPx :1\nOutPixWidth :" + std::to_string(width) +
         "\nOutPixHeight :" + std::to_string(height) + "\n" + more + "End OutputFormatSetPage\n";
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

// The process and the children it starts may hold at most `count` descriptors while it lives.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t count) {
    getrlimit(RLIMIT_NOFILE, &m_saved);
    rlimit limit = m_saved;
    limit.rlim_cur = count;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }

 private:
  rlimit m_saved{};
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

// The converter as a child process with its standard output and error in files; started with
// SIGHUP ignored when asked, as nohup starts it.
pid_t startConverterLogged(const std::vector<std::string>& arguments, const std::string& out, const std::string& err,
                           bool hangUpIgnored) {
  std::vector<std::string> all = {RASTOVA_CONVERTER};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // An ignored signal stays ignored across exec.
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (hangUpIgnored) sigaction(SIGHUP, &ignore, &saved);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  if (hangUpIgnored) sigaction(SIGHUP, &saved, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// Waits until the folder holds at least `count` entries that pass the test, or the child ended.
bool waitForEntries(const std::string& folder, std::size_t count, pid_t child, bool (*wanted)(const std::string&)) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    std::size_t seen = 0;
    for (const std::string& name : entriesOf(folder)) seen += wanted(name) ? 1 : 0;
    if (seen >= count) return true;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

// A job started with SIGHUP ignored (nohup) outlives the hang-up and writes its picture; one started
// without it ends as a hang-up ends it.
TEST(BatchFaults, AHangUpEndsOnlyAJobThatListensForIt) {
  for (const bool ignored : {true, false}) {
    SCOPED_TRACE(ignored ? "started with SIGHUP ignored" : "started listening");
    apptest::ScratchFolder folder;
    const std::string settings = folder / "job.qcf", out = folder / "out";
    apptest::writeFile(settings, settingsText(0, 4000, 3000));
    fs::create_directories(out);
    const pid_t child = startConverterLogged({"/F", kHouse, "/O", out, "/C", settings}, folder / "out.txt",
                                             folder / "err.txt", ignored);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(waitForEntries(out, 1, child, [](const std::string& name) {
      return name.rfind(".house.bmp.", 0) == 0;
    })) << "the picture was written before the hang-up could be sent";
    kill(child, SIGHUP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (ignored) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << apptest::readFile(folder / "err.txt");
      EXPECT_EQ(entriesOf(out), std::vector<std::string>{"house.bmp"});
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 129);
      EXPECT_TRUE(entriesOf(out).empty());
    }
  }
}

// What a stopped batch left: the pictures in the output folder, the ones its log lines name (a line
// the signal cut short is no line), and the count line on standard error.
struct StoppedBatch {
  std::vector<std::string> pictures;
  std::vector<std::string> named;
  std::vector<std::string> temporaries;
  std::string countLine;
  std::string report;
};

StoppedBatch whatTheStopLeft(const std::string& out, const std::string& log, const std::string& err) {
  StoppedBatch left;
  for (const std::string& name : entriesOf(out)) (name[0] == '.' ? left.temporaries : left.pictures).push_back(name);
  std::string printed = apptest::readFile(log);
  printed.erase(printed.rfind('\n') + 1);
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t file = line.find("\tfile ");
    if (file != std::string::npos) left.named.push_back(fs::path(line.substr(file + 6)).filename());
  }
  std::sort(left.pictures.begin(), left.pictures.end());
  std::sort(left.named.begin(), left.named.end());
  std::istringstream errors(apptest::readFile(err));
  for (std::string line; std::getline(errors, line);) {
    if (line.rfind("Conversion stopped: ", 0) == 0) left.countLine = line;
    // A sanitizer's report of the stopped process (a thread it did not join or detach, say).
    if (left.report.empty() && line.find("Sanitizer") != std::string::npos) left.report = line;
  }
  return left;
}

std::string countLineOf(std::size_t converted, int listed) {
  return "Conversion stopped: " + std::to_string(converted) + (converted == 1 ? " drawing" : " drawings") +
         " converted, 0 failed, " + std::to_string(listed - static_cast<int>(converted)) + " not converted.";
}

// The job started, stopped by SIGINT once `pictures` pictures stand in the output folder, and what
// it left; the job ends with the status of the signal.
StoppedBatch stoppedMidway(const std::vector<std::string>& arguments, const std::string& folder, const std::string& out,
                           std::size_t pictures) {
  const pid_t child = startConverterLogged(arguments, folder + "/out.txt", folder + "/err.txt", false);
  EXPECT_GT(child, 0);
  if (child <= 0) return {};
  EXPECT_TRUE(waitForEntries(out, pictures, child, [](const std::string& name) { return name[0] != '.'; }))
      << "the job ended before it could be stopped";
  kill(child, SIGINT);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  StoppedBatch left = whatTheStopLeft(out, folder + "/out.txt", folder + "/err.txt");
  EXPECT_EQ(left.report, "") << apptest::readFile(folder + "/err.txt").substr(0, 4000);
  return left;
}

// A folder batch on workers stopped by a signal has said the line of every drawing it finished:
// each picture on the disk has its line, each line its picture, and the counts of what was done go
// to standard error. Before, a picture put in place just before the stop could have neither.
TEST(BatchFaults, AStoppedBatchHasSaidTheLinesOfItsFinishedDrawings) {
  apptest::ScratchFolder folder;
  constexpr int kDrawings = 60, kWorkers = 4;
  fs::create_directories(folder / "in");
  for (int i = 0; i < kDrawings; ++i) fs::copy_file(kHouse, folder / ("in/h" + std::to_string(i) + ".dxf"));
  const std::string settings = folder / "job.qcf", out = folder / "out";
  apptest::writeFile(settings, settingsText(3, 1600, 1200, "BatchWorkers :" + std::to_string(kWorkers) + "\n"));
  const StoppedBatch left = stoppedMidway({"/D", folder / "in", "/O", out, "/C", settings}, folder.path(), out, 6);
  EXPECT_GE(left.named.size(), 1u);
  EXPECT_EQ(left.pictures, left.named);
  EXPECT_EQ(left.countLine, countLineOf(left.pictures.size(), kDrawings));
}

// A stop while one worker still converts and the others have run out of drawings: the process ends
// holding no thread that ended and was not joined (each waits to be joined), which a thread checker
// would report of it.
TEST(BatchFaults, AStopWhileOneDrawingIsLeftEndsWithEveryOtherWorkerWaiting) {
  apptest::ScratchFolder folder;
  constexpr int kSmall = 8;
  fs::create_directories(folder / "in");
  for (int i = 0; i < kSmall; ++i) fs::copy_file(kHouse, folder / ("in/h" + std::to_string(i) + ".dxf"));
  std::ostringstream large;
  large << "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 300000; ++i) large << "0\nLINE\n8\n0\n10\n" << i << "\n20\n0\n11\n" << i << "\n21\n1\n";
  large << "0\nENDSEC\n0\nEOF\n";
  apptest::writeFile(folder / "in/large.dxf", large.str());
  const std::string settings = folder / "job.qcf", out = folder / "out";
  apptest::writeFile(settings, settingsText(3, 64, 48, "BatchWorkers :4\n"));
  const StoppedBatch left =
      stoppedMidway({"/D", folder / "in", "/O", out, "/C", settings}, folder.path(), out, std::size_t(kSmall));
  EXPECT_EQ(left.pictures.size(), std::size_t(kSmall));
  EXPECT_EQ(left.countLine, countLineOf(left.pictures.size(), kSmall + 1));
}

// Stops at any moment of a folder batch on workers, each picture's temporary file being made,
// written or renamed on some thread: none is left in the output folder, whichever signal ends it,
// and every picture that stands there is named by a log line and counted by the count line. One
// stop in a dozen or so left a temporary when workers made or wrote temporaries beside the handler;
// 2 stops in 41 left a picture put in place that neither the log nor the count line named.
TEST(BatchFaults, AStopAtAnyMomentLeavesNoTemporaryFileAndNamesEveryPicture) {
  apptest::ScratchFolder folder;
  constexpr int kDrawings = 400, kWorkers = 4, kStops = 40;
  fs::create_directories(folder / "in");
  for (int i = 0; i < kDrawings; ++i) fs::copy_file(kHouse, folder / ("in/h" + std::to_string(i) + ".dxf"));
  const std::string settings = folder / "job.qcf";
  apptest::writeFile(settings, settingsText(3, 120, 90, "BatchWorkers :" + std::to_string(kWorkers) + "\n"));
  int stops = 0;
  std::vector<std::string> faults;
  // Bounded in time as well: a slow build stops fewer times.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  for (int round = 0; round < kStops && std::chrono::steady_clock::now() < deadline; ++round) {
    const std::string out = folder / ("out" + std::to_string(round));
    const pid_t child = startConverterLogged({"/D", folder / "in", "/O", out, "/C", settings}, folder / "out.txt",
                                             folder / "err.txt", false);
    ASSERT_GT(child, 0);
    // Pictures are coming out; then a few milliseconds more, different each round.
    if (!waitForEntries(out, 2, child, [](const std::string& name) { return name[0] != '.'; })) {
      int status = 0;
      waitpid(child, &status, 0);
      continue;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(700 * (round % 11)));
    const int signalNumber = round % 2 ? SIGINT : SIGTERM;
    kill(child, signalNumber);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) != 128 + signalNumber) continue;  // the batch was done first
    ++stops;
    const StoppedBatch left = whatTheStopLeft(out, folder / "out.txt", folder / "err.txt");
    const std::string stop = "stop " + std::to_string(round) + ": ";
    for (const std::string& name : left.temporaries) faults.push_back(stop + "temporary " + name + " left");
    for (const std::string& name : left.pictures)
      if (!std::binary_search(left.named.begin(), left.named.end(), name))
        faults.push_back(stop + "picture " + name + " has no line");
    if (left.named.size() != left.pictures.size()) faults.push_back(stop + "lines and pictures differ");
    if (left.countLine != countLineOf(left.pictures.size(), kDrawings))
      faults.push_back(stop + std::to_string(left.pictures.size()) + " pictures, but \"" + left.countLine + "\"");
  }
  RecordProperty("stops", stops);
  EXPECT_GE(stops, 5) << "too few stops to show anything";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << stops << " stops, the first " << faults.front();
}

// A picture written whole that cannot be put under its name (a folder stands there) fails its
// drawing with the system's reason, on a batch of workers as alone; nothing half-done is left.
TEST(BatchFaults, APictureThatCannotBePutInPlaceFailsItsDrawing) {
  for (const int workers : {1, 2}) {
    SCOPED_TRACE(workers);
    apptest::ScratchFolder folder;
    fs::create_directories(folder / "in");
    for (const char* name : {"d1", "d2", "d3", "d4"})
      fs::copy_file(kHouse, folder / ("in/" + std::string(name) + ".dxf"));
    const std::string out = folder / "out";
    fs::create_directories(out + "/d2.png");
    apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48, "BatchWorkers :" + std::to_string(workers) + "\n"));
    const Job job = runJob({"/D", folder / "in", "/O", out, "/C", folder / "job.qcf"});
    EXPECT_EQ(job.status, 1);
    EXPECT_NE(job.err.find((folder / "in/d2.dxf") + ": the picture could not be written to " + out +
                           "/d2.png: Is a directory"),
              std::string::npos)
        << job.err;
    EXPECT_NE(job.out.find("Convert file " + (folder / "in/d2.dxf") + " failed!"), std::string::npos) << job.out;
    EXPECT_EQ(entriesOf(out), (std::vector<std::string>{"d1.png", "d2.png", "d3.png", "d4.png"}));
    EXPECT_TRUE(fs::is_empty(out + "/d2.png"));
  }
}

// Workers of a folder batch write several pictures at once, and more wait for their rename: what a
// signal removes is every one of them, however many (the handler once knew 256 and no more), and a
// picture committed or given up is no longer among them.
TEST(BatchFaults, EveryPictureBeingWrittenIsKnownToTheSignalHandler) {
  apptest::ScratchFolder folder;
  bool removed = true;
  OutputFileCommit::removePendingFiles(removed);
  EXPECT_FALSE(removed);
  constexpr int kWriting = 300;
  {
    OutputFileCommit kept(folder / "kept.png");
    std::string reason;
    ASSERT_TRUE(kept.commit(reason)) << reason;
    std::vector<std::unique_ptr<OutputFileCommit>> writing;
    for (int i = 0; i < kWriting; ++i) {
      std::string name = std::to_string(i);
      name += ".png";
      writing.push_back(std::make_unique<OutputFileCommit>(folder / name));
    }
    writing.erase(writing.begin() + 1);
    ASSERT_EQ(apptest::filesUnder(folder.path()).size(), std::size_t(kWriting));
    OutputFileCommit::removePendingFiles(removed);
    EXPECT_TRUE(removed);
    EXPECT_EQ(apptest::filesUnder(folder.path()), std::vector<std::string>{"kept.png"});
  }
  OutputFileCommit::removePendingFiles(removed);
  EXPECT_FALSE(removed);
}

// A settings file of the path for every layout a picture (SpaceType 4), PNG pictures of 16 x 12.
std::string everyLayoutSettings(const std::string& path) {
  std::string text = settingsText(3, 16, 12);
  text.replace(text.find("SpaceType :0"), 12, "SpaceType :4");
  apptest::writeFile(path, text);
  return path;
}

// Every layout a picture (SpaceType 4), a job of ten thousand pages stopped midway by a signal
// keeps the picture of each page it finished, each named by its line and counted in layouts, and
// no temporary. Before, each picture waited under its temporary name for the package's last page:
// a stop after 2.5 s left none and about a thousand temporaries, and said "0 layouts converted".
TEST(BatchFaults, AStoppedEveryLayoutJobKeepsEachLayoutItFinished) {
  apptest::ScratchFolder folder;
  const std::string settings = everyLayoutSettings(folder / "job.qcf"), out = folder / "out";
  const std::string package = std::string(RASTOVA_FIXTURE_DIR) + "/dwf/slow/P1-dwfx-page-listed-10000-times.dwfx";
  const StoppedBatch left = stoppedMidway({"/F", package, "/O", out, "/C", settings}, folder.path(), out, 20);
  EXPECT_GE(left.pictures.size(), 20u);
  EXPECT_LT(left.pictures.size(), 10000u);
  EXPECT_EQ(left.pictures, left.named);
  EXPECT_TRUE(left.temporaries.empty()) << left.temporaries.size() << " temporaries, the first " << left.temporaries[0];
  EXPECT_EQ(left.countLine, "Conversion stopped: " + std::to_string(left.pictures.size()) +
                                " layouts converted, 0 failed; 0 drawings failed, 1 not finished.");
}

// The converter of an every-layout job whose committer thread starts its work only once nine
// layouts' pictures are written whole (eight wait in its queue, the ninth is being handed over),
// and then stops the batch with SIGTERM, as a user would while the disk is slow.
class StopWhileLayoutsWait : public CIMGOpenDwg {
 public:
  explicit StopWhileLayoutsWait(std::string out) : m_out(std::move(out)) {}
  ThreadMaker batchThreadMaker() const override {
    return [out = m_out](std::function<void()> body) {
      return std::thread([out, body = std::move(body)] {
        // The committer takes none of the batch's signals.
        sigset_t signals;
        sigemptyset(&signals);
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        const auto temporaries = [&out] {
          std::size_t count = 0;
          for (const auto& entry : fs::directory_iterator(out)) count += entry.path().filename().string()[0] == '.';
          return count;
        };
        while (temporaries() < 9 && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(getpid(), SIGTERM);
        body();
      });
    };
  }

 private:
  std::string m_out;
};

std::string stopFolderOf(pid_t test) {
  return (fs::temp_directory_path() / ("rastova-layouts-stopped-" + std::to_string(test))).string();
}

// Every layout a picture (SpaceType 4), a stop keeps the picture of every layout that was finished,
// those that wait to be put in place among them, each named by its line and counted. Before, the
// stop removed the pictures waiting in the committer's queue (up to eight) and the one being handed
// to it: here all nine, "0 layouts converted".
TEST(BatchFaults, AStopPutsInPlaceEveryLayoutPictureThatWaits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string package = std::string(RASTOVA_FIXTURE_DIR) + "/dwf/slow/P1-dwfx-page-listed-10000-times.dwfx";
  EXPECT_EXIT(
      {
        const std::string out = stopFolderOf(getppid());
        fs::create_directories(out);
        StopWhileLayoutsWait settings(out);
        settings.startKit();
        settings.ConvertType = 1;
        settings.ConverFolder = package;
        settings.OutputFolder = out + "/";
        settings.commandLineMode = 1;
        settings.SpaceType = 4;
        settings.OutputType = 3;
        settings.OutPutPx = 1;
        settings.OutPixWidth = 16;
        settings.OutPixHeight = 12;
        installBatchSignalHandlers();
        std::ostringstream log;
        CFinishPage page(settings, log, std::cerr);
        page.runBatchSilently();
        std::exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGTERM),
      "Conversion stopped: 9 layouts converted, 0 failed; 0 drawings failed, 1 not finished\\.");
  const std::string out = stopFolderOf(getpid());
  std::vector<std::string> pictures, temporaries;
  for (const std::string& name : entriesOf(out)) (name[0] == '.' ? temporaries : pictures).push_back(name);
  std::error_code ignored;
  fs::remove_all(out, ignored);
  EXPECT_EQ(pictures.size(), 9u);
  EXPECT_TRUE(temporaries.empty()) << temporaries.size() << " temporaries, the first " << temporaries[0];
}

// A picture's writer that runs on after a signal removed its temporary makes no file of that name
// again, whichever writer it is: the process then ends with nothing left in the folder.
TEST(BatchFaults, AWriterMakesNoTemporaryThatASignalRemoved) {
  apptest::ScratchFolder folder;
  const GpBitmap bitmap(40, 30);
  CxImage oneBit;
  ASSERT_TRUE(oneBit.assign(bitmap) && oneBit.decreaseToBlackAndWhite());
  oneBit.setCodecOption(CxImage::kTiffEncodeCcittGroup4, CxImage::kFormatTiff);
  auto encoded = [&bitmap](const char16_t* mime) {
    return [&bitmap, mime](const std::string& path) {
      return GpImageCodecs::save(bitmap, path, GpImageCodecs::findEncoder(mime), nullptr) == GpStatus::kOk;
    };
  };
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> write;
  };
  const Case cases[] = {
      {"p.bmp", encoded(u"image/bmp")},
      {"p.png", encoded(u"image/png")},
      {"p.tif", encoded(u"image/tiff")},
      {"ccitt.tif", [&oneBit](const std::string& path) { return oneBit.save(path, CxImage::kFormatTiff); }},
      {"one-bit.bmp", [&oneBit](const std::string& path) { return oneBit.save(path, CxImage::kFormatBmp); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputFileCommit file(folder / c.name);
    ASSERT_FALSE(file.failed());
    bool removed = false;
    OutputFileCommit::removePendingFiles(removed);
    EXPECT_TRUE(removed);
    {
      const ExistingFilesOnly existing;
      EXPECT_FALSE(c.write(file.temporaryPath()));
    }
    EXPECT_EQ(apptest::filesUnder(folder.path()), std::vector<std::string>{});
    // The writer does write where it may make its file.
    const std::string control = folder / "control";
    EXPECT_TRUE(c.write(control));
    EXPECT_GT(fs::file_size(control), 0u);
    fs::remove(control);
  }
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
// is not followed, a link to a drawing outside fails, and a name of bytes that are no UTF-8 is
// opened and named by those bytes.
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
  // A file link that leads out is refused as a folder link is; one that stays inside is converted.
  fs::create_symlink(folder / "outside/far.dxf", in + "/sub/farlink.dxf");
  fs::create_symlink("sub/inner.dxf", in + "/innerlink.dxf");
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48));
  const std::string out = folder / "out";
  fs::create_directories(out);
  const Job job = runJob({"/D", in, "/O", out, "/C", folder / "job.qcf"});
  // The drawing the refused link stands for is not converted: it counts, and the job says so.
  EXPECT_EQ(job.status, 1) << job.err;
  const std::string last = "Conversion done: 4 drawings converted, 1 failed, 0 skipped.\n";
  ASSERT_GE(job.err.size(), last.size()) << job.err;
  EXPECT_EQ(job.err.substr(job.err.size() - last.size()), last) << job.err;
  // The subfolder's drawing goes into the same subfolder of the output folder.
  EXPECT_EQ(entriesOf(out), (std::vector<std::string>{"..\\..\\x.png", "innerlink.png", "sub", "\xFF\xFE.png"}));
  EXPECT_EQ(entriesOf(out + "/sub"), std::vector<std::string>{"inner.png"});
  EXPECT_NE(job.err.find("sub/link leads outside the input folder"), std::string::npos) << job.err;
  EXPECT_NE(job.err.find("sub/farlink.dxf leads outside the input folder; it is not converted"), std::string::npos)
      << job.err;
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
  // A value that is no number costs only itself.
  EXPECT_EQ(entriesOf(out), (std::vector<std::string>{"house.png", "nan.png"}));
  for (const char* name : {"grid.dxf", "fan.dxf"})
    EXPECT_NE(job.err.find(std::string(name) + ": the drawing expands into more than 20000"), std::string::npos)
        << job.err;
  EXPECT_NE(job.out.find("LINE (group 10 \"not-a-number\" on line 10, read as 0.0)"), std::string::npos) << job.out;
}

// Drawings that are merely large convert under the same limit: every entity the file lists is
// drawn once per pass before the limit counts, and each view of a layout is a pass of its own (a
// sheet of four viewports onto one model draws it four times).
TEST(BatchFaults, DrawingsThatListTheirEntitiesConvertWithinTheLimit) {
  apptest::ScratchFolder folder;
  const std::string in = folder / "in";
  apptest::writeFile(in + "/lines.dxf", drawing_gen::generateHeavyDxf(drawing_gen::HeavyKind::kLines, 6000));
  // The sheet fixture (Layout1 current, one viewport onto the model) with 3000 lines in model space
  // and three more viewports onto them.
  std::string sheet = apptest::readFile(RASTOVA_FIXTURE_DIR "/app/paper_viewports_first.dxf");
  const std::size_t entities = sheet.find("\nENTITIES\n");
  const std::size_t end = entities == std::string::npos ? entities : sheet.find("\n0\nENDSEC\n", entities);
  ASSERT_NE(end, std::string::npos);
  std::ostringstream more;
  for (int i = 0; i < 3000; ++i)
    more << "\n0\nLINE\n5\n"
         << std::hex << (0x1000 + i) << std::dec << "\n330\n1F\n100\nAcDbEntity\n8\n0\n100\n"
         << "AcDbLine\n10\n"
         << i << "\n20\n0\n30\n0\n11\n"
         << i << "\n21\n1\n31\n0";
  for (int v = 0; v < 3; ++v)
    more << "\n0\nVIEWPORT\n5\n"
         << std::hex << (0x40 + v) << std::dec << "\n330\n1B\n100\nAcDbEntity\n67\n1\n8\n0\n100\n"
         << "AcDbViewport\n10\n"
         << (60 + 60 * v) << "\n20\n40\n30\n0\n40\n50\n41\n30\n68\n1\n69\n"
         << (3 + v) << "\n12\n1500\n22\n0\n16\n0\n26\n0\n36\n1\n17\n0\n27\n0\n37\n0\n45\n50\n90\n32864";
  sheet.insert(end, more.str());
  apptest::writeFile(in + "/sheet.dxf", sheet);
  std::string settings = settingsText(3, 64, 48, "ExpansionLimit :5000\n");
  settings.replace(settings.find("SpaceType :0"), 12, "SpaceType :2");
  apptest::writeFile(folder / "job.qcf", settings);
  const std::string out = folder / "out";
  fs::create_directories(out);
  const Job job = runJob({"/D", in, "/O", out, "/C", folder / "job.qcf"});
  EXPECT_EQ(job.status, 0) << job.err;
  EXPECT_EQ(entriesOf(out), (std::vector<std::string>{"lines.png", "sheet.png"}));
}

// Generated drawings converted one job each under one settings line: each converts, or fails with
// the message given and writes nothing.
struct HeavyCase {
  const char* name;
  drawing_gen::HeavyKind kind;
  std::size_t count;
  const char* failure;  // null: converted
};

void expectHeavyCases(const std::string& limits, const std::vector<HeavyCase>& cases) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48, limits));
  for (const HeavyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = folder / (std::string("in_") + c.name), out = folder / (std::string("out_") + c.name);
    apptest::writeFile(in + "/drawing.dxf", drawing_gen::generateHeavyDxf(c.kind, c.count));
    fs::create_directories(out);
    const Job job = runJob({"/F", in + "/drawing.dxf", "/O", out, "/C", folder / "job.qcf"});
    if (!c.failure) {
      EXPECT_EQ(job.status, 0) << job.err;
      EXPECT_EQ(entriesOf(out), std::vector<std::string>{"drawing.png"});
    } else {
      EXPECT_EQ(job.status, 1);
      EXPECT_TRUE(entriesOf(out).empty());
      EXPECT_NE(job.err.find(std::string("drawing.dxf: ") + c.failure), std::string::npos) << job.err;
    }
  }
}

// The limit counts what nesting multiplies, not how many references a drawing holds: each entity
// of the drawing's own may draw as many drawings through its references as the drawing lists
// entities. Plain references, however many, and references of references of ordinary depth convert
// far past the limit's own count; references nested to an exponential count are still cut with the
// limit's message.
TEST(BatchFaults, TheExpansionLimitCountsNestingNotReferences) {
  using drawing_gen::HeavyKind;
  expectHeavyCases("ExpansionLimit :2000\n",
                   {
                       // 5000 references of a line and a circle.
                       {"plain", HeavyKind::kBlockReferences, 5000, nullptr},
                       // 1000 references of a row of ten of them: 20000 entities drawn through references.
                       {"rows", HeavyKind::kNestedReferences, 1000, nullptr},
                       // One reference that expands into 10^8 lines.
                       {"tenfold", HeavyKind::kBlockTenfold, 9,
                        "the drawing expands into more than 2000 nested drawings beyond its own entities (block "
                        "contents, multi-insert copies, array items); it was cut and not written"},
                   });
}

// N references of a block of N lines draw N * N through their references, none of which nesting
// multiplies: the drawings through all the references of a drawing meet a ceiling of their own,
// ReferenceLimit, and a drawing past it fails with its message. Plain references of a small block
// stay far below it.
TEST(BatchFaults, AllADrawingDrawsThroughItsReferencesMeetsACeiling) {
  using drawing_gen::HeavyKind;
  expectHeavyCases("ReferenceLimit :50000\n",
                   {
                       // 300 references of 300 lines: 90,300 drawings through references, the blocks included.
                       {"square", HeavyKind::kLargeBlockReferences, 300,
                        "the drawing expands into more than 50000 nested drawings through its references in all "
                        "(block contents, multi-insert copies, array items; ReferenceLimit); it was cut and not "
                        "written"},
                       // 200 of 200: 40,200.
                       {"smaller square", HeavyKind::kLargeBlockReferences, 200, nullptr},
                       // 5000 references of a line and a circle: 15,000.
                       {"plain", HeavyKind::kBlockReferences, 5000, nullptr},
                   });
}

// Drawings that name other files by the given name: an external reference, a text style's font
// and a raster image.
std::string drawingNamingXref(const std::string& path) {
  return "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nXR\n70\n4\n10\n0\n20\n0\n30\n0\n3\nXR\n1\n" + path +
         "\n0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nXR\n10\n0\n20\n0\n30\n0\n"
         "0\nLINE\n8\n0\n10\n-50\n20\n-50\n30\n0\n11\n150\n21\n150\n31\n0\n0\nENDSEC\n0\nEOF\n";
}

std::string drawingNamingFont(const std::string& font) {
  return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n2\nNAMED\n70\n0\n40\n0\n41\n1\n50\n0\n"
         "71\n0\n42\n2.5\n3\n" +
         font +
         "\n4\n\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n"
         "20\n0\n30\n0\n40\n10\n1\nABC\n7\nNAMED\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n40\n21\n20\n31\n0\n"
         "0\nENDSEC\n0\nEOF\n";
}

std::string drawingNamingImage(const std::string& file) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nIMAGE\n2\n"
         "AcDbRasterImage\n3\nISM\n90\n127\n280\n0\n281\n1\n0\nCLASS\n1\nIMAGEDEF\n2\nAcDbRasterImageDef\n3\nISM\n90\n0"
         "\n"
         "280\n0\n281\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n100\nAcDbEntity\n100\nAcDbLine\n10\n0\n"
         "20\n0\n30\n0\n11\n20\n21\n20\n31\n0\n0\nIMAGE\n5\n7F00\n8\n0\n100\nAcDbEntity\n100\nAcDbRasterImage\n90\n0\n"
         "10\n6\n20\n6\n30\n0\n11\n0.5\n21\n0\n31\n0\n12\n0\n22\n0.5\n32\n0\n13\n16\n23\n16\n340\n7F21\n70\n3\n"
         "280\n0\n281\n50\n282\n50\n283\n0\n71\n1\n91\n2\n14\n-0.5\n24\n-0.5\n14\n15.5\n24\n15.5\n0\nENDSEC\n0\n"
         "SECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\n7F0C\n330\n0\n100\nAcDbDictionary\n281\n1\n3\nACAD_IMAGE_DICT\n350\n"
         "7F20\n0\nDICTIONARY\n5\n7F20\n330\n7F0C\n100\nAcDbDictionary\n281\n1\n3\npicture\n350\n7F21\n0\nIMAGEDEF\n5\n"
         "7F21\n330\n7F20\n100\nAcDbRasterImageDef\n90\n0\n1\n" +
         file + "\n10\n16\n20\n16\n11\n1\n21\n1\n280\n1\n281\n0\n0\nENDSEC\n0\nEOF\n";
}

// A PNG file of the size its header claims, whose pixel data is the given bytes (a zlib stream
// of stored blocks of them when `stored`, else the bytes as they are).
std::string pngFile(std::uint32_t width, std::uint32_t height, const std::string& data, bool stored) {
  auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  auto chunk = [&](const std::string& type, const std::string& body) {
    return be32(std::uint32_t(body.size())) + type + body + be32(crc(type + body));
  };
  std::string idat = data;
  if (stored) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : data) a = (a + c) % 65521, b = (b + a) % 65521;
    const std::uint16_t n = std::uint16_t(data.size());
    idat = std::string("\x78\x01\x01", 3) + char(n & 0xFF) + char(n >> 8) + char(~n & 0xFF) + char((~n >> 8) & 0xFF) +
           data + be32((b << 16) | a);
  }
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         chunk("IHDR", be32(width) + be32(height) + std::string("\x08\x00\x00\x00\x00", 5)) + chunk("IDAT", idat) +
         chunk("IEND", "");
}

// The converter as a child process with the given variables added to its environment and its
// standard error kept in the file (when one is named); its status when it ends within the seconds,
// else -1 (and it is ended).
int runConverterWithin(const std::vector<std::string>& arguments, int seconds,
                       const std::vector<std::string>& variables = {}, const std::string& errors = std::string(),
                       const std::string& output = std::string()) {
  std::vector<std::string> all = {RASTOVA_CONVERTER};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& v : variables)
      replaced = replaced || entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), variables.begin(), variables.end());
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!errors.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// An every-layout job holds no file open for a layout it finished: under a limit of 32 descriptors
// a package of 300 pages gives 300 pictures. Before, each waiting picture kept its file open until
// the last page: 26 converted, 274 failed "Too many open files".
TEST(BatchFaults, AnEveryLayoutJobHoldsNoFileOpenForALayoutItFinished) {
  apptest::ScratchFolder folder;
  const std::string settings = everyLayoutSettings(folder / "job.qcf"), out = folder / "out";
  const std::string package = std::string(RASTOVA_FIXTURE_DIR) + "/dwf/slow/P1-dwf-one-page-listed-300-times.dwf";
  int status = -1;
  {
    const DescriptorLimit limit(32);
    status = runConverterWithin({"/F", package, "/O", out, "/C", settings}, 300, {}, folder / "err.txt");
  }
  const std::string err = apptest::readFile(folder / "err.txt");
  EXPECT_EQ(status, 0) << err.substr(0, 2000);
  EXPECT_EQ(entriesOf(out).size(), 300u);
  EXPECT_NE(err.find("Conversion done: 300 layouts converted, 0 failed; 0 drawings failed, 0 skipped.\n"),
            std::string::npos)
      << err.substr(0, 2000);
}

// Files a drawing names are read like the drawing: a FIFO (or a device) among them is refused
// at once, never waited for, and the drawing converts without it.
TEST(BatchFaults, FilesADrawingNamesThatAreNoRegularFilesAreNotWaitedFor) {
  apptest::ScratchFolder folder;
  const std::string in = folder / "in", out = folder / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  for (const char* fifo : {"wait.dxf", "wait.shx", "waitfont.ttf", "wait.png"})
    ASSERT_EQ(mkfifo((in + "/" + fifo).c_str(), 0600), 0);
  apptest::writeFile(in + "/xref.dxf", drawingNamingXref("wait.dxf"));
  apptest::writeFile(in + "/shx.dxf", drawingNamingFont("wait.shx"));
  apptest::writeFile(in + "/ttf.dxf", drawingNamingFont("waitfont.ttf"));
  apptest::writeFile(in + "/image.dxf", drawingNamingImage("wait.png"));
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48, "BatchWorkers :1\n"));
  const int status = runConverterWithin({"/D", in, "/O", out, "/C", folder / "job.qcf"}, 300);
  ASSERT_NE(status, -1) << "the batch waited on a FIFO";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(entriesOf(out), (std::vector<std::string>{"image.png", "shx.png", "ttf.png", "xref.png"}));
}

// A picture the drawing names that is found but does not decode draws its frame, and the drawing's
// line names it with why, as it names one not found; a picture that decodes is not named.
TEST(BatchFaults, PicturesThatDoNotDecodeAreNamedOnTheDrawingsLine) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48));
  const std::string undecoded =
      "\tnot drawn: image picture.png (it does not decode as a picture: damaged, or too large)";
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    std::string note;
  };
  const Case cases[] = {
      {"a picture that decodes", pngFile(2, 2, std::string("\0\x80\x80\0\x80\x80", 6), true), ""},
      {"no file", "", "\tnot found: image picture.png"},
      {"a picture bomb's header", pngFile(60000, 60000, std::string(64, '\0'), true), undecoded},
      {"a header claiming 2^31 pixels a side", pngFile(0x7FFFFFFFu, 0x7FFFFFFFu, std::string(64, '\0'), true),
       undecoded},
      {"garbage after the signature", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x5A'), undecoded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = folder / ("in_" + std::to_string(&c - cases)),
                      out = folder / ("out_" + std::to_string(&c - cases));
    fs::create_directories(out);
    apptest::writeFile(in + "/drawing.dxf", drawingNamingImage("picture.png"));
    if (!c.bytes.empty()) apptest::writeFile(in + "/picture.png", c.bytes);
    const Job job = runJob({"/F", in + "/drawing.dxf", "/O", out, "/C", folder / "job.qcf"});
    EXPECT_EQ(job.status, 0) << job.err;
    const std::string line = job.out.substr(job.out.find("Convert file"));
    EXPECT_EQ(line.find("not drawn") != std::string::npos, c.note.find("not drawn") != std::string::npos) << line;
    if (!c.note.empty()) {
      EXPECT_NE(line.find(c.note + "\n"), std::string::npos) << line;
    }
  }
}

// Every file a drawing refers to that is not there is named on its line: an underlay of a kind no
// module reads (PDF, DGN) as one that is read (DWF), and a reference whose stored name is never
// searched for ("." and "..", an address on the network) as one searched for in vain. One that is
// found but not drawn is named with why: a referenced drawing that is none (random bytes, a ZIP
// archive, a PDF document, an empty file), of a newer format or cut short, and an underlay of a kind
// no module reads or whose document holds no sheet of the name. Nothing else tells of them.
TEST(BatchFaults, EveryReferencedFileNotFoundOrNotDrawnIsNamedOnTheDrawingsLine) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48));
  std::string random;
  for (std::uint32_t x = 12345, i = 0; i < 256; ++i) random += char((x = x * 1103515245u + 12345u) >> 24);
  const std::string underlays = apptest::readFile(RASTOVA_FIXTURE_DIR "/dwf/underlay_kinds.dxf");
  const std::string onePage = apptest::readFile(RASTOVA_FIXTURE_DIR "/dwf/dwf_page_title_comma.dwf");
  const std::string pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n";
  const std::string neither = "the file is neither a DWG, DXF nor DWF drawing: it holds ";
  struct Case {
    const char* name;
    std::string drawing;
    std::string note;
    std::vector<std::pair<std::string, std::string>> files = {};  // beside the drawing: name, bytes
  };
  const auto xref = [](const char* name, const std::string& file, const std::string& bytes, const std::string& why) {
    return Case{
        name, drawingNamingXref(file), "\tnot drawn: referenced drawing " + file + " (" + why + ")", {{file, bytes}}};
  };
  const Case cases[] = {
      {"underlays of every kind", underlays,
       "\tnot found: underlay absent.dwf, underlay absent.pdf, underlay absent.dgn"},
      {"the drawing's own folder", drawingNamingXref("."), "\tnot found: referenced drawing ."},
      {"the folder above", drawingNamingXref(".."), "\tnot found: referenced drawing .."},
      {"an address on the network", drawingNamingXref("http://host/walls.dwg"),
       "\tnot found: referenced drawing http://host/walls.dwg"},
      xref("random bytes", "sub.dxf", random, neither + "binary data"),
      xref("a DXF file cut short", "sub.dxf", std::string("AutoCAD Binary DXF\r\n\x1a", 21), "Unexpected end of file"),
      xref("a newer DWG", "sub.dwg", "AC1032" + std::string(122, '\0'),
           "Invalid file version: the drawing is of a newer format (AC1032) than this program reads (DWG and DXF of "
           "2013 and older, up to AC1027)"),
      xref("a ZIP archive", "sub.dxf", "PK\x03\x04" + std::string(60, '\0'),
           "The file is not a DWG or DXF drawing: it is a ZIP archive"),
      xref("a PDF document", "sub.dxf", pdf, neither + "a PDF document"),
      xref("an empty file", "sub.dxf", "", "the file is empty"),
      {"underlays found of every kind",
       underlays,
       "\tnot drawn: underlay absent.dwf (it holds no sheet \"1\"), underlay absent.pdf (this program does not draw "
       "PDF underlays), underlay absent.dgn (this program does not draw DGN underlays)",
       {{"absent.dwf", onePage}, {"absent.pdf", pdf}, {"absent.dgn", random}}},
      {"a DWF underlay of random bytes",
       underlays,
       "\tnot found: underlay absent.pdf, underlay absent.dgn\tnot drawn: underlay absent.dwf (it holds no sheet that "
       "this program reads)",
       {{"absent.dwf", random}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = folder / ("in_" + std::to_string(&c - cases)),
                      out = folder / ("out_" + std::to_string(&c - cases));
    apptest::writeFile(in + "/drawing.dxf", c.drawing);
    for (const auto& [name, bytes] : c.files) apptest::writeFile(in + "/" + name, bytes);
    const Job job = runJob({"/F", in + "/drawing.dxf", "/O", out, "/C", folder / "job.qcf"});
    EXPECT_EQ(job.status, 0) << job.err;
    const std::size_t at = job.out.find("Convert file");
    ASSERT_NE(at, std::string::npos) << job.out;
    const std::string line = job.out.substr(at, job.out.find('\n', at) - at + 1);
    EXPECT_NE(line.find(c.note + "\n"), std::string::npos) << line;
    EXPECT_EQ(job.out.find("Warning:"), std::string::npos) << job.out;
  }
}

// The files a drawing names are looked for beside it and in the searched folders: a file of that
// name in the folder the job started from, or a name that leads out of the drawing's folder, draws
// nothing (the picture is the one made while no such file exists), while the same file beside the
// drawing is drawn.
TEST(BatchFaults, FilesADrawingNamesAreNotTakenFromTheWorkingFolderNorFromOutside) {
  apptest::ScratchFolder folder;
  const std::string house = apptest::readFile(kHouse);
  fs::create_directories(folder / "cwd");
  apptest::writeFile(folder / "job.qcf", settingsText(3, 160, 120));
  struct Case {
    const char* name;
    std::string xref;
    bool beside;
  };
  const Case cases[] = {
      {"only_in_the_working_folder", "part.dxf", false},
      {"up_and_out", "../outside/part.dxf", false},
      {"whole_path_outside", folder / "outside/part.dxf", false},
      {"beside", "part.dxf", true},
  };
  struct BackToFolder {
    fs::path folder = fs::current_path();
    ~BackToFolder() {
      std::error_code ignored;
      fs::current_path(folder, ignored);
    }
  } back;
  // The job is started from the folder that holds (or not) a part.dxf.
  fs::current_path(folder / "cwd");
  auto picture = [&](const std::string& in, const std::string& out) {
    fs::create_directories(out);
    const Job job = runJob({"/F", in + "/host.dxf", "/O", out, "/C", folder / "job.qcf"});
    EXPECT_EQ(job.status, 0) << job.err;
    return apptest::readFile(out + "/host.png");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = folder / (std::string("in_") + c.name);
    apptest::writeFile(in + "/host.dxf", drawingNamingXref(c.xref));
    const std::string without = picture(in, folder / (std::string("without_") + c.name));
    apptest::writeFile(folder / "cwd/part.dxf", house);
    apptest::writeFile(folder / "outside/part.dxf", house);
    if (c.beside) apptest::writeFile(in + "/part.dxf", house);
    const std::string with = picture(in, folder / (std::string("with_") + c.name));
    fs::remove(folder / "cwd/part.dxf");
    fs::remove_all(folder / "outside");
    ASSERT_FALSE(without.empty());
    ASSERT_FALSE(with.empty());
    EXPECT_EQ(with == without, !c.beside) << "pictures of " << with.size() << " and " << without.size() << " bytes";
  }
}

// The searched font folders are whole paths: a file of the working folder whose name is such a path
// written with backslashes is no font of theirs, while the same font in a searched folder is drawn.
TEST(BatchFaults, AFontIsNotTakenFromTheWorkingFolderUnderTheNameOfASearchedPath) {
  const std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!fs::is_regular_file(face)) GTEST_SKIP() << "no " << face;
  apptest::ScratchFolder folder;
  fs::create_directories(folder / "cwd");
  apptest::writeFile(folder / "in/host.dxf", drawingNamingFont("rastova_cwd_face.ttf"));
  apptest::writeFile(folder / "job.qcf", settingsText(3, 160, 120));
  struct Restore {
    fs::path folder = fs::current_path();
    ~Restore() {
      std::error_code ignored;
      fs::current_path(folder, ignored);
      unsetenv("ACAD");
    }
  } restore;
  ASSERT_EQ(std::getenv("ACAD"), nullptr);
  fs::current_path(folder / "cwd");
  int run = 0;
  auto picture = [&] {
    const std::string out = folder / ("out" + std::to_string(++run));
    fs::create_directories(out);
    const Job job = runJob({"/F", folder / "in/host.dxf", "/O", out, "/C", folder / "job.qcf"});
    EXPECT_EQ(job.status, 0) << job.err;
    return apptest::readFile(out + "/host.png");
  };
  const std::string without = picture();
  apptest::writeFile(folder / "cwd/\\usr\\share\\fonts\\rastova_cwd_face.ttf", apptest::readFile(face));
  const std::string fromWorkingFolder = picture();
  apptest::writeFile(folder / "fonts/rastova_cwd_face.ttf", apptest::readFile(face));
  setenv("ACAD", (folder / "fonts").c_str(), 1);
  const std::string searched = picture();
  ASSERT_FALSE(without.empty());
  EXPECT_TRUE(fromWorkingFolder == without);
  EXPECT_FALSE(searched == without);
}

// Under any limit of descriptors a drawing converts or says what it lacked: a file that could not be
// opened names the system's reason as it gave it then (before, a DWF or DWFx said it was no DWF,
// and a DXF's "Can't open file" went without the reason), and a picture whose library could not be
// opened says so, not that it does not decode.
TEST(BatchFaults, UnderAnyLimitOfDescriptorsADrawingConvertsOrSaysWhatItLacked) {
#if defined(RASTOVA_ADDRESS_SANITIZER)
  // The sanitizers read an object's type through a pipe of their own: with every descriptor taken
  // they find it unreadable and report an object of no type where there is none.
  GTEST_SKIP() << "the sanitizers' type checks need descriptors of their own; the g++ build runs this";
#endif
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48));
  for (const std::string& drawing : {std::string(RASTOVA_FIXTURE_DIR "/dwf/pages.dwfx"), std::string(kHouse)}) {
    SCOPED_TRACE(drawing);
    int converted = 0;
    for (rlim_t descriptors = 4; descriptors <= 24; ++descriptors) {
      SCOPED_TRACE(testing::Message() << descriptors << " descriptors");
      const std::string out = folder / "out", err = folder / "err.txt", settings = folder / "job.qcf";
      fs::remove_all(out);
      // Only calls a forked child of a threaded process may make.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Its lines and its errors in one file: a drawing's warnings are among its lines.
        const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (errors < 0 || dup2(errors, 1) < 0 || dup2(errors, 2) < 0) _exit(99);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        const rlimit limit{descriptors, descriptors};
        setrlimit(RLIMIT_NOFILE, &limit);
        execl(RASTOVA_CONVERTER, RASTOVA_CONVERTER, "/F", drawing.c_str(), "/O", out.c_str(), "/C", settings.c_str(),
              static_cast<char*>(nullptr));
        _exit(98);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const std::string errors = apptest::readFile(err);
      ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << errors;
      ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1) << status << "\n" << errors;
      EXPECT_EQ(errors.find("is not a DWF"), std::string::npos) << errors;
      EXPECT_EQ(errors.find("does not decode"), std::string::npos) << errors;
      if (WEXITSTATUS(status) == 0) {
        ++converted;
        continue;
      }
      EXPECT_NE(errors.find("Too many open files"), std::string::npos) << errors;
    }
    EXPECT_GT(converted, 0);
  }
}

// Every descriptor a conversion opens is released: hundreds of drawings convert to WMF and EMF
// with a few dozen descriptors to spare.
TEST(BatchFaults, ConversionsReleaseTheirDescriptors) {
  apptest::ScratchFolder folder;
  const std::string in = folder / "in";
  const std::string line =
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n0\nENDSEC\n0\nEOF\n";
  for (int i = 0; i < 300; ++i) apptest::writeFile(in + "/d" + std::to_string(i) + ".dxf", line);
  int open = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) ++open, (void)entry;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  for (const int outputType : {5, 6}) {
    SCOPED_TRACE(outputType);
    const std::string out = folder / ("out" + std::to_string(outputType));
    fs::create_directories(out);
    apptest::writeFile(folder / "job.qcf", settingsText(outputType, 64, 48, "BatchWorkers :2\n"));
    rlimit few = saved;
    few.rlim_cur = static_cast<rlim_t>(open + 64);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    const Job job = runJob({"/D", in, "/O", out, "/C", folder / "job.qcf"});
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(job.status, 0) << job.err.substr(0, 400);
    EXPECT_EQ(entriesOf(out).size(), 300u);
  }
}

// A job killed while it wrote a picture leaves the picture's temporary file; the next job that
// writes that picture removes it, but not the temporary of a picture another job writes now.
TEST(BatchFaults, StaleTemporariesOfAPictureAreRemovedWhenItIsWrittenAgain) {
  apptest::ScratchFolder folder;
  const std::string out = folder / "out";
  fs::create_directories(out);
  for (const char* name : {".house.png.AbC123", ".house.png.tmp", ".other.png.Zz9q8W", ".house.png.x"})
    apptest::writeFile(out + "/" + name, "left");
  // A temporary being written is locked by its writer.
  const OutputFileCommit live(out + "/house.png");
  ASSERT_FALSE(live.failed());
  const std::string liveName = fs::path(live.temporaryPath()).filename().string();
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48));
  const Job job = runJob({"/F", kHouse, "/O", out, "/C", folder / "job.qcf"});
  EXPECT_EQ(job.status, 0) << job.err;
  std::vector<std::string> expected = {".house.png.tmp", ".house.png.x", ".other.png.Zz9q8W", "house.png", liveName};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entriesOf(out), expected);
}

// The output folder is read once for the temporaries left behind: those of a picture written later
// in the batch go when it is written, and every picture's own temporary is gone after it.
TEST(BatchFaults, StaleTemporariesFoundAtTheFirstPictureGoWithTheirOwn) {
  apptest::ScratchFolder folder;
  const std::string out = folder / "out";
  fs::create_directories(out);
  for (const char* name : {".b.png.AbC123", ".c.png.q1W2e3"}) apptest::writeFile(out + "/" + name, "left");
  for (const char* name : {"a.png", "b.png"}) {
    OutputFileCommit commit(out + "/" + name);
    ASSERT_FALSE(commit.failed());
    apptest::writeFile(commit.temporaryPath(), "picture");
    std::string reason;
    ASSERT_TRUE(commit.commit(reason)) << reason;
  }
  EXPECT_EQ(entriesOf(out), (std::vector<std::string>{".c.png.q1W2e3", "a.png", "b.png"}));
}

// A picture whose name the file system takes is written, however long the name: its temporary
// beside it, eight bytes longer, takes a shorter name (cut before a character, never inside one).
TEST(BatchFaults, APictureOfAnyNameTheFileSystemTakesIsWritten) {
  apptest::ScratchFolder folder;
  const std::string in = folder / "in", out = folder / "out";
  fs::create_directories(in);
  const long most = pathconf(in.c_str(), _PC_NAME_MAX);
  if (most < 255) GTEST_SKIP() << "file names of " << most << " bytes";
  // Pictures of 248, 255 and 254 bytes; "é" is two, and the cut of the last falls inside one.
  std::string accented = "cc";
  for (int i = 0; i < 124; ++i) accented += "\xC3\xA9";
  const std::string bases[] = {std::string(244, 'a'), std::string(251, 'b'), accented};
  std::vector<std::string> expected;
  for (const std::string& base : bases) {
    fs::copy_file(kHouse, in + "/" + base + ".dxf");
    expected.push_back(base + ".png");
  }
  std::sort(expected.begin(), expected.end());
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48));
  const Job job = runJob({"/D", in, "/O", out, "/C", folder / "job.qcf"});
  EXPECT_EQ(job.status, 0) << job.err;
  EXPECT_EQ(entriesOf(out), expected) << job.err;
}

#if !defined(RASTOVA_ADDRESS_SANITIZER)
// A DXF drawing of that many lines.
std::string drawingOfLines(int count) {
  std::ostringstream large;
  large << "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < count; ++i)
    large << "0\nLINE\n8\n0\n10\n" << i << "\n20\n0\n30\n0\n11\n" << i << "\n21\n1\n31\n0\n";
  large << "0\nENDSEC\n0\nEOF\n";
  return large.str();
}

// The memory limit bounds a drawing's work on top of what the program holds, not the program nor
// the picture: a small limit converts the sample at its size, and a drawing whose work needs more
// fails naming the limit (not opened through recovery, which would draw a part of it).
TEST(BatchFaults, AMemoryLimitBoundsTheDrawingsWork) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "in/large.dxf", drawingOfLines(100000));
  apptest::writeFile(folder / "job.qcf", settingsText(3, 640, 480, "MemoryLimitMB :8\n"));
  const struct {
    std::string drawing;
    int status;
  } cases[] = {{kHouse, 0}, {folder / "in/large.dxf", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawing);
    const std::string out = folder / "out";
    fs::remove_all(out);
    const std::string log = folder / "err.txt";
    EXPECT_EQ(runConverterWithin({"/F", c.drawing, "/O", out, "/C", folder / "job.qcf"}, 300, {}, log), c.status);
    const std::string err = apptest::readFile(log);
    if (c.status == 0) {
      EXPECT_EQ(entriesOf(out), std::vector<std::string>{"house.png"}) << err;
    } else {
      EXPECT_NE(err.find("large.dxf: the drawing needs more memory than the memory limit of 8 MB (MemoryLimitMB)"),
                std::string::npos)
          << err;
      EXPECT_EQ(err.find("recover"), std::string::npos) << err;
      EXPECT_TRUE(entriesOf(out).empty());
    }
  }
}

// Under an address-space limit the process was given, lower than the one MemoryLimitMB sets, a
// drawing that needs more is told of the limit in force, which raising MemoryLimitMB would not
// change; the given limit is never raised.
TEST(BatchFaults, TheLimitTheProcessWasGivenIsNamedWhenItIsInForce) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "large.dxf", drawingOfLines(600000));
  for (const char* limit : {"", "MemoryLimitMB :4000\n"}) {
    SCOPED_TRACE(limit);
    apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48, limit));
    const std::string err = folder / "err.txt";
    // 256 MB given to the converter alone, its limit and the most it may set.
    const std::string command = "ulimit -v 262144 && exec '" + std::string(RASTOVA_CONVERTER) + "' /F '" +
                                folder / "large.dxf" + "' /O '" + folder / "out" + "' /C '" + folder / "job.qcf" +
                                "' > /dev/null 2> '" + err + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(apptest::readFile(err).find("large.dxf: the drawing needs more memory than the address-space limit of "
                                          "256 MB that the process was given; it was not written"),
              std::string::npos)
        << apptest::readFile(err);
  }
}

// Under any address-space limit the process was given, the converter converts or says what it
// lacked: before, under about 100 MB it ended at its start with "terminate called" (status 134) and
// no word of its own, its heap reserving 64 MB at each growth; and a break it had moved itself to
// the middle of a page once stopped it in the C library's check of its heap ("malloc assertion
// failure in sysmalloc") when a growth was refused.
TEST(BatchFaults, UnderAnyAddressSpaceLimitTheConverterConvertsOrSaysWhatItLacked) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "job.qcf", settingsText(3, 400, 300, "MemoryLimitMB :10\n"));
  int converted = 0;
  for (int kilobytes = 32000; kilobytes <= 104000; kilobytes += 800) {
    SCOPED_TRACE(testing::Message() << "ulimit -v " << kilobytes);
    const std::string err = folder / "err.txt";
    const std::string command = "ulimit -v " + std::to_string(kilobytes) + " && exec '" +
                                std::string(RASTOVA_CONVERTER) + "' /F '" + kHouse + "' /O '" + folder / "out" +
                                "' /C '" + folder / "job.qcf" + "' > /dev/null 2> '" + err + "'";
    const int status = std::system(command.c_str());
    const std::string errors = apptest::readFile(err);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << errors;
    // 127: the system's loader could not map the program's own libraries, and says so.
    if (WEXITSTATUS(status) == 127) continue;
    ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1) << status << "\n" << errors;
    if (WEXITSTATUS(status) == 0) {
      ++converted;
      continue;
    }
    EXPECT_NE(errors.find("the address-space limit of " + std::to_string(kilobytes / 1024) +
                          " MB that the process was given"),
              std::string::npos)
        << errors;
  }
  EXPECT_GT(converted, 0);
}

// A drawing that runs out of memory fails alone, whatever part of its work ran out (reading it,
// taking the half-read drawing apart, drawing, writing), and the batch goes on: at every small
// limit the job ends by itself, with one line for each drawing and the count.
TEST(BatchFaults, EverySmallMemoryLimitFailsTheDrawingAloneAndTheBatchGoesOn) {
  const std::string large = corpus::drawingPath("libopencad_24127_circles_128_lines.dwg");
  if (!fs::exists(large)) GTEST_SKIP() << "no shared drawing " << large;
  apptest::ScratchFolder folder;
  const std::string in = folder / "in";
  fs::create_directories(in);
  fs::copy_file(large, in + "/large.dwg");
  // Converted after the large one, in a process whose heap that one left as it was.
  fs::copy_file(kHouse, in + "/small.dxf");
  for (int limit = 2; limit <= 16; ++limit) {
    SCOPED_TRACE(testing::Message() << "MemoryLimitMB " << limit);
    const std::string out = folder / ("out" + std::to_string(limit));
    apptest::writeFile(folder / "job.qcf",
                       settingsText(3, 3000, 2000, "MemoryLimitMB :" + std::to_string(limit) + "\nBatchWorkers :1\n"));
    const std::string log = folder / "out.txt", err = folder / "err.txt";
    const int status = runConverterWithin({"/D", in, "/O", out, "/C", folder / "job.qcf"}, 300, {}, err, log);
    const std::string lines = apptest::readFile(log), errors = apptest::readFile(err);
    ASSERT_TRUE(status == 0 || status == 1) << "status " << status << "\n" << errors;
    for (const char* drawing : {"large.dwg", "small.dxf"})
      EXPECT_NE(lines.find("Convert file " + in + "/" + drawing), std::string::npos) << drawing << "\n" << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    const std::string count = status == 0 ? "Conversion done: 2 drawings converted, 0 failed"
                                          : "Conversion done: 1 drawing converted, 1 failed";
    EXPECT_NE(errors.find(count), std::string::npos) << errors;
    EXPECT_NE(lines.find("small.dxf => ... \tfile"), std::string::npos) << lines;
    if (status == 1) {
      EXPECT_NE(errors.find("large.dwg: the drawing needs more memory than the memory limit of " +
                            std::to_string(limit) + " MB (MemoryLimitMB)"),
                std::string::npos)
          << errors;
    }
  }
}

// Whether a drawing meets a memory limit does not depend on what the batch converted before it: at
// each limit the drawing converts, or fails naming the limit, alike alone and after another drawing
// in one folder job. Before, example_2000.dxf failed alone at 1 to 3 MB and converted after
// 2000_Donut.dwg, whose freed heap and threads' heaps it took without counting them.
TEST(BatchFaults, ADrawingMeetsAMemoryLimitAloneAsAfterAnotherDrawing) {
  const std::string drawing = corpus::drawingPath("example_2000.dxf");
  const std::string before = corpus::drawingPath("2000_Donut.dwg");
  if (!fs::exists(drawing) || !fs::exists(before)) GTEST_SKIP() << "no shared drawings " << drawing << ", " << before;
  apptest::ScratchFolder folder;
  fs::create_directories(folder / "alone");
  fs::create_directories(folder / "after");
  fs::copy_file(drawing, folder / "alone/example_2000.dxf");
  // In list order, the other drawing first.
  fs::copy_file(before, folder / "after/2000_Donut.dwg");
  fs::copy_file(drawing, folder / "after/example_2000.dxf");
  int converted = 0, failed = 0;
  for (const int limit : {1, 2, 3, 4, 5, 6, 8, 64}) {
    SCOPED_TRACE(testing::Message() << "MemoryLimitMB " << limit);
    apptest::writeFile(folder / "job.qcf",
                       settingsText(3, 320, 240, "MemoryLimitMB :" + std::to_string(limit) + "\nBatchWorkers :1\n"));
    // Whether the drawing converted in the job of that folder; its failure names the limit.
    auto convertsIn = [&](const std::string& in) {
      const std::string out = folder / ("out-" + in + std::to_string(limit));
      const std::string log = folder / "out.txt", err = folder / "err.txt";
      runConverterWithin({"/D", folder / in, "/O", out, "/C", folder / "job.qcf"}, 300, {}, err, log);
      const std::string lines = apptest::readFile(log), errors = apptest::readFile(err);
      const bool done = lines.find("example_2000.dxf => ... \tfile") != std::string::npos;
      if (!done) {
        EXPECT_NE(errors.find("example_2000.dxf: the drawing needs more memory than the memory limit of " +
                              std::to_string(limit) + " MB (MemoryLimitMB)"),
                  std::string::npos)
            << errors;
      }
      return done;
    };
    const bool alone = convertsIn("alone");
    EXPECT_EQ(convertsIn("after"), alone);
    ++(alone ? converted : failed);
  }
  // Both outcomes were met: the limits show the drawing's own need.
  EXPECT_GT(converted, 0);
  EXPECT_GT(failed, 0);
}

// A grey PNG of the size, its rows in stored deflate blocks, so that a large one takes no encoder.
std::string greyPng(std::uint32_t width, std::uint32_t height) {
  std::string rows;
  for (std::uint32_t y = 0; y < height; ++y) {
    rows += '\0';
    for (std::uint32_t x = 0; x < width; ++x) rows += char((x / 8 + y / 8) % 2 ? 0x30 : 0xD0);
  }
  std::string deflated("\x78\x01", 2);
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : rows) a = (a + c) % 65521, b = (b + a) % 65521;
  for (std::size_t at = 0; at < rows.size(); at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, rows.size() - at);
    deflated += char(at + n == rows.size() ? 1 : 0);
    deflated += {char(n & 0xFF), char(n >> 8), char(~n & 0xFF), char((~n >> 8) & 0xFF)};
    deflated.append(rows, at, n);
  }
  deflated += {char(b >> 8), char(b), char(a >> 8), char(a)};
  return pngFile(width, height, deflated, false);
}

// Whatever part of a drawing runs out of memory under a small limit (a library opened on first
// use, a picture decoded, a DWF page read), the drawing is drawn whole or fails naming the limit:
// never written without a picture or a page's content.
TEST(BatchFaults, EveryMemoryLimitDrawsPicturesAndPagesWholeOrFailsNamingIt) {
  apptest::ScratchFolder folder;
  const std::string in = folder / "in";
  apptest::writeFile(in + "/small.dxf", drawingNamingImage("small.png"));
  apptest::writeFile(in + "/small.png", greyPng(64, 64));
  apptest::writeFile(in + "/large.dxf", drawingNamingImage("large.png"));
  apptest::writeFile(in + "/large.png", greyPng(2500, 2500));
  std::vector<std::string> drawings = {in + "/small.dxf", in + "/large.dxf", RASTOVA_FIXTURE_DIR "/dwf/pages.dwfx"};
  const std::string sheet = corpus::drawingPath("ezdxf_underlay.dwf");
  if (fs::exists(sheet)) drawings.push_back(sheet);
  for (const std::string& drawing : drawings) {
    const std::string name = fs::path(drawing).stem().string();
    SCOPED_TRACE(name);
    // The standard output and error of the conversion at the limit, and the picture it wrote.
    auto convert = [&](int limit, std::string& err) {
      const std::string tag = std::to_string(limit), out = folder / ("out_" + name + "_" + tag);
      apptest::writeFile(folder / "job.qcf", settingsText(3, 800, 600, "MemoryLimitMB :" + tag + "\n"));
      const std::string errors = folder / "err.txt", lines = folder / "out.txt";
      const int status =
          runConverterWithin({"/F", drawing, "/O", out, "/C", folder / "job.qcf"}, 300, {}, errors, lines);
      err = apptest::readFile(lines) + apptest::readFile(errors);
      const std::string picture = out + "/" + name + ".png";
      return std::make_pair(status, fs::exists(picture) ? apptest::readFile(picture) : std::string());
    };
    // Half of the machine's memory draws each whole.
    std::string err;
    const auto [wholeStatus, whole] = convert(0, err);
    ASSERT_EQ(wholeStatus, 0) << err;
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(err.find("not drawn"), std::string::npos) << err;
    for (int limit = 8; limit <= 20; ++limit) {
      SCOPED_TRACE(testing::Message() << "MemoryLimitMB " << limit);
      const auto [status, picture] = convert(limit, err);
      ASSERT_TRUE(status == 0 || status == 1) << "status " << status << "\n" << err;
      if (status == 0) {
        EXPECT_TRUE(picture == whole) << "a picture unlike the one drawn without a limit\n" << err;
      } else {
        EXPECT_TRUE(picture.empty());
        EXPECT_NE(err.find(name + "." + fs::path(drawing).extension().string().substr(1) +
                           ": the drawing needs more memory than the memory limit of " + std::to_string(limit) +
                           " MB (MemoryLimitMB)"),
                  std::string::npos)
            << err;
      }
    }
  }
}
#else
// A drawing that needs more memory than it may have fails with a message that names what refused
// it, whatever part of it ran out (here a solid fill's storage): it is not written without the part.
// Here the sanitizer's allocator refuses large blocks, below the drawing's own limit.
TEST(BatchFaults, ADrawingThatRunsOutOfMemoryFailsNamingTheLimit) {
  apptest::ScratchFolder folder;
  auto circleHatch = [](int vertices) {
    std::ostringstream text;
    text.precision(17);
    text << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nHATCH\n100\n"
            "AcDbEntity\n8\n0\n100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n"
            "91\n1\n92\n3\n72\n0\n73\n1\n93\n"
         << vertices << "\n";
    for (int i = 0; i < vertices; ++i)
      text << "10\n"
           << 100 * std::cos(6.283185307179586 * i / vertices) << "\n20\n"
           << 100 * std::sin(6.283185307179586 * i / vertices) << "\n";
    text << "97\n0\n75\n0\n76\n1\n98\n0\n0\nENDSEC\n0\nEOF\n";
    return text.str();
  };
  apptest::writeFile(folder / "in/small.dxf", circleHatch(1000));
  apptest::writeFile(folder / "in/large.dxf", circleHatch(150000));
  apptest::writeFile(folder / "job.qcf", settingsText(3, 64, 48, "MemoryLimitMB :64\n"));
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string capped = std::string("ASAN_OPTIONS=") + (options ? std::string(options) + ":" : std::string()) +
                             "allocator_may_return_null=1:max_allocation_size_mb=8";
  for (const char* name : {"small", "large"}) {
    SCOPED_TRACE(name);
    const std::string out = folder / (std::string("out_") + name);
    fs::create_directories(out);
    const std::string log = folder / (std::string("err_") + name);
    const int status = runConverterWithin(
        {"/F", folder / (std::string("in/") + name + ".dxf"), "/O", out, "/C", folder / "job.qcf"}, 300, {capped}, log);
    const std::string err = apptest::readFile(log);
    if (std::string(name) == "small") {
      EXPECT_EQ(status, 0) << err;
      EXPECT_EQ(entriesOf(out), std::vector<std::string>{"small.png"});
    } else {
      EXPECT_EQ(status, 1) << err;
      EXPECT_TRUE(entriesOf(out).empty());
      // The sanitizer's allocator refused the block, below the drawing's limit: the system.
      EXPECT_NE(err.find("large.dxf: the drawing needs more memory than the system could give it; it was not written"),
                std::string::npos)
          << err;
    }
  }
}
#endif

}  // namespace

}  // namespace app_batch_faults_test
