#pragma once
// The registry, read only (stands in for RegOpenKeyExA, RegQueryValueExA and RegEnumKeyA): a text
// file of keys and values in the form the registry exports them, in the user's configuration
// folder. A line "[HKEY_CURRENT_USER\Software\Maker\Product]" names a key; the lines after it give
// its string values, "\"Name\"=\"text\"", and its default value, "@=\"text\"" (a backslash in a
// text escapes a quote or a backslash). Keys and value names are compared without regard to case.
// Without the file every lookup ends quietly.

#include <cstddef>
#include <string>

enum class RegistryHive { kCurrentUser, kLocalMachine };

// $XDG_CONFIG_HOME/rastova/registry.reg, or ~/.config/rastova/registry.reg; empty without either.
std::string registryFilePath();

// The named value of the key (the empty name: its default value); when the key has no such value,
// the name of its first subkey. False when neither is there. The text is cut to `room` characters.
bool readRegistryText(RegistryHive hive, const std::string& key, const std::string& valueName, std::string& text,
                      std::size_t room);
// The same in the given file.
bool readRegistryTextFrom(const std::string& file, RegistryHive hive, const std::string& key,
                          const std::string& valueName, std::string& text, std::size_t room);
