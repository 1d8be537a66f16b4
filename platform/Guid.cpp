/*
 * Fills a GUID from sixteen random bytes and writes a GUID as braced hexadecimal text into a fixed
 * buffer.
 */
#include "platform/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

bool createGuid(PlatformGuid& guid) {
  guid = PlatformGuid{};
  std::uint8_t bytes[16];
  std::size_t got = 0;
  // A call may give fewer bytes than asked or be interrupted by a signal, so the loop continues
  // after the bytes it already has.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  guid.data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
               static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
  guid.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  // Version 4 (random) and the standard variant, as the platform's random GUIDs carry.
  guid.data3 = static_cast<std::uint16_t>(((bytes[6] & 0x0F) | 0x40) << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.data4[i] = bytes[8 + i];
  // The top two bits become 10, so the fourth text group starts with 8, 9, A or B.
  guid.data4[0] = static_cast<std::uint8_t>((guid.data4[0] & 0x3F) | 0x80);
  return true;
}

void guidToText(const PlatformGuid& guid, char16_t (&text)[39]) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  int at = 0;
  auto hex = [&](std::uint32_t value, int digits) {
    // Goes from the highest digit down and keeps leading zeros: 0x2F in four digits gives 002F.
    for (int i = digits - 1; i >= 0; --i) text[at++] = static_cast<char16_t>(kHex[(value >> (4 * i)) & 0xF]);
  };
  text[at++] = u'{';
  hex(guid.data1, 8);
  text[at++] = u'-';
  hex(guid.data2, 4);
  text[at++] = u'-';
  hex(guid.data3, 4);
  text[at++] = u'-';
  hex(guid.data4[0], 2);
  hex(guid.data4[1], 2);
  text[at++] = u'-';
  for (int i = 2; i < 8; ++i) hex(guid.data4[i], 2);
  text[at++] = u'}';
  text[at] = 0;
}
