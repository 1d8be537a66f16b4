// A DWF package converted page by page: each page read alone, only the pages a job draws read at
// all; every name the package gives converted whatever it holds; what the log says of the pages
// that draw nothing, of a package whose ZIP lists nothing and of a fill past the program's bound.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "platform/AddressSanitizer.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/TestText.h"

namespace dwf_page_by_page_test {

std::string settingsText(int spaceType, const std::string& more = std::string(), int width = 200, int height = 150) {
  return "Begin InPutAreaPage\nSpaceType :" + std::to_string(spaceType) +
         "\nAreaType :0\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
         "BackMode :0\nOutPutPx :1\nOutPixWidth :" +
         std::to_string(width) + "\nOutPixHeight :" + std::to_string(height) + "\n" + more +
         "End OutputFormatSetPage\n";
}

std::vector<std::string> picturesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& file : apptest::filesUnder(folder)) names.push_back(file.substr(file.rfind('/') + 1));
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

const std::string kLong(300, 'L');

// Each reproducer converted as a job converts it: the names the database or the file system
// refused, the pages listed many times over one page (the model picture reads one page, and fits a
// memory limit all of them together do not), the notes of a thousand pages that draw nothing, and
// the messages that said what was not so.
TEST(DwfPageByPageTest, EachReproducerConvertsAndSaysWhatIsSo) {
  struct Case {
    const char* file;
    int spaceType;
    std::string more;
    int status;
    std::vector<std::string> pictures;
    std::vector<std::string> says;
    std::vector<std::string> saysNot = {};
  };
  const std::string longPicture = "dwf_page_title_300_chars_" + std::string(255 - 4 - 8 - 25, 'L');
  const std::vector<Case> cases = {
      {"dwf_page_title_comma.dwf",
       4,
       "",
       0,
       {"dwf_page_title_comma_Lot 144_ Arundel.png"},
       {"Warning: The DWF file's page \"Lot 144, Arundel\" is named \"Lot 144_ Arundel\": a name of the drawing may "
        "not hold \",\"\n"}},
      {"w2d_layer_empty_name.w2d",
       0,
       "",
       0,
       {"w2d_layer_empty_name.png"},
       {"Warning: The page \"Model\" of the DWF file holds a layer \"\" that the drawing cannot hold as it stands (its "
        "name is empty): it is named \"$TD_AUDIT_GENERATED_8\"\n"}},
      {"w2d_named_view_backtick.w2d",
       0,
       "",
       0,
       {"w2d_named_view_backtick.png"},
       {"holds a named view \"A`B\" that the drawing cannot hold as it stands (a name of the drawing may not hold "
        "\"`\"): it is named \"A_B\"\n"}},
      {"dwf_page_title_300_chars.dwf",
       4,
       "",
       0,
       {longPicture + ".png"},
       {"layout " + kLong + " => ... \tfile ", " is longer than a file name may be"},
       {"File name too long"}},
      {"zip_end_record_counts_0.dwf",
       0,
       "",
       1,
       {},
       {"Warning: The DWF package cannot be read: damaged ZIP directory: its end record counts no entry in a "
        "directory of 242 bytes\n"},
       {"manifest"}},
      {"slow/w2d_star_751_self_crossing_fill.w2d",
       0,
       "",
       0,
       {"w2d_star_751_self_crossing_fill.png"},
       {"Warning: 1 hatch whose fill passes this program's bound on the work of one fill is left out: HATCH (handle "
        "6A)\n"},
       {"Invalid input"}},
      {"slow/P1-dwf-one-page-listed-300-times.dwf",
       0,
       "MemoryLimitMB :150\n",
       0,
       {"P1-dwf-one-page-listed-300-times.png"},
       {},
       {"memory", "draws nothing"}},
      {"slow/P1-dwfx-page-listed-10000-times.dwfx", 0, "", 0, {"P1-dwfx-page-listed-10000-times.png"}, {}},
  };
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out = folder / (std::string("out-") + std::to_string(&c - cases.data()));
    apptest::writeFile(folder / "job.qcf", settingsText(c.spaceType, c.more));
    const apptest::JobResult job =
        apptest::convertFile(std::string(RASTOVA_FIXTURE_DIR) + "/dwf/" + c.file, out, folder / "job.qcf");
    const std::string log = job.out + job.err;
    EXPECT_EQ(job.status, c.status) << log;
    EXPECT_EQ(picturesIn(out), c.pictures) << log;
    for (const std::string& says : c.says) EXPECT_NE(log.find(says), std::string::npos) << says << "\n" << log;
    for (const std::string& text : c.saysNot) EXPECT_EQ(log.find(text), std::string::npos) << text << "\n" << log;
  }
}

// A manifest of a thousand pages over a ZIP that holds one: the first page that draws nothing names
// the package's pages; each of the others' lines says only that it draws nothing (each page's line
// is said as its picture is put in place, before the pages after it are read).
TEST(DwfPageByPageTest, ThePagesThatDrawNothingAreSaidOnce) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "job.qcf", settingsText(4, "", 16, 12));
  const apptest::JobResult job =
      apptest::convertFile(std::string(RASTOVA_FIXTURE_DIR) + "/dwf/slow/dwf_manifest_1000_sections_zip_has_1.dwf",
                           folder / "out", folder / "job.qcf");
  const std::string log = job.out + job.err;
  EXPECT_EQ(job.status, 0) << log.substr(0, 4000);
  EXPECT_EQ(picturesIn(folder / "out").size(), 1000u);
  EXPECT_EQ(occurrences(log, "the DWF file's pages are "), 1u);
  EXPECT_NE(
      log.find("_Page 2.png\tthe layout \"Page 2\" draws nothing; the DWF file's pages are \"Page 1\", \"Page 2\", "),
      std::string::npos)
      << log.substr(0, 4000);
  EXPECT_EQ(occurrences(log, "\" draws nothing\n"), 998u);
  // Before, each of the 999 lines listed the thousand pages: 12 MB.
  EXPECT_LT(log.size(), std::size_t(400000));
}

#if !defined(RASTOVA_ADDRESS_SANITIZER)
// A page that needs more memory than the limit fails saying so, alone in its package or beside a
// page that converts, before or after it, whatever the layout asked for; never that it draws
// nothing. Before, every layout a picture, a package whose one page failed so was said to draw
// nothing ("its one page, "Plan", holds nothing that is drawn").
TEST(DwfPageByPageTest, APageThatNeedsMoreMemoryThanTheLimitSaysSo) {
  std::string dense;
  for (int i = 0; i < 12000; ++i) {
    dense += "L ";
    dense += std::to_string(i % 40000);
    dense += ",0 ";
    dense += std::to_string(i % 40000);
    dense += ",40000 ";
  }
  dwftest::PackageSection plan, small;
  plan.title = "Plan";
  plan.resources = {{"2d streaming graphics", "p1/graphics.w2d", dwftest::w2dStream(dense)}};
  small.title = "Small";
  small.resources = {{"2d streaming graphics", "p2/graphics.w2d", dwftest::w2dStream("L 0,0 10000,10000 ")}};
  const std::string tooMuch = ": the drawing needs more memory than the memory limit of 5 MB (MemoryLimitMB)";
  struct Case {
    const char* name;
    std::vector<dwftest::PackageSection> pages;
    int spaceType;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {"alone", {plan}, 4, {"alone.dwf layout Plan failed!\n", "alone.dwf layout Plan" + tooMuch}},
      {"first",
       {plan, small},
       4,
       {"first.dwf layout Plan failed!\n", "first.dwf layout Plan" + tooMuch, "first.dwf layout Small => ... \tfile "}},
      {"last",
       {small, plan},
       4,
       {"last.dwf layout Small => ... \tfile ", "last.dwf layout Plan failed!\n", "last.dwf layout Plan" + tooMuch}},
      {"model", {plan}, 0, {"model.dwf" + tooMuch}},
  };
  apptest::ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::writeFile(folder / "job.qcf", settingsText(c.spaceType, "MemoryLimitMB :5\n", 16, 12));
    const std::string file = folder / (std::string(c.name) + ".dwf");
    apptest::writeFile(file, dwftest::dwfPackageOfSections(c.pages));
    // A process of its own: what the heap of this one holds is no part of the job.
    const std::string command = "'" + std::string(RASTOVA_CONVERTER) + "' /F '" + file + "' /O '" + folder / c.name +
                                "' /C '" + folder / "job.qcf" + "' > '" + folder / "log.txt" + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = apptest::readFile(folder / "log.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << log;
    // In the pages' order.
    std::size_t at = 0;
    for (const std::string& says : c.says) {
      const std::size_t found = log.find(says);
      EXPECT_NE(found, std::string::npos) << says << "\n" << log;
      if (found == std::string::npos) continue;
      if (says.find(" => ") != std::string::npos || says.find("failed!") != std::string::npos) {
        EXPECT_GE(found, at) << says << "\n" << log;
        at = found;
      }
    }
    EXPECT_EQ(log.find("draws nothing"), std::string::npos) << log;
  }
}
#endif

// Every name of a W2D layer or view the drawing cannot hold as it stands is warned of once, the
// warning quoting the name as the file holds it, a character beyond 16 bits whole; a name it holds
// is not. Before, "|", "<", ">", "/", "*", "?", "=", "'", """, ":", ";" and "," were made "_" without
// a word, a warning then quoted the name half-cleaned ("A_B`C" for "A,B`C"), and a character beyond
// 16 bits was written as its two halves, three bytes each: no UTF-8.
TEST(DwfPageByPageTest, EveryLayerAndViewNameChangedIsWarnedOfOnceAsTheFileHoldsIt) {
  const std::string house = "\xF0\x9F\x8F\xA0";  // U+1F3E0, two halves in UTF-16
  struct Case {
    std::string opcodes;
    std::string says;  // empty: no warning
  };
  const std::vector<Case> cases = {
      {"(Layer 8 'Plan A')", ""},
      {"(Layer 8 'Plan " + house + "')", "holds a layer \"Plan " + house +
                                             "\" that the drawing cannot hold as it stands (a name of the drawing may "
                                             "not hold \"" +
                                             house + "\"): it is named \"Plan _\"\n"},
      {"(Layer 8 'A,B`C')",
       "holds a layer \"A,B`C\" that the drawing cannot hold as it stands (a name of the drawing may not hold \",\" "
       "or \"`\"): it is named \"A_B_C\"\n"},
      {"(Layer 8 'A|B')(Layer 9 'A|B')",
       "holds a layer \"A|B\" that the drawing cannot hold as it stands (a name of the drawing may not hold \"|\"): "
       "it is named \"A_B\"\n"},
      {"(NamedView 0,0 100,100 'Plan: 1')",
       "holds a named view \"Plan: 1\" that the drawing cannot hold as it stands (a name of the drawing may not hold "
       "\":\"): it is named \"Plan_ 1\"\n"},
      {"(NamedView 0,0 100,100 '<A>=\\'B\\'')",
       "holds a named view \"<A>='B'\" that the drawing cannot hold as it stands (a name of the drawing may not hold "
       "\"<\", \">\", \"=\" or \"'\"): it is named \"_A___B_\"\n"},
  };
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "job.qcf", settingsText(0));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.opcodes);
    const std::string file = folder / ("names" + std::to_string(i) + ".w2d");
    apptest::writeFile(file, "(W2D V06.00)L 0,0 60000,40000 " + c.opcodes + "L 0,0 30000,40000 (EndOfDWF)");
    const apptest::JobResult job = apptest::convertFile(file, folder / "out", folder / "job.qcf");
    const std::string log = job.out + job.err;
    EXPECT_EQ(job.status, 0) << log;
    EXPECT_TRUE(dbtest::isUtf8(log)) << log;
    if (c.says.empty()) {
      EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find("Warning: The page \"Model\" of the DWF file " + c.says), std::string::npos) << log;
      EXPECT_EQ(occurrences(log, "Warning"), 1u) << log;
    }
  }
}

// Every layout a picture, a page whose name cannot stand in a file name gets its picture under its
// place ("_Layout1"), and its line says so, quoting the page's name. Before, a page named "." or
// ".." got "_Layout1.png" without a word.
TEST(DwfPageByPageTest, APageWhoseNameIsNoFileNameSaysWhatItsPictureIsNamed) {
  const std::string line = dwftest::w2dStream("L 0,0 10000,10000 ");
  std::vector<dwftest::PackageSection> pages(3);
  const char* const titles[] = {".", "..", "Plan"};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].title = titles[i];
    pages[i].resources = {{"2d streaming graphics", "p" + std::to_string(i) + "/graphics.w2d", line}};
  }
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "dots.dwf", dwftest::dwfPackageOfSections(pages));
  apptest::writeFile(folder / "job.qcf", settingsText(4, "", 16, 12));
  const apptest::JobResult job = apptest::convertFile(folder / "dots.dwf", folder / "out", folder / "job.qcf");
  const std::string log = job.out + job.err;
  EXPECT_EQ(job.status, 0) << log;
  EXPECT_EQ(picturesIn(folder / "out"),
            (std::vector<std::string>{"dots_Layout1.png", "dots_Layout2.png", "dots_Plan.png"}));
  const std::string out = folder / "out/dots";
  for (const auto& [page, base] :
       {std::pair<std::string, std::string>{".", out + "_Layout1"}, {"..", out + "_Layout2"}})
    EXPECT_NE(log.find("layout " + page + " => ... \tfile " + base + ".png\tnamed " + base +
                       " since a file name cannot hold the layout's name \"" + page + "\" as it stands\n"),
              std::string::npos)
        << page << "\n"
        << log;
  EXPECT_NE(log.find("layout Plan => ... \tfile " + out + "_Plan.png\n"), std::string::npos) << log;
}

// A page that a job does not draw is never read: nothing of it is said.
TEST(DwfPageByPageTest, APageNotDrawnIsNotRead) {
  const std::string line = dwftest::w2dStream("L 0,0 10000,10000 ");
  dwftest::PackageSection first, second;
  first.title = "First";
  first.resources = {{"2d streaming graphics", "p1/graphics.w2d", line}};
  second.title = "Second";
  second.resources = {{"2d streaming graphics", "p2/graphics.w2d", dwftest::w2dStream("L 0,0 10000,10000 ") + "x"}};
  // The second page's stream is not in the package.
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "two.dwf", dwftest::renamingEntry(dwftest::dwfPackageOfSections({first, second}),
                                                                "p2/graphics.w2d", "p2/graphics.w2x"));
  for (const int spaceType : {0, 1, 4}) {
    SCOPED_TRACE(spaceType);
    apptest::writeFile(folder / "job.qcf", settingsText(spaceType));
    const std::string out = folder / ("out" + std::to_string(spaceType));
    const apptest::JobResult job = apptest::convertFile(folder / "two.dwf", out, folder / "job.qcf");
    EXPECT_EQ(job.status, 0) << job.out << job.err;
    EXPECT_EQ(job.out.find("p2/graphics.w2d") != std::string::npos, spaceType == 4) << job.out;
    EXPECT_EQ(picturesIn(out).size(), spaceType == 4 ? 2u : 1u) << job.out;
  }
  // A page asked for by name is the one read; a name no page has fails, naming the pages.
  for (const char* name : {"first", "Third"}) {
    SCOPED_TRACE(name);
    const std::string text = settingsText(3);
    apptest::writeFile(folder / "job.qcf", text.substr(0, text.find("End InPutAreaPage")) + "SpaceName :" + name +
                                               "\n" + text.substr(text.find("End InPutAreaPage")));
    const std::string out = folder / (std::string("out-") + name);
    const apptest::JobResult job = apptest::convertFile(folder / "two.dwf", out, folder / "job.qcf");
    const bool found = name == std::string("first");
    EXPECT_EQ(job.status, found ? 0 : 1) << job.out << job.err;
    EXPECT_EQ(job.out.find("p2/graphics.w2d"), std::string::npos) << job.out;
    EXPECT_EQ(picturesIn(out).size(), found ? 1u : 0u) << job.out;
    if (!found) {
      EXPECT_NE(job.err.find("the drawing has no layout \"Third\"; the DWF file's pages are \"First\", \"Second\""),
                std::string::npos)
          << job.err;
    }
  }
}

// The W2D and XML forms of a name: quotes and backslashes escaped.
std::string w2dQuoted(const std::string& name) {
  std::string text = "'";
  for (const char c : name) {
    if (c == '\'' || c == '\\') text += '\\';
    text += c;
  }
  return text + "'";
}

std::string xmlText(const std::string& name) {
  std::string text;
  for (const char c : name) {
    switch (c) {
      case '"': text += "&quot;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '&': text += "&amp;"; break;
      case '\t': text += "&#9;"; break;
      default: text += c;
    }
  }
  return text;
}

// How many pages of a package are named in a warning for the drawing's renaming one of their
// names: a page without a title takes its number as its own; a layer's and a view's name that
// holds a character a record's name may not hold (or "|" and the others a W2D name may not) is
// renamed and warned of like a page's, and a view without a name is none; fonts and nodes are
// named as they come.
std::size_t expectedRenames(const std::string& kind, const std::string& name, std::size_t page) {
  const bool blank = !name.empty() && name.find_first_not_of(' ') == std::string::npos;
  const char refused = name.size() == 3 ? name[1] : 0;
  if (kind == "title") {
    if (name == "Sheet 2") return page == 1 ? 0 : 1;
    return blank || refused ? 1 : 0;
  }
  if (kind == "layer") return name.empty() || blank || refused ? 1 : 0;
  if (kind == "view") return blank || refused ? 1 : 0;
  return 0;
}

// A package of three pages of which one (first, middle or last) gives one of its names (title,
// layer, named view, font, node) as one of the names the drawing or the file system refuses, or
// one another page has: all three pages convert, each page the drawing renames is named once in a
// warning.
TEST(DwfPageByPageTest, EveryNameAPageGivesConvertsAndEachRenamedPageIsNamedOnce) {
  std::vector<std::pair<std::string, std::string>> names = {{"empty", ""}, {"blanks", "   "}, {"long", kLong}};
  const std::string refused = ",/:;?*|=\"><`\\\t";
  for (std::size_t i = 0; i < refused.size(); ++i)
    names.push_back({"refused" + std::to_string(i), "A" + std::string(1, refused[i]) + "B"});
  names.push_back({"another page's", "Sheet 2"});
  const char* const kinds[] = {"title", "layer", "view", "font", "node"};
  apptest::ScratchFolder folder;
  struct Package {
    std::string file, kind, name;
    std::size_t page;
  };
  std::vector<Package> packages;
  for (const char* kind : kinds)
    for (const auto& labelled : names)
      for (std::size_t page = 0; page < 3; ++page) {
        const std::string& name = labelled.second;
        std::vector<dwftest::PackageSection> sections(3);
        for (std::size_t i = 0; i < 3; ++i) {
          const bool odd = i == page;
          std::string title = "Sheet ";
          title += std::to_string(i + 1);
          if (odd && std::string(kind) == "title") title = name;
          auto pick = [&](const char* which, const std::string& plain) {
            return odd && std::string(kind) == which ? name : plain;
          };
          sections[i].title = xmlText(title);
          // Built piece by piece: g++ 12 sees a false overflow in a literal added to a string.
          std::string opcodes = "(Layer 1 ";
          opcodes += w2dQuoted(pick("layer", "Walls"));
          opcodes += ")(NamedView 0,0 100,100 ";
          opcodes += w2dQuoted(pick("view", "Plan"));
          opcodes += ")(Font ";
          opcodes += w2dQuoted(pick("font", "Arial"));
          opcodes += " (Height 300))(Node 1 ";
          opcodes += w2dQuoted(pick("node", "Door"));
          opcodes += ")L 0,0 10000,10000 (Text 1000,1000 'Text')";
          std::string href = "p";
          href += std::to_string(i);
          href += "/graphics.w2d";
          sections[i].resources = {{"2d streaming graphics", href, dwftest::w2dStream(opcodes)}};
        }
        const std::string file = std::string(kind) + "-" + std::to_string(packages.size()) + ".dwf";
        apptest::writeFile(folder / ("in/" + file), dwftest::dwfPackageOfSections(sections));
        packages.push_back({file, kind, name, page});
      }
  apptest::writeFile(folder / "job.qcf",
                     "Begin InPutPage\nDWF :1\nEnd InPutPage\n" + settingsText(4, "BatchWorkers :1\n", 16, 12));
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  int status = -1;
  app.settings.startKit();
  app.runCommandLine({"/D", folder / "in", "/O", folder / "out", "/C", folder / "job.qcf"}, status);
  app.settings.stopKit();
  const std::string log = out.str();
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_EQ(picturesIn(folder / "out").size(), 3 * packages.size()) << err.str();
  for (const Package& p : packages) {
    SCOPED_TRACE(p.file + " " + p.kind + " \"" + p.name + "\" on page " + std::to_string(p.page + 1));
    const std::string path = folder / ("in/" + p.file);
    // Its lines: one per page, written, then its warnings.
    std::string lines;
    for (std::size_t at = log.find("Convert file " + path + " "); at != std::string::npos;
         at = log.find("Convert file " + path + " ", at + 1))
      lines += log.substr(at, log.find("\nConvert file ", at) - at) + "\n";
    EXPECT_EQ(occurrences(lines, " => ... \tfile "), 3u) << lines;
    EXPECT_EQ(occurrences(lines, " failed!"), 0u) << lines;
    EXPECT_EQ(occurrences(lines, p.kind == "title"   ? "Warning: The DWF file's page \""
                                 : p.kind == "layer" ? "holds a layer \""
                                                     : "holds a named view \""),
              expectedRenames(p.kind, p.name, p.page))
        << lines;
    if (p.kind != "title") {
      EXPECT_EQ(occurrences(lines, "Warning: The DWF file's page \""), 0u) << lines;
    }
  }
}

}  // namespace dwf_page_by_page_test
