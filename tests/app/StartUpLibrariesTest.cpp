// What the converter's process loads of the libraries that only some jobs need, as the dynamic
// loader reports it: none at start; the font libraries neither for a drawing without text nor for
// one whose texts' fonts are found in the font folders, only when a font is looked up among the
// installed ones (never for the drawing program's own SHX names); libtiff only for a TIFF picture; expat only for XML
// (a DWF package, fontconfig's set-up).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/AppTestFolder.h"

extern char** environ;

namespace app_start_up_libraries_test {

namespace fs = std::filesystem;

// A line and, when a font is named, one text in the standard style with that font file.
std::string drawingWithText(const std::string& fontFile) {
  std::string dxf =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n2\nSTANDARD\n70\n0\n40\n0.0\n41\n1.0\n"
      "50\n0.0\n71\n0\n42\n2.5\n3\n" +
      fontFile +
      "\n4\n\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n100.0\n21\n50.0\n31\n0.0\n";
  if (!fontFile.empty()) dxf += "0\nTEXT\n8\n0\n10\n10.0\n20\n10.0\n30\n0.0\n40\n10.0\n1\nABC\n7\nSTANDARD\n";
  return dxf + "0\nENDSEC\n0\nEOF\n";
}

struct Loaded {
  bool ran = false;
  int status = -1;
  std::string report;  // the loader's account of the files it loaded
};

// The converter run with the loader's file report written into the folder.
Loaded run(const apptest::ScratchFolder& folder, std::vector<std::string> arguments) {
  const std::string prefix = folder / "loader";
  std::vector<std::string> environment = {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + prefix};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LD_DEBUG", 8) != 0) environment.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  arguments.insert(arguments.begin(), RASTOVA_CONVERTER);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  Loaded loaded;
  loaded.ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (loaded.ran && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) loaded.status = WEXITSTATUS(status);
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().filename().string().rfind("loader", 0) == 0)
      loaded.report += apptest::readFile(entry.path().string());
  return loaded;
}

bool mentions(const std::string& report, const char* library) { return report.find(library) != std::string::npos; }

TEST(StartUpLibraries, EachLoadsOnlyForAJobThatNeedsIt) {
  const std::string data = RASTOVA_TESTDATA_DIR;
  const std::string fonts = data + "/fonts";
  // The libraries a job may need or not; each case names those it loads.
  const char* const watched[] = {"libfontconfig", "libfreetype", "libtiff", "libexpat", "libnettle", "libfreeimage"};
  struct Case {
    const char* what;
    const char* drawing;  // "" for the usage text, "*" for a line and a text in fontFile, else a shared file
    const char* fontFile;  // the text's font, "" for no text
    const char* format;  // the picture's extension and its OutputType
    int outputType;
    std::vector<std::string> loaded;
    const char* settings = "";  // more lines of the output page
  };
  const Case cases[] = {
      {"the usage text", "", "", "", 0, {}},
      {"a drawing without text", "*", "", "png", 3, {}},
      // The default TIFF is one bit a pixel with a CCITT scheme, made from the picture in memory.
      {"a drawing without text as TIFF", "*", "", "tif", 4, {"libtiff"}},
      {"a drawing without text as a black and white BMP", "*", "", "bmp", 0, {}, "BackMode :1\n"},
      {"a drawing without text as GIF", "*", "", "gif", 2, {}},
      {"a drawing without text as JPEG", "*", "", "jpg", 1, {}},
      {"a text whose font is in the font folder", "*", "iso3098.shx", "png", 3, {}},
      // The folders lack these; as the drawing program's own SHX names they are no installed family.
      {"a text in the shipped SHX font txt, named without its extension", "*", "txt", "png", 3, {}},
      {"a text in the shipped SHX font GDT, named without its extension", "*", "GDT", "png", 3, {}},
      {"a text in the shipped SHX font simplex.shx", "*", "simplex.shx", "png", 3, {}},
      // fontconfig reads its set-up with expat.
      {"a text in a TrueType font looked up by its family",
       "*",
       "arial.ttf",
       "bmp",
       0,
       {"libfontconfig", "libfreetype", "libexpat"}},
      {"a DWF package, whose manifest is XML", "dwf/aspose_for_layers_test.dwf", "", "png", 3, {"libexpat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shared = data + "/" + c.drawing;
    const bool own = std::string(c.drawing) == "*";
    if ((std::string(c.fontFile) == "iso3098.shx" && !fs::exists(fonts + "/iso3098.shx")) ||
        (*c.drawing && !own && !fs::exists(shared))) {
      std::cout << "skipped (the shared test data is not in " << data << "): " << c.what << '\n';
      continue;
    }
    apptest::ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::vector<std::string> arguments = {"/?"};
    if (*c.drawing) {
      std::string input = shared;
      if (own) {
        input = folder / "in/drawing.dxf";
        apptest::writeFile(input, drawingWithText(c.fontFile));
      }
      apptest::writeFile(folder / "job.qcf", "Begin OutputFormatSetPage\nOutputType :" + std::to_string(c.outputType) +
                                                 "\nBackColor :7\nOutPutPx :1\nOutPixWidth :200\nOutPixHeight :150\n" +
                                                 c.settings +
                                                 "End OutputFormatSetPage\nBegin FontPathPage\nUse True Type:1\n" +
                                                 fonts + "\nEnd FontPathPage\n");
      fs::create_directories(folder / "out");
      arguments = {"/F", input, "/O", folder / "out", "/C", folder / "job.qcf"};
    }
    const Loaded loaded = run(folder, arguments);
    ASSERT_TRUE(loaded.ran);
    EXPECT_EQ(loaded.status, 0);
    ASSERT_TRUE(mentions(loaded.report, "libc.so")) << "the loader wrote no report";
    for (const char* library : watched) {
      const bool expected = std::find(c.loaded.begin(), c.loaded.end(), library) != c.loaded.end();
      EXPECT_EQ(mentions(loaded.report, library), expected) << library << "\n" << loaded.report;
    }
    if (own) {
      EXPECT_TRUE(fs::exists(folder / ("out/drawing." + std::string(c.format))));
    }
  }
}

}  // namespace app_start_up_libraries_test
