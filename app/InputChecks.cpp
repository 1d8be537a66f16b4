#include "app/InputChecks.h"

#include <pwd.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/PathLookup.h"

std::string notRegularFileProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::string();
  const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "no regular file";
  return std::string("it is ") + kind + ", not a regular file";
}

std::string missingInputProblem(const std::string& path, bool folder) {
  std::string given = path;
  if (folder)
    while (!given.empty() && std::string_view(" \t\r\n\v\f").find(given.back()) != std::string_view::npos)
      given.pop_back();
  struct stat st {};
  if (::stat(resolvePathIgnoringCase(given).c_str(), &st) == 0) return std::string();
  const int error = errno;
  return std::string("The input ") + (folder ? "folder " : "file ") + given +
         (error == ENOENT || error == ENOTDIR ? " does not exist: " : " cannot be reached: ") + std::strerror(error);
}

std::string inputFileProblem(const std::string& path) {
  if (std::string problem = missingInputProblem(path, false); !problem.empty()) return problem;
  if (std::string problem = notRegularFileProblem(resolvePathIgnoringCase(path)); !problem.empty())
    return "The input file " + path + ": " + problem;
  return std::string();
}

bool inputIsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(resolvePathIgnoringCase(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string settingsFileProblem(const std::string& path) {
  if (std::string problem = notRegularFileProblem(path); !problem.empty()) return problem;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > kMaxSettingsFileBytes)
    return "it holds " + std::to_string(st.st_size) + " bytes, more than a settings file of " +
           std::to_string(kMaxSettingsFileBytes) + " bytes";
  return std::string();
}

namespace {

bool startsWith(const std::string& text, const char* prefix, std::size_t length) {
  return text.size() >= length && text.compare(0, length, prefix, length) == 0;
}

// The kind of picture, archive or program the first bytes begin, or null.
const char* binaryKind(const std::string& bytes) {
  struct Signature {
    const char* bytes;
    std::size_t length;
    const char* kind;
  };
  static const Signature kSignatures[] = {
      {"\xFF\xD8\xFF", 3, "a JPEG picture"},
      {"\x89PNG", 4, "a PNG picture"},
      {"GIF8", 4, "a GIF picture"},
      {"BM", 2, "a BMP picture"},
      {"II*\0", 4, "a TIFF picture"},
      {"MM\0*", 4, "a TIFF picture"},
      {"%PDF", 4, "a PDF document"},
      {"\x1F\x8B", 2, "gzip data"},
      {"\x7F"
       "ELF",
       4, "a program"},
  };
  for (const Signature& signature : kSignatures)
    if (startsWith(bytes, signature.bytes, signature.length)) return signature.kind;
  return nullptr;
}

// What other kind of file the bytes hold, for the message.
const char* otherKindOf(const std::string& bytes) {
  if (const char* kind = binaryKind(bytes)) return kind;
  for (const char c : bytes) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\n' && c != '\r' && c != '\t') return "binary data";
  }
  return "text";
}

}  // namespace

std::string notADrawingProblem(const std::string& firstBytes) {
  if (firstBytes.empty()) return "the file is empty";
  // DWG: a version string, "AC1015", "AC1.50", "AC2.10" or "MC0.0".
  if (startsWith(firstBytes, "AC", 2) || startsWith(firstBytes, "MC0.0", 5)) return std::string();
  if (startsWith(firstBytes, "AutoCAD Binary DXF", 18)) return std::string();
  // DWF and W2D pages, and DWFx packages (zip).
  if (startsWith(firstBytes, "(DWF V", 6) || startsWith(firstBytes, "(W2D V", 6) ||
      startsWith(firstBytes, "PK\x03\x04", 4))
    return std::string();
  // A text DXF starts with a group code: a whole number on a line of its own.
  std::size_t i = startsWith(firstBytes, "\xEF\xBB\xBF", 3) ? 3 : 0;
  while (i < firstBytes.size() &&
         (firstBytes[i] == ' ' || firstBytes[i] == '\t' || firstBytes[i] == '\r' || firstBytes[i] == '\n'))
    ++i;
  if (i < firstBytes.size() && firstBytes[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < firstBytes.size() && firstBytes[i] >= '0' && firstBytes[i] <= '9') ++i;
  while (i < firstBytes.size() && (firstBytes[i] == ' ' || firstBytes[i] == '\t')) ++i;
  if (i > digits && (i == firstBytes.size() || firstBytes[i] == '\r' || firstBytes[i] == '\n')) return std::string();
  return std::string("the file is neither a DWG, DXF nor DWF drawing: it holds ") + otherKindOf(firstBytes);
}

namespace {

// The file's first bytes; false when it cannot be opened.
bool readFirstBytes(const std::string& path, std::string& head) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[256];
  const std::size_t read = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  head.assign(buffer, read);
  return true;
}

std::string firstBytesOf(const std::string& path) {
  std::string head;
  readFirstBytes(path, head);
  return head;
}

bool hasExtension(const std::string& path, const char* extension) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
         strcasecmp(path.c_str() + dot, extension) == 0;
}

}  // namespace

std::string notADrawingFileProblem(const std::string& path) {
  std::string head;
  if (!readFirstBytes(path, head)) return std::string();
  if (std::string problem = notADrawingProblem(head); !problem.empty()) return problem;
  // A DWF page, a DWFx package or an archive (a drawing sent packed) under a DWG or DXF name would
  // fail in the DXF reader as a broken drawing.
  if (!hasExtension(path, ".dwg") && !hasExtension(path, ".dxf")) return std::string();
  const std::string kind = drawingKindOf(head);
  if (kind.find(" DWF") != std::string::npos || kind.find(" W2D ") != std::string::npos ||
      kind.find(" ZIP ") != std::string::npos)
    return "The file is not a DWG or DXF drawing: it is " + kind;
  return std::string();
}

std::string binaryKindOf(const std::string& firstBytes) {
  const char* kind = binaryKind(firstBytes);
  return kind ? kind : std::string();
}

std::string binaryKindOfFile(const std::string& path) { return binaryKindOf(firstBytesOf(path)); }

namespace {

// A ZIP archive whose first entry is a part of a DWFx package is one; any other (a drawing sent
// packed) is an archive. The entry's name stands after the 30 bytes of its local header.
std::string zipKindOf(const std::string& head) {
  if (head.size() >= 30) {
    const std::size_t length =
        static_cast<unsigned char>(head[26]) | static_cast<std::size_t>(static_cast<unsigned char>(head[27])) << 8;
    const std::string name = head.substr(30, std::min(length, head.size() - 30));
    for (const char* part : {"[Content_Types].xml", "_rels/", "DWFDocumentSequence.fdseq",
                             "FixedDocumentSequence.fdseq", "manifest.xml", "dwf/"})
      if (name.compare(0, std::strlen(part), part) == 0) return "a DWFx drawing";
  }
  return "a ZIP archive";
}

}  // namespace

std::string drawingKindOf(const std::string& head) {
  const auto starts = [&head](const char* prefix, std::size_t length) { return startsWith(head, prefix, length); };
  const auto digit = [&head](std::size_t i) { return i < head.size() && head[i] >= '0' && head[i] <= '9'; };
  // "AC1015", "AC1.50", "AC2.10"; "MC0.0".
  if (starts("AC", 2) && digit(2) && (digit(3) || (head.size() > 3 && head[3] == '.')) && digit(4) && digit(5))
    return "a DWG drawing";
  if (starts("MC0.0", 5)) return "a DWG drawing";
  if (starts("AutoCAD Binary DXF", 18)) return "a binary DXF drawing";
  if (starts("(DWF V", 6)) return "a DWF drawing";
  if (starts("(W2D V", 6)) return "a W2D drawing";
  if (starts("PK\x03\x04", 4)) return zipKindOf(head);
  // A text DXF: the group code 0 and SECTION, each on a line of its own, blanks around them aside.
  const auto trimmed = [](const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
  };
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = starts("\xEF\xBB\xBF", 3) ? 3 : 0; i < head.size() && lines.size() < 2; ++i) {
    if (head[i] != '\n') {
      if (head[i] != '\r') line += head[i];
      continue;
    }
    if (!trimmed(line).empty()) lines.push_back(trimmed(line));
    line.clear();
  }
  if (lines.size() == 2 && lines[0] == "0" && lines[1] == "SECTION") return "a DXF drawing";
  return std::string();
}

std::string drawingKindOfFile(const std::string& path) { return drawingKindOf(firstBytesOf(path)); }

std::string homeExpandedPath(const std::string& path) {
  if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable && *variable) {
    home = variable;
  } else {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty()) return path;
  // "~/" under a home of "/" is "/", not "//".
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  return path.size() == 1 ? home : (home == "/" ? path.substr(1) : home + path.substr(1));
}

std::string newerFormatNote(const std::string& drawingPath) {
  // A DWG names its format in its first six bytes, a DXF in $ACADVER near its start.
  char head[4096] = {};
  const int fd = ::open(drawingPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::string();
  const ssize_t read = ::read(fd, head, sizeof head - 1);
  ::close(fd);
  if (read <= 0) return std::string();
  const std::string text(head, static_cast<std::size_t>(read));
  std::size_t at = 0;
  if (text.compare(0, 2, "AC") != 0) {
    at = text.find("$ACADVER");
    if (at == std::string::npos) return std::string();
    at = text.find("AC", at + 8);
    if (at == std::string::npos || at > text.find("$ACADVER") + 64) return std::string();
  }
  const std::string version = text.substr(at, 6);
  if (version.size() != 6 || version.find_first_not_of("0123456789", 2) != std::string::npos) return std::string();
  if (std::stoi(version.substr(2)) <= 1027) return std::string();
  return ": the drawing is of a newer format (" + version +
         ") than this program reads (DWG and DXF of 2013 and older, up to AC1027)";
}
