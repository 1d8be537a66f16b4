#pragma once
// Directory search (stands in for FindFirstFileA, FindNextFileA and FindClose).
//
// Paths are UTF-8 byte strings with "/" separators. Unlike the Win32 search, the entries come sorted
// by the bytes of their names, so that the order does not depend on the file system.

#include <cstdint>
#include <string>
#include <vector>

struct DirectoryEntry {
  std::string name;
  // What the entry names after symbolic links are followed; a link that leads nowhere is neither.
  bool isDirectory = false;
  bool isRegularFile = false;
  // The device and inode of what the entry names, for telling folders already walked.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// True when the name matches the pattern: "*" any run of characters, "?" any one, every other
// character compared without regard to case. "*.*" matches every name, as in the Win32 search.
bool matchesSearchPattern(const std::string& name, const std::string& pattern);

// The entries of the folder whose names match the pattern, "." and ".." left out. Returns 0, or the
// errno value of the failure; the entries read before a failure are kept.
int searchDirectory(const std::string& folder, const std::string& pattern, std::vector<DirectoryEntry>& entries);

// The device and inode of what the path names (links followed); false when it cannot be queried.
bool fileIdentity(const std::string& path, std::uint64_t& device, std::uint64_t& inode);
