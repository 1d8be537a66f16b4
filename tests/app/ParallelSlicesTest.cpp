// Drawings share no state, so a batch split across machines gives the pictures one job gives: the
// README's GNU parallel form, run on this machine over one shared folder in three slices of its file
// list, writes into one shared output folder exactly the pictures of a single folder job.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/app/AppTestFolder.h"

extern char** environ;

namespace app_parallel_slices_test {

namespace fs = std::filesystem;

// The command's exit status through /bin/sh, its output thrown away; -1 when it did not run.
int runShell(const std::string& command) {
  std::vector<std::string> arguments = {"/bin/sh", "-c", command + " >/dev/null 2>&1"};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TEST(ParallelSlices, ThreeSlicesOfAFolderGiveTheSingleJobsPictures) {
  if (runShell("parallel --version") != 0) GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps)";
  const std::string drawings = std::string(RASTOVA_TESTDATA_DIR) + "/drawings";
  // Lines, texts, hatches, blocks and a DXF: pictures whose work differs from drawing to drawing.
  const char* const names[] = {"2000_Arc.dwg",    "2000_Text.dwg",     "2004_HatchG.dwg", "2000_entities-2d.dwg",
                               "2000_Leader.dxf", "2004_Polyline.dwg", "example_2000.dxf"};
  apptest::ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string shared = folder / "shared";
  int copied = 0;
  for (const char* name : names) {
    if (!fs::exists(drawings + "/" + name)) continue;
    fs::create_directories(shared + "/drawings");
    fs::copy_file(drawings + "/" + name, shared + "/drawings/" + name);
    ++copied;
  }
  if (copied < 3) GTEST_SKIP() << "the shared test drawings are not in " << drawings;
  apptest::writeFile(shared + "/job.qcf",
                     "Begin InPutPage\nSubFolder :0\nDWG :1\nDXF :1\nEnd InPutPage\nBegin OutputFormatSetPage\n"
                     "OutputType :3\nBackColor :7\nOutPutPx :1\nOutPixWidth :320\nOutPixHeight :240\n"
                     "End OutputFormatSetPage\n");
  const std::string converter = RASTOVA_CONVERTER;
  ASSERT_EQ(runShell(quoted(converter) + " /D " + quoted(shared + "/drawings") + " /O " + quoted(folder / "one") +
                     " /C " + quoted(shared + "/job.qcf")),
            0);

  // As the README gives it, with this machine (":") standing in for the hosts: the list cut into one
  // slice for each of three job slots, each slice converted by a job of its own.
  fs::create_directories(shared + "/pictures");
  const std::string sliced = "cd " + quoted(shared) +
                             " && ls drawings/* > list.txt && parallel --will-cite -S : --jobs 3 "
                             "--workdir " +
                             quoted(shared) + " -a list.txt --pipe-part --block -1 \"xargs -d '\\n' -I@ " +
                             quoted(converter) + " /F @ /O pictures /C job.qcf && echo {#} >> slices.txt\"";
  ASSERT_EQ(runShell(sliced), 0);
  EXPECT_EQ(apptest::readFile(shared + "/slices.txt").size(), std::string("1\n2\n3\n").size()) << "not three slices";

  std::vector<std::string> one = apptest::filesUnder(folder / "one"),
                           slices = apptest::filesUnder(shared + "/pictures");
  std::sort(one.begin(), one.end());
  std::sort(slices.begin(), slices.end());
  EXPECT_EQ(one.size(), std::size_t(copied));
  ASSERT_EQ(slices, one);
  for (const std::string& picture : one) {
    SCOPED_TRACE(picture);
    EXPECT_EQ(apptest::readFile(shared + "/pictures/" + picture), apptest::readFile(folder / ("one/" + picture)));
  }
}

}  // namespace app_parallel_slices_test
