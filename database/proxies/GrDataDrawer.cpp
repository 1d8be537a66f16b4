/*
 * Plays a recorded graphics buffer back into a world draw. playBack walks the size-prefixed
 * records and sets a read limit for each; Player::dispatch then decodes the payload by opcode
 * through the reader's typed reads and calls the matching draw or trait method. These reads go
 * through take, which moves the shared position and throws at the limit. playBack catches that
 * error, then resumes at the record's stated end or stops, depending on how the record failed.
 * Layers, linetypes and plot styles are stored as positions in the database's tables, so they need
 * a database to resolve.
 */
#include "database/proxies/GrDataDrawer.h"

#include <cstring>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/filers/OdDwgStream.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "gi/interfaces/OdGiContext.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

ODRX_DEFINE_MEMBERS(GrDataWorldDraw, OdGiWorldDraw, OD_T("GrDataWorldDraw"), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdInt32 GrDataWorldDraw::regenerationKind() const { return 0; }
// With no context here, playBack has nowhere to look for a missing database, and table positions
// and handles then resolve to null ids.
OdGiContext* GrDataWorldDraw::drawContext() const { return nullptr; }
OdInt32 GrDataWorldDraw::proxyShowSetting() const { return 1; }
// The empty bodies from here on ignore what they are given; the records are still read and checked
// during playback.
void GrDataWorldDraw::declareDrawableBox(const OdGePoint3d&, const OdGePoint3d&) {}
void GrDataWorldDraw::drawCircleByCenter(const OdGePoint3d&, double, const OdGeVector3d&) {}
void GrDataWorldDraw::drawCircleBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&) {}
void GrDataWorldDraw::drawArcByCenter(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d&, double,
                                      OdInt32) {}
void GrDataWorldDraw::drawArcBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&, OdInt32) {}
void GrDataWorldDraw::drawPolylinePoints(OdInt32, const OdGePoint3d*, const OdGeVector3d*, OdInt32) {}
void GrDataWorldDraw::drawPolygonPoints(OdInt32, const OdGePoint3d*) {}
void GrDataWorldDraw::drawMeshGrid(OdInt32, OdInt32, const OdGePoint3d*, const GrDataEdgeData*, const GrDataFaceData*,
                                   const GrDataVertexData*) {}
void GrDataWorldDraw::drawShellFaces(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const GrDataEdgeData*,
                                     const GrDataFaceData*, const GrDataVertexData*) {}
void GrDataWorldDraw::drawTextScaled(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double, double,
                                     double, const OdString&) {}
void GrDataWorldDraw::drawTextStyled(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdString&,
                                     OdInt32, bool, const OdGiTextStyle&) {}
void GrDataWorldDraw::drawInfiniteLine(const OdGePoint3d&, const OdGePoint3d&) {}
void GrDataWorldDraw::drawRayLine(const OdGePoint3d&, const OdGePoint3d&) {}
void GrDataWorldDraw::stackClipOutline(const GrDataClipBoundary&) {}
void GrDataWorldDraw::unstackClipOutline() {}
void GrDataWorldDraw::stackMatrix(const OdGeMatrix3d&) {}
void GrDataWorldDraw::stackMatrixFromNormal(const OdGeVector3d&) {}
void GrDataWorldDraw::unstackMatrix() {}
void GrDataWorldDraw::drawRecordedEntity(const OdDbEntity*) {}
void GrDataWorldDraw::assignColorIndex(OdUInt16) {}
void GrDataWorldDraw::assignTrueColor(const OdCmRawColor&) {}
void GrDataWorldDraw::assignLayer(const OdDbObjectId&) {}
void GrDataWorldDraw::assignLinetype(const OdDbObjectId&) {}
void GrDataWorldDraw::assignSelectionMarker(OdInt32) {}
void GrDataWorldDraw::assignFillMode(OdInt32) {}
void GrDataWorldDraw::assignLineWeight(OdInt32) {}
void GrDataWorldDraw::assignLinetypeScale(double) {}
void GrDataWorldDraw::assignThickness(double) {}
void GrDataWorldDraw::assignPlotStyle(OdInt32, const OdDbObjectId&) {}
void GrDataWorldDraw::assignMaterial(const OdDbObjectId&) {}
void GrDataWorldDraw::assignMapper(const GrDataMapper&) {}

namespace {

// Must equal the highest opcode dispatch handles: playBack does not dispatch above it, so a new
// opcode needs both changed.
constexpr OdInt32 kLastOpcode = 38;

// The ids of a symbol table's records in item order; empty without the table.
std::vector<OdDbObjectId> recordIds(const OdDbObjectId& tableId) {
  std::vector<OdDbObjectId> ids;
  if (tableId.isNull()) return ids;
  OdDbObjectPtr object;
  if (tableId.openObject(object, OdDb::kForRead) != eOk) return ids;
  OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(object);
  if (table.isNull()) return ids;
  // The records refer to a layer or linetype by its position in this list, so leaving an entry out
  // would shift the ones after it.
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance())
    ids.push_back(it->currentId());
  return ids;
}

// An index from the buffer may be negative or past the table; both give a null id and no error, so
// one bad index does not lose the record.
OdDbObjectId idAt(const std::vector<OdDbObjectId>& ids, OdInt64 index) {
  if (index < 0 || static_cast<OdUInt64>(index) >= ids.size()) return OdDbObjectId();
  return ids[static_cast<std::size_t>(index)];
}

// Tells whether a character may take two bytes in the code page; styledAnsiText uses it to decide
// if a length counted in characters must be doubled into bytes.
bool isDoubleByteCodePage(OdInt32 codePage) {
  return codePage == 22 || (codePage >= 24 && codePage <= 26) || codePage == 31 || (codePage >= 38 && codePage <= 42);
}

// A zero-length normal or direction has no unit form. The throw ends the current record only:
// playBack catches it and goes on at the record's end.
OdGeVector3d unitOrThrow(OdGeVector3d v) {
  if (v.isNegligible()) throw OdError(eInvalidInput);
  v.makeUnitLength();
  return v;
}

// What one playback needs besides the reader: the world draw and the tables, read once.
class Player {
 public:
  Player(GrDataDrawer& reader, GrDataWorldDraw* draw) : r(reader), wd(draw) {}

  void dispatch(OdInt32 opcode);

 private:
  const std::vector<OdDbObjectId>& layers() {
    // The table is opened on first use, so a buffer that names no layer never touches it. The flag
    // is set without a database too, which leaves the list empty for the whole playback.
    if (!m_layersRead && r.database()) m_layers = recordIds(r.database()->idOfLayerTable());
    m_layersRead = true;
    return m_layers;
  }
  const std::vector<OdDbObjectId>& linetypes() {
    if (!m_linetypesRead && r.database()) m_linetypes = recordIds(r.database()->idOfLinetypeTable());
    m_linetypesRead = true;
    return m_linetypes;
  }
  OdInt32 codePage() const { return r.database() ? r.database()->getDWGCODEPAGE() : 45; }

  void mesh();
  void shell();
  void readEdges(OdUInt64 count, GrDataEdgeData& out, bool& any);
  void readFaces(OdUInt64 count, GrDataFaceData& out, bool& any);
  void readVertices(OdUInt64 count, GrDataVertexData& out, bool& any);
  OdArray<OdGePoint3d> points(OdInt64 count);
  void textScaled(bool wide);
  // Height, width factor, oblique angle, tracking and the five switches of a styled text record.
  void readStyleValues(OdGiTextStyle& style);
  void styledAnsiText();
  void styledWideText();
  void trueColor();
  void plotStyle();
  void clipBoundary();
  void mapper();
  void lwPolyline();

  GrDataDrawer& r;
  GrDataWorldDraw* wd;
  std::vector<OdDbObjectId> m_layers, m_linetypes;
  bool m_layersRead = false, m_linetypesRead = false;
  // Storage behind the pointers of the edge, face and vertex data.
  OdArray<OdUInt16> m_edgeColors, m_faceColors;
  OdArray<OdDbObjectId> m_edgeLayers, m_edgeLinetypes, m_faceLayers;
  OdArray<OdInt32> m_edgeMarkers, m_faceMarkers;
  OdArray<OdUInt8> m_edgeVisibility, m_faceVisibility;
  OdArray<OdGeVector3d> m_faceNormals, m_vertexNormals;
};

// Normals are stored as three doubles just like points, so they are read by takePoints and
// converted here.
OdArray<OdGeVector3d> asVectors(const OdArray<OdGePoint3d>& points) {
  OdArray<OdGeVector3d> out;
  out.reserve(points.size());
  for (const OdGePoint3d& p : points) out.push_back(OdGeVector3d(p.x, p.y, p.z));
  return out;
}

// The record stores visibilities as 32-bit words while the drawer takes bytes; the low byte of
// each word is kept.
OdArray<OdUInt8> asBytes(const OdArray<OdInt32>& words) {
  OdArray<OdUInt8> out;
  out.reserve(words.size());
  for (OdInt32 w : words) out.push_back(static_cast<OdUInt8>(w));
  return out;
}

OdArray<OdGePoint3d> Player::points(OdInt64 count) {
  // One point takes 24 bytes, so 10 points need 240 remaining. Testing by division avoids
  // overflow, and testing before the cast keeps a large mesh product from being cut to 32 bits.
  // The throw comes before take and so does not set m_overran: playback can continue with the next
  // record.
  if (count < 0 || OdUInt64(count) > r.remaining() / 24) throw OdError(eUnexpectedEndOfFile);
  return r.takePoints(static_cast<OdUInt32>(count));
}

// The arrays follow the flag word in the order of the tests below, one entry per edge for each bit
// set. The pointers put in out refer to the Player's members, so they hold only until the next
// readEdges call refills them.
void Player::readEdges(OdUInt64 count, GrDataEdgeData& out, bool& any) {
  const OdInt32 flags = r.readFlagWord();
  const OdUInt32 n = static_cast<OdUInt32>(count);
  if (flags & 0x1) {
    m_edgeColors = r.takeUInt16s(n);
    out.colors = m_edgeColors.getPtr();
  }
  if (flags & 0x2) {
    const OdArray<OdUInt16> indices = r.takeUInt16s(n);
    m_edgeLayers.clear();
    // Stored positions are turned into ids here, so the drawer never sees an index; a position
    // outside the table becomes a null id.
    for (OdUInt16 i : indices) m_edgeLayers.push_back(idAt(layers(), i));
    out.layers = m_edgeLayers.getPtr();
  }
  if (flags & 0x4) {
    const OdArray<OdUInt16> indices = r.takeUInt16s(n);
    m_edgeLinetypes.clear();
    for (OdUInt16 i : indices) m_edgeLinetypes.push_back(idAt(linetypes(), i));
    out.linetypes = m_edgeLinetypes.getPtr();
  }
  if (flags & 0x20) {
    m_edgeMarkers = r.takeInt32s(n);
    out.selectionMarkers = m_edgeMarkers.getPtr();
  }
  if (flags & 0x40) {
    m_edgeVisibility = asBytes(r.takeInt32s(n));
    out.visibilities = m_edgeVisibility.getPtr();
  }
  // The mask is the union of the bits tested above (1, 2, 4, 0x20, 0x40). Flags 0x21 with 12 edges
  // report data, with no edges they do not, and the caller then passes null instead of the struct.
  any = (flags & 0x67) != 0 && n != 0;
}

void Player::readFaces(OdUInt64 count, GrDataFaceData& out, bool& any) {
  const OdInt32 flags = r.readFlagWord();
  const OdUInt32 n = static_cast<OdUInt32>(count);
  if (flags & 0x1) {
    m_faceColors = r.takeUInt16s(n);
    out.colors = m_faceColors.getPtr();
  }
  if (flags & 0x2) {
    const OdArray<OdUInt16> indices = r.takeUInt16s(n);
    m_faceLayers.clear();
    for (OdUInt16 i : indices) m_faceLayers.push_back(idAt(layers(), i));
    out.layers = m_faceLayers.getPtr();
  }
  if (flags & 0x20) {
    m_faceMarkers = r.takeInt32s(n);
    out.selectionMarkers = m_faceMarkers.getPtr();
  }
  // Normals come before visibilities in the record although their bit is higher; swapping the two
  // blocks would read each from the other's bytes.
  if (flags & 0x80) {
    m_faceNormals = asVectors(r.takePoints(n));
    out.normals = m_faceNormals.getPtr();
  }
  if (flags & 0x40) {
    m_faceVisibility = asBytes(r.takeInt32s(n));
    out.visibilities = m_faceVisibility.getPtr();
  }
  any = (flags & 0xE3) != 0 && n != 0;
}

void Player::readVertices(OdUInt64 count, GrDataVertexData& out, bool& any) {
  const OdInt32 flags = r.readFlagWord();
  if (flags & 0x80) {
    m_vertexNormals = asVectors(r.takePoints(static_cast<OdUInt32>(count)));
    out.normals = m_vertexNormals.getPtr();
  }
  // The orientation is a single word for the whole mesh or shell, not one per vertex. That is why
  // the result below does not depend on the vertex count.
  if (flags & 0x400) {
    out.hasOrientation = true;
    out.orientation = r.readInt32();
  }
  any = (flags & 0x480) != 0;
}

void Player::mesh() {
  const OdInt64 rows = r.readInt32();
  const OdInt64 columns = r.readInt32();
  // The signs are checked before multiplying: -2 rows by -3 columns would give a plausible 6
  // points.
  if (rows < 0 || columns < 0) throw OdError(eInvalidInput);
  const OdArray<OdGePoint3d> grid = points(rows * columns);
  // A grid of 3 rows and 4 columns has 12 points, 4 * 2 + 3 * 3 = 17 edges and 2 * 3 = 6 faces. An
  // empty grid is set to 0 explicitly, since 0 rows and 5 columns would give -5 edges, a huge
  // number once unsigned.
  const OdUInt64 edges = rows && columns ? OdUInt64(columns * (rows - 1) + rows * (columns - 1)) : 0;
  const OdUInt64 faces = rows && columns ? OdUInt64((rows - 1) * (columns - 1)) : 0;
  GrDataEdgeData e;
  GrDataFaceData f;
  GrDataVertexData v;
  bool hasE = false, hasF = false, hasV = false;
  // Edge, face and vertex data lie one after the other, so the three calls must keep this order.
  // When the record ends early, readFlagWord gives 0 and the remaining structs are passed as null.
  readEdges(edges, e, hasE);
  readFaces(faces, f, hasF);
  readVertices(grid.size(), v, hasV);
  wd->drawMeshGrid(static_cast<OdInt32>(rows), static_cast<OdInt32>(columns), grid.getPtr(), hasE ? &e : nullptr,
                   hasF ? &f : nullptr, hasV ? &v : nullptr);
}

void Player::shell() {
  const OdInt64 vertexCount = r.readInt32();
  const OdArray<OdGePoint3d> vertices = points(vertexCount);
  const OdInt64 listSize = r.readInt32();
  // The list holds 4-byte words; as in points, the count is tested before anything is read, so a
  // bad one costs this record only.
  if (listSize < 0 || OdUInt64(listSize) > r.remaining() / 4) throw OdError(eUnexpectedEndOfFile);
  const OdArray<OdInt32> list = r.takeInt32s(static_cast<OdUInt32>(listSize));
  // Counts and indices are checked here: whoever draws the shell indexes the vertices by them.
  OdUInt64 faces = 0, edges = 0;
  for (OdUInt32 i = 0; i < list.size();) {
    // The list is a run of groups, a count followed by that many vertex indices. For 4, 0, 1, 2,
    // 3, -3, 4, 5, 6 the first group adds a face and 4 edges; the negative count adds 3 edges but
    // no face. That makes 1 face and 7 edges, the sizes readFaces and readEdges rely on.
    const OdInt64 c = list[i++];
    const OdUInt64 n = static_cast<OdUInt64>(c < 0 ? -c : c);
    // i already stands past the count and is at most the list size, so the subtraction cannot
    // wrap.
    if (n > list.size() - i) throw OdError(eInvalidInput);
    if (c > 0) ++faces;
    edges += n;
    for (OdUInt64 k = 0; k < n; ++k, ++i)
      if (list[i] < 0 || list[i] >= vertexCount) throw OdError(eInvalidInput);
  }
  GrDataEdgeData e;
  GrDataFaceData f;
  GrDataVertexData v;
  bool hasE = false, hasF = false, hasV = false;
  readEdges(edges, e, hasE);
  readFaces(faces, f, hasF);
  readVertices(vertices.size(), v, hasV);
  wd->drawShellFaces(static_cast<OdInt32>(vertexCount), vertices.getPtr(), static_cast<OdInt32>(listSize),
                     list.getPtr(), hasE ? &e : nullptr, hasF ? &f : nullptr, hasV ? &v : nullptr);
}

// Both forms of the record share their layout up to the text. The narrow one is decoded with the
// drawing's code page, the wide one holds 16-bit units already.
void Player::textScaled(bool wide) {
  const OdGePoint3d position = r.readPoint();
  const OdGeVector3d normal = unitOrThrow(r.readVector());
  const OdGeVector3d direction = unitOrThrow(r.readVector());
  const double height = r.readDouble();
  const double width = r.readDouble();
  const double oblique = r.readDouble();
  OdString text;
  if (wide) {
    text = r.readWideText();
  } else {
    const std::string bytes = r.readAnsiText();
    text = OdString(bytes.c_str(), static_cast<int>(bytes.size()), codePage());
  }
  wd->drawTextScaled(position, normal, direction, height, width, oblique, text);
}

// Shared by both styled text records. Each call consumes the next value, so the order is the
// record's layout and cannot be rearranged; a nonzero word turns its switch on.
void Player::readStyleValues(OdGiTextStyle& style) {
  style.assignTextHeight(r.readDouble());
  style.assignWidthFactor(r.readDouble());
  style.assignSlantAngle(r.readDouble());
  style.assignTrackingPercent(r.readDouble());
  style.switchFlag80(r.readInt32() != 0);
  style.switchFlag02(r.readInt32() != 0);
  style.switchVertical(r.readInt32() != 0);
  style.switchUnderline(r.readInt32() != 0);
  style.switchOverline(r.readInt32() != 0);
}

void Player::styledAnsiText() {
  const OdGePoint3d position = r.readPoint();
  const OdGeVector3d normal = unitOrThrow(r.readVector());
  const OdGeVector3d direction = unitOrThrow(r.readVector());
  std::string bytes = r.readAnsiText();
  const OdInt32 length = r.readInt32();
  const bool raw = r.readInt32() != 0;
  OdGiTextStyle style;
  readStyleValues(style);
  const std::string font = r.readAnsiText();
  const std::string bigFont = r.readAnsiText();
  // With both names empty the style keeps its own fonts. Otherwise both are assigned, so an empty
  // one replaces what the style had.
  if (!font.empty() || !bigFont.empty()) {
    style.assignFontName(OdString(font.c_str(), static_cast<int>(font.size()), 45));
    style.assignBigFontName(OdString(bigFont.c_str(), static_cast<int>(bigFont.size()), 45));
  }
  // The fonts are loaded after the names are set, since loading works on the style as it stands.
  style.loadFonts(r.database());
  const OdInt32 cp = codePage();
  // A negative length, or one beyond the bytes read, leaves the whole text in place.
  if (length >= 0 && bytes.size() >= static_cast<std::size_t>(length)) {
    const std::size_t cut = static_cast<std::size_t>(length);
    std::size_t keep = cut;
    // On a double-byte page the length may count characters. Length 5 with 12 bytes keeps 10,
    // unless the bytes at 5 and 6 are a backslash and P: then the length is taken as bytes and 5
    // are kept. With fewer than 10 bytes it is taken as bytes too.
    if (isDoubleByteCodePage(cp) && bytes.size() >= 2 * cut &&
        !(bytes.size() > cut + 1 && bytes[cut] == '\\' && bytes[cut + 1] == 'P'))
      keep = 2 * cut;
    bytes.resize(keep);
  }
  const OdString text(bytes.c_str(), static_cast<int>(bytes.size()), cp);
  // The length passed on is that of the decoded string, because the record's length may count
  // bytes.
  wd->drawTextStyled(position, normal, direction, text, text.getLength(), raw, style);
}

void Player::styledWideText() {
  const OdGePoint3d position = r.readPoint();
  const OdGeVector3d normal = unitOrThrow(r.readVector());
  const OdGeVector3d direction = unitOrThrow(r.readVector());
  const OdString text = r.readWideText();
  const OdInt32 length = r.readInt32();
  const bool raw = r.readInt32() != 0;
  OdGiTextStyle style;
  readStyleValues(style);
  // These four words stand between the style values and the three names, so they are read now and
  // used only once the names are in.
  const OdInt32 bold = r.readInt32();
  const OdInt32 italic = r.readInt32();
  const OdInt32 charset = r.readInt32();
  const OdInt32 pitch = r.readInt32();
  const OdString typeface = r.readWideText();
  const OdString font = r.readWideText();
  const OdString bigFont = r.readWideText();
  style.assignTypeface(typeface);
  style.assignFontName(font);
  // Packs the font traits into one word: pitch in the low byte, charset in the next, bold and
  // italic as single high bits. Bold with charset 0x86 and pitch 0x22 gives 0x02008622.
  style.assignTrueTypeFlags((bold ? 0x2000000u : 0u) | (italic ? 0x1000000u : 0u) | ((OdUInt32(charset) & 0xFF) << 8) |
                            (OdUInt32(pitch) & 0xFF));
  style.assignBigFontName(bigFont);
  style.loadFonts(r.database());
  // The length comes from the file: the drawer is never asked past the text.
  const OdInt32 drawn = length < 0 || length > text.getLength() ? text.getLength() : length;
  wd->drawTextStyled(position, normal, direction, text, drawn, raw, style);
}

void Player::trueColor() {
  const OdUInt32 word = static_cast<OdUInt32>(r.readInt32());
  // The top byte selects the kind of color and the rest is its value: 0xC3000007 is color index 7.
  const OdUInt32 method = word >> 24;
  switch (method) {
    case 0xC0:
    case 0xC1:
    case 0xC5: {
      // For these three methods only the method counts; the low 24 bits of the word are dropped.
      OdCmRawColor color(0xC2000000u);
      color.setColorMethod(method);
      wd->assignTrueColor(color);
      break;
    }
    case 0xC2: wd->assignTrueColor(OdCmRawColor(word)); break;
    case 0xC3: wd->assignColorIndex(static_cast<OdUInt16>(word & 0xFFFFFF)); break;
    // Another method leaves the current color as it was and does not count as a failure.
    default: break;
  }
}

void Player::plotStyle() {
  // Both words are read before the database is looked at, so the record is consumed in full even
  // when the style cannot be resolved.
  const OdInt32 kind = r.readInt32();
  const OdInt32 index = r.readInt32();
  OdDbObjectId id;
  if (OdDbDatabase* db = r.database()) {
    OdDbObjectPtr object;
    const OdDbObjectId dictId = db->idOfPlotStyleNameDictionary();
    if (!dictId.isNull() && dictId.openObject(object, OdDb::kForRead) == eOk) {
      OdSmartPtr<OdDbDictionary> dict = OdSmartPtr<OdDbDictionary>::cast(object);
      if (dict && index >= 0) {
        OdDbDictionaryIteratorPtr it = dict->makeIterator(OdDbDictionary::kByItem);
        // The index is a position in item order: index 2 advances twice and takes the third entry.
        // Running off the end leaves the id null, and the kind is still assigned with it.
        for (OdInt32 k = 0; k < index && !it->isDone(); ++k) it->advance();
        if (!it->isDone()) id = it->entryObjectId();
      }
    }
  }
  wd->assignPlotStyle(kind, id);
}

void Player::clipBoundary() {
  GrDataClipBoundary clip;
  clip.normal = r.readVector();
  clip.origin = r.readPoint();
  const OdInt64 count = r.readInt32();
  // A flat point is two doubles, 16 bytes. The test precedes the cast and the read, as in points.
  if (count < 0 || OdUInt64(count) > r.remaining() / 16) throw OdError(eUnexpectedEndOfFile);
  clip.points = r.takePoints2d(static_cast<OdUInt32>(count));
  clip.toClipSpace = r.readMatrix();
  clip.inverseBlockTransform = r.readMatrix();
  clip.frontClipOn = r.readInt32() != 0;
  clip.backClipOn = r.readInt32() != 0;
  clip.frontClipDistance = r.readDouble();
  clip.backClipDistance = r.readDouble();
  clip.drawBoundary = r.readInt32() != 0;
  wd->stackClipOutline(clip);
}

void Player::mapper() {
  GrDataMapper m;
  // Six words precede the matrix and three of them are not used. They must still be read, or the
  // matrix would start at the wrong byte.
  r.readInt32();
  r.readInt32();
  m.projection = r.readInt32();
  m.tiling = r.readInt32();
  m.autoTransform = r.readInt32();
  r.readInt32();
  m.transform = r.readMatrix();
  wd->assignMapper(m);
}

void Player::lwPolyline() {
  // The byte count is checked like every other count: a bad one skips this record only.
  const OdInt64 size = r.readInt32();
  if (size < 0) throw OdError(eInvalidInput);
  if (OdUInt64(size) > r.remaining()) throw OdError(eUnexpectedEndOfFile);
  OdBinaryData bytes;
  bytes.resize(static_cast<OdUInt32>(size));
  if (size) std::memcpy(bytes.asArrayPtr(), r.takeBytes(static_cast<OdUInt64>(size)), static_cast<std::size_t>(size));
  // Three pad bytes end the record; a record cut short of them still draws.
  r.skipBytes(r.remaining() < 3 ? r.remaining() : 3);
  // bytes is declared before the stream and so is destroyed after it.
  OdStaticRxObject<OdDwgStream> stream;
  stream.openForReading(bytes);
  // The reader already stands past the record here, so a null result just draws nothing and does
  // not mark the playback as failed.
  const OdDbEntityPtr polyline = odDbEntityHooks().readRecordedPolyline(&stream);
  if (!polyline.isNull()) wd->drawRecordedEntity(polyline.get());
}

// Reads the fields of one record in stored order and makes the matching call. A handler has to
// consume its whole payload: playBack compares the position with the record's end and marks the
// playback failed when they differ.
void Player::dispatch(OdInt32 opcode) {
  switch (opcode) {
    case 1: {
      const OdGePoint3d a = r.readPoint();
      const OdGePoint3d b = r.readPoint();
      wd->declareDrawableBox(a, b);
      break;
    }
    case 2: {
      const OdGePoint3d c = r.readPoint();
      const double radius = r.readDouble();
      const OdGeVector3d n = r.readVector();
      // A circle with no usable normal is left out quietly, unlike the text records, where such a
      // normal is an error.
      if (!n.isNegligible()) wd->drawCircleByCenter(c, radius, n);
      break;
    }
    case 3: {
      // takePoints gives exactly three points or throws, so the fixed indices below are always
      // valid.
      const OdArray<OdGePoint3d> p = r.takePoints(3);
      wd->drawCircleBy3Points(p[0], p[1], p[2]);
      break;
    }
    case 4: {
      const OdGePoint3d c = r.readPoint();
      const double radius = r.readDouble();
      const OdGeVector3d n = r.readVector();
      const OdGeVector3d start = r.readVector();
      const double sweep = r.readDouble();
      wd->drawArcByCenter(c, radius, n, start, sweep, r.readInt32());
      break;
    }
    case 5: {
      const OdArray<OdGePoint3d> p = r.takePoints(3);
      wd->drawArcBy3Points(p[0], p[1], p[2], r.readInt32());
      break;
    }
    // The three opcodes share a point count and the points. 32 adds a normal after them, while 6
    // passes null for it.
    case 6:
    case 7:
    case 32: {
      const OdArray<OdGePoint3d> p = points(r.readInt32());
      if (opcode == 7) {
        wd->drawPolygonPoints(static_cast<OdInt32>(p.size()), p.getPtr());
      } else if (opcode == 6) {
        wd->drawPolylinePoints(static_cast<OdInt32>(p.size()), p.getPtr(), nullptr, -1);
      } else {
        const OdGeVector3d n = r.readVector();
        wd->drawPolylinePoints(static_cast<OdInt32>(p.size()), p.getPtr(), &n, -1);
      }
      break;
    }
    case 8: mesh(); break;
    case 9: shell(); break;
    case 10: textScaled(false); break;
    case 11: styledAnsiText(); break;
    case 12:
    case 13: {
      const OdGePoint3d a = r.readPoint();
      const OdGePoint3d b = r.readPoint();
      if (opcode == 12)
        wd->drawInfiniteLine(a, b);
      else
        wd->drawRayLine(a, b);
      break;
    }
    case 14: wd->assignColorIndex(static_cast<OdUInt16>(r.readInt32() & 0xFFFF)); break;
    case 16: {
      const OdDbObjectId id = idAt(layers(), r.readInt32());
      // An unresolved layer keeps the current one; an unresolved linetype in opcode 18 is passed
      // on as a null id.
      if (!id.isNull()) wd->assignLayer(id);
      break;
    }
    // The mask drops the higher bits before the lookup: 0x8001 becomes position 1. It also rules
    // out a negative index.
    case 18: wd->assignLinetype(idAt(linetypes(), r.readInt32() & 0x7FFF)); break;
    case 19: wd->assignSelectionMarker(r.readInt32()); break;
    case 20: wd->assignFillMode(r.readInt32()); break;
    case 22: trueColor(); break;
    case 23: wd->assignLineWeight(r.readInt32()); break;
    case 24: wd->assignLinetypeScale(r.readDouble()); break;
    case 25: wd->assignThickness(r.readDouble()); break;
    case 26: plotStyle(); break;
    case 27: clipBoundary(); break;
    case 28: wd->unstackClipOutline(); break;
    case 29:
      wd->stackMatrix(r.readMatrix());
      // The push is counted only after it is done: when the matrix cannot be read, the throw skips
      // both, and the unwinding in playBack stays in step.
      r.countPush(1);
      break;
    case 30:
      wd->stackMatrixFromNormal(r.readVector());
      r.countPush(1);
      break;
    case 31:
      wd->unstackMatrix();
      r.countPush(-1);
      break;
    case 33: lwPolyline(); break;
    case 34: wd->assignMaterial(r.readIdByHandle()); break;
    case 35: mapper(); break;
    case 36: textScaled(true); break;
    case 38: styledWideText(); break;
    default: break;  // 0, 15, 17, 21, 37: nothing
  }
}

}  // namespace

// Null data counts as length 0 whatever the size says, and playBack then returns at once.
GrDataDrawer::GrDataDrawer(const OdUInt8* data, OdUInt32 size, OdDbDatabase* database)
    : m_data(data), m_length(data ? size : 0), m_database(database) {
  // Outside a record the limit is the end of the buffer, so the typed reads also work before
  // playBack has run.
  m_limit = m_length;
}

const OdUInt8* GrDataDrawer::take(OdUInt64 bytes) {
  // Comparing with the room left avoids adding a large count to the position, and the first test
  // keeps that subtraction from wrapping. At position 36 with limit 40, a read of 8 throws and the
  // position stays at 36.
  if (m_position > m_limit || bytes > m_limit - m_position) {
    // Past the end of the record but not of the buffer: the record is damaged.
    if (m_limit < m_length) m_overran = true;
    throw OdError(eUnexpectedEndOfFile);
  }
  const OdUInt8* at = m_data + m_position;
  m_position += bytes;
  return at;
}

OdInt32 GrDataDrawer::readInt32() {
  const OdUInt8* p = take(4);
  // Put together byte by byte, so neither the alignment of the buffer nor the byte order of the
  // machine matters.
  return static_cast<OdInt32>(OdUInt32(p[0]) | (OdUInt32(p[1]) << 8) | (OdUInt32(p[2]) << 16) | (OdUInt32(p[3]) << 24));
}

double GrDataDrawer::readDouble() {
  double value;
  // The value may lie at an address not aligned for a double, so it is copied rather than read
  // through a cast pointer.
  std::memcpy(&value, take(8), 8);
  return value;
}

OdGePoint3d GrDataDrawer::readPoint() {
  // Separate declarators are evaluated left to right. Three reads as constructor arguments could
  // run in another order and swap the coordinates.
  const double x = readDouble(), y = readDouble(), z = readDouble();
  return OdGePoint3d(x, y, z);
}

OdGeVector3d GrDataDrawer::readVector() {
  const double x = readDouble(), y = readDouble(), z = readDouble();
  return OdGeVector3d(x, y, z);
}

OdGeMatrix3d GrDataDrawer::readMatrix() {
  OdGeMatrix3d m;
  // 128 bytes are 16 doubles, copied straight over the matrix entries in their memory order.
  std::memcpy(&m.entry[0][0], take(128), 128);
  return m;
}

// The flag word is optional: a record that ends before it yields 0, meaning no extra data, instead
// of an error.
OdInt32 GrDataDrawer::readFlagWord() { return m_position <= m_limit && m_limit - m_position >= 4 ? readInt32() : 0; }

OdArray<double> GrDataDrawer::takeDoubles(OdUInt32 count) {
  const OdUInt8* p = take(OdUInt64(count) * 8);
  OdArray<double> out;
  out.resize(count);
  if (count) std::memcpy(out.dataOrNull(), p, OdUInt64(count) * 8);
  return out;
}

OdArray<OdGePoint3d> GrDataDrawer::takePoints(OdUInt32 count) {
  const OdUInt8* p = take(OdUInt64(count) * 24);
  OdArray<OdGePoint3d> out;
  out.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    double xyz[3];
    std::memcpy(xyz, p + OdUInt64(i) * 24, 24);
    out.push_back(OdGePoint3d(xyz[0], xyz[1], xyz[2]));
  }
  return out;
}

OdArray<OdGeFlatPoint> GrDataDrawer::takePoints2d(OdUInt32 count) {
  const OdUInt8* p = take(OdUInt64(count) * 16);
  OdArray<OdGeFlatPoint> out;
  out.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    double xy[2];
    std::memcpy(xy, p + OdUInt64(i) * 16, 16);
    out.push_back(OdGeFlatPoint(xy[0], xy[1]));
  }
  return out;
}

OdArray<OdGeMatrix3d> GrDataDrawer::takeMatrices(OdUInt32 count) {
  const OdUInt8* p = take(OdUInt64(count) * 128);
  OdArray<OdGeMatrix3d> out;
  out.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    OdGeMatrix3d m;
    std::memcpy(&m.entry[0][0], p + OdUInt64(i) * 128, 128);
    out.push_back(m);
  }
  return out;
}

OdArray<OdUInt16> GrDataDrawer::takeUInt16s(OdUInt32 count) {
  // The block is padded to a multiple of 4 bytes: 3 values take 6 bytes and occupy 8, while 2
  // values take exactly 4. Taking the padding too keeps the next field aligned with the position.
  const OdUInt8* p = take((OdUInt64(count) * 2 + 3) / 4 * 4);
  OdArray<OdUInt16> out;
  out.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i) out.push_back(static_cast<OdUInt16>(p[2 * i] | (p[2 * i + 1] << 8)));
  return out;
}

OdArray<OdInt32> GrDataDrawer::takeInt32s(OdUInt32 count) {
  const OdUInt8* p = take(OdUInt64(count) * 4);
  OdArray<OdInt32> out;
  out.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdUInt8* q = p + OdUInt64(i) * 4;
    out.push_back(
        static_cast<OdInt32>(OdUInt32(q[0]) | (OdUInt32(q[1]) << 8) | (OdUInt32(q[2]) << 16) | (OdUInt32(q[3]) << 24)));
  }
  return out;
}

std::string GrDataDrawer::readAnsiText() {
  if (m_position > m_limit) throw OdError(eUnexpectedEndOfFile);
  const OdUInt8* start = m_data + m_position;
  const void* nul = std::memchr(start, 0, static_cast<std::size_t>(m_limit - m_position));
  // Asking for one byte more than is left makes take throw, so the null pointer never reaches the
  // subtraction below.
  if (!nul) take(m_limit - m_position + 1);  // throws, noting a damaged record
  const std::size_t n = static_cast<std::size_t>(static_cast<const OdUInt8*>(nul) - start);
  std::string text(reinterpret_cast<const char*>(start), n);
  // The text and its zero byte fill whole 4-byte words: 3 characters occupy 4 bytes, 4 characters
  // occupy 8, and an empty text still occupies 4.
  take(n / 4 * 4 + 4);
  return text;
}

OdString GrDataDrawer::readWideText() {
  if (m_position > m_limit) throw OdError(eUnexpectedEndOfFile);
  const OdUInt64 units = (m_limit - m_position) / 2;
  const OdUInt8* start = m_data + m_position;
  OdUInt64 n = 0;
  while (n < units && (start[2 * n] | start[2 * n + 1]) != 0) ++n;
  // No zero unit was found inside the record. An odd last byte is not looked at, as units counts
  // whole pairs only.
  if (n == units) take(m_limit - m_position + 1);  // throws, noting a damaged record
  std::vector<OdChar> chars(static_cast<std::size_t>(n));
  for (OdUInt64 i = 0; i < n; ++i) chars[i] = static_cast<OdChar>(start[2 * i] | (start[2 * i + 1] << 8));
  // The units and the two-byte zero are rounded up to 4 bytes: 1 unit takes 4, 2 units take 8.
  take((2 * n + 5) / 4 * 4);
  return n ? OdString(chars.data(), static_cast<int>(n)) : OdString();
}

OdDbObjectId GrDataDrawer::readIdByHandle() {
  const OdUInt8* p = take(8);
  OdUInt64 handle = 0;
  // The low byte is stored first, so the loop runs from the last byte down: 2A 01 followed by
  // zeros gives 0x12A. The 8 bytes are taken before the database is tested, which keeps the
  // position right without one.
  for (int i = 7; i >= 0; --i) handle = (handle << 8) | p[i];
  if (!m_database || handle == 0) return OdDbObjectId();
  return m_database->idFromHandle(OdObjectHandle(handle));
}

// The return value is true on every path; a damaged buffer shows only in m_failed. The state is
// reset first, so the same buffer can be played again.
bool GrDataDrawer::playBack(GrDataWorldDraw* worldDraw) {
  m_failed = false;
  m_pushedTransforms = 0;
  m_position = 0;
  m_limit = m_length;
  if (m_length == 0 || !worldDraw) return true;
  if (m_length < 8) {
    m_failed = true;
    return true;
  }
  readInt32();  // total size and record count: neither is trusted
  readInt32();
  // The context's database is used only when none was given. This precedes the loop because the
  // Player remembers its tables, even empty ones, after the first lookup.
  if (!m_database) {
    if (OdGiContext* context = worldDraw->drawContext())
      m_database = OdDbDatabasePtr::cast(context->drawingDatabase()).heldObject();
  }
  Player player(*this, worldDraw);
  while (m_position < m_length) {
    const OdUInt64 start = m_position;
    if (m_length - start < 8) {
      m_failed = true;
      break;
    }
    // The size includes these 8 header bytes: a record at 8 with size 32 ends at 40 and has 24
    // bytes of payload.
    const OdInt64 size = readInt32();
    m_opcode = readInt32();
    // Added in 64 bits, so a size near the 32-bit maximum cannot wrap to an end before the start.
    const OdInt64 end = static_cast<OdInt64>(start) + size;
    m_recordEnd = static_cast<OdUInt32>(end < 0 ? 0 : end);
    // A size smaller than the header would give the handler the next record's bytes.
    if (size < 8) {
      m_failed = true;
      break;
    }
    // Handlers read inside their record (and the buffer) only.
    m_limit = static_cast<OdUInt64>(end) < m_length ? static_cast<OdUInt64>(end) : m_length;
    m_overran = false;
    // An opcode outside the range is passed over by its size, so it does not stop the playback.
    if (m_opcode >= 0 && m_opcode <= kLastOpcode) {
      try {
        // An OdError ends only this handler. Draw calls it had already made stay made, and the
        // code below decides whether to go on.
        player.dispatch(m_opcode);
      } catch (const OdError&) {
        m_failed = true;
      }
    }
    m_limit = m_length;
    // When the position is exactly at the end, the next record follows directly. This holds even
    // after an error, which the handler above has recorded.
    if (static_cast<OdInt64>(m_position) == end) continue;
    m_failed = true;
    // A read past the record's limit or an end beyond the buffer means the size cannot be relied
    // on, so no further record can be found. In other cases, such as a refused count or unread
    // bytes, the stated end is used to step to the next record.
    if (m_overran || end > static_cast<OdInt64>(m_length)) break;
    m_position = static_cast<OdUInt64>(end);
  }
  // Skipped records may have held the matching pops, so transforms still counted are removed here:
  // with 2 left, unstackMatrix is called twice and the world draw gets its earlier transform back.
  if (m_failed)
    for (; m_pushedTransforms > 0; --m_pushedTransforms) worldDraw->unstackMatrix();
  return true;
}
