#pragma once
// Paths from drawings and settings on a POSIX file system (stands in for the Win32 path rules: "\" as a
// separator and names that match without regard to case).
//
// Paths are UTF-8 byte strings. Drive letters are not special: "C:\a.dwg" becomes "C:/a.dwg".

#include <string>

// Every "\" becomes "/".
std::string nativePathSeparators(const std::string& path);

// The path with native separators when something exists there as written. Otherwise, when its folder
// holds entries whose names equal the last component without regard to case, the path to the first
// of them in byte order of the names (so the answer does not depend on the directory's order).
// Otherwise the path with native separators, unchanged.
std::string resolvePathIgnoringCase(const std::string& path);
