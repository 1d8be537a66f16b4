/*
 * Parses a compound document held in memory and hands out the streams directly under its root. The
 * constructor works in a fixed order, since the later steps read through the tables built by the
 * earlier ones: header, sector list of the allocation table, the table itself, directory, then the
 * mini table and mini stream. An early return leaves m_valid false, and rootStream then answers
 * nullopt. The object keeps the caller's pointer rather than a copy, so the bytes must outlive it.
 */
#include "app/ole/OdOleCompoundDocument.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
// Directories and tables longer than this are not followed (a real item is far smaller).
constexpr std::size_t kMaxEntries = 1u << 16;
constexpr std::uint64_t kMaxStream = 1ull << 30;

std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// The header fills the place before sector 0, hence the + 1: with 512-byte sectors, sector 0
// starts at byte 512 and sector 3 at 2048. The 64-bit product cannot wrap, and a sector cut short
// by the end of the data is refused.
bool OdOleCompoundDocument::sectorBytes(std::uint32_t sector, const std::uint8_t*& bytes) const {
  const std::uint64_t offset = (std::uint64_t(sector) + 1) * m_sectorSize;
  if (sector >= kEndOfChain - 6 || offset > m_size || m_size - offset < m_sectorSize) return false;
  bytes = m_data + offset;
  return true;
}

// The wanted size ends the walk, not the chain's end mark: 1000 bytes over 512-byte sectors take
// 512 and then 488. A chain that stops early fails, because the end mark lies beyond the table. On
// failure out may hold a part of the stream; a size of 0 succeeds without looking at start.
bool OdOleCompoundDocument::readChain(std::uint32_t start, std::uint64_t size, bool mini,
                                      std::vector<std::uint8_t>& out) const {
  if (size > kMaxStream) return false;
  const std::vector<std::uint32_t>& table = mini ? m_miniFat : m_fat;
  const std::uint32_t unit = mini ? 64u : m_sectorSize;
  out.clear();
  std::uint32_t sector = start;
  // Each sector is visited at most once: a chain longer than the table loops.
  for (std::size_t steps = 0; out.size() < size; ++steps) {
    if (steps > table.size() || sector >= table.size()) return false;
    const std::uint8_t* bytes = nullptr;
    if (mini) {
      const std::uint64_t offset = std::uint64_t(sector) * unit;
      if (offset > m_miniStream.size() || m_miniStream.size() - offset < unit) return false;
      bytes = m_miniStream.data() + offset;
    } else if (!sectorBytes(sector, bytes)) {
      return false;
    }
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(unit, size - out.size()));
    out.insert(out.end(), bytes, bytes + take);
    sector = table[sector];
  }
  return true;
}

OdOleCompoundDocument::OdOleCompoundDocument(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {
  static const std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (!data || size < kHeaderSize || std::memcmp(data, kSignature, 8) != 0) return;
  const std::uint16_t shift = u16(data + 30);
  if (shift != 9 && shift != 12) return;
  m_sectorSize = 1u << shift;
  // Fixes the mini sector at 1 << 6 = 64 bytes, the unit that readChain takes for granted.
  if (u16(data + 32) != 6) return;
  const std::uint32_t fatSectors = u32(data + 44);
  const std::uint32_t directoryStart = u32(data + 48);
  m_miniCutoff = u32(data + 56);
  const std::uint32_t miniFatStart = u32(data + 60);
  const std::uint32_t miniFatSectors = u32(data + 64);
  std::uint32_t difatSector = u32(data + 68);
  const std::uint32_t difatSectors = u32(data + 72);
  const std::uint64_t sectorsInFile = size / m_sectorSize;
  // These counts drive the loops and allocations below, so none may exceed what the data could
  // hold.
  if (fatSectors > sectorsInFile || miniFatSectors > sectorsInFile || difatSectors > sectorsInFile) return;

  // The allocation table's sectors: 109 in the header, the rest in the DIFAT chain.
  std::vector<std::uint32_t> fatList;
  for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(u32(data + 76 + 4 * i));
  // The last word of each DIFAT sector links to the next one: a 512-byte sector gives 127 sector
  // numbers and a link.
  for (std::uint32_t n = 0; fatList.size() < fatSectors; ++n) {
    const std::uint8_t* bytes = nullptr;
    if (n >= difatSectors || !sectorBytes(difatSector, bytes)) return;
    const std::uint32_t perSector = m_sectorSize / 4 - 1;
    for (std::uint32_t i = 0; i < perSector && fatList.size() < fatSectors; ++i) fatList.push_back(u32(bytes + 4 * i));
    difatSector = u32(bytes + 4 * perSector);
  }
  for (std::uint32_t sector : fatList) {
    const std::uint8_t* bytes = nullptr;
    if (!sectorBytes(sector, bytes)) return;
    for (std::uint32_t i = 0; i < m_sectorSize / 4; ++i) m_fat.push_back(u32(bytes + 4 * i));
  }

  // The directory runs to the end of its chain.
  std::vector<std::uint8_t> directory;
  for (std::uint32_t sector = directoryStart, steps = 0; sector != kEndOfChain; ++steps) {
    const std::uint8_t* bytes = nullptr;
    if (steps > m_fat.size() || sector >= m_fat.size() || !sectorBytes(sector, bytes)) return;
    if (directory.size() >= kMaxEntries * kEntrySize) break;
    directory.insert(directory.end(), bytes, bytes + m_sectorSize);
    sector = m_fat[sector];
  }
  for (std::size_t offset = 0; offset + kEntrySize <= directory.size() && m_entries.size() < kMaxEntries;
       offset += kEntrySize) {
    const std::uint8_t* e = directory.data() + offset;
    Entry entry;
    // The length counts bytes including the final zero and is held to the 64-byte name field:
    // "\1Ole" is stored as 10.
    const std::uint16_t nameBytes = std::min<std::uint16_t>(u16(e + 64), 64);
    for (std::uint16_t i = 0; i + 1 < nameBytes; i += 2) {
      const char16_t c = static_cast<char16_t>(u16(e + i));
      if (c == 0) break;
      entry.name.push_back(c);
    }
    entry.type = e[66];
    entry.left = u32(e + 68);
    entry.right = u32(e + 72);
    entry.child = u32(e + 76);
    entry.start = u32(e + 116);
    // With 512-byte sectors only the low half of the size is used.
    entry.size = shift == 9 ? u32(e + 120) : (std::uint64_t(u32(e + 124)) << 32) | u32(e + 120);
    if (m_entries.empty()) std::memcpy(m_rootClass.data(), e + 80, 16);
    m_entries.push_back(entry);
  }
  if (m_entries.empty() || m_entries[0].type != 5) return;

  std::vector<std::uint8_t> miniFatBytes;
  // A mini table that does not read leaves the document valid; its short streams then fail in
  // readChain.
  if (miniFatSectors > 0 && readChain(miniFatStart, std::uint64_t(miniFatSectors) * m_sectorSize, false, miniFatBytes))
    for (std::size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4) m_miniFat.push_back(u32(miniFatBytes.data() + i));
  // The root entry's own start and size describe the mini stream, which lies in ordinary sectors.
  if (m_entries[0].size > 0 && !readChain(m_entries[0].start, m_entries[0].size, false, m_miniStream)) return;
  m_valid = true;
}

// Visits the siblings without relying on their sort order. The child link of an entry is not
// followed, so streams inside nested storages are not found. The name must match exactly, case
// included.
std::optional<std::vector<std::uint8_t>> OdOleCompoundDocument::rootStream(const std::string& name) const {
  if (!m_valid) return std::nullopt;
  const std::u16string wanted(name.begin(), name.end());
  // The root's children are a tree joined by their left and right links.
  std::vector<std::uint32_t> pending{m_entries[0].child};
  std::vector<bool> seen(m_entries.size(), false);
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    // The seen mark ends the walk when damaged links form a circle.
    if (id == kNoStream || id >= m_entries.size() || seen[id]) continue;
    seen[id] = true;
    const Entry& entry = m_entries[id];
    if (entry.type == 2 && entry.name == wanted) {
      std::vector<std::uint8_t> bytes;
      // The cutoff comes from the header: at 4096, a stream of 4095 bytes is read from the mini
      // stream and one of 4096 from ordinary sectors.
      if (!readChain(entry.start, entry.size, entry.size < m_miniCutoff, bytes)) return std::nullopt;
      return bytes;
    }
    pending.push_back(entry.left);
    pending.push_back(entry.right);
  }
  return std::nullopt;
}
