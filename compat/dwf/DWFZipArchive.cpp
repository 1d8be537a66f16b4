/*
 * Reads a ZIP archive through a seekable stream: the constructor loads the directory into
 * m_entries and two name indexes, find() looks a part up, and extract() or openEntry() gives its
 * bytes. Both go through checkedDataOffset(), which holds the declared sizes against the limits
 * before anything is inflated, and both add to m_total, the running count for the whole archive.
 * File reads go through readAt() with an absolute offset, so entry streams and extractions can
 * take turns on the shared stream.
 */
#include "compat/dwf/DWFZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace DWFCore {

namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Assembled byte by byte, so the result does not depend on the machine's byte order or on
// alignment. The bytes 50 4b 05 06 give 0x06054b50.
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kDirectorySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;

}  // namespace

// Brings the spellings of a part name together: "\Sheets\Plan.W2D" and "/sheets/plan.w2d" both
// give "sheets/plan.w2d". Letters outside ASCII keep their case, and a name of slashes alone
// becomes empty.
std::string foldPartName(const std::string& name) {
  std::string folded;
  folded.reserve(name.size());
  for (char c : name) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    folded.push_back(c);
  }
  const size_t start = folded.find_first_not_of('/');
  return start == std::string::npos ? std::string() : folded.substr(start);
}

DWFZipArchive::DWFZipArchive(DWFInputStream& stream, const DWFZipLimits& limits) : m_stream(stream), m_limits(limits) {
  m_stream.seek(0, 0);
  m_size = m_stream.available();
  readDirectory();
}

void DWFZipArchive::readAt(uint64_t offset, void* buffer, size_t bytes) {
  // The subtraction cannot wrap after the first test, whereas offset + bytes could.
  if (offset > m_size || bytes > m_size - offset) throw DWFException("ZIP record outside the file");
  m_stream.seek(0, int64_t(offset));
  size_t filled = 0;
  while (filled < bytes) {
    const size_t got = m_stream.read(static_cast<uint8_t*>(buffer) + filled, bytes - filled);
    if (got == 0) throw DWFException("ZIP file ends early");
    filled += got;
  }
}

void DWFZipArchive::readDirectory() {
  // The end record lies in the last 22 bytes plus at most 65535 bytes of comment.
  const uint64_t tailSize = std::min<uint64_t>(m_size, 22 + 65535);
  if (tailSize < 22) throw DWFException("not a ZIP archive");
  std::vector<uint8_t> tail(tailSize);
  readAt(m_size - tailSize, tail.data(), tail.size());
  int64_t at = -1;
  // Searched from the back, so the signature nearest the end of the file wins.
  for (int64_t i = int64_t(tailSize) - 22; i >= 0; --i)
    if (u32(&tail[size_t(i)]) == kEndSignature) {
      at = i;
      break;
    }
  if (at < 0) throw DWFException("not a ZIP archive: no directory end record");
  const uint8_t* end = &tail[size_t(at)];
  const uint64_t endOffset = m_size - tailSize + uint64_t(at);
  const uint32_t count = u16(end + 10);
  const uint64_t directorySize = u32(end + 12);
  const uint64_t declaredStart = u32(end + 16);
  if (count == 0xFFFF || directorySize == 0xFFFFFFFFu || declaredStart == 0xFFFFFFFFu)
    throw DWFException("ZIP64 archives are not read");
  if (count > m_limits.maxEntries) throw DWFException("ZIP archive has too many entries");
  // A package that lists no part is said to be so, not to lack its manifest.
  if (count == 0 && directorySize > 0)
    throw DWFException("damaged ZIP directory: its end record counts no entry in a directory of " +
                       std::to_string(directorySize) + " bytes");
  if (count == 0) throw DWFException("ZIP archive of no entry");
  if (directorySize > endOffset) throw DWFException("ZIP directory larger than the file");
  // Data put in front of the archive (the "(DWF V06.00)" header) moves every offset by the same
  // amount; the directory's real place gives it.
  const uint64_t start = endOffset - directorySize;
  if (declaredStart > start) throw DWFException("ZIP directory offset outside the file");
  // Example: a directory of 200 bytes whose end record lies at 1212 starts at 1012. If the record
  // declares 1000, the shift is 12, and an entry declared at 0 is read at 12. An archive whose
  // offsets already count the header gets a shift of 0.
  const uint64_t shift = start - declaredStart;
  std::vector<uint8_t> directory(directorySize);
  readAt(start, directory.data(), directory.size());
  size_t pos = 0;
  m_entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // pos never passes the directory's size, because each record's full length is tested before it
    // is added, so the subtraction cannot wrap.
    if (directory.size() - pos < 46 || u32(&directory[pos]) != kDirectorySignature)
      throw DWFException("damaged ZIP directory");
    const uint8_t* r = &directory[pos];
    Entry entry;
    entry.flags = u16(r + 8);
    entry.method = u16(r + 10);
    entry.crc = u32(r + 16);
    entry.storedSize = u32(r + 20);
    entry.size = u32(r + 24);
    const size_t nameLength = u16(r + 28), extraLength = u16(r + 30), commentLength = u16(r + 32);
    entry.headerOffset = uint64_t(u32(r + 42)) + shift;
    const size_t recordLength = 46 + nameLength + extraLength + commentLength;
    if (directory.size() - pos < recordLength) throw DWFException("damaged ZIP directory");
    entry.name.assign(reinterpret_cast<const char*>(r + 46), nameLength);
    pos += recordLength;
    // emplace keeps an existing key, so the first of two entries with the same name is the one
    // found.
    m_byName.emplace(entry.name, m_entries.size());
    m_byFoldedName.emplace(foldPartName(entry.name), m_entries.size());
    m_entries.push_back(std::move(entry));
  }
}

const DWFZipArchive::Entry* DWFZipArchive::find(const std::string& name) const {
  // The exact name goes first, so entries that differ in case alone can still be told apart.
  auto exact = m_byName.find(name);
  if (exact != m_byName.end()) return &m_entries[exact->second];
  auto folded = m_byFoldedName.find(foldPartName(name));
  return folded == m_byFoldedName.end() ? nullptr : &m_entries[folded->second];
}

uint64_t DWFZipArchive::checkedDataOffset(const Entry& entry) {
  if (entry.flags & 1) throw DWFException("encrypted ZIP entries are not read: " + entry.name);
  if (entry.method != 0 && entry.method != 8) throw DWFException("unsupported ZIP compression: " + entry.name);
  if (entry.size > m_limits.maxEntrySize) throw DWFException("ZIP entry too large: " + entry.name);
  // Entries up to ratioFloor may have any ratio. The zero test guards the division and refuses a
  // larger entry that claims no stored bytes.
  if (entry.size > m_limits.ratioFloor && (entry.storedSize == 0 || entry.size / entry.storedSize >= m_limits.maxRatio))
    throw DWFException("ZIP entry inflates beyond the allowed ratio: " + entry.name);
  if (m_total + entry.size > m_limits.maxTotalSize) throw DWFException("ZIP archive inflates beyond the allowed total");
  uint8_t local[30];
  readAt(entry.headerOffset, local, sizeof local);
  if (u32(local) != kLocalSignature) throw DWFException("damaged ZIP entry: " + entry.name);
  // The name and extra lengths come from the local header, because they may differ from the
  // directory's. With the header at 12, a 12-byte name and no extra field, the data starts at 12 +
  // 30 + 12 = 54.
  const uint64_t dataOffset = entry.headerOffset + 30 + u16(local + 26) + u16(local + 28);
  if (dataOffset > m_size || entry.storedSize > m_size - dataOffset) throw DWFException("ZIP entry outside the file");
  // EntryStream relies on this equality: a stored entry's bytes then run out exactly when its
  // declared size is reached.
  if (entry.method == 0 && entry.storedSize != entry.size) throw DWFException("damaged stored ZIP entry");
  return dataOffset;
}

std::vector<uint8_t> DWFZipArchive::extract(const Entry& entry) {
  const uint64_t dataOffset = checkedDataOffset(entry);
  std::vector<uint8_t> stored(entry.storedSize);
  readAt(dataOffset, stored.data(), stored.size());
  std::vector<uint8_t> bytes;
  if (entry.method == 0) {
    bytes = std::move(stored);
  } else {
    bytes.resize(entry.size);
    // The negative window bits below ask for raw deflate data, as ZIP stores it, without a zlib
    // header.
    z_stream z{};
    // The inflater's memory running out is no damage of the file.
    const int started = inflateInit2(&z, -MAX_WBITS);
    if (started == Z_MEM_ERROR) throw std::bad_alloc();
    if (started != Z_OK) throw DWFException("inflate could not start");
    z.next_in = stored.data();
    z.avail_in = uInt(stored.size());
    // One spare byte tells an entry that inflates to more than it declares.
    uint8_t spare = 0;
    z.next_out = bytes.empty() ? &spare : bytes.data();
    z.avail_out = bytes.empty() ? 1 : uInt(bytes.size());
    int status = inflate(&z, Z_FINISH);
    // With the output full, inflate may not have met the end mark yet. The second call lets it get
    // there: an entry declared as 100 bytes ends with produced at 100, while one that holds more
    // fills the spare byte and ends with 101.
    if (status == Z_BUF_ERROR && z.avail_out == 0 && !bytes.empty()) {
      z.next_out = &spare;
      z.avail_out = 1;
      status = inflate(&z, Z_FINISH);
    }
    const uint64_t produced = z.total_out;
    inflateEnd(&z);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    if (status != Z_STREAM_END || produced != entry.size)
      throw DWFException("damaged compressed ZIP entry: " + entry.name);
  }
  if (crc32(0, bytes.data(), uInt(bytes.size())) != entry.crc)
    throw DWFException("ZIP entry checksum mismatch: " + entry.name);
  m_total += bytes.size();
  return bytes;
}

// Gives one entry's bytes front to back without holding the whole entry; the archive must outlive
// it. Earlier pieces are handed out before the checksum is known, so a caller who stops early
// learns whether the rest is sound through checkComplete().
class DWFZipArchive::EntryStream : public DWFInputStream {
 public:
  EntryStream(DWFZipArchive& archive, const Entry& entry, uint64_t dataOffset)
      : m_archive(archive), m_entry(entry), m_next(dataOffset), m_end(dataOffset + entry.storedSize) {
    const int started = m_entry.method == 8 ? inflateInit2(&m_z, -MAX_WBITS) : Z_OK;
    if (started == Z_MEM_ERROR) throw std::bad_alloc();
    if (started != Z_OK) throw DWFException("inflate could not start");
    m_started = m_entry.method == 8;
  }
  ~EntryStream() override {
    if (m_started) inflateEnd(&m_z);
  }
  EntryStream(const EntryStream&) = delete;
  EntryStream& operator=(const EntryStream&) = delete;

  size_t available() const override { return size_t(m_entry.size - m_produced); }

  size_t read(void* buffer, size_t bytes) override {
    // A damaged entry stays damaged: a recorded failure is raised again by later reads.
    if (!m_failure.empty()) throw DWFException(m_failure);
    bytes = std::min<uint64_t>(bytes, m_entry.size - m_produced);
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < bytes) {
      size_t got = 0;
      if (m_entry.method == 0) {
        const size_t piece = size_t(std::min<uint64_t>(bytes - done, m_end - m_next));
        m_archive.readAt(m_next, out + done, piece);
        m_next += piece;
        got = piece;
      } else {
        if (m_z.avail_in == 0 && m_next < m_end) {
          const size_t piece = size_t(std::min<uint64_t>(sizeof m_input, m_end - m_next));
          m_archive.readAt(m_next, m_input, piece);
          m_next += piece;
          m_z.next_in = m_input;
          m_z.avail_in = uInt(piece);
        }
        // zlib counts output in a uInt, so a huge request is inflated in pieces of at most 1 GiB.
        const size_t want = std::min<size_t>(bytes - done, size_t(1) << 30);
        m_z.next_out = out + done;
        m_z.avail_out = uInt(want);
        const uInt inputBefore = m_z.avail_in;
        const int status = inflate(&m_z, Z_NO_FLUSH);
        got = want - m_z.avail_out;
        if (status == Z_STREAM_END)
          m_inflatedAll = true;
        else if (status == Z_MEM_ERROR)
          throw std::bad_alloc();
        else if (status != Z_OK && status != Z_BUF_ERROR)
          fail("damaged compressed ZIP entry: ");
        // No progress: the data ends before the size the entry declares.
        const bool consumed = m_z.avail_in < inputBefore;
        // A turn without output is normal while input is being taken in or can be refilled. It is
        // an error once the deflate data has ended, input is left that inflate does not take, or
        // the stored bytes are used up; otherwise the loop would not end.
        if (got == 0 && !consumed && (m_inflatedAll || m_z.avail_in != 0 || m_next >= m_end))
          fail("damaged compressed ZIP entry: ");
      }
      m_crc = crc32(m_crc, out + done, uInt(got));
      done += got;
      m_produced += got;
    }
    // The end is settled before the last bytes are returned, so the read that completes a bad
    // entry raises instead.
    if (m_produced == m_entry.size) finish();
    return done;
  }

  void seek(int origin, int64_t offset) override {
    // Only forward, by reading; what is skipped is checked all the same.
    const uint64_t base = origin == 0 ? 0 : origin == 1 ? m_produced : origin == 2 ? m_entry.size : m_produced;
    // With 100 of 300 bytes read, origin 1 and offset 50 skips on to 150, while origin 0 and
    // offset 50 lies behind and raises.
    const int64_t target = int64_t(base) + offset;
    if (target < int64_t(m_produced) || uint64_t(target) > m_entry.size) throw DWFException("seek outside the stream");
    skipTo(uint64_t(target));
  }

  // Reads and drops what the caller left, because the tests in finish() run when the last declared
  // byte is produced.
  void checkComplete() override {
    if (!m_failure.empty()) throw DWFException(m_failure);
    skipTo(m_entry.size);
  }

 private:
  void skipTo(uint64_t target) {
    uint8_t scratch[16384];
    while (m_produced < target) read(scratch, size_t(std::min<uint64_t>(sizeof scratch, target - m_produced)));
  }
  [[noreturn]] void fail(const char* what) {
    m_failure = what + m_entry.name;
    throw DWFException(m_failure);
  }
  void finish() {
    if (m_finished) return;
    m_finished = true;
    if (m_entry.method == 8 && !m_inflatedAll) {
      // One spare byte tells an entry that inflates to more than it declares.
      uint8_t spare = 0;
      if (m_z.avail_in == 0 && m_next < m_end) {
        const size_t piece = size_t(std::min<uint64_t>(sizeof m_input, m_end - m_next));
        m_archive.readAt(m_next, m_input, piece);
        m_next += piece;
        m_z.next_in = m_input;
        m_z.avail_in = uInt(piece);
      }
      m_z.next_out = &spare;
      m_z.avail_out = 1;
      const int status = inflate(&m_z, Z_FINISH);
      if (status == Z_MEM_ERROR) throw std::bad_alloc();
      if (status != Z_STREAM_END || m_z.avail_out == 0) fail("damaged compressed ZIP entry: ");
    }
    if (m_crc != m_entry.crc) fail("ZIP entry checksum mismatch: ");
  }

  DWFZipArchive& m_archive;
  // A copy, so the stream does not depend on the entry's place in m_entries.
  Entry m_entry;
  uint64_t m_next, m_end;
  uint64_t m_produced = 0;
  z_stream m_z{};
  bool m_started = false;
  bool m_inflatedAll = false;
  bool m_finished = false;
  uLong m_crc = crc32(0, nullptr, 0);
  std::string m_failure;
  uint8_t m_input[65536];
};

std::unique_ptr<DWFInputStream> DWFZipArchive::openEntry(const Entry& entry) {
  const uint64_t dataOffset = checkedDataOffset(entry);
  // The whole entry counts against the archive's total, as an extraction does.
  m_total += entry.size;
  return std::make_unique<EntryStream>(*this, entry, dataOffset);
}

}  // namespace DWFCore
