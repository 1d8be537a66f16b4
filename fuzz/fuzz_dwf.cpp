// A DWF or DWFx package or a bare W2D stream through the DWF import, drawn and written as a PNG
// picture. The first byte chooses: 0 a W2D stream, 1 a DWF and 2 a DWFx package as given, 3 a DWF
// and 4 a DWFx package packed here from the parts that the rest holds, so that mutations reach the
// parts behind the package's checksums. A part is a 16-bit name length, the name, a 32-bit content
// length and the content, little-endian (fuzz/dwf-seeds writes them from packages).
#include <array>
#include <string>
#include <vector>

#include "fuzz/FuzzConversion.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> made{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      made[n] = c;
    }
    return made;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void put16(Bytes& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

struct Part {
  std::string name;
  const std::uint8_t* data;
  std::uint32_t size;
};

// The parts the input holds; what does not make a whole part is dropped.
std::vector<Part> partsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<Part> parts;
  std::size_t at = 0;
  while (parts.size() < 64 && size - at >= 2) {
    const std::size_t nameLength = data[at] | (data[at + 1] << 8);
    at += 2;
    if (nameLength == 0 || nameLength > size - at) break;
    std::string name(reinterpret_cast<const char*>(data + at), nameLength);
    at += nameLength;
    if (size - at < 4) break;
    const std::uint32_t length = std::uint32_t(data[at]) | (std::uint32_t(data[at + 1]) << 8) |
                                 (std::uint32_t(data[at + 2]) << 16) | (std::uint32_t(data[at + 3]) << 24);
    at += 4;
    if (length > size - at) break;
    parts.push_back({std::move(name), data + at, length});
    at += length;
  }
  return parts;
}

// A ZIP archive of the parts, stored uncompressed, with right checksums and directory.
Bytes zipOf(const std::vector<Part>& parts) {
  Bytes zip, directory;
  for (const Part& part : parts) {
    const std::uint32_t crc = crc32Of(part.data, part.size);
    const std::uint32_t offset = std::uint32_t(zip.size());
    auto header = [&](Bytes& out, bool central) {
      put32(out, central ? 0x02014B50u : 0x04034B50u);
      if (central) put16(out, 20);
      put16(out, 20);  // version needed
      put16(out, 0);  // flags
      put16(out, 0);  // stored
      put32(out, 0);  // time and date
      put32(out, crc);
      put32(out, part.size);
      put32(out, part.size);
      put16(out, std::uint32_t(part.name.size()));
      put16(out, 0);  // extra field
      if (central) {
        put16(out, 0);  // comment
        put16(out, 0);  // disk
        put16(out, 0);  // internal attributes
        put32(out, 0);  // external attributes
        put32(out, offset);
      }
      out.insert(out.end(), part.name.begin(), part.name.end());
    };
    header(zip, false);
    zip.insert(zip.end(), part.data, part.data + part.size);
    header(directory, true);
  }
  const std::uint32_t directoryAt = std::uint32_t(zip.size());
  zip.insert(zip.end(), directory.begin(), directory.end());
  put32(zip, 0x06054B50u);
  put16(zip, 0);
  put16(zip, 0);
  put16(zip, std::uint32_t(parts.size()));
  put16(zip, std::uint32_t(parts.size()));
  put32(zip, std::uint32_t(directory.size()));
  put32(zip, directoryAt);
  put16(zip, 0);
  return zip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::string settings = fuzz::settingsText(3);
  const std::uint8_t mode = data[0] % 5;
  const std::uint8_t* rest = data + 1;
  const std::size_t restSize = size - 1;
  static const char* const kNames[] = {"drawing.w2d", "drawing.dwf", "drawing.dwfx"};
  if (mode < 3) {
    fuzz::convert(rest, restSize, kNames[mode], settings);
    return 0;
  }
  const Bytes zip = zipOf(partsOf(rest, restSize));
  fuzz::convert(zip.data(), zip.size(), kNames[mode - 2], settings);
  return 0;
}
