/*
 * Records GDI drawing calls as the records of a Windows or enhanced metafile while the base GdiDC
 * keeps tracking state such as the pen position and the mapping. An override typically grows the
 * device bounds, builds one libUEMF record, hands it to the shared Recorder and makes the base
 * call; mode setters ask the base first, so a refused value is not recorded. Pens, brushes and WMF
 * regions become numbered metafile objects on first use, and a later sweep deletes them once
 * nothing holds them. A failure sticks in the Recorder: later records are dropped and close()
 * returns null.
 */
#include "platform/gdi/GdiMetafileDC.h"

#include <uemf.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRegion.h"

using namespace gdi;

namespace {

// WMF coordinates are 16 bits wide. Clamping keeps an oversized value on its own side: 40000
// becomes 32767, where a plain cast would wrap it to -25536.
std::int16_t s16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767)); }
U_POINT16 p16(std::int32_t x, std::int32_t y) { return U_POINT16{s16(x), s16(y)}; }
U_POINTL pl(std::int32_t x, std::int32_t y) { return U_POINTL{x, y}; }
// libUEMF writes META_SETVIEWPORTEXT with the function number of META_SETWINDOWEXT.
char* viewportExtRecord(std::int32_t cx, std::int32_t cy) {
  char* record = U_WMRSETVIEWPORTEXT_set(p16(cx, cy));
  if (record) {
    // The 16-bit function number follows the 32-bit record size, so bytes 4 and 5 hold 0x020E, low
    // byte first.
    record[4] = 0x0E;
    record[5] = 0x02;
  }
  return record;
}

U_COLORREF cref(GdiColorRef c) {
  U_COLORREF out;
  out.Red = static_cast<std::uint8_t>(gdiRed(c));
  out.Green = static_cast<std::uint8_t>(gdiGreen(c));
  out.Blue = static_cast<std::uint8_t>(gdiBlue(c));
  out.Reserved = 0;
  return out;
}

// Writes little-endian whatever the host's byte order, and drops the bits of v above 16. The
// vector must already reach at + 1, since nothing here grows it.
void putU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
// Negative bounds arrive cast to unsigned and keep their two's complement form: -1 is stored as
// four 0xFF bytes.
void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

// Owns the libUEMF tracker and handle table of one format; the pointers of the other format stay
// null, so code must branch on wmf() before it touches them. Once failed or closed is set it is
// not cleared again, and append() then discards what it is given.
struct GdiMetafileDC::Recorder {
  Format format;
  WMFTRACK* wt = nullptr;
  WMFHANDLES* wht = nullptr;
  EMFTRACK* et = nullptr;
  EMFHANDLES* eht = nullptr;
  bool failed = false;
  bool closed = false;
  // The weak pointer lets the recorder notice an object's end without prolonging its life. The key
  // is only compared, never dereferenced, because it may dangle until the next sweep.
  struct Entry {
    std::weak_ptr<GdiObject> object;
    const GdiObject* key;
    std::uint32_t ih;
    GdiColorRef textColor;  // for brushes recorded from patterns
  };
  std::vector<Entry> objects;
  // Device bounds of what was drawn (EMF header).
  bool hasBounds = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;

  explicit Recorder(Format f) : format(f) {
    if (f == Format::kWmf) {
      // libUEMF's tracker wants a file to finish into; the records are taken from memory instead
      // and nothing is written to it.
      failed = wmf_start("/dev/null", 4096, 4096, &wt) != 0 || wmf_htable_create(32, 32, &wht) != 0;
      releaseTrackerFile(wt);
      if (!failed) {
        char* header = U_WMRHEADER_set(nullptr, 0);
        failed = !header || wmf_header_append(reinterpret_cast<U_METARECORD*>(header), wt, 1) != 0;
      }
    } else {
      failed = emf_start("/dev/null", 4096, 4096, &et) != 0 || emf_htable_create(32, 32, &eht) != 0;
      releaseTrackerFile(et);
      if (!failed) {
        const U_RECTL empty{0, 0, 0, 0};
        // The header goes out with empty bounds because nothing is drawn yet; finish() overwrites
        // the bounds, frame, size and counts in the copied bytes. 1920 pixels over 508 mm is 96
        // dpi, the same scale finish() uses for the frame.
        append(U_EMRHEADER_set(empty, empty, nullptr, 0, nullptr, U_SIZEL{1920, 1080}, U_SIZEL{508, 286}, 0));
      }
    }
  }
  // The trackers' free leaves their file open, and only their finish, which is never called,
  // closes it: closed at once, as nothing is ever written to it.
  template <class Track>
  static void releaseTrackerFile(Track* track) {
    if (track && track->fp) {
      std::fclose(track->fp);
      track->fp = nullptr;
    }
  }
  ~Recorder() {
    if (wt) wmf_free(&wt);
    if (wht) wmf_htable_free(&wht);
    if (et) emf_free(&et);
    if (eht) emf_htable_free(&eht);
  }
  bool wmf() const { return format == Format::kWmf; }
  // Takes ownership of the record in every case: it is freed here when recording has stopped,
  // otherwise passed on with the flag that makes libUEMF free it. A null record means its builder
  // failed and marks the whole recording as failed, so callers can pass a builder's result
  // straight in without a check.
  void append(char* record) {
    if (failed || closed || !record) {
      if (record) free(record);
      if (!record) failed = true;
      return;
    }
    const int result = wmf() ? wmf_append(reinterpret_cast<U_METARECORD*>(record), wt, 1)
                             : emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), et, 1);
    if (result != 0) failed = true;
  }
  // Maps a logical point through the context's current transform and widens the running bounds. It
  // must therefore run before the base call changes the position or mapping it depends on; later
  // mapping changes do not disturb bounds already gathered. Points that map to infinity or NaN are
  // skipped, since one of them would spoil the minimum and maximum for good.
  void include(const GdiDC& dc, double x, double y) {
    const GdiDC::DPoint d = dc.toDevice(x, y);
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    if (!hasBounds) {
      minX = maxX = d.x;
      minY = maxY = d.y;
      hasBounds = true;
    }
    minX = std::min(minX, d.x);
    maxX = std::max(maxX, d.x);
    minY = std::min(minY, d.y);
    maxY = std::max(maxY, d.y);
  }
  // Rounds outward so that fractional edges stay inside: 1.2 to 3.4 becomes 1 to 4. With nothing
  // drawn, right and bottom lie below left and top, which marks the rectangle as empty. The result
  // covers everything included so far, not just the latest shape.
  U_RECTL boundsL() const {
    if (!hasBounds) return U_RECTL{0, 0, -1, -1};
    return U_RECTL{static_cast<int32_t>(std::floor(minX)), static_cast<int32_t>(std::floor(minY)),
                   static_cast<int32_t>(std::ceil(maxX)), static_cast<int32_t>(std::ceil(maxY))};
  }

  // Deletes the metafile objects that nothing holds any more.
  void sweep() {
    for (std::size_t i = 0; i < objects.size();) {
      if (objects[i].object.expired()) {
        // The libUEMF calls take the handle by address, so a local copy is passed. They also get
        // the handle table, which releases the slot; the delete record has to be in the stream
        // before a new object can take that number.
        std::uint32_t ih = objects[i].ih;
        append(wmf() ? wdeleteobject_set(&ih, wht) : deleteobject_set(&ih, eht));
        // The index stays put after an erase because the next entry moves into this position.
        objects.erase(objects.begin() + i);
      } else {
        ++i;
      }
    }
  }
  // The expiry test matters as well as the address: a new object can be allocated where a dead one
  // stood and must not inherit its handle. The returned pointer is good only until the objects
  // vector next changes.
  const Entry* find(const GdiObject* key) const {
    for (const Entry& e : objects)
      if (e.key == key && !e.object.expired()) return &e;
    return nullptr;
  }

  // The metafile object of a pen, brush or region, created on first use; false when it cannot
  // be. WMF object indices count from 0, EMF ones from 1.
  bool handleFor(const GdiDC& dc, const GdiHandle& object, std::uint32_t& ih) {
    if (!object || failed) return false;
    if (const Entry* e = find(object.get())) {
      ih = e->ih;
      return true;
    }
    ih = 0;
    char* record = nullptr;
    switch (object->kind()) {
      case GdiObject::Kind::kPen: {
        const GdiLogPen& info = static_cast<const GdiPen&>(*object).info();
        // The mask keeps the line style, end cap and join bits and drops the pen type bits. Styles
        // beyond PS_INSIDEFRAME have no plain pen equivalent and become dashes: a geometric
        // user-style pen, 0x10007, is cut to 0x0007 and ends as PS_DASH. Extended pens in an EMF
        // skip this and keep their full style and dash lengths.
        std::uint32_t style = info.style & 0xFF0F;
        if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) style = (style & ~PS_STYLE_MASK) | PS_DASH;
        if (wmf()) {
          record = wcreatepenindirect_set(
              &ih, wht,
              U_PEN_set(static_cast<uint16_t>(style),
                        static_cast<uint16_t>(std::min<std::uint32_t>(info.width, 0x7FFF)), cref(info.brush.color)));
        } else if (static_cast<const GdiPen&>(*object).isExtended()) {
          std::vector<U_STYLEENTRY> dashes(info.dashes.begin(), info.dashes.end());
          PU_EXTLOGPEN elp = extlogpen_set(
              info.style, info.width, info.brush.style, cref(info.brush.color), static_cast<int32_t>(info.brush.hatch),
              static_cast<U_NUM_STYLEENTRY>(dashes.size()), dashes.empty() ? nullptr : dashes.data());
          if (!elp) {
            failed = true;
            return false;
          }
          record = extcreatepen_set(&ih, eht, nullptr, 0, nullptr, elp);
          // The record carries its own copy of the pen description, so this one is released here.
          free(elp);
        } else {
          U_LOGPEN pen;
          pen.lopnStyle = style;
          pen.lopnWidth = U_POINT{static_cast<int32_t>(info.width), 0};
          pen.lopnColor = cref(info.brush.color);
          record = createpen_set(&ih, eht, pen);
        }
        break;
      }
      case GdiObject::Kind::kBrush: {
        GdiLogBrush info = static_cast<const GdiBrush&>(*object).info();
        // The pattern itself is not recorded. A solid brush in the text colour that the context
        // has at this first use takes its place.
        if (info.style == BS_PATTERN) info = GdiLogBrush{BS_SOLID, dc.textColor(), 0};
        if (wmf()) {
          record = wcreatebrushindirect_set(
              &ih, wht,
              U_WLOGBRUSH_set(static_cast<uint16_t>(info.style), cref(info.color), static_cast<uint16_t>(info.hatch)));
        } else {
          U_LOGBRUSH brush;
          brush.lbStyle = info.style;
          brush.lbColor = cref(info.color);
          brush.lbHatch = info.hatch;
          record = createbrushindirect_set(&ih, eht, brush);
        }
        break;
      }
      case GdiObject::Kind::kRegion: {
        // This returns false without setting failed, so the recording stays usable.
        if (!wmf()) return false;  // EMF keeps regions inside the records that use them
        record = regionRecord(static_cast<const GdiRegion&>(*object), ih);
        break;
      }
      default: return false;
    }
    if (!record) {
      failed = true;
      return false;
    }
    append(record);
    // Registered only after the create record is appended, so later uses find the handle and write
    // no second create record. If the append failed, the entry does no harm, because failed stops
    // every later lookup.
    objects.push_back(Entry{object, object.get(), ih, dc.textColor()});
    return !failed;
  }

  // META_CREATEREGION: a region object of a 22-byte head (next in chain, object type 6, a 32-bit
  // object count, the region's size in bytes, the scan count, the largest scan, the bounding box)
  // and its scans, each its count of x coordinates, top, bottom, the coordinates and the count
  // again. libUEMF's region lays the head out in 20 bytes, which readers take for a different
  // scan, and its U_REGION_set walks 6 + 4 * count bytes a scan, past the scans it is given; the
  // record is built here instead.
  char* regionRecord(const GdiRegion& region, std::uint32_t& ih) {
    std::vector<GdiRect> rects;
    // A null return from this function makes handleFor() mark the recording as failed, so a region
    // that cannot be listed or is too large costs the whole metafile, not just this fill.
    if (!region.rectangles(rects, 4096)) return nullptr;
    std::vector<std::uint16_t> scans;
    std::uint16_t sMax = 0, sCount = 0;
    GdiRect box{0, 0, 0, 0};
    for (std::size_t i = 0; i < rects.size();) {
      std::size_t j = i;
      std::vector<std::uint16_t> band;
      // Neighbouring rectangles with the same top and bottom form one scan. Rectangles 0 to 10 and
      // 20 to 30 between y 0 and 5 give the words 4, 0, 5, 0, 10, 20, 30, 4, and count / 2 gives 2
      // for the largest scan. Only consecutive entries are joined, so this leans on the order in
      // which rectangles() lists them.
      while (j < rects.size() && rects[j].top == rects[i].top && rects[j].bottom == rects[i].bottom) {
        band.push_back(static_cast<std::uint16_t>(s16(rects[j].left)));
        band.push_back(static_cast<std::uint16_t>(s16(rects[j].right)));
        ++j;
      }
      const std::uint16_t count = static_cast<std::uint16_t>(band.size());
      scans.push_back(count);
      scans.push_back(static_cast<std::uint16_t>(s16(rects[i].top)));
      scans.push_back(static_cast<std::uint16_t>(s16(rects[i].bottom)));
      scans.insert(scans.end(), band.begin(), band.end());
      scans.push_back(count);
      sMax = std::max<std::uint16_t>(sMax, static_cast<std::uint16_t>(count / 2));
      ++sCount;
      // The top comes from the first rectangle alone and is not lowered later, which relies on the
      // topmost scan being listed first. An empty region keeps the zero box and has no scans.
      if (i == 0) box = rects[i];
      for (std::size_t k = i; k < j; ++k) {
        box.left = std::min(box.left, rects[k].left);
        box.right = std::max(box.right, rects[k].right);
        box.bottom = std::max(box.bottom, rects[k].bottom);
      }
      i = j;
    }
    constexpr std::size_t kRecordHead = 6, kRegionHead = 22;
    // A single rectangle gives 6 scan words, so 22 + 12 = 34 region bytes and 40 record bytes,
    // written below as 20 words. Every part is a whole number of words, so halving loses nothing.
    const std::size_t regionBytes = kRegionHead + scans.size() * sizeof(std::uint16_t);
    // The region size is stored in one 16-bit field, so a larger region cannot be expressed.
    if (regionBytes > 0x7FFF) return nullptr;
    const std::size_t recordBytes = kRecordHead + regionBytes;
    auto* record = static_cast<char*>(std::calloc(1, recordBytes));  // wmf_append frees it
    if (!record) return nullptr;
    std::vector<std::uint8_t> head;
    auto put16 = [&](std::uint32_t v) {
      head.push_back(static_cast<std::uint8_t>(v & 0xFF));
      head.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    put16(static_cast<std::uint32_t>(recordBytes / 2) & 0xFFFF);
    put16(static_cast<std::uint32_t>(recordBytes / 2) >> 16);
    put16(0x06FF);
    put16(0);  // next in chain
    put16(0x0006);  // a region
    put16(0);  // object count, 32 bits
    put16(0);
    put16(static_cast<std::uint32_t>(regionBytes));
    put16(sCount);
    put16(sMax);
    for (const std::int32_t v : {box.left, box.top, box.right, box.bottom}) put16(static_cast<std::uint16_t>(s16(v)));
    // The fourteen words gathered above are the 28 bytes of both heads, so the scans start right
    // behind them.
    std::memcpy(record, head.data(), head.size());
    for (std::size_t k = 0; k < scans.size(); ++k) {
      record[head.size() + 2 * k] = static_cast<char>(scans[k] & 0xFF);
      record[head.size() + 2 * k + 1] = static_cast<char>(scans[k] >> 8);
    }
    // The slot is taken last, so the earlier failure returns leave the table untouched. On failure
    // the record is freed by hand because it never reaches append().
    if (wmf_htable_insert(&ih, wht) != 0) {
      std::free(record);
      return nullptr;
    }
    ih -= 1;  // the table counts from 1, the records from 0
    return record;
  }

  // Appends the end record, copies the tracker's buffer and patches the header fields that are
  // known only now. The end record must come before the size and record counts are read, and
  // before closed is set, since append() refuses records from then on. A second call returns null.
  std::shared_ptr<GdiMetafile> finish() {
    if (closed) return nullptr;
    std::vector<std::uint8_t> bytes;
    if (!failed) {
      if (wmf()) {
        append(U_WMREOF_set());
        if (!failed) {
          bytes.assign(wt->buf, wt->buf + wt->used);
          // META_HEADER: size in 16-bit words, objects, largest record in words.
          const std::uint32_t words = static_cast<std::uint32_t>(bytes.size() / 2);
          putU16(bytes, 6, words & 0xFFFF);
          putU16(bytes, 8, words >> 16);
          // The peak is the most table slots in use at once, not the number of objects created,
          // because deleted slots are reused.
          putU16(bytes, 10, wht->peak);
          putU16(bytes, 12, (wt->largest / 2) & 0xFFFF);
          putU16(bytes, 14, (wt->largest / 2) >> 16);
        }
      } else {
        append(U_EMREOF_set(0, nullptr, et));
        if (!failed) {
          bytes.assign(et->buf, et->buf + et->used);
          const U_RECTL b = boundsL();
          // rclBounds in device pixels, rclFrame in 0.01 mm at the reference's 96 dpi.
          putU32(bytes, 8, static_cast<std::uint32_t>(b.left));
          putU32(bytes, 12, static_cast<std::uint32_t>(b.top));
          putU32(bytes, 16, static_cast<std::uint32_t>(b.right));
          putU32(bytes, 20, static_cast<std::uint32_t>(b.bottom));
          // A bound of 96 pixels becomes 2540, which is 25.4 mm.
          auto frame = [](int32_t v) { return static_cast<std::uint32_t>(std::lround(v * 2540.0 / 96.0)); };
          putU32(bytes, 24, frame(b.left));
          putU32(bytes, 28, frame(b.top));
          putU32(bytes, 32, frame(b.right));
          putU32(bytes, 36, frame(b.bottom));
          putU32(bytes, 48, static_cast<std::uint32_t>(bytes.size()));
          putU32(bytes, 52, et->records);
          // One more than the peak, because EMF handle 0 is reserved for the metafile itself.
          putU16(bytes, 56, eht->peak + 1);
        }
      }
    }
    closed = true;
    if (failed) return nullptr;
    return std::make_shared<GdiMetafile>(wmf() ? GdiMetafile::Format::kWmf : GdiMetafile::Format::kEmf,
                                         std::move(bytes));
  }
};

GdiMetafileDC::GdiMetafileDC(Format format) : m_format(format), m_recorder(std::make_unique<Recorder>(format)) {}
// Defined here because Recorder is a complete type only in this source, and the unique_ptr needs
// that to delete it.
GdiMetafileDC::~GdiMetafileDC() = default;

int GdiMetafileDC::objectType() const { return m_format == Format::kWmf ? OBJ_METADC : OBJ_ENHMETADC; }

// The context can still be called afterwards: its own state goes on changing, but new records are
// freed instead of stored.
std::shared_ptr<GdiMetafile> GdiMetafileDC::close() { return m_recorder->finish(); }

// A null object records nothing, and kinds other than pens and brushes change only the context's
// own state. The handle returned by the base call is held in previous throughout the sweep, so
// that object cannot be deleted in the stream before the record that selects its replacement.
// Selecting an object that already has a handle writes just the select record.
GdiHandle GdiMetafileDC::selectObject(const GdiHandle& object) {
  GdiHandle previous = GdiDC::selectObject(object);
  if (!object) return previous;
  const auto kind = object->kind();
  if (kind == GdiObject::Kind::kPen || kind == GdiObject::Kind::kBrush) {
    m_recorder->sweep();
    std::uint32_t ih = 0;
    if (m_recorder->handleFor(*this, object, ih))
      m_recorder->append(m_recorder->wmf() ? wselectobject_set(ih, m_recorder->wht)
                                           : selectobject_set(ih, m_recorder->eht));
  }
  return previous;
}

// The conditional evaluates only the chosen argument. That matters because each builder allocates
// a record, and one built for the other format would leak.
#define RECORD(wmfRecord, emfRecord) m_recorder->append(m_recorder->wmf() ? (wmfRecord) : (emfRecord))

int GdiMetafileDC::saveDC() {
  RECORD(U_WMRSAVEDC_set(), U_EMRSAVEDC_set());
  return GdiDC::saveDC();
}
// Metafile records store the level relative to the current one, so an absolute level is converted:
// with 3 states saved, level 1 becomes 1 - 3 - 1 = -3 and level 3 becomes -1. The count has to be
// read before the base call, which removes saved states.
bool GdiMetafileDC::restoreDC(int level) {
  const int count = static_cast<int>(m_saved.size());
  const int relative = level < 0 ? level : level - count - 1;
  if (!GdiDC::restoreDC(level)) return false;
  RECORD(U_WMRRESTOREDC_set(static_cast<int16_t>(relative)), U_EMRRESTOREDC_set(relative));
  return true;
}
GdiColorRef GdiMetafileDC::setBkColor(GdiColorRef c) {
  RECORD(U_WMRSETBKCOLOR_set(cref(c)), U_EMRSETBKCOLOR_set(cref(c)));
  return GdiDC::setBkColor(c);
}
// A zero result from the base means the mode was refused, and then no record is written. The other
// mode setters below follow the same rule.
int GdiMetafileDC::setBkMode(int mode) {
  const int previous = GdiDC::setBkMode(mode);
  if (previous) RECORD(U_WMRSETBKMODE_set(static_cast<uint16_t>(mode)), U_EMRSETBKMODE_set(mode));
  return previous;
}
GdiColorRef GdiMetafileDC::setTextColor(GdiColorRef c) {
  RECORD(U_WMRSETTEXTCOLOR_set(cref(c)), U_EMRSETTEXTCOLOR_set(cref(c)));
  return GdiDC::setTextColor(c);
}
int GdiMetafileDC::setPolyFillMode(int mode) {
  const int previous = GdiDC::setPolyFillMode(mode);
  if (previous) RECORD(U_WMRSETPOLYFILLMODE_set(static_cast<uint16_t>(mode)), U_EMRSETPOLYFILLMODE_set(mode));
  return previous;
}
int GdiMetafileDC::setROP2(int mode) {
  const int previous = GdiDC::setROP2(mode);
  if (previous) RECORD(U_WMRSETROP2_set(static_cast<uint16_t>(mode)), U_EMRSETROP2_set(mode));
  return previous;
}
int GdiMetafileDC::setStretchBltMode(int mode) {
  const int previous = GdiDC::setStretchBltMode(mode);
  if (previous) RECORD(U_WMRSETSTRETCHBLTMODE_set(static_cast<uint16_t>(mode)), U_EMRSETSTRETCHBLTMODE_set(mode));
  return previous;
}
std::uint32_t GdiMetafileDC::setTextAlign(std::uint32_t align) {
  RECORD(U_WMRSETTEXTALIGN_set(static_cast<uint16_t>(align)), U_EMRSETTEXTALIGN_set(align));
  return GdiDC::setTextAlign(align);
}
// WMF has no world transform record, so there only the context's own transform changes.
bool GdiMetafileDC::setWorldTransform(const GdiXform& x) {
  if (!GdiDC::setWorldTransform(x)) return false;
  if (!m_recorder->wmf())
    m_recorder->append(U_EMRSETWORLDTRANSFORM_set(U_XFORM{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}));
  return true;
}
bool GdiMetafileDC::modifyWorldTransform(const GdiXform* x, int mode) {
  if (!GdiDC::modifyWorldTransform(x, mode)) return false;
  // The matrix may be null when the mode resets the transform to identity. The record still needs
  // one, so a default GdiXform fills the field.
  const GdiXform v = x ? *x : GdiXform{};
  if (!m_recorder->wmf())
    m_recorder->append(U_EMRMODIFYWORLDTRANSFORM_set(U_XFORM{v.eM11, v.eM12, v.eM21, v.eM22, v.eDx, v.eDy},
                                                     static_cast<uint32_t>(mode)));
  return true;
}
int GdiMetafileDC::setMapMode(int mode) {
  const int previous = GdiDC::setMapMode(mode);
  if (previous) RECORD(U_WMRSETMAPMODE_set(static_cast<uint16_t>(mode)), U_EMRSETMAPMODE_set(mode));
  return previous;
}
bool GdiMetafileDC::setWindowOrgEx(std::int32_t x, std::int32_t y, GdiPoint* previous) {
  RECORD(U_WMRSETWINDOWORG_set(p16(x, y)), U_EMRSETWINDOWORGEX_set(pl(x, y)));
  return GdiDC::setWindowOrgEx(x, y, previous);
}
// A metafile keeps the extents whatever the mapping mode is when they are recorded.
bool GdiMetafileDC::setWindowExtEx(std::int32_t cx, std::int32_t cy, GdiSize* previous) {
  RECORD(U_WMRSETWINDOWEXT_set(p16(cx, cy)), U_EMRSETWINDOWEXTEX_set(U_SIZEL{cx, cy}));
  return GdiDC::setWindowExtEx(cx, cy, previous);
}
bool GdiMetafileDC::setViewportOrgEx(std::int32_t x, std::int32_t y, GdiPoint* previous) {
  RECORD(U_WMRSETVIEWPORTORG_set(p16(x, y)), U_EMRSETVIEWPORTORGEX_set(pl(x, y)));
  return GdiDC::setViewportOrgEx(x, y, previous);
}
bool GdiMetafileDC::setViewportExtEx(std::int32_t cx, std::int32_t cy, GdiSize* previous) {
  RECORD(viewportExtRecord(cx, cy), U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{cx, cy}));
  return GdiDC::setViewportExtEx(cx, cy, previous);
}
bool GdiMetafileDC::moveToEx(std::int32_t x, std::int32_t y, GdiPoint* previous) {
  RECORD(U_WMRMOVETO_set(p16(x, y)), U_EMRMOVETOEX_set(pl(x, y)));
  return GdiDC::moveToEx(x, y, previous);
}
bool GdiMetafileDC::lineTo(std::int32_t x, std::int32_t y) {
  // The segment's start is the current position, which the base call at the end replaces, so it
  // has to be included first.
  m_recorder->include(*this, m_state.position.x, m_state.position.y);
  m_recorder->include(*this, x, y);
  RECORD(U_WMRLINETO_set(p16(x, y)), U_EMRLINETO_set(pl(x, y)));
  return GdiDC::lineTo(x, y);
}

namespace {
std::vector<U_POINT16> points16(const GdiPoint* p, int n) {
  std::vector<U_POINT16> out;
  for (int i = 0; i < n; ++i) out.push_back(p16(p[i].x, p[i].y));
  return out;
}
std::vector<U_POINTL> pointsL(const GdiPoint* p, int n) {
  std::vector<U_POINTL> out;
  for (int i = 0; i < n; ++i) out.push_back(pl(p[i].x, p[i].y));
  return out;
}
}  // namespace

bool GdiMetafileDC::polyline(const GdiPoint* points, int count) {
  // The count must fit a signed 16-bit field in WMF, and the same limit is applied to EMF. Bad
  // input is turned away before any bounds or records change.
  if (!points || count < 2 || count > 0x7FFF) return false;
  for (int i = 0; i < count; ++i) m_recorder->include(*this, points[i].x, points[i].y);
  const auto p16s = points16(points, count);
  const auto pls = pointsL(points, count);
  RECORD(U_WMRPOLYLINE_set(static_cast<uint16_t>(count), p16s.data()),
         U_EMRPOLYLINE_set(m_recorder->boundsL(), static_cast<uint32_t>(count), pls.data()));
  return GdiDC::polyline(points, count);
}

bool GdiMetafileDC::polyPolygon(const GdiPoint* points, const int* counts, int polygonCount) {
  if (!points || !counts || polygonCount < 1 || polygonCount > 0x7FFF) return false;
  int total = 0;
  for (int i = 0; i < polygonCount; ++i) {
    if (counts[i] < 2 || counts[i] > 0x7FFF) return false;
    total += counts[i];
    // Checked on every round, so the sum cannot overflow: it is at most 0x7FFF before an addition
    // of at most 0x7FFF.
    if (total > 0x7FFF) return false;
  }
  for (int i = 0; i < total; ++i) m_recorder->include(*this, points[i].x, points[i].y);
  const auto p16s = points16(points, total);
  const auto pls = pointsL(points, total);
  if (polygonCount == 1) {
    RECORD(U_WMRPOLYGON_set(static_cast<uint16_t>(total), p16s.data()),
           U_EMRPOLYGON_set(m_recorder->boundsL(), static_cast<uint32_t>(total), pls.data()));
  } else {
    std::vector<uint16_t> c16(counts, counts + polygonCount);
    std::vector<uint32_t> c32(counts, counts + polygonCount);
    RECORD(U_WMRPOLYPOLYGON_set(static_cast<uint16_t>(polygonCount), c16.data(), p16s.data()),
           U_EMRPOLYPOLYGON_set(m_recorder->boundsL(), static_cast<uint32_t>(polygonCount), c32.data(),
                                static_cast<uint32_t>(total), pls.data()));
  }
  return GdiDC::polyPolygon(points, counts, polygonCount);
}

bool GdiMetafileDC::rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  m_recorder->include(*this, l, t);
  m_recorder->include(*this, r, b);
  RECORD(U_WMRRECTANGLE_set(U_RECT16{s16(l), s16(t), s16(r), s16(b)}), U_EMRRECTANGLE_set(U_RECTL{l, t, r, b}));
  return GdiDC::rectangle(l, t, r, b);
}

GdiColorRef GdiMetafileDC::setPixel(std::int32_t x, std::int32_t y, GdiColorRef color) {
  m_recorder->include(*this, x, y);
  RECORD(U_WMRSETPIXEL_set(cref(color), p16(x, y)), U_EMRSETPIXELV_set(pl(x, y), cref(color)));
  return GdiDC::setPixel(x, y, color);
}

// WMF refers to the region as a numbered object, while EMF embeds its rectangles in the fill
// record. The outcome of a failed listing differs too: in WMF it fails the recording through
// handleFor(), in EMF only this call returns false.
bool GdiMetafileDC::fillRgn(const std::shared_ptr<GdiRegion>& region, const std::shared_ptr<GdiBrush>& brush) {
  if (!region || !brush) return false;
  m_recorder->sweep();
  std::uint32_t brushIh = 0;
  if (!m_recorder->handleFor(*this, brush, brushIh)) return false;
  const GdiRect box = region->bounds();
  m_recorder->include(*this, box.left, box.top);
  m_recorder->include(*this, box.right, box.bottom);
  if (m_recorder->wmf()) {
    std::uint32_t regionIh = 0;
    if (!m_recorder->handleFor(*this, region, regionIh)) return false;
    m_recorder->append(U_WMRFILLREGION_set(static_cast<uint16_t>(regionIh), static_cast<uint16_t>(brushIh)));
  } else {
    std::vector<GdiRect> rects;
    if (!region->rectangles(rects, 1u << 16)) return false;
    std::vector<U_RECTL> buffer;
    for (const GdiRect& r : rects) buffer.push_back(U_RECTL{r.left, r.top, r.right, r.bottom});
    // An empty vector may have a null data pointer, so an empty region gets one dummy rectangle to
    // point at. The header's count and size are taken from rects and stay zero.
    if (buffer.empty()) buffer.push_back(U_RECTL{0, 0, 0, 0});
    U_RGNDATAHEADER header;
    header.dwSize = 32;
    header.iType = 1;
    header.nCount = static_cast<uint32_t>(rects.size());
    // Each rectangle is four 32-bit values, so three of them give 48 bytes.
    header.nRgnSize = static_cast<uint32_t>(rects.size() * sizeof(U_RECTL));
    header.rclBounds = U_RECTL{box.left, box.top, box.right, box.bottom};
    PU_RGNDATA data = rgndata_set(header, buffer.data());
    if (!data) return false;
    m_recorder->append(U_EMRFILLRGN_set(header.rclBounds, brushIh, data));
    // The fill record holds its own copy of the region data; append() frees only the record.
    free(data);
  }
  return GdiDC::fillRgn(region, brush);
}

// In a WMF the temporary region gets a handle of its own; once nothing holds it, the next sweep
// writes its delete record.
bool GdiMetafileDC::fillRect(const GdiRect& rect, const std::shared_ptr<GdiBrush>& brush) {
  // Metafile recorders write FillRect as a region fill.
  return fillRgn(GdiRegion::createRect(rect.left, rect.top, rect.right, rect.bottom), brush);
}

// WMF has no path records, so for that format this and the path calls below act only on the
// context itself.
bool GdiMetafileDC::beginPath() {
  if (!m_recorder->wmf()) m_recorder->append(U_EMRBEGINPATH_set());
  return GdiDC::beginPath();
}
bool GdiMetafileDC::endPath() {
  if (!m_recorder->wmf()) m_recorder->append(U_EMRENDPATH_set());
  return GdiDC::endPath();
}
bool GdiMetafileDC::abortPath() {
  if (!m_recorder->wmf()) m_recorder->append(U_EMRABORTPATH_set());
  return GdiDC::abortPath();
}
bool GdiMetafileDC::strokePath() {
  // The bounds come from the points included while the path was being built.
  if (!m_recorder->wmf()) m_recorder->append(U_EMRSTROKEPATH_set(m_recorder->boundsL()));
  return GdiDC::strokePath();
}
bool GdiMetafileDC::fillPath() {
  if (!m_recorder->wmf()) m_recorder->append(U_EMRFILLPATH_set(m_recorder->boundsL()));
  return GdiDC::fillPath();
}
bool GdiMetafileDC::strokeAndFillPath() {
  if (!m_recorder->wmf()) m_recorder->append(U_EMRSTROKEANDFILLPATH_set(m_recorder->boundsL()));
  return GdiDC::strokeAndFillPath();
}
bool GdiMetafileDC::selectClipPath(int mode) {
  if (!m_recorder->wmf()) m_recorder->append(U_EMRSELECTCLIPPATH_set(static_cast<uint32_t>(mode)));
  return GdiDC::selectClipPath(mode);
}
int GdiMetafileDC::intersectClipRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  RECORD(U_WMRINTERSECTCLIPRECT_set(U_RECT16{s16(l), s16(t), s16(r), s16(b)}),
         U_EMRINTERSECTCLIPRECT_set(U_RECTL{l, t, r, b}));
  return GdiDC::intersectClipRect(l, t, r, b);
}

// Records an uncompressed bitmap of 1, 4, 8, 24 or 32 bits and returns its full row count,
// whatever part of it is the source. Rejected input returns 0 before anything is recorded. A
// recorder failure does not show in the result; it appears when close() returns null.
int GdiMetafileDC::stretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                 std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                                 std::int32_t sourceHeight, const void* bits, std::size_t bitsSize,
                                 const GdiBitmapInfo32& info, std::uint32_t usage, std::uint32_t rop) {
  const GdiBitmapInfoHeader& h = info.header;
  const std::uint16_t depth = h.bitCount;
  if (!bits || usage != DIB_RGB_COLORS || h.compression != 0 || h.planes != 1 || h.width <= 0 || h.height == 0 ||
      h.height == INT32_MIN || (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32))
    return 0;
  // The palette is cut to what the depth can index, 16 entries at 4 bits for example. Indexed
  // depths need at least one colour; 24 and 32 bits record none.
  const std::size_t colours = depth <= 8 ? std::min<std::size_t>(info.colors.size(), std::size_t(1) << depth) : 0;
  if (depth <= 8 && colours == 0) return 0;
  // A negative height marks a top-down bitmap; the sign stays in the recorded header and only the
  // row count uses the magnitude.
  const std::uint64_t rows = static_cast<std::uint64_t>(h.height < 0 ? -std::int64_t(h.height) : h.height);
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which round up to 3 double words
  // or 12 bytes. The 64-bit type is needed because width times depth can exceed 32 bits.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(h.width) * depth + 31) / 32) * 4;
  // The record's size is a 32-bit count (of 16-bit words in WMF).
  constexpr std::uint64_t kMostBytes = 0x7FFF0000u;
  // Dividing the limit by the stride tests the product without computing it. The stride is at
  // least 4 here because the width is positive.
  if (stride > kMostBytes || rows > kMostBytes / stride) return 0;
  const std::uint64_t pixelBytes = stride * rows;
  // The builders read pixelBytes from the caller's buffer, so a shorter buffer has to be refused
  // first.
  if (pixelBytes > bitsSize) return 0;
  std::vector<U_RGBQUAD> table;
  for (std::size_t i = 0; i < colours; ++i)
    table.push_back(U_RGBQUAD{info.colors[i].blue, info.colors[i].green, info.colors[i].red, 0});
  const U_BITMAPINFOHEADER header =
      bitmapinfoheader_set(h.width, h.height, 1, depth, U_BI_RGB, static_cast<uint32_t>(pixelBytes), h.xPelsPerMeter,
                           h.yPelsPerMeter, static_cast<U_NUM_RGBQUAD>(colours), 0);
  PU_BITMAPINFO bmi = bitmapinfo_set(header, table.empty() ? nullptr : table.data());
  if (!bmi) return 0;
  m_recorder->include(*this, x, y);
  m_recorder->include(*this, static_cast<double>(x) + width, static_cast<double>(y) + height);
  char* px = static_cast<char*>(const_cast<void*>(bits));
  if (m_recorder->wmf()) {
    m_recorder->append(U_WMRSTRETCHDIB_set(p16(x, y), p16(width, height), p16(sourceX, sourceY),
                                           p16(sourceWidth, sourceHeight), U_DIB_RGB_COLORS, rop, bmi,
                                           static_cast<uint32_t>(pixelBytes), px));
  } else {
    m_recorder->append(U_EMRSTRETCHDIBITS_set(m_recorder->boundsL(), pl(x, y), pl(width, height), pl(sourceX, sourceY),
                                              pl(sourceWidth, sourceHeight), U_DIB_RGB_COLORS, rop, bmi,
                                              static_cast<uint32_t>(pixelBytes), px));
  }
  free(bmi);
  return static_cast<int>(rows);
}
