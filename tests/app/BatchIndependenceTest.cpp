// A drawing's picture, and the fonts its line says it lacks, do not depend on the drawings a batch
// converted before it or beside it: pairs of drawings are converted each alone, then in one folder
// batch in both orders, one after the other and on two workers of one engine, each job a process
// of its own as a user runs it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/AppTestFolder.h"

extern char** environ;

namespace app_batch_independence_test {

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(RASTOVA_FIXTURE_DIR) + "/app/batch_fonts/";

// A drawing of the fixtures and the fixture files that lie beside it, by the names it finds them.
struct Placed {
  const char* drawing;
  std::vector<std::pair<const char*, const char*>> beside;
};

struct Job {
  int status = -1;
  std::string log;
  // Each picture's bytes by its path under the output folder, and each drawing's line of fonts it
  // lacks ("" for none) by its file name.
  std::map<std::string, std::string> pictures;
  std::map<std::string, std::string> missingFonts;
  std::vector<std::string> order;  // the drawings in the order their lines came
};

// Converts the folder tree in a converter process of its own.
Job convert(const apptest::ScratchFolder& scratch, const std::string& input, const std::string& fontFolder,
            int workers) {
  const std::string tag = fs::path(input).filename().string();
  const std::string settings = scratch / (tag + ".qcf"), out = scratch / (tag + "-out"), log = scratch / (tag + ".log");
  apptest::writeFile(settings,
                     "Begin InPutPage\nSubFolder :1\nDWG :1\nDXF :1\nDWF :0\nEnd InPutPage\nBegin InPutAreaPage\n"
                     "SpaceType :0\nAreaType :0\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :3\n"
                     "DPI :100\nBackColor :7\nBackMode :0\nOutPutPx :1\nOutPixWidth :160\nOutPixHeight :120\n"
                     "BatchWorkers :" +
                         std::to_string(workers) + "\nEnd OutputFormatSetPage\nBegin FontPathPage\n" + fontFolder +
                         "\nEnd FontPathPage\n");
  std::vector<std::string> arguments = {RASTOVA_CONVERTER, "/D", input, "/O", out, "/C", settings};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  Job job;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (started && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) job.status = WEXITSTATUS(status);
  job.log = apptest::readFile(log);
  for (const std::string& name : apptest::filesUnder(out)) job.pictures[name] = apptest::readFile(out + "/" + name);
  // Each drawing's lines in list order: the fonts it lacks come before its own line.
  std::istringstream lines(apptest::inListOrder(job.log));
  std::string lacking;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Can not find font ", 0) == 0) lacking = line;
    if (line.rfind("Convert file ", 0) != 0) continue;
    const std::string drawing = fs::path(line.substr(13, line.find(" => ") - 13)).filename().string();
    job.missingFonts[drawing] = lacking;
    job.order.push_back(drawing);
    lacking.clear();
  }
  return job;
}

// Puts the drawing and its files into input/folder.
void place(const std::string& input, const std::string& folder, const Placed& placed) {
  fs::create_directories(input + "/" + folder);
  fs::copy_file(kFixtures + placed.drawing, input + "/" + folder + "/" + placed.drawing);
  for (const auto& [name, fixture] : placed.beside)
    fs::copy_file(kFixtures + fixture, input + "/" + folder + "/" + name);
}

}  // namespace

TEST(BatchIndependence, EachDrawingDrawsAsItDoesAloneWhateverTheBatchConvertedBefore) {
  struct Case {
    const char* name;
    Placed first, second;
    // Fixtures put into the font folder of the settings, which every drawing searches.
    std::vector<const char*> fontFolder;
  };
  const Case cases[] = {
      {"a font beside one drawing only", {"logo_low.dxf", {{"logo.shx", "boxes.shx"}}}, {"logo_high.dxf", {}}, {}},
      {"a font of one name beside each drawing",
       {"logo_low.dxf", {{"logo.shx", "boxes.shx"}}},
       {"logo_high.dxf", {{"logo.shx", "cross.shx"}}},
       {}},
      {"one big font beside two fonts that draw its character",
       {"big_boxes.dxf", {}},
       {"big_cross.dxf", {}},
       {"boxes.shx", "cross.shx", "gbcbig.shx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::ScratchFolder scratch;
    const std::string fonts = scratch / "fonts";
    fs::create_directories(fonts);
    for (const char* fixture : c.fontFolder) fs::copy_file(kFixtures + fixture, fonts + "/" + fixture);
    // Alone: each in its folder "1", with what lies beside it.
    std::map<std::string, std::string> alonePictures, aloneMissing;
    for (const Placed* placed : {&c.first, &c.second}) {
      const std::string input = scratch / (std::string("alone-") + placed->drawing);
      place(input, "1", *placed);
      const Job alone = convert(scratch, input, fonts, 1);
      ASSERT_EQ(alone.status, 0) << alone.log;
      ASSERT_EQ(alone.pictures.size(), 1u) << alone.log;
      alonePictures[placed->drawing] = alone.pictures.begin()->second;
      aloneMissing[placed->drawing] = alone.missingFonts.at(placed->drawing);
    }
    // The two pictures differ, or the pair would show nothing.
    ASSERT_NE(alonePictures[c.first.drawing], alonePictures[c.second.drawing]);
    // Together: the drawings are of one size, so the folders' order is the batch's.
    for (const bool firstFirst : {true, false}) {
      const Placed& earlier = firstFirst ? c.first : c.second;
      const Placed& later = firstFirst ? c.second : c.first;
      for (const int workers : {1, 2}) {
        SCOPED_TRACE(std::string(earlier.drawing) + " before " + later.drawing + " on " + std::to_string(workers) +
                     " workers");
        const std::string input = scratch / ("both-" + std::to_string(firstFirst) + std::to_string(workers));
        place(input, "1", earlier);
        place(input, "2", later);
        const Job both = convert(scratch, input, fonts, workers);
        ASSERT_EQ(both.status, 0) << both.log;
        if (workers == 1) {
          EXPECT_EQ(both.order, (std::vector<std::string>{earlier.drawing, later.drawing}));
        }
        for (const auto& [folder, placed] : {std::pair{"1", &earlier}, std::pair{"2", &later}}) {
          const std::string picture = std::string(folder) + "/" + fs::path(placed->drawing).stem().string() + ".png";
          ASSERT_EQ(both.pictures.count(picture), 1u) << both.log;
          EXPECT_TRUE(both.pictures.at(picture) == alonePictures[placed->drawing]) << placed->drawing;
          EXPECT_EQ(both.missingFonts.at(placed->drawing), aloneMissing[placed->drawing]) << both.log;
        }
      }
    }
  }
}

}  // namespace app_batch_independence_test
