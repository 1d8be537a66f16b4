/*
 * Finds the file that a path means when its separators or letter case differ from those on disk,
 * and tests where real paths lie. The lookup tries the path as written, then with "/" separators,
 * then scans the folder of the last component. Names are compared as decoded UTF-16 units, while
 * the result is built from the directory entry's own bytes. Only the last component is matched
 * without regard to case; the folder part must exist as spelled.
 */
#include "platform/PathLookup.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string_view>

#include "platform/CaseMap.h"
#include "platform/Utf8.h"

std::u16string decodeFileName(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80; };
  while (i < n) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    char32_t cp = 0;
    // Stays 0 when no valid sequence starts at this byte. Lead bytes 0xC0 and 0xC1 match no
    // branch, since they could only begin overlong forms.
    std::size_t len = 0;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if (b >= 0xC2 && b < 0xE0 && cont(i + 1)) {
      cp = ((b & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
      len = 2;
    } else if (b >= 0xE0 && b < 0xF0 && cont(i + 1) && cont(i + 2)) {
      cp = ((b & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
      // Refuses overlong forms and encoded surrogates: E0 80 80 would give 0, which is below
      // 0x800.
      len = (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) ? 3 : 0;
    } else if (b >= 0xF0 && b < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp =
          ((b & 0x07u) << 18) | ((bytes[i + 1] & 0x3Fu) << 12) | ((bytes[i + 2] & 0x3Fu) << 6) | (bytes[i + 3] & 0x3Fu);
      len = (cp >= 0x10000 && cp <= 0x10FFFF) ? 4 : 0;
    }
    if (len == 0) {
      // Only one byte is consumed, so decoding resumes at the next one: 0xFF becomes 0xDCFF.
      out.push_back(static_cast<char16_t>(0xDC00u | b));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800u + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00u + (cp & 0x3FFu)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

namespace {

bool exists(const std::string& path) {
  struct stat st;
  // lstat does not follow a final link, so a link whose target is missing still counts as an
  // entry.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string nativePathSeparators(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string encodeFileName(std::u16string_view units) { return utf8Of(units, Utf8LoneSurrogates::kFileNameBytes); }

std::string resolvePathIgnoringCase(const std::string& path) {
  // A path that names an entry as written is that entry: "\" is an ordinary byte of Linux names.
  // One that starts with "\" is a whole path in the other separators: as written it would name an
  // entry of the working folder, which no drawing's name may reach.
  if (!path.empty() && path.front() != '\\' && exists(path)) return path;
  std::string native = nativePathSeparators(path);
  if (native.empty() || exists(native)) return native;
  const std::size_t slash = native.rfind('/');
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  // There is no name to match after a trailing slash, and the dot names are not ordinary entries.
  if (name.empty() || name == "." || name == "..") return native;
  const std::string prefix = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
  const std::string folder = prefix.empty() ? std::string(".") : prefix;

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return native;
  const std::u16string wanted = decodeFileName(name);
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    const std::u16string units = decodeFileName(candidate);
    if (compareIgnoringCaseUnits(units.data(), units.size(), wanted.data(), wanted.size()) != 0) continue;
    if (!best || candidate < std::string_view(*best)) best = std::string(candidate);
  }
  return best ? prefix + *best : native;
}

std::string realPathOf(const std::string& path) {
  if (path.empty()) return std::string();
  // With a null buffer realpath allocates the result by malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), &::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

bool isPathInsideFolder(const std::string& path, const std::string& root) {
  if (path.empty() || root.empty()) return false;
  // The general test below looks for a "/" just after the root, but for "/a" that position holds
  // "a".
  if (root == "/") return path.front() == '/';
  // The separator check keeps "/data/input" out of "/data/in". This compares text only, so both
  // paths must already be resolved, and root must not end in "/".
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}
