#pragma once
// Paths from drawings and settings on a POSIX file system (stands in for the Win32 path rules: "\" as a
// separator and names that match without regard to case).
//
// Paths are UTF-8 byte strings. Drive letters are not special: "C:\a.dwg" becomes "C:/a.dwg".

#include <string>
#include <string_view>

// Every "\" becomes "/".
std::string nativePathSeparators(const std::string& path);

// The path as given when something exists there exactly as written: a name found in a folder is
// opened as that entry, a "\" in it being part of the name. Otherwise the path with native
// separators when something exists there; otherwise, when its folder
// holds entries whose names equal the last component without regard to case, the path to the first
// of them in byte order of the names (so the answer does not depend on the directory's order).
// Otherwise the path with native separators, unchanged.
std::string resolvePathIgnoringCase(const std::string& path);

// A file name's units for comparisons without regard to case. File names are UTF-8 by convention but
// may hold any bytes: a byte that does not start a valid sequence becomes a lone low surrogate
// carrying it, which only ever equals the same byte.
std::u16string decodeFileName(std::string_view bytes);

// The bytes of a name decoded by decodeFileName: UTF-8, and each lone surrogate 0xDC80 to 0xDCFF
// the byte it carries, so that a name the system gave reaches the system as the same bytes.
std::string encodeFileName(std::u16string_view units);

// The path with every link and "." or ".." resolved, or empty when it names nothing (stands in for
// GetFinalPathNameByHandleW).
std::string realPathOf(const std::string& path);

// True when the real path is the real folder root or lies below it; an empty path never does.
bool isPathInsideFolder(const std::string& path, const std::string& root);
