#include "tests/support/SharedDrawings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

namespace corpus {

std::string root() { return RASTOVA_TESTDATA_DIR; }

namespace {

std::string incomingRoot() { return root() + "/incoming"; }

std::string textOf(const nlohmann::json& entry, const char* key) {
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void readSet(const std::string& setRoot, std::vector<Drawing>& out) {
  std::ifstream in(setRoot + "/index.json", std::ios::binary);
  if (!in) return;
  nlohmann::json index;
  try {
    index = nlohmann::json::parse(in);
  } catch (const std::exception&) {
    std::fprintf(stderr, "the index of %s does not read\n", setRoot.c_str());
    return;
  }
  if (!index.is_array()) return;
  for (const nlohmann::json& entry : index) {
    if (!entry.is_object()) continue;
    Drawing d;
    d.file = textOf(entry, "file");
    if (d.file.empty() || entry.find("signature") == entry.end()) continue;
    d.signature = textOf(entry, "signature");
    d.expected = textOf(entry, "expected");
    d.twin = textOf(entry, "twin");
    d.root = setRoot;
    out.push_back(std::move(d));
  }
}

}  // namespace

bool Drawing::incoming() const { return root == incomingRoot(); }
bool Drawing::isDxf() const { return isDxfFile(file); }
bool Drawing::isDwg() const { return isDwgFile(file); }

namespace {

bool hasExtension(const std::string& file, const char* extension) {
  const std::size_t n = std::strlen(extension);
  if (file.size() <= n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(file[file.size() - n + i])) != extension[i]) return false;
  return true;
}

}  // namespace

bool isDxfFile(const std::string& file) { return hasExtension(file, ".dxf"); }
bool isDwgFile(const std::string& file) { return hasExtension(file, ".dwg"); }

const std::vector<Drawing>& sharedDrawings() {
  static const std::vector<Drawing> drawings = [] {
    std::vector<Drawing> out;
    readSet(root(), out);
    readSet(incomingRoot(), out);
    return out;
  }();
  return drawings;
}

const Drawing* findShared(const std::string& file) {
  for (const Drawing& d : sharedDrawings())
    if (d.file == file) return &d;
  return nullptr;
}

std::string drawingPath(const std::string& file) {
  const Drawing* d = findShared(file);
  return d ? d->path() : root() + "/drawings/" + file;
}

Coverage::~Coverage() {
  if (count() == 0) return;
  std::printf("%s covered %zu shared drawings (%zu of drawings/, %zu of incoming/)\n", m_name.c_str(), count(),
              m_main.size(), m_incoming.size());
  std::fflush(stdout);
}

void Coverage::note(const Drawing& drawing) { (drawing.incoming() ? m_incoming : m_main).insert(drawing.file); }

void Coverage::note(const std::string& file) {
  const Drawing* d = findShared(file);
  (d && d->incoming() ? m_incoming : m_main).insert(file);
}

}  // namespace corpus
