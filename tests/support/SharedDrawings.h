#pragma once
// The shared test drawings of both folders of the test data: drawings/ and incoming/, each with its
// own index and expected summaries. Tests find a drawing by its file name, never by its folder: a
// drawing may move from one folder to the other.

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corpus {

struct Drawing {
  std::string file;
  std::string signature;
  std::string expected;  // path below the drawing's set (root), empty when there is none
  std::string twin;      // the DXF saved from the same drawing as this DWG, empty when there is none
  std::string root;      // the set: the test data folder, or its incoming/ folder
  std::string path() const { return root + "/drawings/" + file; }
  bool incoming() const;
  bool isDxf() const;
  bool isDwg() const;
};

// By the file name's extension, in any letter case (".dxf", ".DXF").
bool isDxfFile(const std::string& file);
bool isDwgFile(const std::string& file);

// The test data folder (next to the repository).
std::string root();

// Every shared drawing: those of drawings/, then those of incoming/, each set read from its index
// once. A set whose index is absent or does not read gives none.
const std::vector<Drawing>& sharedDrawings();

// The shared drawing of that file name, whichever set holds it; null when none does.
const Drawing* findShared(const std::string& file);

// The path of a shared drawing by file name; the drawings/ path when no set lists it, so that a
// drawing that is absent fails to open as before.
std::string drawingPath(const std::string& file);

// Counts the distinct shared drawings a test covered and prints it when it ends (when it covered
// any), as "<name> covered N shared drawings (A of drawings/, B of incoming/)".
class Coverage {
 public:
  explicit Coverage(std::string name) : m_name(std::move(name)) {}
  Coverage(const Coverage&) = delete;
  Coverage& operator=(const Coverage&) = delete;
  ~Coverage();
  void note(const Drawing& drawing);
  // By file name; a file that no set lists counts with drawings/.
  void note(const std::string& file);
  std::size_t count() const { return m_main.size() + m_incoming.size(); }

 private:
  std::string m_name;
  std::set<std::string> m_main;
  std::set<std::string> m_incoming;
};

}  // namespace corpus
