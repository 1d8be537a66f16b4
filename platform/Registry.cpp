/*
 * Looks up one string by scanning a text file line by line; the file is opened anew for a lookup
 * and nothing is kept between calls. Bracketed lines switch the wanted key on or off, and name and
 * value lines count only while it is on. The scan stops at the first match. The first subkey's
 * name is noted on the way and becomes the answer when no value is found. Lines that do not parse
 * are skipped without an error.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <fstream>

namespace {

// A registry file is a few keys; a larger one is not read.
constexpr std::size_t kMaxFileBytes = 4u << 20;

// Folds ASCII letters only, whatever the locale, so the bytes of a UTF-8 sequence must match
// exactly.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

// "HKEY_CURRENT_USER\Software\X" (or "HKCU\..."): the hive and the key below it.
bool splitKeyLine(const std::string& path, RegistryHive& hive, std::string& key) {
  const std::size_t slash = path.find('\\');
  // Without a backslash `slash` is npos, and substr takes the whole text as the root; the key is
  // then empty.
  const std::string root = path.substr(0, slash);
  if (sameName(root, "HKEY_CURRENT_USER") || sameName(root, "HKCU"))
    hive = RegistryHive::kCurrentUser;
  else if (sameName(root, "HKEY_LOCAL_MACHINE") || sameName(root, "HKLM"))
    hive = RegistryHive::kLocalMachine;
  else
    return false;
  key = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  return true;
}

// A quoted text from `at` (at the opening quote): its characters with the escapes undone; false when
// it is not closed.
bool quotedText(const std::string& line, std::size_t& at, std::string& text) {
  if (at >= line.size() || line[at] != '"') return false;
  text.clear();
  for (++at; at < line.size(); ++at) {
    if (line[at] == '"') {
      // Leaves `at` just past the closing quote, where the caller looks for '='.
      ++at;
      return true;
    }
    // The character after a backslash is taken as it stands, so an escaped quote does not close
    // the text.
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    text += line[at];
  }
  return false;
}

// At most `room` characters: a UTF-8 sequence is never cut.
std::string cutTo(const std::string& text, std::size_t room) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (10xxxxxx) are not counted, so a cut falls before a lead byte: "aéb" with
    // room 2 gives "aé", three bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == room) return text.substr(0, i);
    ++characters;
  }
  return text;
}

}  // namespace

std::string registryFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return std::string(config) + "/rastova/registry.reg";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/rastova/registry.reg";
  return std::string();
}

bool readRegistryText(RegistryHive hive, const std::string& key, const std::string& valueName, std::string& text,
                      std::size_t room) {
  const std::string file = registryFilePath();
  return !file.empty() && readRegistryTextFrom(file, hive, key, valueName, text, room);
}

bool readRegistryTextFrom(const std::string& file, RegistryHive hive, const std::string& key,
                          const std::string& valueName, std::string& text, std::size_t room) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bool inKey = false;
  bool found = false;
  std::string value;
  std::string firstSubkey;
  std::size_t read = 0;
  std::string line;
  while (!found && std::getline(in, line)) {
    read += line.size() + 1;
    // Past the limit the lookup fails, even if a subkey was already noted.
    if (read > kMaxFileBytes) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == ';') continue;
    if (line[start] == '[') {
      const std::size_t end = line.rfind(']');
      RegistryHive lineHive = RegistryHive::kCurrentUser;
      std::string lineKey;
      // Cleared before parsing: a malformed bracket line or one of another hive also ends the
      // current key.
      inKey = false;
      if (end == std::string::npos || end <= start ||
          !splitKeyLine(line.substr(start + 1, end - start - 1), lineHive, lineKey))
        continue;
      if (lineHive != hive) continue;
      inKey = sameName(lineKey, key);
      // A key below this one: its first part is a subkey's name.
      if (firstSubkey.empty() && lineKey.size() > key.size() + 1 && lineKey[key.size()] == '\\' &&
          sameName(lineKey.substr(0, key.size()), key)) {
        const std::string below = lineKey.substr(key.size() + 1);
        firstSubkey = below.substr(0, below.find('\\'));
      }
      continue;
    }
    if (!inKey) continue;
    std::size_t at = start;
    std::string name;
    if (line[at] == '@') {
      ++at;
    } else if (!quotedText(line, at, name)) {
      continue;
    }
    if (at >= line.size() || line[at] != '=') continue;
    ++at;
    std::string data;
    // After '@' the name is still empty and so matches an empty valueName. Data that is not quoted
    // is passed over.
    if (!sameName(name, valueName) || !quotedText(line, at, data)) continue;
    value = data;
    found = true;
  }
  if (!found && firstSubkey.empty()) return false;
  text = cutTo(found ? value : firstSubkey, room);
  return true;
}
