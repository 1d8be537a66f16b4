/*
 * Opens font faces through FreeType and answers for them in GDI's terms: metrics, character sets,
 * glyph indices, outlines and raw tables. FontFace::open first looks in a process-wide table of
 * open faces by path and index; openUncached maps the file, opens the face and reads its metrics
 * once, before the face is shared. Methods that return those stored values take no lock, while
 * those that load glyphs, characters or tables hold the face's own mutex, because FreeType keeps
 * changing state in the face, such as its one glyph slot. Glyph measures are in font units;
 * scaleForHeight gives the factor to a size.
 */
#include "platform/fonts/FontFace.h"

#include "platform/fonts/FontLibraries.h"
#include "platform/PosixFile.h"
#include "platform/ProgramMemory.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <mutex>

namespace {

// Every call below is for a face that opened, so FreeType is loaded.
const FreeTypeCalls& ft() { return *freeType(); }

// Decodes the names FreeType gives; null gives an empty text. E2 82 AC runs 0x02, 0x82, 0x20AC.
std::u16string utf8ToUtf16(const char* text) {
  std::u16string out;
  if (!text) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    char32_t c = *s++;
    int extra = 0;
    if (c >= 0xF0) {
      c &= 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      c &= 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      c &= 0x1F;
      extra = 1;
    } else if (c >= 0x80) {
      // A continuation byte with no lead before it: one U+FFFD for each.
      c = 0xFFFD;
    }
    // The terminating zero is no continuation byte, so a sequence cut short at the end is not read
    // past.
    for (; extra > 0 && (*s & 0xC0) == 0x80; --extra) c = (c << 6) | (*s++ & 0x3F);
    // The broken sequence gives one U+FFFD, and the byte that broke it is read next as a start of
    // its own.
    if (extra > 0) c = 0xFFFD;
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      // Four bytes can carry more than Unicode holds: F7 BF BF BF decodes to 0x1FFFFF and is
      // replaced.
      out.push_back(c > 0x10FFFF ? u'\xFFFD' : static_cast<char16_t>(c));
    }
  }
  return out;
}

// Windows character sets by bit of OS/2 ulCodePageRange1.
struct CodePageBit {
  int bit;
  std::uint8_t charSet;
};
// The order counts: readMetrics reports the first match as the face's main character set. A range
// of 0x5, bits 0 and 2, gives 0 and 204, with 0 in front.
constexpr CodePageBit kCodePageBits[] = {
    {0, 0},   {1, 238},  {2, 204},  {3, 161},  {4, 162},  {5, 177},  {6, 178},  {7, 186},
    {8, 163}, {16, 222}, {17, 128}, {18, 134}, {19, 129}, {20, 136}, {21, 130}, {31, 2},
};

// Collects FreeType's outline walk into contours.
struct OutlineSink {
  std::vector<GlyphContour>* contours;
  static GlyphPoint point(const FT_Vector* v) {
    return GlyphPoint{static_cast<double>(v->x), static_cast<double>(v->y)};
  }
  // A new contour ends the one before, so that one is closed first. Returning 0 lets FreeType's
  // walk go on; any other value stops it.
  static int moveTo(const FT_Vector* to, void* user) {
    auto* self = static_cast<OutlineSink*>(user);
    self->close();
    self->contours->push_back(GlyphContour{point(to), {}});
    return 0;
  }
  static int lineTo(const FT_Vector* to, void* user) {
    auto* self = static_cast<OutlineSink*>(user);
    // A piece with no contour to belong to stops the walk, and glyphOutline then reports failure.
    if (self->contours->empty()) return 1;
    GlyphPiece piece;
    piece.kind = GlyphPiece::kLine;
    piece.points[0] = point(to);
    self->contours->back().pieces.push_back(piece);
    return 0;
  }
  static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* self = static_cast<OutlineSink*>(user);
    if (self->contours->empty()) return 1;
    GlyphPiece piece;
    piece.kind = GlyphPiece::kQuadratic;
    piece.points[0] = point(control);
    piece.points[1] = point(to);
    self->contours->back().pieces.push_back(piece);
    return 0;
  }
  static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* self = static_cast<OutlineSink*>(user);
    if (self->contours->empty()) return 1;
    GlyphPiece piece;
    piece.kind = GlyphPiece::kCubic;
    piece.points[0] = point(c1);
    piece.points[1] = point(c2);
    piece.points[2] = point(to);
    self->contours->back().pieces.push_back(piece);
    return 0;
  }
  // FreeType leaves the closing line implicit; GDI's contours end at their start.
  void close() {
    // Points (0,0), (500,0), (250,700) end away from the start, so a line back to (0,0) is added.
    // A contour already at its start, or one of a single point, gets nothing.
    if (contours->empty()) return;
    GlyphContour& c = contours->back();
    const GlyphPoint last = c.pieces.empty() ? c.start : c.pieces.back().end();
    if (last.x != c.start.x || last.y != c.start.y) {
      GlyphPiece piece;
      piece.kind = GlyphPiece::kLine;
      piece.points[0] = c.start;
      c.pieces.push_back(piece);
    }
  }
};

}  // namespace

struct FontFace::Impl {
  // The font file's bytes, mapped for as long as the face reads them.
  MappedFileView bytes;
  // Each face has a FreeType library of its own, so the face's lock is enough to guard both.
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // Held around FreeType calls on a shared face; mutable because the queries are const.
  mutable std::mutex lock;
  std::string path;
  int index = 0;
  std::u16string family;
  std::u16string style;
  std::vector<std::uint8_t> charSets;
  FontTextMetrics text;
  FontOutlineMetrics outline;
  std::uint32_t languageInfo = 0;

  // The face goes before its library. The mapping is a member, so it is released only after this
  // body and FreeType can read it until then. Either pointer may still be null when opening gave
  // up early.
  ~Impl() {
    if (face) ft().doneFace(face);
    if (library) ft().doneFreeType(library);
  }

  // The caller holds the lock, except during opening, when no other thread has the face yet. A
  // glyph out of range or one that fails to load has advance 0.
  std::int32_t advanceOf(FT_UInt glyph) const {
    if (glyph >= static_cast<FT_UInt>(face->num_glyphs)) return 0;
    if (ft().loadGlyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return 0;
    return static_cast<std::int32_t>(face->glyph->metrics.horiAdvance);
  }

  void readMetrics() {
    const auto* os2 = static_cast<const TT_OS2*>(ft().getSfntTable(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(ft().getSfntTable(face, FT_SFNT_HHEA));
    // FreeType marks an absent OS/2 table by version 0xFFFF; from here on a null os2 selects the
    // fallbacks.
    if (os2 && os2->version == 0xFFFF) os2 = nullptr;
    const std::int32_t upem = face->units_per_EM;
    const std::int32_t hheaAscent = hhea ? hhea->Ascender : face->ascender;
    // Descenders below the baseline are negative in the font; the text metrics want them positive,
    // so -434 becomes 434.
    const std::int32_t hheaDescent = hhea ? -hhea->Descender : -face->descender;
    const std::int32_t hheaGap = hhea ? hhea->Line_Gap : 0;

    FontTextMetrics& t = text;
    // The Windows values come first, as in GDI; a font that leaves both at 0 falls back to hhea,
    // or to the face's own values.
    if (os2 && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
      t.ascent = os2->usWinAscent;
      t.descent = os2->usWinDescent;
    } else {
      t.ascent = hheaAscent;
      t.descent = hheaDescent;
    }
    t.height = t.ascent + t.descent;
    t.internalLeading = t.height - upem;
    // With ascent 1854, descent 434, 2048 units per em and a line gap of 67, the height is 2288,
    // the internal leading 240 and this 2355 - 2288 = 67. It is never negative.
    t.externalLeading = std::max<std::int32_t>(0, hheaAscent + hheaDescent + hheaGap - t.height);
    if (os2 && os2->xAvgCharWidth > 0) {
      t.aveCharWidth = os2->xAvgCharWidth;
    } else {
      // Needs the character map, which openUncached selects before it reads the metrics.
      t.aveCharWidth = advanceOf(ft().getCharIndex(face, 'x'));
    }
    t.maxCharWidth = hhea ? hhea->advance_Width_Max : face->max_advance_width;
    // A weight class of 0 counts as not given, and the bold style flag decides.
    t.weight = os2 && os2->usWeightClass ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
    t.italic = (os2 ? (os2->fsSelection & 1) != 0 : false) || (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    t.firstChar = os2 ? os2->usFirstCharIndex : 0x20;
    t.lastChar = os2 ? os2->usLastCharIndex : 0xFFFF;
    // The OS/2 table has these characters only from version 2 on.
    t.defaultChar = (os2 && os2->version >= 2 && os2->usDefaultChar) ? os2->usDefaultChar : t.firstChar;
    t.breakChar = (os2 && os2->version >= 2 && os2->usBreakChar) ? os2->usBreakChar : 0x20;
    // The low bit follows GDI's TMPF_FIXED_PITCH, which despite its name is set for fonts of
    // variable pitch.
    t.pitchAndFamily = 0x02 | 0x04 | (FT_IS_FIXED_WIDTH(face) ? 0 : 0x01);

    charSets.clear();
    if (os2 && (os2->ulCodePageRange1 != 0)) {
      for (const CodePageBit& b : kCodePageBits)
        if (os2->ulCodePageRange1 & (1u << b.bit)) charSets.push_back(b.charSet);
    }
    // Keeps the list from being empty, which front below relies on.
    if (charSets.empty()) charSets.push_back(0);
    t.charSet = charSets.front();

    FontOutlineMetrics& o = outline;
    o.text = t;
    o.emSquare = static_cast<std::uint32_t>(upem);
    o.ascent = os2 ? os2->sTypoAscender : hheaAscent;
    // Signed as in the font, negative below the baseline, unlike the text metrics' descent; the
    // fallback turns the sign back.
    o.descent = os2 ? os2->sTypoDescender : -hheaDescent;
    o.lineGap = os2 ? os2->sTypoLineGap : hheaGap;
    o.capEmHeight = os2 && os2->version >= 2 ? os2->sCapHeight : 0;
    o.xHeight = os2 && os2->version >= 2 ? os2->sxHeight : 0;
    o.fontBoxLeft = static_cast<std::int32_t>(face->bbox.xMin);
    o.fontBoxBottom = static_cast<std::int32_t>(face->bbox.yMin);
    o.fontBoxRight = static_cast<std::int32_t>(face->bbox.xMax);
    o.fontBoxTop = static_cast<std::int32_t>(face->bbox.yMax);
    o.underscorePosition = face->underline_position;
    o.underscoreSize = face->underline_thickness;
  }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
FontFace::~FontFace() = default;

namespace {

// Faces opened before, by file and index: one face of a file serves every text of a batch (a face
// of a large collection is parsed and its tables read once), and the last few used stay open
// between drawings.
struct OpenFaces {
  // Guards both containers; it is not held while a font file is opened.
  std::mutex lock;
  // Weak, so an entry does not keep its face open.
  std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>> byFile;
  // These references do keep faces open once nobody else uses them.
  std::deque<std::shared_ptr<FontFace>> recent;
};
constexpr std::size_t kRecentFaces = 16;

OpenFaces& openFaces() {
  static OpenFaces faces;
  return faces;
}

// FreeType opens on its first call and stays for the process, as a linked library would: the
// drawing under way does not pay for it.
bool haveFreeType() {
  // Asked again while the system lacked something to open it (freeType says when).
  const ProgramMemory program;
  return freeType() != nullptr;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::open(const std::string& path, int index, bool keep) {
  if (index < 0 || !haveFreeType()) return nullptr;
  OpenFaces& open = openFaces();
  const std::pair<std::string, int> key(path, index);
  // Called with open.lock held. A face already in recent keeps its place, so the one that entered
  // first leaves first, however often it is used.
  const auto kept = [&](const std::shared_ptr<FontFace>& face) {
    if (keep && std::find(open.recent.begin(), open.recent.end(), face) == open.recent.end()) {
      open.recent.push_back(face);
      // May close a face while open.lock is held; its destructor does not take that lock.
      if (open.recent.size() > kRecentFaces) open.recent.pop_front();
    }
    return face;
  };
  {
    std::lock_guard<std::mutex> guard(open.lock);
    if (auto found = open.byFile.find(key); found != open.byFile.end())
      if (std::shared_ptr<FontFace> face = found->second.lock()) return kept(face);
  }
  // Opened without the lock, so a slow file does not hold up threads that want other faces.
  std::shared_ptr<FontFace> face = openUncached(path, index);
  if (!face) return nullptr;
  std::lock_guard<std::mutex> guard(open.lock);
  // Another thread may have opened the same face meanwhile. Its face is used and ours is dropped,
  // which keeps one live face for each key.
  if (auto found = open.byFile.find(key); found != open.byFile.end())
    if (std::shared_ptr<FontFace> other = found->second.lock()) return kept(other);
  // Files whose faces are all closed are forgotten.
  for (auto it = open.byFile.begin(); it != open.byFile.end();)
    it = it->second.expired() ? open.byFile.erase(it) : ++it;
  open.byFile[key] = face;
  return kept(face);
}

// Each early return destroys impl, whose destructor closes whatever was opened so far.
std::shared_ptr<FontFace> FontFace::openUncached(const std::string& path, int index) {
  auto impl = std::make_unique<Impl>();
  // Opened through the file layer, so a font path that names a FIFO or a device is refused
  // instead of blocking the job.
  {
    // The file object ends with this block; the mapping in impl goes on serving the face.
    PosixFile file;
    if (file.open(path, true, false, static_cast<int>(FileCreation::kOpenExisting)) != 0 || !impl->bytes.map(file))
      return nullptr;
  }
  // FreeType takes the size as an FT_Long, into which a larger file would not fit.
  if (impl->bytes.size() > static_cast<std::uint64_t>(std::numeric_limits<FT_Long>::max())) return nullptr;
  if (ft().initFreeType(&impl->library)) return nullptr;
  // FreeType reads the font in place and makes no copy, so the mapping must last as long as the
  // face.
  if (ft().newMemoryFace(impl->library, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), index,
                         &impl->face))
    return nullptr;
  // Bitmap-only fonts have no outlines to give, and scaleForHeight divides by the units per em.
  if (!FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0) return nullptr;
  // The result is not needed: a font without a Unicode map still opens, and unicodeRanges checks
  // for one itself.
  ft().selectCharmap(impl->face, FT_ENCODING_UNICODE);
  impl->path = path;
  impl->index = index;
  impl->family = utf8ToUtf16(impl->face->family_name);
  impl->style = utf8ToUtf16(impl->face->style_name);
  impl->readMetrics();
  // Hebrew alef and Arabic alef tell the scripts the face is laid out for.
  const bool hebrew = ft().getCharIndex(impl->face, 0x05D0) != 0;
  const bool arabic = ft().getCharIndex(impl->face, 0x0627) != 0;
  // Hebrew alone gives 0x02, Arabic 0x32 with or without Hebrew, neither 0.
  impl->languageInfo = (hebrew || arabic ? 0x02u : 0u) | (arabic ? 0x30u : 0u);
  return std::shared_ptr<FontFace>(new FontFace(std::move(impl)));
}

const std::string& FontFace::filePath() const { return m_impl->path; }
int FontFace::faceIndex() const { return m_impl->index; }
const std::u16string& FontFace::familyName() const { return m_impl->family; }
const std::u16string& FontFace::styleName() const { return m_impl->style; }
bool FontFace::isItalic() const { return m_impl->text.italic != 0; }
int FontFace::weight() const { return m_impl->text.weight; }
bool FontFace::hasCubicOutlines() const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  // With length 0 and no buffer FreeType only reports the table's size, so success means that the
  // table is there. CFF and CFF2 are the tables that hold cubic outlines.
  FT_ULong length = 0;
  return ft().loadSfntTable(m_impl->face, TTAG_CFF, 0, nullptr, &length) == 0 ||
         ft().loadSfntTable(m_impl->face, FT_MAKE_TAG('C', 'F', 'F', '2'), 0, nullptr, &length) == 0;
}
std::uint32_t FontFace::unitsPerEm() const { return m_impl->face->units_per_EM; }
const std::vector<std::uint8_t>& FontFace::charSets() const { return m_impl->charSets; }
const FontTextMetrics& FontFace::textMetrics() const { return m_impl->text; }
const FontOutlineMetrics& FontFace::outlineMetrics() const { return m_impl->outline; }

// As in a LOGFONT, a positive height is the whole cell and a negative one the em. With a cell of
// 2288 and an em of 2048 units, 32 gives 32/2288 and -32 gives 32/2048 = 0.015625; 0 is taken as
// an em of 16.
double FontFace::scaleForHeight(std::int32_t logFontHeight) const {
  if (logFontHeight > 0 && m_impl->text.height > 0) return static_cast<double>(logFontHeight) / m_impl->text.height;
  // Converted before the sign is turned, since the smallest 32-bit value has no positive
  // counterpart.
  const double em = logFontHeight < 0 ? -static_cast<double>(logFontHeight) : 16.0;
  return em / m_impl->face->units_per_EM;
}

std::uint16_t FontFace::glyphIndex(char32_t code) const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  const FT_UInt glyph = ft().getCharIndex(m_impl->face, code);
  // Indices are handed out in 16 bits; one that does not fit counts as glyph 0, the missing glyph.
  return glyph > 0xFFFE ? 0 : static_cast<std::uint16_t>(glyph);
}

// Looks up each unit by itself, so the halves of a surrogate pair are asked for separately.
// glyphIndex takes the lock for each unit; it must not be held here, as the mutex is not
// recursive.
std::size_t FontFace::glyphIndices(const char16_t* text, std::size_t count, std::uint16_t* indices,
                                   bool markMissing) const {
  if (!text || !indices) return 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t glyph = glyphIndex(text[i]);
    indices[i] = glyph == 0 && markMissing ? kMissingGlyph : glyph;
  }
  return count;
}

std::int32_t FontFace::glyphAdvance(std::uint16_t glyph) const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->advanceOf(glyph);
}

// True with no contours means a glyph that draws nothing, such as a space. False means there is no
// outline, though the advances may be filled in already.
bool FontFace::glyphOutline(std::uint16_t glyph, GlyphOutline& outline) const {
  outline = GlyphOutline{};
  std::lock_guard<std::mutex> guard(m_impl->lock);
  FT_Face face = m_impl->face;
  if (glyph >= static_cast<FT_Long>(face->num_glyphs)) return false;
  if (ft().loadGlyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
  FT_GlyphSlot slot = face->glyph;
  outline.advanceX = static_cast<std::int32_t>(slot->advance.x);
  outline.advanceY = static_cast<std::int32_t>(slot->advance.y);
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (slot->outline.n_contours <= 0) return true;

  OutlineSink sink{&outline.contours};
  // Zeroed, so shift and delta are 0 and the points arrive unchanged in font units.
  FT_Outline_Funcs funcs{};
  funcs.move_to = &OutlineSink::moveTo;
  funcs.line_to = &OutlineSink::lineTo;
  funcs.conic_to = &OutlineSink::conicTo;
  funcs.cubic_to = &OutlineSink::cubicTo;
  if (ft().outlineDecompose(&slot->outline, &funcs, &sink)) {
    // Drops the contours collected before the walk failed, so no half glyph is handed out.
    outline.contours.clear();
    return false;
  }
  // No moveTo follows the last contour, so it is closed here.
  sink.close();
  FT_BBox box;
  // The exact extent of the curves, not of their control points; should it fail, the outline still
  // counts.
  if (ft().outlineGetBBox(&slot->outline, &box) == 0) {
    outline.xMin = static_cast<std::int32_t>(box.xMin);
    outline.yMin = static_cast<std::int32_t>(box.yMin);
    outline.xMax = static_cast<std::int32_t>(box.xMax);
    outline.yMax = static_cast<std::int32_t>(box.yMax);
  }
  return true;
}

// Codes 0x20, 0x21, 0x22 and 0x41 give two ranges: three from 0x20 and one from 0x41. Without a
// Unicode map the list is empty.
std::vector<FontUnicodeRange> FontFace::unicodeRanges() const {
  std::vector<FontUnicodeRange> ranges;
  std::lock_guard<std::mutex> guard(m_impl->lock);
  FT_Face face = m_impl->face;
  if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE) return ranges;
  FT_UInt glyph = 0;
  FT_ULong code = ft().getFirstChar(face, &glyph);
  // GLYPHSET counts 16-bit codes only; the bound keeps a broken cmap from looping.
  for (std::uint32_t steps = 0; glyph != 0 && code <= 0xFFFF && steps <= 0x10000; ++steps) {
    if (!ranges.empty() && ranges.back().first + ranges.back().count == code) {
      ++ranges.back().count;
    } else {
      ranges.push_back(FontUnicodeRange{static_cast<char32_t>(code), 1});
    }
    const FT_ULong next = ft().getNextChar(face, code, &glyph);
    // Codes must rise; FreeType returns 0 after the last one, which ends the walk here too.
    if (next <= code) break;
    code = next;
  }
  return ranges;
}

std::uint32_t FontFace::languageInfo() const { return m_impl->languageInfo; }

// Keeps to the same 16-bit codes as unicodeRanges: anything above 0xFFFF is answered false without
// a lookup.
bool FontFace::definesCode(char32_t code) const { return code <= 0xFFFF && glyphIndex(code) != 0; }

// Reads a table or, without a buffer or with size 0, tells how many bytes follow offset. The tag's
// bytes are reversed for FreeType: "head" comes as 0x64616568 and is looked up as 0x68656164.
std::uint32_t FontFace::fontData(std::uint32_t tag, std::uint32_t offset, void* buffer, std::uint32_t size) const {
  // GDI's tag has the first letter in its low byte; FreeType's in its high byte.
  const FT_ULong ftTag = ((tag & 0xFF) << 24) | ((tag & 0xFF00) << 8) | ((tag >> 8) & 0xFF00) | (tag >> 24);
  std::lock_guard<std::mutex> guard(m_impl->lock);
  FT_ULong length = 0;
  if (ft().loadSfntTable(m_impl->face, ftTag, 0, nullptr, &length)) return kError;
  // An offset equal to the length is allowed and leaves 0 bytes; one beyond it would make the
  // subtraction below wrap.
  if (offset > length) return kError;
  const std::uint64_t available = static_cast<std::uint64_t>(length) - offset;
  if (!buffer || size == 0) return static_cast<std::uint32_t>(available);
  // A table of 54 bytes read from offset 50 into a buffer of 10 gives 4.
  FT_ULong copy = static_cast<FT_ULong>(std::min<std::uint64_t>(available, size));
  // A length of 0 would make FreeType report the table's size instead of copying, so it ends here.
  if (copy == 0) return 0;
  if (ft().loadSfntTable(m_impl->face, ftTag, offset, static_cast<FT_Byte*>(buffer), &copy)) return kError;
  return static_cast<std::uint32_t>(copy);
}
