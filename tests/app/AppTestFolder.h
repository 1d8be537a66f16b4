#pragma once
// A folder of its own under the temporary folder for the converter's tests, removed with the
// object, and small file helpers.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rastova-app-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data())) m_path = buffer.data();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file under the folder, as paths relative to it.
inline std::vector<std::string> filesUnder(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), folder).string());
  return files;
}

// A folder batch's lines as one worker prints them. On several workers each drawing's lines come
// as it finishes, led by its place in the list ("[3/8] "): sorted by that place (a drawing's own
// lines keep their order) and without it. Lines without a place stay first, in their order.
inline std::string inListOrder(const std::string& log) {
  std::vector<std::pair<long, std::string>> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    long place = 0;
    const std::size_t slash = line.find('/'), close = line.find("] ");
    if (!line.empty() && line[0] == '[' && slash != std::string::npos && close != std::string::npos && slash < close) {
      place = std::stol(line.substr(1, slash - 1));
      line.erase(0, close + 2);
    }
    lines.emplace_back(place, line + "\n");
  }
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& line : lines) text += line.second;
  return text;
}

// The lines of a text in sorted order: for what a batch on workers says as drawings finish, with
// no place to sort by (its errors).
inline std::string sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines) sorted += line;
  return sorted;
}

// An R2000 drawing's bytes with the CRC of the first object of its object map made wrong, so that a
// normal open fails and a recovery can still read it.
inline std::string withFirstObjectCrcBroken(std::string bytes) {
  const auto le32 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
  };
  // The object map's address is the locator of record 2.
  std::uint32_t map = 0;
  for (std::uint32_t i = 0; i < le32(0x15); ++i)
    if (bytes[0x19 + 9 * i] == 2) map = le32(0x19 + 9 * i + 1);
  std::size_t at = map + 2;
  while (std::uint8_t(bytes[at]) & 0x80) ++at;
  std::size_t offset = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t c = std::uint8_t(bytes[++at]);
    offset |= std::size_t(c & (c & 0x80 ? 0x7F : 0x3F)) << shift;
    if (!(c & 0x80)) break;
  }
  const std::size_t size = std::uint8_t(bytes[offset]) | (std::uint8_t(bytes[offset + 1]) << 8);
  bytes[offset + 2 + size] ^= 0x01;
  return bytes;
}

}  // namespace apptest
