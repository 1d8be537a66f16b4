#include "app/AppText.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "runtime/strings/OdCodePage.h"

std::string narrowText(const OdString& text) {
  if (text.isEmpty()) return std::string();
  std::vector<char> utf8;
  wideToUtf8(text.c_str(), text.getLength(), utf8);
  // The conversion may count the terminator.
  while (!utf8.empty() && utf8.back() == 0) utf8.pop_back();
  return std::string(utf8.begin(), utf8.end());
}

OdString wideText(const std::string& text) {
  if (text.empty()) return OdString();
  std::vector<OdChar> wide;
  utf8ToWide(text.data(), static_cast<int>(text.size()), wide);
  while (!wide.empty() && wide.back() == 0) wide.pop_back();
  return OdString(wide.data(), static_cast<int>(wide.size()));
}

std::string escapedText(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F in UTF-8: CSI (U+009B) alone starts a terminal's control sequence.
      const unsigned char code = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string programFile(const std::string& name, const std::string& installedFolder) {
  const std::string folder = programFolder();
  if (folder.empty()) return std::string();
  const std::string beside = folder + name;
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  const std::string installed = folder + "../" + installedFolder + "/" + name;
  if (std::filesystem::exists(installed, error)) return std::filesystem::path(installed).lexically_normal().string();
  return beside;
}

std::string programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return std::string();
  std::string folder = program.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}
