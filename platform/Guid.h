#pragma once
// New GUIDs and their registry-format text.

#include <cstdint>

// The binary form of a GUID, fields in their usual order.
struct PlatformGuid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};
};

// Stands in for CoCreateGuid: a random (version 4) GUID from getrandom. False when no random bytes could
// be had; the GUID is then all zero.
bool createGuid(PlatformGuid& guid);

// Stands in for StringFromCLSID: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, 38 units and a
// terminating zero.
void guidToText(const PlatformGuid& guid, char16_t (&text)[39]);
