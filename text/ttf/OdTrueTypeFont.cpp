/*
 * Turns font faces into drawable text. The engine makes a font object, whose opening picks a face
 * by family, character set and style and scales it so that its measuring glyph, normally A, stands
 * about 1000 units high. Until that succeeds the font has no context and draws no glyph.
 * Characters, surrogate pairs and glyph indices are reduced to one numeric key; the glyph is found
 * under the font's lock and emitted outside it, to a conveyor or to a draw object. Text that needs
 * reordering is first turned into glyph indices, which the glyph calls then draw.
 */
#include "text/ttf/OdTrueTypeFont.h"

#include <cmath>
#include <mutex>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontMatcher.h"
#include "platform/fonts/TextLayout.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFontServices.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace {

OdRxObjectPtr constructTrueTypeFontWin() { return OdRxObjectImpl<OdTrueTypeFontWin>::createObject(); }
// Hands out the one static engine rather than a new object, so whoever constructs the class by its
// descriptor shares it.
OdRxObjectPtr constructEngine() { return OdRxObjectPtr(trueTypeEngine()); }

// Takes the place of the flags to mean "no filter on style or character set". It must be tested
// for before the flags are decoded: every bit of -1 is set, so flagBold would answer true and
// flagCharSet 255.
constexpr OdInt64 kAnyFont = -1;
const OdGeVector3d kTrueTypeNormal(0.0, 0.0, 1.0);

OdInt64 descriptionFlags(const OdFontDescription& d) { return static_cast<OdInt64>(d.flags); }
bool flagBold(OdInt64 flags) { return (flags & OdFontDescription::kBold) != 0; }
bool flagItalic(OdInt64 flags) { return (flags & OdFontDescription::kItalic) != 0; }
int flagCharSet(OdInt64 flags) { return static_cast<int>((flags >> 8) & 0xFF); }
// The character set sits in bits 8 to 15 and the other bits are kept: flags 0x0003 with set 134
// (0x86) become 0x8603, from which flagCharSet reads 134 back.
OdInt64 withCharSet(OdInt64 flags, int charSet) {
  return (flags & ~OdInt64(0xFF00)) | (static_cast<OdInt64>(charSet & 0xFF) << 8);
}

std::u16string toU16(const OdString& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.getLength())); }
OdString fromU16(const std::u16string& s) { return OdString(s.c_str(), static_cast<int>(s.size())); }

// The face name up to the first " &" (a name listing several families), at most 31 characters.
OdString logFaceNameOf(const OdString& name) {
  OdString result = name;
  const int amp = result.indexOfText(OD_T(" &"));
  if (amp >= 0) result = OdString(result.c_str(), amp);
  // The family is searched for by this shortened name, so a longer one is looked up by its first
  // 31 characters.
  if (result.getLength() > 31) result = OdString(result.c_str(), 31);
  return result;
}

// The family name of a file when no font services answer: read from the face itself.
bool familyFromFile(const OdString& path, OdString& family) {
  if (path.isEmpty()) return false;
  // Index 0: a file holding several faces answers with the family of its first.
  std::shared_ptr<FontFace> face = FontFace::open(narrowPath(path), 0);
  if (!face) return false;
  family = fromU16(face->familyName());
  return !family.isEmpty();
}

}  // namespace

// The result is built from a plain character pointer, so it relies on wideToUtf8 ending its bytes
// with a zero.
std::string narrowPath(const OdString& path) {
  if (path.isEmpty()) return std::string();
  std::vector<char> bytes;
  wideToUtf8(path.c_str(), path.getLength(), bytes);
  return bytes.empty() ? std::string() : std::string(bytes.data());
}

ODRX_DEFINE_RTTI(OdTrueTypeFontBase, OdFont, OD_T("OdTrueTypeFontBase"))
ODRX_DEFINE_RTTI(OdTrueTypeFont, OdTrueTypeFontBase, OD_T("OdTrueTypeFont"))
ODRX_DEFINE_MEMBERS(OdTrueTypeFontWin, OdTrueTypeFont, OD_T("OdTrueTypeFontWin"), constructTrueTypeFontWin, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_RTTI(OdTrueTypeEngine, OdRxObject, OD_T("OdTrueTypeEngine"))
ODRX_DEFINE_MEMBERS(OdTrueTypeEngineWin, OdTrueTypeEngine, OD_T("OdTrueTypeEngineWin"), constructEngine, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

OdTrueTypeEngineWin* trueTypeEngine() {
  // Built on the first call and kept to the end of the process, so the pointer handed out stays
  // good.
  static OdStaticRxObject<OdTrueTypeEngineWin> engine;
  return &engine;
}

// Opens the font first and then asks it what it really is, because the face accepted may differ
// from the one requested in family, style and character set. A font that cannot be opened is
// dropped and null returned.
OdFontPtr OdTrueTypeEngineWin::createFont(const OdString& path, const OdFontDescription& description) {
  OdTrueTypeFontWinPtr font = OdRxObjectImpl<OdTrueTypeFontWin>::createObject();
  if (font->openFont(path, description) != eOk) return OdFontPtr();
  OdFontDescription opened;
  font->describeFont(opened);
  font->storeDescriptionFlags(opened.flags);
  // The accepted face decides here, not the request: when set 134 was asked for but only a face of
  // set 0 was found, no case applies.
  switch (opened.charSet()) {
    case 128: font->setCodePage(38, true); break;
    case 129: font->setCodePage(40, true); break;
    case 130: font->setCodePage(42, true); break;
    case 134: font->setCodePage(39, true); break;
    case 136: font->setCodePage(41, true); break;
    default: break;
  }
  return OdFontPtr(font);
}

OdTrueTypeFontWin::OdTrueTypeFontWin() = default;
OdTrueTypeFontWin::~OdTrueTypeFontWin() = default;

// ---------------------------------------------------------------------------------------------
// Opening.

OdResult OdTrueTypeFontWin::openFont(const OdString& path, const OdFontDescription& description) {
  // The context is filled on the side and moved into m_context only once a face is found, so a
  // failed opening never exposes a half-filled one. Faces are sought in up to three rounds: with
  // the requested style, without bold and italic, then with no filter at all.
  std::lock_guard<OdMutex> guard(m_lock);
  setKindFlags(kTrueType);
  auto context = std::make_unique<FontContext>();
  if (description.charSet() != 0) m_codePage = codePageForCharset(description.charSet());
  context->path = path;
  context->flags = descriptionFlags(description);
  context->fileName = description.fileName;
  context->typeface = description.typeface;

  OdString faceName = description.typeface;
  // Without a typeface the file has to name its family. The font services go first, and what they
  // read also replaces the flags, file name and typeface of the context. The face itself is read
  // only when there are no services; services that are present but cannot read the name end the
  // opening with an error.
  if (faceName.isEmpty()) {
    OdFontServicesPtr services;
    // An OdError while looking for the services leaves the pointer null, and the face file is read
    // instead.
    try {
      services = OdFontServicesPtr::cast(systemRegistry()->itemByKey(OdString(OD_T("OdDbFontServices"))));
    } catch (const OdError&) {
    }
    if (!services.isNull()) {
      OdFontDescription read;
      if (services->readFontFamilyName(path, read)) {
        faceName = read.typeface;
        context->flags = descriptionFlags(read);
        context->fileName = read.fileName;
        context->typeface = read.typeface;
      }
    } else {
      familyFromFile(path, faceName);
    }
  }
  if (faceName.isEmpty()) return eInternalErrorInFreetypeFontLibrary;
  context->logFaceName = logFaceNameOf(faceName);
  context->faceName = context->logFaceName;

  // Kept apart because enumerate overwrites the character set in the context's flags; the second
  // round must start again from the set first asked for.
  const OdInt64 requested = context->flags;
  bool found = enumerate(*context);
  // Both styles are dropped together and remembered. If a family has only a regular face of weight
  // 400, a bold request fails the first round and takes that face in the second; its weight is
  // then recorded as 700, so describeFont and logFont report bold.
  if (!found && (flagBold(requested) || flagItalic(requested))) {
    m_synthesiseBold = flagBold(requested);
    m_synthesiseItalic = flagItalic(requested);
    context->flags = requested & ~OdInt64(OdFontDescription::kBold | OdFontDescription::kItalic);
    found = enumerate(*context);
  }
  // The last round takes the first face of the family that can be measured. The flags are put back
  // afterwards, since kAnyFont is a marker and not a set of flags.
  if (!found) {
    const OdInt64 kept = context->flags;
    context->flags = kAnyFont;
    found = enumerate(*context);
    context->flags = kept;
  }
  if (!found) return eInternalErrorInFreetypeFontLibrary;
  if (m_synthesiseBold) context->weight = 700;
  if (m_synthesiseItalic) context->italic = 1;
  m_synthesiseBold = m_synthesiseItalic = false;
  m_languageInfo = context->face->languageInfo();
  m_ascent = context->ascent;
  m_averageWidth = context->averageWidth;
  // Negated so that it can serve directly as the y of the underline, measured from the base line
  // at 0.
  m_negatedDescent = -context->descent;
  m_cellHeight = context->cellHeight;
  m_internalLeading = context->internalLeading;
  m_context = std::move(context);
  // The cap height is measured on the glyph of A as it will be drawn.
  OdTextCharProperties measure;
  measure.quality = 50;
  TtfGlyph* glyph = nullptr;
  if (m_context->glyphs.build(*m_context->face, m_context->scale, u'A', textQualityDeviation(50, false), false,
                              glyph) == eOk &&
      glyph->extents.isNonEmpty()) {
    // An A that cannot be built, has no extents or has no height leaves the cap height as it was.
    // The value sets the strike-through line and divides in the underline and overline offsets.
    const double top = std::fabs(glyph->extents.maxPoint().y);
    if (top > 0.0) m_capHeight = top;
  }
  return eOk;
}

bool OdTrueTypeFontWin::enumerate(FontContext& context) {
  // The requested character set, then 0, then any; a style the family lacks is tried without.
  const int requested = context.flags == kAnyFont ? 1 : flagCharSet(context.flags);
  int sets[3] = {requested, 0, 1};
  int setCount = 1;
  if (requested != 0) sets[setCount++] = 0;
  if (requested != 1) sets[setCount++] = 1;
  for (int i = 0; i < setCount; ++i) {
    // acceptFace compares against the flags, so the set being tried has to be written there first.
    // On success the flags keep the set that matched.
    if (context.flags != kAnyFont) context.flags = withCharSet(context.flags, sets[i]);
    for (const FontFamilyMember& member :
         FontMatcher::enumerateFamily(toU16(context.logFaceName), static_cast<std::uint8_t>(sets[i])))
      if (acceptFace(context, member)) return true;
  }
  return false;
}

bool OdTrueTypeFontWin::acceptFace(FontContext& context, const FontFamilyMember& member) {
  // The cheap comparisons come before the file is opened. Set 1 accepts a member of any character
  // set, and a weight above 400 counts as bold, so a face of weight 600 answers a bold request and
  // is refused for a regular one.
  if (context.flags != kAnyFont) {
    const int charSet = flagCharSet(context.flags);
    if (member.charSet != charSet && charSet != 1) return false;
    if (flagBold(context.flags) != (member.weight > 400)) return false;
    if (flagItalic(context.flags) != member.italic) return false;
  }
  std::shared_ptr<FontFace> face = FontFace::open(member.path, member.faceIndex);
  if (!face) return false;
  const FontTextMetrics& tm = face->textMetrics();
  // Code 65 is the letter A; a face whose range does not include it is measured by its default
  // character.
  const char16_t measuring = (tm.firstChar <= 65 && tm.lastChar >= 65) ? char16_t(65) : tm.defaultChar;
  GlyphOutline outline;
  if (!face->glyphOutline(face->glyphIndex(measuring), outline)) return false;
  // An outline with no contours has no top to measure, so the face's ascent stands in for it.
  const double reference = outline.contours.empty() ? double(face->outlineMetrics().ascent) : double(outline.yMax);
  // A glyph with no height above the base line cannot set the scale: try the next face.
  if (!(reference > 0.0) || tm.height <= 0) return false;
  // The cell height that brings the measuring glyph to 1000 units. With a cell of 1200 and an A of
  // 800 it is 1500, and the scale below is 1.25. The height is cut to a whole number first and the
  // scale derived from it: an A of 700 gives 1714, a scale of about 1.4283 and an A of about
  // 999.8.
  const OdInt32 height = static_cast<OdInt32>(std::trunc(tm.height / reference * 1000.0));
  if (height <= 0) return false;
  const double s = static_cast<double>(height) / tm.height;
  // The context is written only after every test has passed, so a refused face leaves nothing
  // behind for the next one to inherit.
  context.face = face;
  context.faceName = fromU16(member.family);
  context.height = height;
  context.weight = member.weight;
  context.italic = member.italic ? 1 : 0;
  context.charSet = member.charSet;
  context.scale = s;
  context.averageWidth = s * tm.aveCharWidth;
  context.descent = s * tm.descent;
  context.ascent = s * tm.ascent;
  context.cellHeight = s * tm.height;
  context.internalLeading = s * tm.internalLeading;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Queries.

double OdTrueTypeFontWin::underlineOffset(double height) const {
  // A cap height of practically zero would divide by nothing, so 1 is used instead.
  const double cap = std::fabs(m_capHeight) <= 1e-10 ? 1.0 : m_capHeight;
  // Converts from font units to the text height: a negated descent of -250 with a cap height of
  // 1000 and a text height of 2.5 gives -0.625.
  return m_negatedDescent * height / cap;
}

double OdTrueTypeFontWin::overlineOffset(double height) const {
  const double cap = std::fabs(m_capHeight) <= 1e-10 ? 1.0 : m_capHeight;
  return m_ascent * height / cap;
}

int OdTrueTypeFontWin::definedCodes(OdArray<OdUInt16>& codes) const {
  codes.clear();
  if (!m_context) return 0;
  for (const FontUnicodeRange& range : m_context->face->unicodeRanges())
    for (std::uint32_t i = 0; i < range.count; ++i) {
      const char32_t code = range.first + i;
      // The codes are 16 bits wide, so a range is cut at 0xFFFF; the ranges after it are still
      // visited.
      if (code > 0xFFFF) break;
      codes.append(static_cast<OdUInt16>(code));
    }
  return static_cast<int>(codes.length());
}

bool OdTrueTypeFontWin::definesCharacter(OdUInt16 code) const {
  if (!m_context) return false;
  // Each word caches the answers for 16 characters, two bits apiece: the low bit says the answer
  // is known, the high bit that the character is defined. Code 65 uses word 4 at shift 2, and a
  // defined character sets the bits 3 << 2 there.
  std::atomic<std::uint32_t>& word = m_context->definedCodes[code >> 4];
  const unsigned shift = (code & 15u) * 2u;
  const std::uint32_t known = word.load(std::memory_order_relaxed) >> shift;
  if (known & 1u) return (known & 2u) != 0;
  const bool defined = m_context->face->definesCode(code);
  // Both bits go in with one atomic operation, so no thread sees "known" without its answer. Two
  // threads that ask the face at the same time merely set the same bits, which is why no lock is
  // needed here.
  word.fetch_or((defined ? 3u : 1u) << shift, std::memory_order_relaxed);
  return defined;
}

OdInt32 OdTrueTypeFontWin::fontTableData(OdUInt32 tag, OdUInt32 offset, void* buffer, OdUInt32 size) const {
  if (!m_context) return -1;
  return static_cast<OdInt32>(m_context->face->fontData(tag, offset, buffer, size));
}

void OdTrueTypeFontWin::describeFont(OdFontDescription& description) const {
  // Without an open face the caller's description is left untouched.
  if (!m_context) return;
  description.typeface = m_context->faceName;
  description.setBold(m_context->weight >= 700);
  description.setItalic(m_context->italic != 0);
  description.setCharSet(m_context->charSet);
}

OdFontDescription OdTrueTypeFontWin::logFont() const {
  OdFontDescription d;
  if (!m_context) return d;
  // The name searched for, shortened as at opening, whereas describeFont gives the family name of
  // the face that was found.
  d.typeface = m_context->logFaceName;
  d.setBold(m_context->weight >= 700);
  d.setItalic(m_context->italic != 0);
  d.setCharSet(m_context->charSet);
  return d;
}

OdFontDescription OdTrueTypeFontWin::fileDescription() const {
  OdFontDescription d;
  d.fileName = m_fileName;
  return d;
}

// Depends on the language info read from the face at opening. The answer decides whether text is
// laid out as a whole and whether control codes may draw a glyph.
bool OdTrueTypeFontWin::needsReordering() const { return (m_languageInfo & 2) != 0; }

void OdTrueTypeFontWin::placeCharacters(const OdString& text, OdArray<OdUInt16>& glyphs, OdArray<OdInt32>* order) {
  glyphs.clear();
  if (!m_context) return;
  const std::size_t count = static_cast<std::size_t>(text.getLength());
  const char16_t* units = text.c_str();
  std::u16string visual;
  std::vector<std::size_t> source;
  if (!needsReordering() || !textlayout::layOutLine(units, count, (m_languageInfo & 0x10) != 0, visual, source)) {
    // One glyph per character, in the text's order.
    visual.assign(units, count);
    source.resize(count);
    for (std::size_t i = 0; i < count; ++i) source[i] = i;
  }
  // Each text unit's place among the glyphs: that of the first glyph made from it, else of the
  // glyph made from the unit before it (the second half of a pair, an alef joined to its lam).
  std::vector<OdInt32> place(count, -1);
  const FontFace& face = *m_context->face;
  for (std::size_t k = 0; k < visual.size(); ++k) {
    char32_t code = visual[k];
    if (code >= 0xD800 && code <= 0xDBFF && k + 1 < visual.size() && visual[k + 1] >= 0xDC00 && visual[k + 1] <= 0xDFFF)
      code = 0x10000 + ((code - 0xD800) << 10) + (visual[++k] - 0xDC00);
    const OdInt32 at = static_cast<OdInt32>(glyphs.length());
    glyphs.append(face.glyphIndex(code));
    const std::size_t from = source[k];
    if (from < count && place[from] < 0) place[from] = at;
  }
  // The order is appended to and not cleared here, so the caller must pass it empty, as layOutText
  // does.
  if (!order) return;
  // A unit without a glyph repeats the place of the unit before it, and leading ones get 0: places
  // 0, -1, 1 become the order 0, 0, 1.
  OdInt32 last = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (place[i] >= 0) last = place[i];
    order->append(last);
  }
}

bool OdTrueTypeFontWin::layOutText(const OdChar* text, OdInt32 length, OdArray<OdUInt16>& glyphs,
                                   OdArray<OdInt32>& order) {
  glyphs.clear();
  order.clear();
  // False means that the text was not laid out as a whole. Both arrays are cleared before this
  // test, so a refusal here leaves nothing from an earlier call.
  if (!m_context || !text || length <= 0 || !needsReordering()) return false;
  // Only text of the scripts laid out as a whole; a character the font lacks is drawn on its own,
  // by the font that stands in for it.
  bool needed = false;
  for (OdInt32 i = 0; i < length; ++i) {
    const OdUInt16 unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDFFF) return false;
    // Control codes below 32 are let through even when the font does not define them.
    if (unit >= 32 && !definesCharacter(unit)) return false;
    needed = needed || textlayout::needsLayout(unit);
  }
  if (!needed) return false;
  placeCharacters(OdString(text, length), glyphs, &order);
  // The order must hold one place for each text unit, or the caller could not map characters to
  // glyphs.
  return !glyphs.isEmpty() && order.length() == static_cast<unsigned>(length);
}

bool OdTrueTypeFontWin::drawsCharacterPairs() const { return m_context != nullptr; }

namespace {

OdUInt32 pairKey(OdUInt16 high, OdUInt16 low) {
  // Zero can mean "not a pair" because a real pair starts at 0x10000. The units 0xD83D and 0xDE00
  // give 0x10000 + 0xF400 + 0x200 = 0x1F600.
  if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) return 0;
  return 0x10000u + ((OdUInt32(high) - 0xD800u) << 10) + (OdUInt32(low) - 0xDC00u);
}

}  // namespace

OdResult OdTrueTypeFontWin::emitPairGeometry(OdUInt16 high, OdUInt16 low, OdGeFlatVector& advance,
                                             OdGiConveyorGeometry* geometry, const OdTextCharProperties& properties) {
  const OdUInt32 key = pairKey(high, low);
  if (!key) {
    advance = OdGeFlatVector(0.0, 0.0);
    return eCharacterNotFound;
  }
  return emitKeyGeometry(key, advance, geometry, properties);
}

OdResult OdTrueTypeFontWin::emitPairVariant(OdUInt16 high, OdUInt16 low, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                            const OdTextCharProperties& properties) {
  const OdUInt32 key = pairKey(high, low);
  if (!key) {
    advance = OdGeFlatVector(0.0, 0.0);
    return eCharacterNotFound;
  }
  return emitKeyVariant(key, advance, draw, properties);
}

OdResult OdTrueTypeFontWin::emitGlyphGeometry(OdUInt16 glyph, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                                              const OdTextCharProperties& properties) {
  // The marker keeps the two kinds of key apart: glyph 65 is not character 65.
  return emitKeyGeometry(TtfGlyphCache::kGlyphIndexKey | glyph, advance, geometry, properties);
}

OdResult OdTrueTypeFontWin::emitGlyphVariant(OdUInt16 glyph, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                             const OdTextCharProperties& properties) {
  return emitKeyVariant(TtfGlyphCache::kGlyphIndexKey | glyph, advance, draw, properties);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

OdResult OdTrueTypeFontWin::currentGlyph(OdUInt32 key, const OdTextCharProperties& properties, TtfGlyph*& glyph) {
  // The caller must hold m_lock, because build works on the glyph cache that all users of the font
  // share. Fill and quality together set how far the outline may deviate from the true curve.
  glyph = nullptr;
  if (!m_context) return eCharacterNotFound;
  const bool fill = (properties.flags & OdTextCharProperties::kFill) != 0;
  return m_context->glyphs.build(*m_context->face, m_context->scale, key,
                                 textQualityDeviation(properties.quality, fill), fill, glyph);
}

// Calls the sink once for each line that the flags ask for, in font units. The segment lives only
// during that call, so the sink must use it at once. With a cap height of 1000 the strike-through
// lies at 500.
template <class Sink>
void OdTrueTypeFontWin::decorate(const OdTextCharProperties& properties, double length, Sink&& sink) const {
  auto line = [&](double y) {
    const OdGePoint3d segment[2] = {OdGePoint3d(0.0, y, 0.0), OdGePoint3d(length, y, 0.0)};
    sink(segment);
  };
  if (properties.flags & OdTextCharProperties::kUnderline) line(m_negatedDescent);
  if (properties.flags & OdTextCharProperties::kOverline) line(m_ascent);
  if (properties.flags & OdTextCharProperties::kStrikeThrough) line(m_capHeight / 2.0);
}

double OdTrueTypeFontWin::trackedAdvance(const TtfGlyph& glyph, const OdTextCharProperties& properties) const {
  // A tracking of 1 changes nothing. The extra space is taken from the average width, so it is the
  // same after wide and narrow glyphs: an advance of 600 with an average of 500 and a tracking of
  // 1.2 becomes 700.
  return glyph.advanceX + (properties.tracking - 1.0) * m_averageWidth;
}

OdResult OdTrueTypeFontWin::glyphToDraw(OdUInt32 key, const OdTextCharProperties& properties, OdGeFlatVector& advance,
                                        TtfGlyph*& glyph) {
  // Reset first, so that a control code returns success with no glyph and no advance, and a
  // failure leaves no stale values.
  glyph = nullptr;
  advance = OdGeFlatVector(0.0, 0.0);
  // Control codes draw nothing and advance by nothing; a face laid out for reordering draws those
  // it has a glyph for.
  if (key < 32 && (!needsReordering() || !m_context || !m_context->face->glyphIndex(key))) return eOk;
  const OdResult result = currentGlyph(key, properties, glyph);
  if (glyph) advance = OdGeFlatVector(trackedAdvance(*glyph, properties), glyph->advanceY);
  return result;
}

OdResult OdTrueTypeFontWin::emitCharacterGeometry(OdUInt16 code, OdGeFlatVector& advance,
                                                  OdGiConveyorGeometry* geometry,
                                                  const OdTextCharProperties& properties) {
  return emitKeyGeometry(code, advance, geometry, properties);
}

OdResult OdTrueTypeFontWin::emitKeyGeometry(OdUInt32 key, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                                            const OdTextCharProperties& properties) {
  const TtfGlyph* glyph = nullptr;
  bool contours = false;
  {
    // Only finding the glyph needs the lock: its contours are not changed once made, and what they
    // go through downstream (the drawing) must not hold up the other threads that share the font.
    std::lock_guard<OdMutex> guard(m_lock);
    TtfGlyph* found = nullptr;
    const OdResult result = glyphToDraw(key, properties, advance, found);
    // With no receiver the call only measures: the advance is already set and nothing is drawn. A
    // control code also leaves here, with success and no glyph.
    if (!found || !geometry) return found ? eOk : result;
    contours = found->hasContours();
    if (contours) glyph = found;
  }
  bool taken = false;
  // A receiver may take a character of the first plane whole (with a box of all it draws) instead
  // of its outline; glyphs and characters beyond it go as outlines.
  if (const OdInt32 answer = contours && key <= 0xFFFF ? geometry->queryDownstream() : 0) {
    // The box is passed on only when the receiver's answer has bit 2 set. A refusal and an error
    // both lead to the outline below.
    try {
      taken = geometry->offerPointWithBox(static_cast<OdUInt16>(key), OdGePoint3d(0.0, 0.0, 0.0),
                                          (answer & 2) ? &glyph->drawnBox : nullptr);
    } catch (const OdError&) {
      // A box that a transform below flattens has no block of its own: the outline goes instead.
      taken = false;
    }
  }
  if (!taken && contours) {
    // The face data only points to these normals, so the vector must outlive the receive calls.
    // All of them are the same, since the glyph lies flat in the XY plane.
    std::vector<OdGeVector3d> normals(glyph->counts.size(), kTrueTypeNormal);
    OdGiFaceData faceData;
    faceData.normals = normals.data();
    const OdGiFaceData* faces = (properties.flags & OdTextCharProperties::kNoFaceData) ? nullptr : &faceData;
    const OdInt32 listSize = static_cast<OdInt32>(glyph->faceList.size());
    // A filled path also hands over the kind of each point, which the plain shell call has no
    // argument for.
    if (glyph->isFilledPath())
      geometry->receiveFaceShell(glyph->vertexCount, glyph->points.getPtr(), listSize, glyph->faceList.data(),
                                 glyph->pointKinds.data(), faces);
    else
      geometry->receiveShell(glyph->vertexCount, glyph->points.getPtr(), listSize, glyph->faceList.data(), nullptr,
                             faces, nullptr);
  }
  // Runs even when the receiver took the character whole or the glyph has no contours, so a space
  // is underlined too. The tracked advance makes the line reach to the start of the next
  // character.
  decorate(properties, advance.x,
           [geometry](const OdGePoint3d* segment) { geometry->receivePolyline(2, segment, nullptr, nullptr, -1); });
  return eOk;
}

OdResult OdTrueTypeFontWin::emitCharacterVariant(OdUInt16 code, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                                 const OdTextCharProperties& properties) {
  return emitKeyVariant(code, advance, draw, properties);
}

OdResult OdTrueTypeFontWin::emitKeyVariant(OdUInt32 key, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                           const OdTextCharProperties& properties) {
  const TtfGlyph* glyph = nullptr;
  bool contours = false;
  double advanceX = 0.0, advanceY = 0.0;
  OdResult result = eOk;
  OdGiGeometry* geometry = draw ? draw->baseGeometry() : nullptr;
  {
    // As for the outline above: the lock covers finding the glyph, not drawing it.
    std::lock_guard<OdMutex> guard(m_lock);
    TtfGlyph* found = nullptr;
    result = glyphToDraw(key, properties, advance, found);
    // Without a draw object or its geometry only the advance is delivered, together with the
    // result of the lookup.
    if (!found || !geometry) return result;
    contours = found->hasContours();
    // Copied under the lock, because a glyph without contours is not kept for use after it.
    advanceX = found->advanceX;
    advanceY = found->advanceY;
    if (contours) glyph = found;
  }
  if (draw->regenerationKind() == kGiRegenForExtents) {
    if (contours) {
      // For extents the two corners of the box are enough, which spares the receiver the whole
      // outline.
      const OdGePoint3d diagonal[2] = {glyph->extents.minPoint(), glyph->extents.maxPoint()};
      geometry->drawPolylinePoints(2, diagonal, nullptr, -1);
    } else if (std::fabs(advanceX) > 1e-10 || std::fabs(advanceY) > 1e-10) {
      // A glyph without contours, such as a space, still takes up room: with an advance of 300 the
      // diagonal runs from the origin to (300, 0). One that does not advance adds nothing.
      const OdGePoint3d diagonal[2] = {OdGePoint3d(0.0, 0.0, 0.0), OdGePoint3d(advanceX, advanceY, 0.0)};
      geometry->drawPolylinePoints(2, diagonal, nullptr, -1);
    }
    return result;
  }
  if (contours) {
    OdGiSubEntityTraits* traits = draw->entityTraits();
    // The fill mode is saved and put back so that forcing the fill affects only this glyph and not
    // what is drawn next. A draw object may have no traits, hence the tests.
    const OdInt32 previous = traits ? traits->currentFillMode() : 0;
    if (traits) traits->assignFillMode(kGiFillAlways);
    geometry->drawShellFaces(glyph->vertexCount, glyph->points.getPtr(), static_cast<OdInt32>(glyph->faceList.size()),
                             glyph->faceList.data(), nullptr, nullptr, nullptr);
    if (traits) traits->assignFillMode(previous);
  }
  decorate(properties, advanceX,
           [geometry](const OdGePoint3d* segment) { geometry->drawPolylinePoints(2, segment, nullptr, -1); });
  return result;
}

void OdTrueTypeFontWin::characterBox(OdUInt16 code, OdGeFlatVector& advance, OdGePoint3d* overline,
                                     OdGePoint3d* underline, const OdTextCharProperties& properties) {
  std::lock_guard<OdMutex> guard(m_lock);
  // Only looks in the cache and builds nothing, so the character must have been drawn or measured
  // before. Otherwise the advance and both lines keep what the caller put in them.
  TtfGlyph* glyph = m_context ? m_context->glyphs.find(code) : nullptr;
  if (!glyph) return;
  advance = OdGeFlatVector(trackedAdvance(*glyph, properties), glyph->advanceY);
  // Either array may be null; one that is given must have room for two points, the left and the
  // right end of its line. Both lines are as long as the tracked advance.
  if (overline) {
    overline[0] = OdGePoint3d(0.0, m_ascent, 0.0);
    overline[1] = OdGePoint3d(advance.x, m_ascent, 0.0);
  }
  if (underline) {
    underline[0] = OdGePoint3d(0.0, m_negatedDescent, 0.0);
    underline[1] = OdGePoint3d(advance.x, m_negatedDescent, 0.0);
  }
}
