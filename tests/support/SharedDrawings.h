#pragma once
// The shared test drawings of every folder of the test data: drawings/, incoming/ and incoming2/,
// each with its own index and expected summaries, and other-writers/, the drawings other programs
// wrote, which has no index. Tests find a drawing by its file name, never by its folder: a drawing
// may move from one folder to another.

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corpus {

// The folders of the test data, in the order sharedDrawings lists them.
enum class Set { kDrawings, kIncoming, kIncoming2, kOtherWriters };
constexpr std::size_t kSetCount = 4;
// "drawings/", "incoming/", "incoming2/", "other-writers/".
const char* setName(Set set);

struct Drawing {
  std::string file;
  std::string signature;  // the first six bytes of a DWG, empty for a DXF
  std::string expected;  // path below the drawing's set (root), empty when there is none
  std::string twin;  // the file name of the DXF saved from the same drawing as this DWG, empty when no set holds it
  std::string source;  // the shared DXF another program wrote this DWG from, empty when there is none
  std::string root;  // the set's folder
  Set set = Set::kDrawings;
  std::string path() const;
  bool isDxf() const;
  bool isDwg() const;
};

// By the file name's extension, in any letter case (".dxf", ".DXF").
bool isDxfFile(const std::string& file);
bool isDwgFile(const std::string& file);

// The test data folder (next to the repository).
std::string root();

// Every shared drawing: those of drawings/, incoming/ and incoming2/, each set read from its index
// once, then those of other-writers/. A set whose index (or folder) is absent or does not read
// gives none.
const std::vector<Drawing>& sharedDrawings();

// The shared drawing of that file name, whichever set holds it; null when none does.
const Drawing* findShared(const std::string& file);

// The path of a shared drawing by file name; the drawings/ path when no set lists it, so that a
// drawing that is absent fails to open as before.
std::string drawingPath(const std::string& file);

// Drawings that a check of some part of the engine meets a fault of that part in, found when the
// walks took in incoming2/ and other-writers/, and left to that part: the reason, or null when the
// check is to run on the drawing. The checks are named by their test's name.
const char* faultLeftToItsPart(const std::string& check, const std::string& file);

// Counts the distinct shared drawings a test covered and prints it when it ends (when it covered
// any), as "<name> covered N shared drawings (A of drawings/, B of incoming/, ...)".
class Coverage {
 public:
  explicit Coverage(std::string name) : m_name(std::move(name)) {}
  Coverage(const Coverage&) = delete;
  Coverage& operator=(const Coverage&) = delete;
  ~Coverage();
  void note(const Drawing& drawing);
  std::size_t count() const;

 private:
  std::string m_name;
  std::array<std::set<std::string>, kSetCount> m_sets;
};

}  // namespace corpus
