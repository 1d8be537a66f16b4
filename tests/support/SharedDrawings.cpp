/*
 * Builds the list of shared test drawings once and answers lookups by file name from it. The first
 * use of sharedDrawings reads the three indexed sets and then scans the folder without an index,
 * whose DWG files look for their source among the drawings gathered before them. findShared and
 * drawingPath search that finished list, and Drawing::path turns an entry's folder and set into a
 * place on disk. An absent or unreadable set adds no entries instead of failing. Coverage keeps
 * its own sets of file names, apart from the list, and prints its totals on destruction.
 */
#include "tests/support/SharedDrawings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace corpus {

std::string root() { return RASTOVA_TESTDATA_DIR; }

// The trailing slash is part of the name as Coverage prints it. A new enumerator needs a case here
// and a larger kSetCount, since Coverage indexes its array by the enumerator's value.
const char* setName(Set set) {
  switch (set) {
    case Set::kDrawings: return "drawings/";
    case Set::kIncoming: return "incoming/";
    case Set::kIncoming2: return "incoming2/";
    case Set::kOtherWriters: return "other-writers/";
  }
  return "";
}

namespace {

// A missing key and a value that is not a string, such as null, both give an empty string, so an
// odd index entry does not throw.
std::string textOf(const nlohmann::json& entry, const char* key) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The extension must be passed in lower case, because only the file's characters are lowered. A
// name that is nothing but the extension, such as ".dxf", does not count.
bool hasExtension(const std::string& file, const char* extension) {
  const std::size_t n = std::strlen(extension);
  if (file.size() <= n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(file[file.size() - n + i])) != extension[i]) return false;
  return true;
}

void readSet(const std::string& setRoot, Set set, std::vector<Drawing>& out) {
  std::ifstream in(setRoot + "/index.json", std::ios::binary);
  // A set without an index is skipped silently, while an index that does not parse is reported on
  // stderr.
  if (!in) return;
  nlohmann::json index;
  try {
    index = nlohmann::json::parse(in);
  } catch (const std::exception&) {
    std::fprintf(stderr, "the index of %s does not read\n", setRoot.c_str());
    return;
  }
  if (!index.is_array()) return;
  // Entries from here on belong to this index, so the twin check below does not see those of
  // earlier sets.
  const std::size_t first = out.size();
  for (const nlohmann::json& entry : index) {
    if (!entry.is_object()) continue;
    Drawing d;
    d.file = textOf(entry, "file");
    // The signature key has to be present, but its value may be empty or null.
    if (d.file.empty() || entry.find("signature") == entry.end()) continue;
    d.signature = textOf(entry, "signature");
    d.expected = textOf(entry, "expected");
    d.twin = textOf(entry, "twin");
    d.root = setRoot;
    d.set = set;
    out.push_back(std::move(d));
  }
  // A twin is named by its file name. An index that names it by its place in the collection gives
  // none to compare: the one such DXF of the test data holds less than its DWG (no code page, no
  // annotation scale, the jog angle in other units).
  for (std::size_t i = first; i < out.size(); ++i) {
    Drawing& d = out[i];
    if (!std::any_of(out.begin() + first, out.end(), [&](const Drawing& o) { return o.file == d.twin; }))
      d.twin.clear();
  }
}

// A drawing's name without its writer's prefix and version suffix: "libredwg_one_line_r2000.dwg"
// and "ezdxf_one_line_r2000.dxf" both give "one_line".
std::string writtenStem(const std::string& file) {
  std::string stem = std::filesystem::path(file).stem().string();
  const std::size_t prefix = stem.find('_');
  if (prefix != std::string::npos) stem.erase(0, prefix + 1);
  // Cut only when digits alone follow the last "_r": "libredwg_example_2000_r2000" becomes
  // "example_2000", while a stem ending in "_round" stays whole.
  const std::size_t suffix = stem.rfind("_r");
  if (suffix != std::string::npos && suffix + 2 < stem.size() &&
      std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(suffix) + 2, stem.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    stem.erase(suffix);
  return stem;
}

// The drawings other programs wrote, with no index: a DWG's signature is its first six bytes, and
// its source the DXF of the same stem there, or a shared DXF named after the stem.
void readOtherWriters(const std::string& folder, std::vector<Drawing>& out) {
  // With the error code, a folder that cannot be opened gives an empty scan rather than an
  // exception.
  std::error_code error;
  std::vector<std::string> files;
  for (auto it = std::filesystem::directory_iterator(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (it->is_regular_file() && (hasExtension(file, ".dwg") || hasExtension(file, ".dxf"))) files.push_back(file);
  }
  // Directory order is unspecified. Sorting fixes the order of the list and also the source chosen
  // below, where the last DXF with a matching stem wins.
  std::sort(files.begin(), files.end());
  // A copy taken before this folder's drawings are appended, so the fallback search sees just the
  // indexed sets.
  const std::vector<Drawing> indexed = out;
  for (const std::string& file : files) {
    Drawing d;
    d.file = file;
    d.root = folder;
    d.set = Set::kOtherWriters;
    if (hasExtension(file, ".dwg")) {
      char head[6] = {};
      std::ifstream in(folder + "/" + file, std::ios::binary);
      in.read(head, sizeof head);
      // A file shorter than six bytes gives a shorter signature, without padding.
      d.signature.assign(head, static_cast<std::size_t>(in.gcount()));
      const std::string stem = writtenStem(file);
      for (const std::string& other : files)
        if (hasExtension(other, ".dxf") && writtenStem(other) == stem) d.source = other;
      // A DXF beside the DWG takes precedence over a shared one, which must be named exactly as
      // the stem plus ".dxf", in that letter case.
      if (d.source.empty())
        for (const Drawing& shared : indexed)
          if (shared.file == stem + ".dxf") d.source = shared.file;
    }
    out.push_back(std::move(d));
  }
}

}  // namespace

// Indexed sets keep their files in a drawings/ folder below the set's root; the other writers'
// files lie directly in theirs.
std::string Drawing::path() const { return set == Set::kOtherWriters ? root + "/" + file : root + "/drawings/" + file; }
bool Drawing::isDxf() const { return isDxfFile(file); }
bool Drawing::isDwg() const { return isDwgFile(file); }

bool isDxfFile(const std::string& file) { return hasExtension(file, ".dxf"); }
bool isDwgFile(const std::string& file) { return hasExtension(file, ".dwg"); }

const std::vector<Drawing>& sharedDrawings() {
  // Initialised once and never changed afterwards, so the pointers findShared hands out stay valid
  // until the program's statics are destroyed.
  static const std::vector<Drawing> drawings = [] {
    std::vector<Drawing> out;
    readSet(root(), Set::kDrawings, out);
    readSet(root() + "/incoming", Set::kIncoming, out);
    readSet(root() + "/incoming2", Set::kIncoming2, out);
    // Has to come last, since it looks for sources among the drawings already in the list.
    readOtherWriters(root() + "/other-writers", out);
    return out;
  }();
  return drawings;
}

// When two sets hold the same file name, the earlier one in the list's order is found.
const Drawing* findShared(const std::string& file) {
  for (const Drawing& d : sharedDrawings())
    if (d.file == file) return &d;
  return nullptr;
}

std::string drawingPath(const std::string& file) {
  const Drawing* d = findShared(file);
  return d ? d->path() : root() + "/drawings/" + file;
}

const char* faultLeftToItsPart(const std::string& check, const std::string& file) {
  static const struct {
    const char* check;
    const char* file;
    const char* reason;
  } kLeft[] = {
      {"SolidCorpus", "aspose-cad_CADConversion_conic.dxf", "its solid's model data does not read"},
      {"SolidCorpus", "aspose-cad_CADConversion_conic_pyramid.dxf", "its solid's model data does not read"},
      {"SolidCorpus", "libredwg_example_2000_r2000.dwg", "its writer cuts the solid's model data short"},
      {"VisualStyleLoadCorpus", "libredwg_example_2000_r2000.dwg",
       "its writer copied the round-trip records of the DXF file's visual styles into a file of their own version"},
      {"SolidSaveVersionsTest", "aspose-cad_DWGDrawings_visualization_-_conference_room.dwg",
       "the edge lengths of a saved solid differ in the fourth decimal"},
      {"ViewStylesOfSharedDrawings", "aspose-cad_CADConversion_conic.dxf",
       "its section objects do not load as their class"},
      {"ContextCorpusTest", "mozman_data_duplicate_handles.dxf",
       "its texts carry no subclass markers, without which their reader reads none of their values"},
  };
  // Both names must match exactly, letter case included.
  for (const auto& left : kLeft)
    if (check == left.check && file == left.file) return left.reason;
  return nullptr;
}

std::size_t Coverage::count() const {
  std::size_t n = 0;
  for (const auto& files : m_sets) n += files.size();
  return n;
}

Coverage::~Coverage() {
  if (count() == 0) return;
  std::string parts;
  for (std::size_t i = 0; i < kSetCount; ++i) {
    if (!parts.empty()) parts += ", ";
    parts += std::to_string(m_sets[i].size()) + " of " + setName(static_cast<Set>(i));
  }
  std::printf("%s covered %zu shared drawings (%s)\n", m_name.c_str(), count(), parts.c_str());
  std::fflush(stdout);
}

// Noting a drawing again changes nothing, but one file name noted from two sets counts once in
// each.
void Coverage::note(const Drawing& drawing) { m_sets[static_cast<std::size_t>(drawing.set)].insert(drawing.file); }

}  // namespace corpus
