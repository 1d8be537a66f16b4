#pragma once
// A read-only view of an OLE item's bytes as a compound document: the root storage's class and
// the streams directly in it, found by name. The bytes come from drawings: every sector number,
// size and chain is checked against the document, and a document that does not hold together
// reads as invalid.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OdOleCompoundDocument {
 public:
  // Reads the header, allocation tables and directory; valid() tells whether they hold together.
  OdOleCompoundDocument(const std::uint8_t* data, std::size_t size);
  bool valid() const { return m_valid; }
  // The root storage's class identifier, as its 16 bytes.
  const std::array<std::uint8_t, 16>& rootClass() const { return m_rootClass; }
  // The bytes of a stream of the root storage (its name in UTF-16 as a narrow ASCII text, control
  // characters as written, e.g. "\x01Ole"); nullopt when there is none or its chain is broken.
  std::optional<std::vector<std::uint8_t>> rootStream(const std::string& name) const;

 private:
  struct Entry {
    std::u16string name;
    int type = 0;
    std::uint32_t left = 0, right = 0, child = 0;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
  };
  bool readChain(std::uint32_t start, std::uint64_t size, bool mini, std::vector<std::uint8_t>& out) const;
  bool sectorBytes(std::uint32_t sector, const std::uint8_t*& bytes) const;

  const std::uint8_t* m_data;
  std::size_t m_size;
  bool m_valid = false;
  std::uint32_t m_sectorSize = 512;
  std::uint32_t m_miniCutoff = 4096;
  std::vector<std::uint32_t> m_fat;
  std::vector<std::uint32_t> m_miniFat;
  std::vector<std::uint8_t> m_miniStream;
  std::vector<Entry> m_entries;
  std::array<std::uint8_t, 16> m_rootClass{};
};
