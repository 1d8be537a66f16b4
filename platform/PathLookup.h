#pragma once
// Paths from drawings and settings on a POSIX file system (stands in for the Win32 path rules: "\" as a
// separator and names that match without regard to case).
//
// Paths are UTF-8 byte strings. Drive letters are not special: "C:\a.dwg" becomes "C:/a.dwg".

#include <string>
#include <string_view>

// Every "\" becomes "/".
std::string nativePathSeparators(const std::string& path);

// The path with native separators when something exists there as written. Otherwise, when its folder
// holds entries whose names equal the last component without regard to case, the path to the first
// of them in byte order of the names (so the answer does not depend on the directory's order).
// Otherwise the path with native separators, unchanged.
std::string resolvePathIgnoringCase(const std::string& path);

// A file name's units for comparisons without regard to case. File names are UTF-8 by convention but
// may hold any bytes: a byte that does not start a valid sequence becomes a lone low surrogate
// carrying it, which only ever equals the same byte.
std::u16string decodeFileName(std::string_view bytes);
