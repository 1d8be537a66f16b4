/*
 * Walks a metafile's little-endian words in place and decodes a few parameter layouts. The
 * reader's next() hands out one record at a time, and the list functions then decode its
 * parameters. Parameter and point pointers lead into the caller's bytes, which must outlive them.
 */
#include "platform/gdi/GdiWmfRecords.h"

namespace gdi {

namespace {

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int16_t s16(const std::uint8_t* p) { return static_cast<std::int16_t>(u16(p)); }
// The top byte is made unsigned before its shift, since 0x80 or more shifted by 24 would not fit
// an int.
std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

}  // namespace

WmfRecordReader::WmfRecordReader(const std::uint8_t* bytes, std::size_t size, std::size_t maxRecords)
    : m_bytes(bytes), m_size(bytes ? size : 0), m_left(maxRecords) {
  m_headerOk = m_size >= 18 && (u16(m_bytes) == 1 || u16(m_bytes) == 2) && u16(m_bytes + 2) == 9;
}

WmfRecordReader::Step WmfRecordReader::next(WmfRecord& record) {
  if (!m_headerOk || m_at + 6 > m_size || m_left == 0) return Step::kDamaged;
  // The size counts 16-bit words, its own included: 3 means 6 bytes and no parameters. Doubling in
  // 64 bits cannot wrap.
  const std::uint64_t size = std::uint64_t(u32(m_bytes + m_at)) * 2;
  // A size under 6 would make the parameter size below wrap, and 0 would never advance m_at.
  if (size < 6 || size > m_size - m_at) return Step::kDamaged;
  --m_left;
  const std::uint8_t* r = m_bytes + m_at;
  m_at += static_cast<std::size_t>(size);
  record.function = u16(r + 4);
  record.params = r + 6;
  record.size = static_cast<std::size_t>(size) - 6;
  return record.function == 0 ? Step::kEnd : Step::kRecord;
}

GdiPoint wmfPoint(const std::uint8_t* p) { return GdiPoint{s16(p), s16(p + 2)}; }

bool wmfPointList(const WmfRecord& record, std::size_t& count, const std::uint8_t*& points) {
  if (!record.holds(2)) return false;
  count = u16(record.params);
  points = record.params + 2;
  return record.holds(2 + 4 * count);
}

bool wmfPolyPolygon(const WmfRecord& record, std::vector<int>& counts, std::size_t& total,
                    const std::uint8_t*& points) {
  counts.clear();
  total = 0;
  if (!record.holds(2)) return false;
  const std::uint8_t* p = record.params;
  const std::size_t polygons = u16(p);
  if (!record.holds(2 + 2 * polygons)) return false;
  counts.resize(polygons);
  // Counts 3 and 4 give total 7, with points at byte 6 and 6 + 28 = 34 bytes needed.
  for (std::size_t i = 0; i < polygons; ++i) total += std::size_t(counts[i] = u16(p + 2 + 2 * i));
  points = p + 2 + 2 * polygons;
  return record.holds(2 + 2 * polygons + 4 * total);
}

bool wmfRegionRects(const WmfRecord& record, std::vector<GdiRect>& rects) {
  rects.clear();
  // Next in chain, type, a 32-bit object count, size, scan count, largest scan, bounds; then each
  // scan: its count of x words, top, bottom, the pairs, and its count again.
  if (!record.holds(22)) return false;
  const std::uint8_t* p = record.params;
  const std::size_t n = record.size;
  const std::int32_t scans = s16(p + 10);
  std::size_t at = 22;
  // A scan count of zero or less succeeds with no rectangles.
  for (std::int32_t s = 0; s < scans; ++s) {
    if (at + 6 > n) return false;
    const std::size_t words = u16(p + at);
    const std::int16_t top = s16(p + at + 2), bottom = s16(p + at + 4);
    // Two x words make one rectangle and a scan of 6 + 4 + 2 = 12 bytes; an odd count would leave
    // a left without its right.
    if ((words & 1) || at + 6 + 2 * words + 2 > n) return false;
    for (std::size_t k = 0; k < words; k += 2)
      rects.push_back(GdiRect{s16(p + at + 6 + 2 * k), top, s16(p + at + 8 + 2 * k), bottom});
    at += 6 + 2 * words + 2;
  }
  return true;
}

}  // namespace gdi
