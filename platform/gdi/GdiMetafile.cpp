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
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/gdi/GdiScratchDC.h"

using namespace gdi;

namespace {

// Records beyond this many are not played: a bound against looping on crafted data.
constexpr std::size_t kMaxRecords = 1u << 22;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int16_t s16(const std::uint8_t* p) { return static_cast<std::int16_t>(u16(p)); }
std::uint32_t u32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::int32_t s32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }
GdiColorRef color(const std::uint8_t* p) { return gdiRgb(p[0], p[1], p[2]); }

// Every record of a WMF, after its header: offset and size in bytes. False when a record does
// not fit in what remains or the header is not one.
bool wmfRecords(const std::vector<std::uint8_t>& b, std::vector<std::pair<std::size_t, std::size_t>>& out) {
  out.clear();
  if (b.size() < 18) return false;
  const std::uint16_t type = u16(b.data()), headerWords = u16(b.data() + 2);
  if ((type != 1 && type != 2) || headerWords != 9) return false;
  std::size_t at = 18;
  while (at + 6 <= b.size() && out.size() < kMaxRecords) {
    const std::uint64_t size = std::uint64_t(u32(b.data() + at)) * 2;
    if (size < 6 || size > b.size() - at) return false;
    out.emplace_back(at, static_cast<std::size_t>(size));
    if (u16(b.data() + at + 4) == 0) return true;  // META_EOF
    at += static_cast<std::size_t>(size);
  }
  return false;
}

bool emfRecords(const std::vector<std::uint8_t>& b, std::vector<std::pair<std::size_t, std::size_t>>& out) {
  out.clear();
  if (b.size() < 88 || u32(b.data()) != U_EMR_HEADER || u32(b.data() + 40) != 0x464D4520) return false;
  std::size_t at = 0;
  while (at + 8 <= b.size() && out.size() < kMaxRecords) {
    const std::uint32_t type = u32(b.data() + at), size = u32(b.data() + at + 4);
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
  std::vector<GdiHandle> slots;
  void add(GdiHandle object) {
    for (GdiHandle& slot : slots)
      if (!slot) {
        slot = std::move(object);
        return;
      }
    if (slots.size() < 0xFFFF) slots.push_back(std::move(object));
  }
  GdiHandle get(std::uint32_t index) const { return index < slots.size() ? slots[index] : nullptr; }
  void remove(std::uint32_t index) {
    if (index < slots.size()) slots[index].reset();
  }
};

std::vector<GdiPoint> wmfPoints(const std::uint8_t* p, std::size_t count) {
  std::vector<GdiPoint> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = GdiPoint{s16(p + 4 * i), s16(p + 4 * i + 2)};
  return out;
}

// A region from the scans of META_CREATEREGION; null when they do not fit the record.
std::shared_ptr<GdiRegion> regionFromScans(const std::uint8_t* p, std::size_t size) {
  // next in chain, type, a 32-bit object count, size, scan count, largest scan, bounds, then the
  // scans.
  if (size < 22) return nullptr;
  const std::int16_t scanCount = s16(p + 10);
  std::vector<std::vector<GdiRegion::Point>> polys;
  std::size_t at = 22;
  for (int s = 0; s < scanCount; ++s) {
    if (at + 6 > size) return nullptr;
    const std::uint16_t count = u16(p + at);
    const double top = s16(p + at + 2), bottom = s16(p + at + 4);
    if (count & 1 || at + 6 + std::size_t(count) * 2 + 2 > size) return nullptr;
    for (std::uint16_t k = 0; k < count; k += 2) {
      const double left = s16(p + at + 6 + 2 * k), right = s16(p + at + 8 + 2 * k);
      polys.push_back({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    }
    at += 6 + std::size_t(count) * 2 + 2;
  }
  return GdiRegion::createPolygons(std::move(polys), ALTERNATE);
}

// Plays the records of a WMF into a context, call by call.
bool playWmf(const std::vector<std::uint8_t>& b, GdiDC& dc) {
  std::vector<std::pair<std::size_t, std::size_t>> records;
  if (!wmfRecords(b, records)) return false;
  ObjectTable objects;
  for (const auto& [at, size] : records) {
    const std::uint8_t* r = b.data() + at;
    const std::uint16_t fn = u16(r + 4);
    const std::uint8_t* p = r + 6;  // parameters
    const std::size_t n = size - 6;
    auto need = [n](std::size_t bytes) { return n >= bytes; };
    switch (fn) {
      case 0x0201: if (need(4)) dc.setBkColor(color(p)); break;
      case 0x0102: if (need(2)) dc.setBkMode(u16(p)); break;
      case 0x0103: if (need(2)) dc.setMapMode(u16(p)); break;
      case 0x0104: if (need(2)) dc.setROP2(u16(p)); break;
      case 0x0106: if (need(2)) dc.setPolyFillMode(u16(p)); break;
      case 0x0107: if (need(2)) dc.setStretchBltMode(u16(p)); break;
      case 0x0209: if (need(4)) dc.setTextColor(color(p)); break;
      case 0x012E: if (need(2)) dc.setTextAlign(u16(p)); break;
      case 0x020B: if (need(4)) dc.setWindowOrgEx(s16(p + 2), s16(p), nullptr); break;
      case 0x020C: if (need(4)) dc.setWindowExtEx(s16(p + 2), s16(p), nullptr); break;
      case 0x020D: if (need(4)) dc.setViewportOrgEx(s16(p + 2), s16(p), nullptr); break;
      case 0x020E: if (need(4)) dc.setViewportExtEx(s16(p + 2), s16(p), nullptr); break;
      case 0x001E: dc.saveDC(); break;
      case 0x0127: if (need(2)) dc.restoreDC(s16(p)); break;
      case 0x0214: if (need(4)) dc.moveToEx(s16(p + 2), s16(p), nullptr); break;
      case 0x0213: if (need(4)) dc.lineTo(s16(p + 2), s16(p)); break;
      case 0x0416: if (need(8)) dc.intersectClipRect(s16(p + 6), s16(p + 4), s16(p + 2), s16(p)); break;
      case 0x041B: if (need(8)) dc.rectangle(s16(p + 6), s16(p + 4), s16(p + 2), s16(p)); break;
      case 0x041F: if (need(8)) dc.setPixel(s16(p + 6), s16(p + 4), color(p)); break;
      case 0x0324:    // META_POLYGON
      case 0x0325: {  // META_POLYLINE
        if (!need(2)) break;
        const std::size_t count = u16(p);
        if (!need(2 + 4 * count)) break;
        const auto pts = wmfPoints(p + 2, count);
        if (fn == 0x0324) dc.polygon(pts.data(), static_cast<int>(count));
        else dc.polyline(pts.data(), static_cast<int>(count));
        break;
      }
      case 0x0538: {  // META_POLYPOLYGON
        if (!need(2)) break;
        const std::size_t polys = u16(p);
        if (!need(2 + 2 * polys)) break;
        std::vector<int> counts(polys);
        std::size_t total = 0;
        for (std::size_t i = 0; i < polys; ++i) total += counts[i] = u16(p + 2 + 2 * i);
        if (!need(2 + 2 * polys + 4 * total)) break;
        const auto pts = wmfPoints(p + 2 + 2 * polys, total);
        dc.polyPolygon(pts.data(), counts.data(), static_cast<int>(polys));
        break;
      }
      case 0x02FA:  // META_CREATEPENINDIRECT
        if (need(10)) objects.add(GdiPen::create(u16(p), s16(p + 2), color(p + 6)));
        break;
      case 0x02FC:  // META_CREATEBRUSHINDIRECT
        if (need(8)) {
          auto brush = GdiBrush::createIndirect(GdiLogBrush{u16(p), color(p + 2), u16(p + 6)});
          objects.add(brush ? GdiHandle(brush) : GdiHandle(GdiBrush::createSolid(0)));
        }
        break;
      case 0x06FF:  // META_CREATEREGION
        objects.add(regionFromScans(p, n));
        break;
      case 0x012D:  // META_SELECTOBJECT
        if (need(2)) dc.selectObject(objects.get(u16(p)));
        break;
      case 0x01F0:  // META_DELETEOBJECT
        if (need(2)) objects.remove(u16(p));
        break;
      case 0x0228:  // META_FILLREGION
        if (need(4)) {
          auto region = std::dynamic_pointer_cast<GdiRegion>(objects.get(u16(p)));
          auto brush = std::dynamic_pointer_cast<GdiBrush>(objects.get(u16(p + 2)));
          if (region && brush) dc.fillRgn(region, brush);
        }
        break;
      default:
        break;  // records this layer does not draw
    }
  }
  return true;
}

// Device-space mapping of an enhanced metafile into a target rectangle.
struct Fit {
  double sx, sy, ox, oy;
  GdiPoint operator()(const GdiDC& source, double x, double y) const {
    const GdiDC::DPoint d = source.toDevice(x, y);
    return GdiPoint{static_cast<std::int32_t>(std::lround(std::clamp(d.x * sx + ox, -1e9, 1e9))),
                    static_cast<std::int32_t>(std::lround(std::clamp(d.y * sy + oy, -1e9, 1e9)))};
  }
};

bool playEmf(const std::vector<std::uint8_t>& b, GdiDC& dc, const GdiRect& rect) {
  std::vector<std::pair<std::size_t, std::size_t>> records;
  if (!emfRecords(b, records)) return false;
  const std::uint8_t* h = b.data();
  const double bl = s32(h + 8), bt = s32(h + 12), br = s32(h + 16), bb = s32(h + 20);
  const double bw = std::max(1.0, br - bl + 1), bh = std::max(1.0, bb - bt + 1);
  Fit fit{(rect.right - rect.left) / bw, (rect.bottom - rect.top) / bh, 0, 0};
  fit.ox = rect.left - bl * fit.sx;
  fit.oy = rect.top - bt * fit.sy;
  GdiScratchDC source;  // the metafile's own mapping and transform
  source.setGraphicsMode(GM_ADVANCED);
  std::vector<GdiHandle> objects;
  const int saved = dc.saveDC();
  auto object = [&](std::uint32_t index) -> GdiHandle {
    if (index & 0x80000000u) {
      switch (index & 0x7FFFFFFF) {
        case 0: return GdiBrush::createSolid(0xFFFFFF);
        case 4: return GdiBrush::createSolid(0);
        case 5: return GdiBrush::createIndirect(GdiLogBrush{BS_NULL, 0, 0});
        case 6: return GdiPen::create(PS_SOLID, 0, 0xFFFFFF);
        case 7: return GdiPen::create(PS_SOLID, 0, 0);
        case 8: return GdiPen::create(PS_NULL, 0, 0);
        default: return nullptr;
      }
    }
    return index < objects.size() ? objects[index] : nullptr;
  };
  auto store = [&](std::uint32_t index, GdiHandle o) {
    if (index == 0 || index > 0xFFFF) return;
    if (objects.size() <= index) objects.resize(index + 1);
    objects[index] = std::move(o);
  };
  const double penScale = (std::abs(fit.sx) + std::abs(fit.sy)) / 2;
  for (const auto& [at, size] : records) {
    const std::uint8_t* r = b.data() + at;
    const std::uint32_t type = u32(r);
    const std::uint8_t* p = r + 8;
    auto points = [&](const std::uint8_t* q, std::size_t count, bool small) {
      std::vector<GdiPoint> out(count);
      for (std::size_t i = 0; i < count; ++i) {
        const double x = small ? s16(q + 4 * i) : s32(q + 8 * i);
        const double y = small ? s16(q + 4 * i + 2) : s32(q + 8 * i + 4);
        out[i] = fit(source, x, y);
      }
      return out;
    };
    switch (type) {
      case U_EMR_SETBKCOLOR: dc.setBkColor(color(p)); break;
      case U_EMR_SETBKMODE: dc.setBkMode(s32(p)); break;
      case U_EMR_SETTEXTCOLOR: dc.setTextColor(color(p)); break;
      case U_EMR_SETPOLYFILLMODE: dc.setPolyFillMode(s32(p)); break;
      case U_EMR_SETROP2: dc.setROP2(s32(p)); break;
      case U_EMR_SETMAPMODE: source.setMapMode(s32(p)); break;
      case U_EMR_SETWINDOWORGEX: source.setWindowOrgEx(s32(p), s32(p + 4), nullptr); break;
      case U_EMR_SETWINDOWEXTEX: source.setWindowExtEx(s32(p), s32(p + 4), nullptr); break;
      case U_EMR_SETVIEWPORTORGEX: source.setViewportOrgEx(s32(p), s32(p + 4), nullptr); break;
      case U_EMR_SETVIEWPORTEXTEX: source.setViewportExtEx(s32(p), s32(p + 4), nullptr); break;
      case U_EMR_SETWORLDTRANSFORM:
      case U_EMR_MODIFYWORLDTRANSFORM: {
        GdiXform x;
        std::memcpy(&x, p, sizeof x);
        if (type == U_EMR_SETWORLDTRANSFORM) source.setWorldTransform(x);
        else source.modifyWorldTransform(&x, s32(p + 24));
        break;
      }
      case U_EMR_SAVEDC: dc.saveDC(); source.saveDC(); break;
      case U_EMR_RESTOREDC: dc.restoreDC(s32(p)); source.restoreDC(s32(p)); break;
      case U_EMR_CREATEPEN: {
        const double width = s32(p + 8) * penScale;
        store(u32(p), GdiPen::create(u32(p + 4), static_cast<std::int32_t>(std::lround(width)), color(p + 16)));
        break;
      }
      case U_EMR_EXTCREATEPEN: {
        // EXTLOGPEN at its offset: style, width, brush style, colour, hatch, entries.
        constexpr std::size_t offPen = 28;
        if (offPen + 24 > size) break;
        const std::uint8_t* e = r + offPen;
        const std::uint32_t entries = u32(e + 20);
        std::vector<std::uint32_t> dashes;
        if (entries <= 16 && offPen + 24 + std::uint64_t(entries) * 4 <= size)
          for (std::uint32_t i = 0; i < entries; ++i) dashes.push_back(static_cast<std::uint32_t>(u32(e + 24 + 4 * i) * penScale));
        auto pen = GdiPen::createExtended(u32(e), static_cast<std::uint32_t>(std::lround(u32(e + 4) * penScale)),
                                          GdiLogBrush{u32(e + 8), color(e + 12), u32(e + 16)},
                                          static_cast<std::uint32_t>(dashes.size()), dashes.empty() ? nullptr : dashes.data());
        if (!pen) pen = GdiPen::create(PS_SOLID, static_cast<std::int32_t>(std::lround(u32(e + 4) * penScale)), color(e + 12));
        store(u32(p), pen);
        break;
      }
      case U_EMR_CREATEBRUSHINDIRECT: {
        auto brush = GdiBrush::createIndirect(GdiLogBrush{u32(p + 4), color(p + 8), u32(p + 12)});
        store(u32(p), brush ? GdiHandle(brush) : GdiHandle(GdiBrush::createSolid(color(p + 8))));
        break;
      }
      case U_EMR_SELECTOBJECT: dc.selectObject(object(u32(p))); break;
      case U_EMR_DELETEOBJECT: store(u32(p), nullptr); break;
      case U_EMR_MOVETOEX: { const GdiPoint q = fit(source, s32(p), s32(p + 4)); dc.moveToEx(q.x, q.y, nullptr); break; }
      case U_EMR_LINETO: { const GdiPoint q = fit(source, s32(p), s32(p + 4)); dc.lineTo(q.x, q.y); break; }
      case U_EMR_SETPIXELV: { const GdiPoint q = fit(source, s32(p), s32(p + 4)); dc.setPixel(q.x, q.y, color(p + 8)); break; }
      case U_EMR_RECTANGLE: {
        const GdiPoint a = fit(source, s32(p), s32(p + 4)), c = fit(source, s32(p + 8), s32(p + 12));
        dc.rectangle(a.x, a.y, c.x, c.y);
        break;
      }
      case U_EMR_INTERSECTCLIPRECT: {
        const GdiPoint a = fit(source, s32(p), s32(p + 4)), c = fit(source, s32(p + 8), s32(p + 12));
        dc.intersectClipRect(a.x, a.y, c.x, c.y);
        break;
      }
      case U_EMR_POLYLINE:
      case U_EMR_POLYGON:
      case U_EMR_POLYLINE16:
      case U_EMR_POLYGON16: {
        const bool small = type == U_EMR_POLYLINE16 || type == U_EMR_POLYGON16;
        if (size < 28 || u32(p + 16) > (size - 28) / (small ? 4 : 8)) break;
        const auto pts = points(p + 20, u32(p + 16), small);
        if (type == U_EMR_POLYLINE || type == U_EMR_POLYLINE16) dc.polyline(pts.data(), static_cast<int>(pts.size()));
        else dc.polygon(pts.data(), static_cast<int>(pts.size()));
        break;
      }
      case U_EMR_POLYPOLYGON:
      case U_EMR_POLYPOLYGON16: {
        const std::uint32_t polys = u32(p + 16), total = u32(p + 20);
        const std::uint64_t room = size < 32 ? 0 : size - 32;
        if (std::uint64_t(polys) * 4 + std::uint64_t(total) * (type == U_EMR_POLYPOLYGON16 ? 4 : 8) > room) break;
        std::vector<int> counts(polys);
        for (std::uint32_t i = 0; i < polys; ++i) counts[i] = static_cast<int>(u32(p + 24 + 4 * i));
        const auto pts = points(p + 24 + 4 * polys, total, type == U_EMR_POLYPOLYGON16);
        dc.polyPolygon(pts.data(), counts.data(), static_cast<int>(polys));
        break;
      }
      case U_EMR_FILLRGN: {
        const std::uint32_t brushIndex = u32(p + 20);
        const std::uint8_t* rgn = p + 24;  // RGNDATAHEADER then the rectangles
        if (size < 64) break;
        const std::uint32_t count = u32(rgn + 8);
        if (count > (size - 64) / 16) break;
        std::vector<std::vector<GdiRegion::Point>> polys;
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint8_t* q = rgn + 32 + 16 * std::size_t(i);
          const GdiPoint a = fit(source, s32(q), s32(q + 4)), c = fit(source, s32(q + 8), s32(q + 12));
          polys.push_back({{double(a.x), double(a.y)}, {double(c.x), double(a.y)}, {double(c.x), double(c.y)}, {double(a.x), double(c.y)}});
        }
        auto brush = std::dynamic_pointer_cast<GdiBrush>(object(brushIndex));
        if (brush) dc.fillRgn(GdiRegion::createPolygons(std::move(polys), ALTERNATE), brush);
        break;
      }
      case U_EMR_BEGINPATH: dc.beginPath(); break;
      case U_EMR_ENDPATH: dc.endPath(); break;
      case U_EMR_ABORTPATH: dc.abortPath(); break;
      case U_EMR_STROKEPATH: dc.strokePath(); break;
      case U_EMR_FILLPATH: dc.fillPath(); break;
      case U_EMR_STROKEANDFILLPATH: dc.strokeAndFillPath(); break;
      case U_EMR_SELECTCLIPPATH: dc.selectClipPath(s32(p)); break;
      default: break;
    }
  }
  dc.restoreDC(saved);
  return true;
}

void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

GdiMetafile::GdiMetafile(Format format, std::vector<std::uint8_t> bytes)
    : m_format(format), m_bytes(std::move(bytes)) {}

std::shared_ptr<GdiMetafile> GdiMetafile::fromEnhancedBits(const void* bytes, std::size_t size) {
  if (!bytes) return nullptr;
  auto metafile = std::make_shared<GdiMetafile>(
      Format::kEmf, std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(bytes),
                                              static_cast<const std::uint8_t*>(bytes) + size));
  std::vector<std::pair<std::size_t, std::size_t>> records;
  return emfRecords(metafile->m_bytes, records) ? metafile : nullptr;
}

std::shared_ptr<GdiMetafile> GdiMetafile::fromWindowsBits(const void* bytes, std::size_t size) {
  if (!bytes) return nullptr;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  if (size >= 22 && u32(p) == 0x9AC6CDD7u) {  // placeable header
    p += 22;
    size -= 22;
  }
  auto metafile = std::make_shared<GdiMetafile>(Format::kWmf, std::vector<std::uint8_t>(p, p + size));
  std::vector<std::pair<std::size_t, std::size_t>> records;
  return wmfRecords(metafile->m_bytes, records) ? metafile : nullptr;
}

bool GdiMetafile::copyToFile(const std::string& path) const {
  return writeWholeFile(path, m_bytes.data(), m_bytes.size());
}

std::shared_ptr<GdiMetafile> GdiMetafile::toEnhanced(const Picture* picture) const {
  if (m_format != Format::kWmf) return nullptr;
  GdiMetafileDC recorder(GdiMetafileDC::Format::kEmf);
  if (!playWmf(m_bytes, recorder)) return nullptr;
  auto emf = recorder.close();
  if (emf && picture && picture->xExt > 0 && picture->yExt > 0) {
    // The picture's extents (0.01 mm) give the frame, and the bounds at the reference's 96 dpi.
    std::vector<std::uint8_t>& b = emf->m_bytes;
    putU32(b, 8, 0);
    putU32(b, 12, 0);
    putU32(b, 16, static_cast<std::uint32_t>(std::lround(picture->xExt * 96.0 / 2540.0)));
    putU32(b, 20, static_cast<std::uint32_t>(std::lround(picture->yExt * 96.0 / 2540.0)));
    putU32(b, 24, 0);
    putU32(b, 28, 0);
    putU32(b, 32, static_cast<std::uint32_t>(picture->xExt));
    putU32(b, 36, static_cast<std::uint32_t>(picture->yExt));
  }
  return emf;
}

GdiRect GdiMetafile::enhancedBounds() const {
  if (m_format != Format::kEmf || m_bytes.size() < 24) return GdiRect{};
  const std::uint8_t* h = m_bytes.data();
  return GdiRect{s32(h + 8), s32(h + 12), s32(h + 16), s32(h + 20)};
}

bool GdiMetafile::play(GdiDC& dc, const GdiRect& rect) const {
  return m_format == Format::kEmf && playEmf(m_bytes, dc, rect);
}
