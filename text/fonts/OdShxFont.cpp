/*
 * Loads compiled shape fonts and turns character codes into polylines, arcs, circles and advances.
 * The header's kind decides how the table is read into a map from code to record offset in the
 * bytes kept in memory. The emit methods and characterBox get their glyph through glyphCopy, where
 * glyphForLocked finds or interprets the shape under m_lock, and send geometry after the lock is
 * released. A shape may change the drawing scale, which carries over to the next character in the
 * text's handle, or in the font without one, so the order of calls matters until code 0 resets it.
 */
#include "text/fonts/OdShxFont.h"
#include "platform/ProgramMemory.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <string_view>

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFontDescription.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdStreamBuf.h"
#include "text/fonts/OdShxBigFont.h"
#include "text/fonts/ShxByteReader.h"
#include "text/fonts/ShxShapeInterpreter.h"

namespace {

OdRxObjectPtr constructShxFont() { return OdRxObjectPtr(newOdShxFont()); }

// Offsets and lengths in the tables are 32-bit; a file beyond that is no font.
constexpr OdUInt64 kMaxShxFontBytes = 0x7FFFFFFF;

// The tolerance lets a scale that was multiplied and divided back, and so carries rounding error,
// still count as 1 and use the cache.
bool scaleIsUnit(double x, double y) { return std::fabs(x - 1.0) <= 1e-10 && std::fabs(y - 1.0) <= 1e-10; }

const OdGeVector3d kNormal(0.0, 0.0, 1.0);

// The decoration segments of a character: x from -0.15 above to that plus the advance.
struct Decorations {
  double x0, x1, above;
  OdGePoint3d at(double x, double factor) const { return OdGePoint3d(x, factor * above, 0.0); }
};

// With above 10 and an advance of 8 the segments run from x -1.5 to 6.5: the underline at y -2,
// the overline at 12, the strike-through at 5.
template <class Sink>
void sendDecorations(const Decorations& d, OdUInt16 flags, Sink&& sink) {
  if (flags & OdTextCharProperties::kUnderline) sink(d.at(d.x0, -0.2), d.at(d.x1, -0.2));
  if (flags & OdTextCharProperties::kOverline) sink(d.at(d.x0, 1.2), d.at(d.x1, 1.2));
  if (flags & OdTextCharProperties::kStrikeThrough) sink(d.at(d.x0, 0.5), d.at(d.x1, 0.5));
}

// Reads the whole stream into the array; bounded by the 32-bit offsets of the tables.
void readWholeStream(OdStreamBuf* stream, OdArray<OdUInt8>& data) {
  const OdUInt64 length = stream->streamLength();
  if (length > kMaxShxFontBytes) throw OdError(eFileInternalError);
  data.resize(static_cast<unsigned>(length));
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  if (length != 0) stream->readBytes(data.asArrayPtr(), static_cast<OdUInt32>(length));
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdShxFont, OdFont, OD_T("OdShxFont"), constructShxFont, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdShxFontPtr newOdShxFont() { return OdRxObjectImpl<OdShxFont>::createObject(); }

OdShxFont::OdShxFont() = default;
OdShxFont::~OdShxFont() = default;

// ---------------------------------------------------------------------------------------------
// Header and loading.

OdInt32 shxFontKind(OdStreamBuf* stream) {
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  char text[41] = {};
  stream->readBytes(text, 23);
  // When the last of the 23 bytes is not the 0x1A end mark, up to 18 more are read one by one,
  // which at most fills the 41 bytes of text.
  std::size_t kept = 23;
  if (static_cast<OdUInt8>(text[22]) != 0x1A) {
    while (kept < 41) {
      const OdUInt8 b = stream->readOneByte();
      text[kept++] = static_cast<char>(b);
      if (b == 0x1A) break;
    }
  }
  // The header's text ends at its first 0x1A, wherever the reading stopped.
  std::size_t end = kept;
  for (std::size_t i = 0; i < kept; ++i)
    if (static_cast<OdUInt8>(text[i]) == 0x1A) {
      end = i;
      break;
    }
  if (end > 40) end = 40;
  const std::string_view header(text, end);
  // The order matters, since later patterns are parts of earlier ones: "unifont 1.0" also contains
  // "1.0" and "shapes 1.1" also contains "1.1", so the bare version numbers come last.
  if (header.find("bigfont") != std::string_view::npos) return 1;
  if (header.find("unifont 1.0") != std::string_view::npos) return 2;
  if (header.find("shapes 1.1") != std::string_view::npos) return 0x108;
  if (header.find("1.0") != std::string_view::npos) return 4;
  if (header.find("1.1") != std::string_view::npos) return 8;
  return 0;
}

OdFontPtr loadShxFontFromStream(OdStreamBuf* stream) {
  OdInt32 kind = 0;
  // An OdError while the header is read counts as an unknown kind and gives null; one raised by
  // readFontStream below goes on to the caller.
  try {
    kind = shxFontKind(stream);
  } catch (const OdError&) {
    kind = 0;
  }
  if (kind == 0) return OdFontPtr();
  OdFontPtr font = (kind & OdFont::kBigFont) ? OdFontPtr(newOdShxBigFont()) : OdFontPtr(newOdShxFont());
  font->readFontStream(stream);
  return font;
}

OdResult OdShxFont::readFontStream(OdStreamBuf* stream) {
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  const OdInt32 kind = shxFontKind(stream);
  setKindFlags(kind);
  if (kind == 0) return eFileInternalError;
  // The position must be taken before readWholeStream seeks back to the start. The header stays in
  // m_data, so this font's table offsets count from the start of the file.
  const OdUInt64 tablesStart = stream->currentPosition();
  std::lock_guard<OdMutex> guard(m_lock);
  readWholeStream(stream, m_data);
  readCharacterTable(static_cast<std::size_t>(tablesStart));
  return eOk;
}

bool OdShxFont::addEntry(OdUInt16 code, OdInt32 offset) {
  auto [it, added] = m_table.try_emplace(code);
  if (added) it->second.offset = offset;
  return added;
}

void OdShxFont::setMetricsFromBytes(int above, int below, int modes) {
  m_above = above;
  m_below = below;
  m_modes = modes;
  // A height of 0 becomes 1.0, since the decorations and the substitute blank are multiples of
  // m_above and would collapse to nothing. The modes are kept as given.
  if (above == 0) {
    m_above = 1.0;
    m_below = 0.0;
  }
}

void OdShxFont::readCharacterTable(std::size_t start) {
  const OdUInt8* data = m_data.getPtr();
  const std::size_t size = m_data.length();
  ShxByteReader in(data, size, start);
  m_table.clear();
  std::size_t infoOffset = 0;
  bool haveInfo = false;
  if (kindFlags() & kUnicodeFont) {
    // Each entry carries its own record; a record running past the data ends the table.
    const OdUInt16 count = in.word();
    for (OdUInt32 i = 0; i < count; ++i) {
      const OdUInt16 code = in.word();
      const OdUInt16 length = in.word();
      const std::size_t offset = in.position();
      if (length > in.remaining()) break;
      in.skip(length);
      addEntry(code, static_cast<OdInt32>(offset));
      if (i == 0 && code == 0) {
        infoOffset = offset;
        haveInfo = true;
      }
    }
  } else {
    m_headerWords[0] = in.word();
    m_headerWords[1] = in.word();
    const OdUInt16 count = in.word();
    const std::size_t indexStart = in.position();
    in.skip(std::size_t(count) * 4);
    // Records follow the index back to back; lengths are unsigned, and an entry whose record does
    // not lie wholly inside the data is dropped.
    OdUInt64 offset = indexStart + std::size_t(count) * 4;
    int degreeEntries = 0;
    // A second reader walks the index while offset follows the records: with the index at 30 and
    // two entries the first record lies at 38, and a length of 10 puts the second at 48.
    ShxByteReader index(data, size, indexStart);
    for (OdUInt32 i = 0; i < count; ++i) {
      const OdUInt16 code = index.word();
      const OdUInt16 length = index.word();
      if (code == 127 || code == 248) ++degreeEntries;
      const bool inside = offset + length <= size;
      if (inside) {
        addEntry(code, static_cast<OdInt32>(offset));
        // The last code-0 entry is the information record.
        if (code == 0) {
          infoOffset = static_cast<std::size_t>(offset);
          haveInfo = true;
        }
      }
      offset += length;
    }
    if (degreeEntries == 2 && !(kindFlags() & kShapesHeader)) setKindFlags(kindFlags() | kDegree248);
  }
  if (!haveInfo) {
    setMetricsFromBytes(0, 0, 0);
    return;
  }
  ShxByteReader info(data, size, infoOffset);
  info.skipText();
  const int above = info.byte();
  const int below = info.byte();
  const int modes = info.byte();
  setMetricsFromBytes(above, below, modes);
}

// Unlike a font file, the caller supplies metrics and kind: no information record is looked for,
// and an above of 0 stays 0. Offsets count from the start of the data block; entries at or past
// dataSize are dropped.
void OdShxFont::loadFromTable(OdStreamBuf* stream, int count, int dataSize, int above, int below, int modes,
                              OdInt32 kindFlags) {
  if (count < 0 || dataSize < 0) throw OdError(eInvalidInput);
  std::lock_guard<OdMutex> guard(m_lock);
  m_table.clear();
  struct Item {
    OdUInt16 code;
    OdUInt32 offset;
  };
  OdArray<Item> items;
  for (int i = 0; i < count; ++i) {
    OdUInt8 bytes[6];
    stream->readBytes(bytes, 6);
    // Both numbers are little-endian: the hex bytes 41 00 10 00 00 00 give code 0x41 and offset
    // 16. The top byte is made unsigned first, as 128 or more shifted by 24 does not fit a signed
    // int.
    items.append(Item{static_cast<OdUInt16>(bytes[0] | (bytes[1] << 8)),
                      static_cast<OdUInt32>(bytes[2] | (bytes[3] << 8) | (bytes[4] << 16) |
                                            (static_cast<OdUInt32>(bytes[5]) << 24))});
  }
  m_data.resize(static_cast<unsigned>(dataSize));
  if (dataSize > 0) stream->readBytes(m_data.asArrayPtr(), static_cast<OdUInt32>(dataSize));
  for (const Item& item : items)
    if (item.offset < static_cast<OdUInt32>(dataSize)) addEntry(item.code, static_cast<OdInt32>(item.offset));
  m_above = above;
  m_below = below;
  m_modes = modes;
  setKindFlags(kindFlags);
}

// ---------------------------------------------------------------------------------------------
// Queries.

OdShxFont::CharEntry* OdShxFont::findEntry(OdUInt16 code) {
  auto it = m_table.find(code);
  return it == m_table.end() ? nullptr : &it->second;
}

const OdShxFont::CharEntry* OdShxFont::findEntry(OdUInt16 code) const {
  auto it = m_table.find(code);
  return it == m_table.end() ? nullptr : &it->second;
}

// The map is ordered, so the codes come out ascending, and code 0 is among them when the table
// holds an entry for it.
int OdShxFont::definedCodes(OdArray<OdUInt16>& codes) const {
  std::lock_guard<OdMutex> guard(m_lock);
  codes.resize(static_cast<unsigned>(m_table.size()));
  unsigned i = 0;
  for (const auto& item : m_table) codes[i++] = item.first;
  return static_cast<int>(m_table.size());
}

// Without the lock: the codes of the table are fixed once its file is read, before the font is
// handed out (only the glyph records of its entries change later), and every character of every
// text asks this, on each thread that draws with the font.
bool OdShxFont::definesCharacter(OdUInt16 code) const { return findEntry(code) != nullptr; }

OdString OdShxFont::sourceFileName() const {
  // The name has a lock of its own, so asking for it does not wait while a glyph is interpreted
  // under m_lock.
  std::lock_guard<OdMutex> guard(m_nameLock);
  return m_fileName;
}

void OdShxFont::setSourceFileName(const OdString& name) {
  std::lock_guard<OdMutex> guard(m_nameLock);
  m_fileName = name;
}

void OdShxFont::describeFont(OdFontDescription& description) const { description.typeface = sourceFileName(); }

void OdShxFont::shapeNameByNumber(OdString& name, OdUInt16 code) const {
  name = OdString();
  std::lock_guard<OdMutex> guard(m_lock);
  const CharEntry* entry = findEntry(code);
  if (!entry || entry->offset < 0) return;
  const std::size_t size = m_data.length();
  // The name runs from the record's start to its zero byte. The scan also stops at the end of the
  // data, so a record without a zero byte cannot lead it outside.
  std::size_t start = static_cast<std::size_t>(entry->offset);
  std::size_t end = start;
  while (end < size && m_data[static_cast<unsigned>(end)] != 0) ++end;
  if (end == start) return;
  name = OdString(reinterpret_cast<const char*>(m_data.getPtr()) + start, static_cast<int>(end - start), 45);
}

// definedCodes and shapeNameByNumber each take m_lock themselves, so it is not held here across
// the search.
OdUInt16 OdShxFont::shapeNumberByName(const OdString& name) const {
  OdArray<OdUInt16> codes;
  definedCodes(codes);
  for (OdUInt16 code : codes) {
    OdString shape;
    shapeNameByNumber(shape, code);
    if (shape.compareIgnoringCase(name) == 0) return code;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Glyphs.

const OdShxGlyph* OdShxFont::glyphFor(OdUInt16 code, const OdTextCharProperties& properties, bool forExtents,
                                      SequenceHandle* handle) {
  std::lock_guard<OdMutex> guard(m_lock);
  return glyphForLocked(code, properties, forExtents, handle);
}

bool OdShxFont::glyphCopy(OdUInt16 code, const OdTextCharProperties& properties, bool forExtents,
                          SequenceHandle* handle, OdShxGlyph& out) {
  std::lock_guard<OdMutex> guard(m_lock);
  const OdShxGlyph* glyph = glyphForLocked(code, properties, forExtents, handle);
  if (!glyph) return false;
  out = *glyph;
  return true;
}

const OdShxGlyph* OdShxFont::glyphForLocked(OdUInt16 code, const OdTextCharProperties& properties, bool forExtents,
                                            SequenceHandle* handle) {
  // The glyphs a font keeps serve every drawing after: no drawing's memory.
  const ProgramMemory program;
  // These are references, so the scale a shape leaves is written to the state the next character
  // starts from. A text string with a handle has its own state; calls without one share the
  // font's.
  double& scaleX = handle ? handle->scaleX : m_scaleX;
  double& scaleY = handle ? handle->scaleY : m_scaleY;
  // Code 0 draws nothing: it sets the scale back to 1 and returns null, which the emit methods
  // report as eCharacterNotFound with a zero advance.
  if (code == 0) {
    scaleX = scaleY = 1.0;
    return nullptr;
  }
  // A missing 0xA0 falls back to the space and then, by the next test, to m_blank; other missing
  // codes go to "?". This order keeps a missing space from being drawn as a question mark.
  CharEntry* entry = findEntry(code);
  if (!entry && code == 0xA0) {
    // A no-break space ("\\~" in multi-line text) the font lacks is its space, not a missing glyph.
    code = u' ';
    entry = findEntry(code);
  }
  if (!entry && code == u' ') {
    // A font without a space still leaves a word's width between words: that of its "n", or
    // two thirds of its height.
    if (!m_blank.valid) {
      // With m_above 9 and no usable "n" the blank is 6 wide. The "n" is fetched through
      // glyphForLocked because m_lock is already held, and without the handle, so the text's own
      // scale stays untouched.
      OdGeFlatVector width(m_above * 2.0 / 3.0, 0.0);
      if (findEntry(u'n')) {
        if (const OdShxGlyph* n = glyphForLocked(u'n', properties, forExtents, nullptr); n && n->advance.x > 0.0)
          width = OdGeFlatVector(n->advance.x, 0.0);
      }
      m_blank.clearGeometry();
      m_blank.boxMin = m_blank.boxMax = OdGeFlatPoint(0.0, 0.0);
      m_blank.advance = width;
      m_blank.valid = true;
    }
    return &m_blank;
  }
  if (!entry) {
    code = u'?';
    entry = findEntry(code);
    if (!entry) return nullptr;
  }
  const bool measuring = (properties.flags & OdTextCharProperties::kMeasuring) != 0;
  // Slots 0 and 1 hold the drawn and the measured glyph, 2 and 3 the same for vertical text, so
  // measuring vertical text uses 3. A scale other than 1 goes to slot 4 whatever the flags.
  int variant = measuring ? 1 : 0;
  if (properties.flags & OdTextCharProperties::kVertical) variant += 2;
  const bool scaled = !scaleIsUnit(scaleX, scaleY);
  if (scaled) variant = 4;
  OdShxGlyph* target = &entry->glyphs[variant];
  // Slot 4 is never served from the cache, because its content belongs to one particular scale. A
  // measuring call that is not for extents is interpreted afresh too.
  const bool cached = target->valid && (!measuring || forExtents) && !scaled;
  if (cached) return target;
  // Results that will not be reused go to the handle's scratch glyph, which leaves the font's
  // shared records alone.
  if (((measuring && !forExtents) || variant == 4) && handle) target = &handle->glyph;

  target->clearGeometry();
  ShxShapeInterpreter run(*this, properties);
  run.countPenUp = measuring;
  if (!measuring) {
    run.storeGeometry = true;
    run.target = target;
    target->outlines.reserve(30);
  }
  run.scaleX = scaleX;
  run.scaleY = scaleY;
  OdGeFlatPoint end;
  OdResult result = eOk;
  try {
    result = run.runShape(code, end, false);
  } catch (...) {
    scaleX = run.scaleX;
    scaleY = run.scaleY;
    throw;
  }
  if (result == eOk) {
    // A shape without strokes, such as a space, still gets a box when measured: with its end at
    // (6, 0) the box runs from the origin to there, so emitToDraw can count its width in the
    // extents. When drawn, its box is empty at the origin.
    if (!run.somethingDrawn) {
      target->boxMin = OdGeFlatPoint(0.0, 0.0);
      target->boxMax = measuring ? end : OdGeFlatPoint(0.0, 0.0);
    } else {
      target->boxMin = run.boxMin;
      target->boxMax = run.boxMax;
    }
    target->advance = OdGeFlatVector(end.x, end.y);
    // A glyph that ends with another scale is not marked valid: serving it from the cache would
    // skip the interpreter, and with it the scale change the next character needs.
    target->valid = variant != 4 && scaleIsUnit(run.scaleX, run.scaleY);
  }
  // A shape that leaves its scale changed affects the next character until a code 0.
  scaleX = run.scaleX;
  scaleY = run.scaleY;
  return target;
}

// ---------------------------------------------------------------------------------------------
// Emission.

OdResult OdShxFont::emitCharacterGeometry(OdUInt16 code, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                                          const OdTextCharProperties& properties) {
  return emitToConveyor(code, advance, geometry, properties, nullptr);
}

OdResult OdShxFont::emitCharacterVariant(OdUInt16 code, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                         const OdTextCharProperties& properties) {
  return emitToDraw(code, advance, draw, properties, nullptr);
}

OdResult OdShxFont::emitToConveyor(OdUInt16 code, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                                   const OdTextCharProperties& properties, SequenceHandle* handle) {
  OdShxGlyph glyph;
  if (!glyphCopy(code, properties, false, handle, glyph)) {
    advance = OdGeFlatVector(0.0, 0.0);
    return eCharacterNotFound;
  }
  advance = glyph.advance;
  if (geometry) {
    const OdGePoint3dArray& points = glyph.outlines.points();
    // The polylines share one point array, so first moves on by each count: counts 3 and 2 send
    // points 0 to 2, then 3 and 4.
    unsigned first = 0;
    for (OdInt32 count : glyph.outlines.counts()) {
      geometry->receivePolyline(count, points.getPtr() + first, &kNormal, nullptr, -1);
      first += static_cast<unsigned>(count);
    }
    for (const OdShxArcRecord& arc : glyph.arcs)
      geometry->receiveArcBy3Points(OdGePoint3d(arc.start.x, arc.start.y, 0.0),
                                    OdGePoint3d(arc.middle.x, arc.middle.y, 0.0),
                                    OdGePoint3d(arc.end.x, arc.end.y, 0.0), 0, nullptr);
    for (const OdShxCircleRecord& circle : glyph.circles)
      geometry->receiveCircle(OdGePoint3d(circle.centerX, circle.centerY, 0.0), circle.radius, kNormal, nullptr);
    // The decorations span the advance before tracking, which is applied at the end to the
    // returned value only.
    const Decorations d{-0.15 * m_above, -0.15 * m_above + advance.x, m_above};
    sendDecorations(d, properties.flags, [geometry](const OdGePoint3d& a, const OdGePoint3d& b) {
      const OdGePoint3d segment[2] = {a, b};
      geometry->receivePolyline(2, segment, &kNormal, nullptr, -1);
    });
  }
  advance.x *= properties.tracking;
  return eOk;
}

OdResult OdShxFont::emitToDraw(OdUInt16 code, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                               const OdTextCharProperties& properties, SequenceHandle* handle) {
  const bool extents = draw && draw->regenerationKind() == kGiRegenForExtents;
  OdShxGlyph glyph;
  if (!glyphCopy(code, properties, extents, handle, glyph)) {
    advance = OdGeFlatVector(0.0, 0.0);
    return eCharacterNotFound;
  }
  advance = glyph.advance;
  OdGiGeometry* geometry = draw ? draw->baseGeometry() : nullptr;
  if (geometry) {
    const Decorations d{-0.15 * m_above, -0.15 * m_above + advance.x, m_above};
    if (extents) {
      const bool boxDrawn = glyph.boxMax.x != 0.0 || glyph.boxMax.y != 0.0;
      if (boxDrawn) {
        // Two opposite corners are enough to grow the extents to the whole box, so no outline is
        // sent.
        const OdGePoint3d diagonal[2] = {OdGePoint3d(glyph.boxMin.x, glyph.boxMin.y, 0.0),
                                         OdGePoint3d(glyph.boxMax.x, glyph.boxMax.y, 0.0)};
        geometry->drawPolylinePoints(2, diagonal, &kNormal, -1);
      }
      if (glyph.boxMin.isEqualTo(glyph.boxMax)) {
        // An empty character: the decorations share one segment whose ends keep their y, so
        // underline and overline together cover the band between them.
        OdGePoint3d segment[2] = {OdGePoint3d(d.x0, boxDrawn ? glyph.boxMin.y : 0.0, 0.0),
                                  OdGePoint3d(d.x1, boxDrawn ? glyph.boxMax.y : 0.0, 0.0)};
        if (properties.flags & OdTextCharProperties::kUnderline) {
          segment[0].y = -0.2 * m_above;
          geometry->drawPolylinePoints(2, segment, &kNormal, -1);
        }
        // With m_above 10 an underline has already set the first end to y -2, so this segment runs
        // from -2 to 12; without one, the first end keeps its starting y.
        if (properties.flags & OdTextCharProperties::kOverline) {
          segment[1].y = 1.2 * m_above;
          geometry->drawPolylinePoints(2, segment, &kNormal, -1);
        }
        if (properties.flags & OdTextCharProperties::kStrikeThrough) {
          segment[0].y = segment[1].y = 0.5 * m_above;
          geometry->drawPolylinePoints(2, segment, &kNormal, -1);
        }
        // This branch returns before the shared sendDecorations call, which would add the segments
        // a second time, so it applies the tracking itself.
        advance.x *= properties.tracking;
        return eOk;
      }
    } else {
      const OdGePoint3dArray& points = glyph.outlines.points();
      unsigned first = 0;
      for (OdInt32 count : glyph.outlines.counts()) {
        geometry->drawPolylinePoints(count, points.getPtr() + first, &kNormal, -1);
        first += static_cast<unsigned>(count);
      }
      for (const OdShxArcRecord& arc : glyph.arcs)
        geometry->drawArcBy3Points(OdGePoint3d(arc.start.x, arc.start.y, 0.0),
                                   OdGePoint3d(arc.middle.x, arc.middle.y, 0.0), OdGePoint3d(arc.end.x, arc.end.y, 0.0),
                                   kGiArcOpen);
      for (const OdShxCircleRecord& circle : glyph.circles)
        geometry->drawCircleByCenter(OdGePoint3d(circle.centerX, circle.centerY, 0.0), circle.radius, kNormal);
    }
    sendDecorations(d, properties.flags, [geometry](const OdGePoint3d& a, const OdGePoint3d& b) {
      const OdGePoint3d segment[2] = {a, b};
      geometry->drawPolylinePoints(2, segment, &kNormal, -1);
    });
  }
  advance.x *= properties.tracking;
  return eOk;
}

void OdShxFont::characterBox(OdUInt16 code, OdGeFlatVector& advance, OdGePoint3d* overline, OdGePoint3d* underline,
                             const OdTextCharProperties& properties) {
  OdShxGlyph glyph;
  if (glyphCopy(code, properties, false, nullptr, glyph)) {
    advance = glyph.advance;
    // Either flag fills both pairs the caller passed, and a null pointer leaves that pair out.
    // Each pointer needs room for two points. The ends use the advance before tracking, as the
    // emitted decorations do.
    if (properties.flags & (OdTextCharProperties::kUnderline | OdTextCharProperties::kOverline)) {
      const double x0 = -0.15 * m_above;
      const double x1 = x0 + advance.x;
      if (underline) {
        underline[0] = OdGePoint3d(x0, -0.2 * m_above, 0.0);
        underline[1] = OdGePoint3d(x1, -0.2 * m_above, 0.0);
      }
      if (overline) {
        overline[0] = OdGePoint3d(x0, 1.2 * m_above, 0.0);
        overline[1] = OdGePoint3d(x1, 1.2 * m_above, 0.0);
      }
    }
  }
  advance.x *= properties.tracking;
}

// ---------------------------------------------------------------------------------------------

OdSmartPtr<SequenceHandle> SequenceHandle::create() { return OdRxObjectImpl<SequenceHandle>::createObject(); }
