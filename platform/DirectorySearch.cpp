/*
 * Reads one folder with readdir, keeps the names that match a pattern, and stats each kept name to
 * learn its kind and identity. Matching works on decoded char16_t units, while sorting works on
 * the raw bytes. Results gather in a local list and reach the caller's vector only at the end, in
 * order.
 */
#include "platform/DirectorySearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/CaseMap.h"
#include "platform/PathLookup.h"

namespace {

bool unitsMatch(const std::u16string& name, const std::u16string& pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  // Iterative "*" matching with one resume point: linear in practice, never recursive.
  std::size_t star = std::u16string::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || caseMapToUpper(pattern[p]) == caseMapToUpper(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::u16string::npos) {
      // Backtracks by letting the last star swallow one more unit. For "aab" against "*ab", the
      // first "a" matches but the second meets "b", so n returns to 1 and p to 1, and the rest
      // then matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool matchesSearchPattern(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  return unitsMatch(decodeFileName(name), decodeFileName(pattern));
}

bool fileIdentity(const std::string& path, std::uint64_t& device, std::uint64_t& inode) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  device = static_cast<std::uint64_t>(st.st_dev);
  inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

int searchDirectory(const std::string& folder, const std::string& pattern, std::vector<DirectoryEntry>& entries) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), &::closedir);
  if (!dir) return errno ? errno : ENOENT;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::vector<DirectoryEntry> found;
  int failure = 0;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart; the
    // stat of the previous entry may have left a value in it.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      failure = errno;
      break;
    }
    const std::string name(entry->d_name);
    if (name == "." || name == ".." || !matchesSearchPattern(name, pattern)) continue;
    DirectoryEntry item;
    item.name = name;
    struct stat st;
    if (::stat((prefix + name).c_str(), &st) == 0) {
      item.isDirectory = S_ISDIR(st.st_mode);
      item.isRegularFile = S_ISREG(st.st_mode);
      item.device = static_cast<std::uint64_t>(st.st_dev);
      item.inode = static_cast<std::uint64_t>(st.st_ino);
    }
    found.push_back(std::move(item));
  }
  std::sort(found.begin(), found.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  // Entries already in the vector keep their places; only this call's are sorted.
  entries.insert(entries.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  return failure;
}
