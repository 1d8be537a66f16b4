#pragma once
// A ZIP archive read from a seekable stream, as untrusted input: the directory is checked against
// the stream's size, entries are inflated only up to the size they declare, and the archive's
// limits (size of one entry, total inflated, ratio of inflated to stored) refuse a zip bomb before
// any memory is taken for it. Entry names are keys and never become paths.

#include <map>

#include "compat/dwf/DWFCore.h"

namespace DWFCore {

struct DWFZipLimits {
  uint64_t maxEntrySize = uint64_t(256) << 20;  // inflated bytes of one entry
  uint64_t maxTotalSize = uint64_t(1) << 30;  // inflated bytes of all extractions together
  uint64_t maxRatio = 1000;  // inflated / stored, for entries above ratioFloor
  uint64_t ratioFloor = uint64_t(64) << 10;
  uint32_t maxEntries = 100000;
};

class DWFZipArchive {
 public:
  struct Entry {
    std::string name;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint64_t storedSize = 0;
    uint64_t size = 0;
    uint64_t headerOffset = 0;
    uint32_t crc = 0;
  };

  // Reads the central directory; the stream stays owned by the caller and must outlive the archive.
  // A stream that is no ZIP archive raises DWFException.
  explicit DWFZipArchive(DWFInputStream& stream, const DWFZipLimits& limits = DWFZipLimits());

  const std::vector<Entry>& entries() const { return m_entries; }
  // The entry of that name, compared exactly, then without regard to ASCII case and with '\' and
  // '/' taken alike; null when none.
  const Entry* find(const std::string& name) const;
  // The entry's bytes, checked against its declared size and CRC.
  std::vector<uint8_t> extract(const Entry& entry);
  // The entry as a stream that inflates as it is read, so that a large entry is never held whole;
  // the limits are checked first, the size and CRC as the end is reached (a damaged entry makes
  // read and checkComplete raise DWFException). It reads through the archive's stream, which it
  // must not outlive; it cannot seek back.
  std::unique_ptr<DWFInputStream> openEntry(const Entry& entry);
  uint64_t totalExtracted() const { return m_total; }

 private:
  class EntryStream;
  void readDirectory();
  void readAt(uint64_t offset, void* buffer, size_t bytes);
  // The checks before an entry is read; its data's offset.
  uint64_t checkedDataOffset(const Entry& entry);

  DWFInputStream& m_stream;
  DWFZipLimits m_limits;
  uint64_t m_size = 0;
  uint64_t m_total = 0;
  std::vector<Entry> m_entries;
  std::map<std::string, size_t> m_byName;
  std::map<std::string, size_t> m_byFoldedName;
};

// The folded form of a part name: ASCII lower case, '\' as '/', no leading '/'.
std::string foldPartName(const std::string& name);

}  // namespace DWFCore
