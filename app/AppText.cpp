#include "app/AppText.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Utf8.h"
#include "runtime/strings/OdCodePage.h"

std::string narrowText(const OdString& text) {
  if (text.isEmpty()) return std::string();
  // Up to the first zero unit, as the engine's texts end.
  const std::u16string_view units(text.c_str(), static_cast<std::size_t>(text.getLength()));
  return utf8Of(units.substr(0, units.find(u'\0')), Utf8LoneSurrogates::kReplaced);
}

OdString wideText(const std::string& text) {
  if (text.empty()) return OdString();
  std::vector<OdChar> wide;
  utf8ToWide(text.data(), static_cast<int>(text.size()), wide);
  while (!wide.empty() && wide.back() == 0) wide.pop_back();
  return OdString(wide.data(), static_cast<int>(wide.size()));
}

namespace {

// The length of the UTF-8 sequence that starts at `at` (one character, never an overlong form nor a
// surrogate nor beyond U+10FFFF), or 0 when none does.
std::size_t utf8SequenceAt(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char least = 0x80, most = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) least = 0xA0;
    if (lead == 0xED) most = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) least = 0x90;
    if (lead == 0xF4) most = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(at + 1) < least || byte(at + 1) > most) return 0;
  for (std::size_t i = at + 2; i < at + length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string escapedText(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  auto escapeByte = [&out](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      escapeByte(c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const std::size_t length = utf8SequenceAt(text, i); length == 0) {
      // A byte of no UTF-8 character (a file name of another encoding): the line stays UTF-8.
      escapeByte(c);
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F in UTF-8: CSI (U+009B) alone starts a terminal's control sequence.
      const unsigned char code = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
    } else {
      out.append(text, i, length);
      i += length - 1;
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
