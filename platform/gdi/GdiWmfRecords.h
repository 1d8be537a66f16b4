#pragma once
// The records of a Windows metafile as both of its players read them (the one that draws pixels
// and the one that replays the calls into a context): the header, then one record after another,
// and the parameter layouts both decode. The bytes are untrusted: every record's size is checked
// against what remains before it is read, the number of records is bounded, and nothing is read
// beyond a record's parameters.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace gdi {

// One record: its function number and its parameters (what follows its size and function words).
struct WmfRecord {
  std::uint16_t function = 0;
  const std::uint8_t* params = nullptr;
  std::size_t size = 0;  // bytes of parameters
  bool holds(std::size_t bytes) const { return size >= bytes; }
};

class WmfRecordReader {
 public:
  enum class Step { kRecord, kEnd, kDamaged };

  // The bytes from the metafile's own header on (a placeable header already passed over); at most
  // `maxRecords` records are read, the end record among them.
  WmfRecordReader(const std::uint8_t* bytes, std::size_t size, std::size_t maxRecords);
  // Whether the header is a Windows metafile's: of type 1 or 2 and nine words long.
  bool headerOk() const { return m_headerOk; }
  // The next record, or kEnd at the end record (META_EOF, given as the record too); kDamaged when
  // the header is not one, a record does not fit in what remains, the bytes end before an end
  // record or the bound is reached.
  Step next(WmfRecord& record);

 private:
  const std::uint8_t* m_bytes;
  std::size_t m_size;
  std::size_t m_at = 18;
  std::size_t m_left;
  bool m_headerOk = false;
};

// The point of the x and y words at p (the words of a record's point list).
GdiPoint wmfPoint(const std::uint8_t* p);
// META_POLYGON and META_POLYLINE: the number of points and where they start; false when they do
// not fit in the record.
bool wmfPointList(const WmfRecord& record, std::size_t& count, const std::uint8_t*& points);
// META_POLYPOLYGON: each polygon's number of points, their sum, and where the points start; false
// when the counts or the points do not fit in the record.
bool wmfPolyPolygon(const WmfRecord& record, std::vector<int>& counts, std::size_t& total, const std::uint8_t*& points);
// META_CREATEREGION: the rectangles of its scans of left-right pairs, in order; false when its
// header or a scan does not fit in the record, the rectangles of the scans before it kept.
bool wmfRegionRects(const WmfRecord& record, std::vector<GdiRect>& rects);

}  // namespace gdi
