/*
 * Holds the bytes of a WMF or EMF metafile and turns them into drawing calls. Both factory methods
 * copy their input and walk its records once, so damaged data gives null instead of an object.
 * After that the formats part: EMF bytes go straight to playMetafile, while WMF bytes first pass
 * through toEnhanced, which plays them into a recording context and returns the resulting EMF. WMF
 * playing keeps its own object table, because records name pens, brushes and regions by slot
 * number. The list of records is not stored, so toEnhanced walks the bytes again.
 */
#include "platform/gdi/GdiMetafile.h"

#include "platform/FileWrite.h"

#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiMetafilePlayer.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/gdi/GdiWmfRecords.h"

using namespace gdi;

namespace {

// Records beyond this many are not played: a bound against looping on crafted data.
constexpr std::size_t kMaxRecords = 1u << 22;

// Built byte by byte, low byte first, so p needs no alignment and the host's byte order does not
// matter: 34 12 reads as 0x1234. The caller must have checked that the bytes are there.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int16_t s16(const std::uint8_t* p) { return static_cast<std::int16_t>(u16(p)); }
// The top byte is widened to unsigned before its shift; as a signed int, a byte of 0x80 or more
// shifted by 24 would overflow.
std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::int32_t s32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }
GdiColorRef color(const std::uint8_t* p) { return gdiRgb(p[0], p[1], p[2]); }

// Every record of a WMF, after its header, up to its end record. False when a record does not
// fit in what remains, the end record is missing or the header is not one.
bool wmfRecords(const std::vector<std::uint8_t>& b, std::vector<WmfRecord>& out) {
  out.clear();
  WmfRecordReader reader(b.data(), b.size(), kMaxRecords);
  for (WmfRecord record;;) {
    const WmfRecordReader::Step step = reader.next(record);
    // On damage, out still holds the records read so far, so callers must go by the return value.
    if (step == WmfRecordReader::Step::kDamaged) return false;
    // The end record is listed too, so out is never empty on success.
    out.push_back(record);
    if (step == WmfRecordReader::Step::kEnd) return true;
  }
}

// Fills out with the offset and size of each record, the header and the end record included.
// Running out of bytes or reaching the record limit before the end record rejects the whole file,
// while bytes after the end record are ignored.
bool emfRecords(const std::vector<std::uint8_t>& b, std::vector<std::pair<std::size_t, std::size_t>>& out) {
  out.clear();
  if (b.size() < 88 || u32(b.data()) != U_EMR_HEADER || u32(b.data() + 40) != 0x464D4520) return false;
  std::size_t at = 0;
  while (at + 8 <= b.size() && out.size() < kMaxRecords) {
    const std::uint32_t type = u32(b.data() + at), size = u32(b.data() + at + 4);
    // A size below 8 could not even cover the type and size fields, and 0 would leave the loop on
    // the same record for ever. The subtraction cannot wrap, since the loop condition keeps at
    // within the buffer.
    if (size < 8 || (size & 3) || size > b.size() - at) return false;
    // libUEMF checks the counts inside the record against its size; it reads the record in
    // place, so give it an aligned copy.
    std::vector<std::uint32_t> aligned((size + 3) / 4);
    std::memcpy(aligned.data(), b.data() + at, size);
    if (!U_emf_record_safe(reinterpret_cast<const char*>(aligned.data()))) return false;
    out.emplace_back(at, size);
    if (type == U_EMR_EOF) return true;
    at += size;
  }
  return false;
}

// WMF object table: each created object takes the lowest free slot.
struct ObjectTable {
  // The position in this vector is the number by which later records name the object, so entries
  // are never shifted or erased.
  std::vector<GdiHandle> slots;
  void add(GdiHandle object) {
    for (GdiHandle& slot : slots)
      if (!slot) {
        // With slots 0, 1 and 2 filled and 1 deleted, the next object goes into 1 and the one
        // after it into 3.
        slot = std::move(object);
        return;
      }
    // Records carry 16-bit indexes; once the table is full, a further object is dropped.
    if (slots.size() < 0xFFFF) slots.push_back(std::move(object));
  }
  GdiHandle get(std::uint32_t index) const { return index < slots.size() ? slots[index] : nullptr; }
  void remove(std::uint32_t index) {
    // Emptying the slot gives up only the table's own reference, and the slot becomes free for the
    // next creation.
    if (index < slots.size()) slots[index].reset();
  }
};

// Each point takes 4 bytes, and p must hold 4 * count of them; the callers get both values from
// helpers that check the record first.
std::vector<GdiPoint> wmfPoints(const std::uint8_t* p, std::size_t count) {
  std::vector<GdiPoint> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = wmfPoint(p + 4 * i);
  return out;
}

// A region from the scans of META_CREATEREGION; null when they do not fit the record.
std::shared_ptr<GdiRegion> regionFromScans(const WmfRecord& record) {
  std::vector<GdiRect> rects;
  if (!wmfRegionRects(record, rects)) return nullptr;
  std::vector<std::vector<GdiRegion::Point>> polys;
  for (const GdiRect& r : rects)
    polys.push_back({{double(r.left), double(r.top)},
                     {double(r.right), double(r.top)},
                     {double(r.right), double(r.bottom)},
                     {double(r.left), double(r.bottom)}});
  // Each scan rectangle is a separate four-cornered polygon, and all of them together form one
  // region.
  return GdiRegion::createPolygons(std::move(polys), ALTERNATE);
}

// The BITMAPINFO at the start of a packed DIB of size bytes, and where its pixels begin; false
// when the header or its colour table does not fit.
bool dibHeader(const std::uint8_t* p, std::size_t size, GdiBitmapInfo32& info, std::size_t& bitsAt) {
  if (size < 40) return false;
  const std::uint32_t headerSize = u32(p);
  // Headers longer than 40 bytes are accepted: their extra fields are not read, but the colour
  // table is looked for after them.
  if (headerSize < 40 || headerSize > size) return false;
  GdiBitmapInfoHeader& h = info.header;
  h.width = static_cast<std::int32_t>(u32(p + 4));
  h.height = static_cast<std::int32_t>(u32(p + 8));
  h.planes = u16(p + 12);
  h.bitCount = u16(p + 14);
  h.compression = u32(p + 16);
  h.sizeImage = u32(p + 20);
  h.xPelsPerMeter = static_cast<std::int32_t>(u32(p + 24));
  h.yPelsPerMeter = static_cast<std::int32_t>(u32(p + 28));
  h.clrUsed = u32(p + 32);
  h.clrImportant = u32(p + 36);
  std::uint64_t colours = h.clrUsed;
  // A zero count means a full table at 8 bits or fewer. With 4 bits and a 40-byte header that is
  // 16 colours in 64 bytes, so the pixels begin at 104.
  if (h.bitCount <= 8 && colours == 0) colours = std::uint64_t(1) << h.bitCount;
  if (h.bitCount > 8) colours = 0;
  if (colours > 256 || headerSize + 4 * colours > size) return false;
  for (std::uint64_t i = 0; i < colours; ++i) {
    const std::uint8_t* q = p + headerSize + 4 * i;
    // Colours are appended, so info must come in with an empty table.
    info.colors.push_back(GdiRgbQuad{q[0], q[1], q[2], q[3]});
  }
  bitsAt = headerSize + std::size_t(4 * colours);
  return true;
}

// Plays the records of a WMF into a context, call by call.
bool playWmf(const std::vector<std::uint8_t>& b, GdiDC& dc) {
  std::vector<WmfRecord> records;
  if (!wmfRecords(b, records)) return false;
  ObjectTable objects;
  for (const WmfRecord& record : records) {
    const std::uint16_t fn = record.function;
    const std::uint8_t* p = record.params;
    const std::size_t n = record.size;
    // A record too short for its parameters is skipped and playing goes on with the next one.
    auto need = [&record](std::size_t bytes) { return record.holds(bytes); };
    switch (fn) {
      case 0x0201:
        if (need(4)) dc.setBkColor(color(p));
        break;
      case 0x0102:
        if (need(2)) dc.setBkMode(u16(p));
        break;
      case 0x0103:
        if (need(2)) dc.setMapMode(u16(p));
        break;
      case 0x0104:
        if (need(2)) dc.setROP2(u16(p));
        break;
      case 0x0106:
        if (need(2)) dc.setPolyFillMode(u16(p));
        break;
      case 0x0107:
        if (need(2)) dc.setStretchBltMode(u16(p));
        break;
      case 0x0209:
        if (need(4)) dc.setTextColor(color(p));
        break;
      case 0x012E:
        if (need(2)) dc.setTextAlign(u16(p));
        break;
      case 0x020B:
        // WMF stores parameters in reverse order of the call, so y comes before x here and in the
        // records like it.
        if (need(4)) dc.setWindowOrgEx(s16(p + 2), s16(p), nullptr);
        break;
      case 0x020C:
        if (need(4)) dc.setWindowExtEx(s16(p + 2), s16(p), nullptr);
        break;
      case 0x020D:
        if (need(4)) dc.setViewportOrgEx(s16(p + 2), s16(p), nullptr);
        break;
      case 0x020E:
        if (need(4)) dc.setViewportExtEx(s16(p + 2), s16(p), nullptr);
        break;
      case 0x001E: dc.saveDC(); break;
      case 0x0127:
        // Read as signed because a negative value counts back from the latest save: -1 restores
        // the most recent one.
        if (need(2)) dc.restoreDC(s16(p));
        break;
      case 0x0214:
        if (need(4)) dc.moveToEx(s16(p + 2), s16(p), nullptr);
        break;
      case 0x0213:
        if (need(4)) dc.lineTo(s16(p + 2), s16(p));
        break;
      case 0x0416:
        if (need(8)) dc.intersectClipRect(s16(p + 6), s16(p + 4), s16(p + 2), s16(p));
        break;
      case 0x041B:
        // The words come as bottom, right, top, left: 40, 30, 20, 10 becomes rectangle(10, 20, 30,
        // 40).
        if (need(8)) dc.rectangle(s16(p + 6), s16(p + 4), s16(p + 2), s16(p));
        break;
      case 0x041F:
        if (need(8)) dc.setPixel(s16(p + 6), s16(p + 4), color(p));
        break;
      case 0x0324:  // META_POLYGON
      case 0x0325: {  // META_POLYLINE
        std::size_t count = 0;
        const std::uint8_t* at = nullptr;
        if (!wmfPointList(record, count, at)) break;
        const auto pts = wmfPoints(at, count);
        if (fn == 0x0324)
          dc.polygon(pts.data(), static_cast<int>(count));
        else
          dc.polyline(pts.data(), static_cast<int>(count));
        break;
      }
      case 0x0538: {  // META_POLYPOLYGON
        std::vector<int> counts;
        std::size_t total = 0;
        const std::uint8_t* at = nullptr;
        if (!wmfPolyPolygon(record, counts, total, at)) break;
        const auto pts = wmfPoints(at, total);
        dc.polyPolygon(pts.data(), counts.data(), static_cast<int>(counts.size()));
        break;
      }
      case 0x02FA:  // META_CREATEPENINDIRECT
        // The width is stored as a point, of which only x is used; that is why the colour starts
        // at 6 and not at 4.
        if (need(10)) objects.add(GdiPen::create(u16(p), s16(p + 2), color(p + 6)));
        break;
      case 0x02FC:  // META_CREATEBRUSHINDIRECT
        if (need(8)) {
          auto brush = GdiBrush::createIndirect(GdiLogBrush{u16(p), color(p + 2), u16(p + 6)});
          // A brush that cannot be created is replaced by a solid one of colour 0. A null would
          // leave its slot free, the next object would take it, and later records would select the
          // wrong objects.
          objects.add(brush ? GdiHandle(brush) : GdiHandle(GdiBrush::createSolid(0)));
        }
        break;
      case 0x06FF:  // META_CREATEREGION
        objects.add(regionFromScans(record));
        break;
      case 0x012D:  // META_SELECTOBJECT
        if (need(2)) dc.selectObject(objects.get(u16(p)));
        break;
      case 0x01F0:  // META_DELETEOBJECT
        if (need(2)) objects.remove(u16(p));
        break;
      case 0x0228:  // META_FILLREGION
        if (need(4)) {
          // An index can name an empty slot or an object of another kind; the casts then give null
          // and nothing is filled.
          auto region = std::dynamic_pointer_cast<GdiRegion>(objects.get(u16(p)));
          auto brush = std::dynamic_pointer_cast<GdiBrush>(objects.get(u16(p + 2)));
          if (region && brush) dc.fillRgn(region, brush);
        }
        break;
      case 0x0F43: {  // META_STRETCHDIB: rop, usage, src h, w, y, x, dst h, w, y, x, DIB
        GdiBitmapInfo32 info;
        std::size_t bitsAt = 0;
        // The length check comes first so that n - 22 cannot wrap. dibHeader then guarantees that
        // bitsAt lies within the rest, which keeps the pixel size passed below from wrapping too.
        if (!need(22) || !dibHeader(p + 22, n - 22, info, bitsAt)) break;
        dc.stretchDIBits(s16(p + 20), s16(p + 18), s16(p + 16), s16(p + 14), s16(p + 12), s16(p + 10), s16(p + 8),
                         s16(p + 6), p + 22 + bitsAt, n - 22 - bitsAt, info, u16(p + 4), u32(p));
        break;
      }
      default: break;  // records this layer does not draw
    }
  }
  return true;
}

// Overwrites four bytes in place, low byte first, matching u32; b must already reach at + 4.
void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

// Takes the bytes as they are, without checking them; the factory methods do that afterwards.
GdiMetafile::GdiMetafile(Format format, std::vector<std::uint8_t> bytes)
    : m_format(format), m_bytes(std::move(bytes)) {}

std::shared_ptr<GdiMetafile> GdiMetafile::fromEnhancedBits(const void* bytes, std::size_t size) {
  if (!bytes) return nullptr;
  auto metafile = std::make_shared<GdiMetafile>(
      Format::kEmf, std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(bytes),
                                              static_cast<const std::uint8_t*>(bytes) + size));
  std::vector<std::pair<std::size_t, std::size_t>> records;
  // The walk serves only as a check here, and its list of records is discarded.
  return emfRecords(metafile->m_bytes, records) ? metafile : nullptr;
}

std::shared_ptr<GdiMetafile> GdiMetafile::fromWindowsBits(const void* bytes, std::size_t size) {
  if (!bytes) return nullptr;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  if (size >= 22 && u32(p) == 0x9AC6CDD7u) {  // placeable header
    // The kept bytes start at the WMF header itself, so copyToFile writes the metafile without its
    // placeable header.
    p += 22;
    size -= 22;
  }
  auto metafile = std::make_shared<GdiMetafile>(Format::kWmf, std::vector<std::uint8_t>(p, p + size));
  std::vector<WmfRecord> records;
  return wmfRecords(metafile->m_bytes, records) ? metafile : nullptr;
}

bool GdiMetafile::copyToFile(const std::string& path) const {
  return writeWholeFile(path, m_bytes.data(), m_bytes.size());
}

std::shared_ptr<GdiMetafile> GdiMetafile::toEnhanced(const Picture* picture) const {
  // Only a WMF can be converted; an EMF gives null and not a copy of itself.
  if (m_format != Format::kWmf) return nullptr;
  GdiMetafileDC recorder(GdiMetafileDC::Format::kEmf);
  if (!playWmf(m_bytes, recorder)) return nullptr;
  auto emf = recorder.close();
  // Without a picture, or with an extent of zero or less, the recorder's own bounds and frame
  // stay.
  if (emf && picture && picture->xExt > 0 && picture->yExt > 0) {
    // The picture's extents (0.01 mm) give the frame, and the bounds at the reference's 96 dpi.
    std::vector<std::uint8_t>& b = emf->m_bytes;
    putU32(b, 8, 0);
    putU32(b, 12, 0);
    // An extent of 2540 is one inch and gives 96; 1000 gives 37.8, rounded to 38.
    putU32(b, 16, static_cast<std::uint32_t>(std::lround(picture->xExt * 96.0 / 2540.0)));
    putU32(b, 20, static_cast<std::uint32_t>(std::lround(picture->yExt * 96.0 / 2540.0)));
    putU32(b, 24, 0);
    putU32(b, 28, 0);
    // The frame keeps the unit of the extents, so the values go in unscaled.
    putU32(b, 32, static_cast<std::uint32_t>(picture->xExt));
    putU32(b, 36, static_cast<std::uint32_t>(picture->yExt));
  }
  return emf;
}

GdiRect GdiMetafile::enhancedBounds() const {
  // The bounds occupy bytes 8 to 23, hence the minimum of 24. A WMF has no such field and gets a
  // default rectangle.
  if (m_format != Format::kEmf || m_bytes.size() < 24) return GdiRect{};
  const std::uint8_t* h = m_bytes.data();
  return GdiRect{s32(h + 8), s32(h + 12), s32(h + 16), s32(h + 20)};
}

bool GdiMetafile::play(GdiDC& dc, const GdiRect& rect) const {
  // A WMF returns false without drawing; callers convert it with toEnhanced and play the result.
  return m_format == Format::kEmf && playMetafile(dc, m_bytes.data(), m_bytes.size(), rect);
}
