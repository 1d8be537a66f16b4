#include "text/services/OdDbFontServices.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontMatcher.h"
#include "database/core/OdDbDatabasePE.h"
#include "database/core/OdDbHostAppServices.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"
#include "text/fonts/OdShxBigFont.h"
#include "text/services/OdFontTable.h"
#include "text/ttf/OdTrueTypeFont.h"

namespace {

OdRxObjectPtr constructFontServices() { return OdRxObjectImpl<OdDbFontServices>::createObject(); }

const OdChar* const kPrefix = OD_T("FNTSUBST");

// Names already reported in this run, under their own lock.
std::mutex g_reportedLock;
std::unique_ptr<std::set<OdString>> g_reported;

// True when the name enters the set now (it was not reported before).
bool enterReported(const OdString& name) {
  std::lock_guard<std::mutex> guard(g_reportedLock);
  if (!g_reported) g_reported = std::make_unique<std::set<OdString>>();
  return g_reported->insert(name).second;
}

// "txt", "TXT.SHX" or a path to it.
bool isStandardTextFontName(const OdString& name) {
  const int cut = std::max(name.lastIndexOfChar(u'\\'), name.lastIndexOfChar(u'/'));
  const OdString bare(name.c_str() + cut + 1);
  return bare.compareIgnoringCase(OD_T("txt")) == 0 || bare.compareIgnoringCase(OD_T("txt.shx")) == 0;
}

OdString stripLeadingSpaces(const OdString& name) {
  int i = 0;
  while (i < name.getLength() && name.codeUnitAt(i) == u' ') ++i;
  return OdString(name.c_str() + i);
}

OdString upperTail(const OdString& name) {
  const int n = name.getLength();
  OdString tail(n >= 4 ? name.c_str() + n - 4 : name.c_str());
  tail.toUpperInPlace();
  return tail;
}

OdFontDescription descriptionOf(const OdGiTextStyle& style) {
  OdFontDescription d;
  d.flags = style.trueTypeFlags();
  d.fileName = style.fontName();
  d.typeface = style.typeface();
  return d;
}

OdShxFont* asShxFont(OdFont* font) {
  if (!font || !OdShxFont::desc() || !(font->kindFlags() & OdFont::kShxMask) || !font->isShapeFont()) return nullptr;
  OdRxObject* asked = font->queryInterface(OdShxFont::desc());
  if (!asked) return nullptr;
  asked->releaseReference();
  return static_cast<OdShxFont*>(font);
}

bool isBigFont(OdFont* font) { return font && (font->kindFlags() & OdFont::kBigFont) != 0; }

// A font is named as it is made, before the table hands it out.
void nameFont(OdFont* font, const OdString& name) {
  if (OdShxFont* shx = asShxFont(font)) {
    shx->setSourceFileName(name);
  } else if (font && OdTrueTypeFontWin::desc()) {
    OdSmartPtr<OdTrueTypeFontWin> ttf = OdSmartPtr<OdTrueTypeFontWin>::cast(font);
    if (!ttf.isNull()) ttf->setSourceFileName(name);
  }
}

OdFontTable& table() {
  OdFontTable* t = fontTable();
  if (!t) throw OdError(eNotInitializedYet);
  return *t;
}

// ---------------------------------------------------------------------------------------------
// Family names of TrueType files.

class BigEndianStream {
 public:
  explicit BigEndianStream(OdStreamBuf* stream) : m_stream(stream), m_length(stream->streamLength()) {}
  OdUInt64 length() const { return m_length; }
  // False when the position or the bytes after it lie outside the file.
  bool seek(OdUInt64 position, OdUInt64 needed = 0) {
    if (position > m_length || needed > m_length - position) return false;
    m_stream->seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
    return true;
  }
  OdUInt64 position() { return m_stream->currentPosition(); }
  void read(void* buffer, OdUInt32 count) {
    if (count > m_length - std::min(m_length, position())) throw OdError_InvalidIndex();
    if (count) m_stream->readBytes(buffer, count);
  }
  OdUInt16 u16() {
    OdUInt8 b[2];
    read(b, 2);
    return static_cast<OdUInt16>((b[0] << 8) | b[1]);
  }
  OdUInt32 u32() {
    const OdUInt32 high = u16();
    return (high << 16) | u16();
  }

 private:
  OdStreamBuf* m_stream;
  OdUInt64 m_length;
};

struct FamilyRead {
  OdString family;
  bool bold = false;
  bool italic = false;
};

OdString lowerCopy(const OdString& s) {
  OdString l = s;
  l.toLowerInPlace();
  return l;
}

// The names of the font whose offset table starts at the stream's position.
void readOneFontNames(BigEndianStream& in, FamilyRead& read) {
  OdUInt8 version[4];
  in.read(version, 4);
  const OdUInt16 tableCount = in.u16();
  OdUInt8 rest[6];
  in.read(rest, 6);
  OdString tag(reinterpret_cast<const char*>(version), 4, 45);
  tag = lowerCopy(tag);
  if (tag.compareWith(OD_T("otto")) != 0 && tag.compareWith(OD_T("true")) != 0) {
    const OdUInt16 major = static_cast<OdUInt16>((version[0] << 8) | version[1]);
    const OdUInt16 minor = static_cast<OdUInt16>((version[2] << 8) | version[3]);
    if (major != 1 || minor != 0) return;
  }
  OdUInt32 nameOffset = 0;
  bool haveName = false;
  for (OdUInt32 i = 0; i < tableCount; ++i) {
    const OdUInt32 t = in.u32();
    in.u32();
    const OdUInt32 offset = in.u32();
    in.u32();
    if (t == 0) break;
    if (t == 0x6E616D65) {  // "name"
      nameOffset = offset;
      haveName = true;
      break;
    }
  }
  if (!haveName || !in.seek(nameOffset, 6)) return;
  in.u16();
  const OdUInt16 recordCount = in.u16();
  const OdUInt16 storage = in.u16();
  for (OdUInt32 i = 0; i < recordCount; ++i) {
    in.u16();
    const OdUInt16 encoding = in.u16();
    in.u16();
    const OdUInt16 nameId = in.u16();
    const OdUInt16 length = in.u16();
    const OdUInt16 offset = in.u16();
    if (nameId != 1 && nameId != 2) continue;
    const OdUInt64 back = in.position();
    if (!in.seek(OdUInt64(nameOffset) + storage + offset, length)) break;
    std::vector<OdUInt8> bytes(length);
    in.read(bytes.data(), length);
    if (!in.seek(back)) break;
    OdString text;
    if (encoding == 1) {
      std::vector<OdChar> units;
      for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        units.push_back(static_cast<OdChar>((bytes[k] << 8) | bytes[k + 1]));
      text = OdString(units.data(), static_cast<int>(units.size()));
    } else if (encoding == 10) {
      continue;
    } else {
      text = OdString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 45);
      if (text.isEmpty()) continue;
    }
    if (nameId == 1) {
      if (!text.isEmpty() && read.family.indexOfText(text.c_str()) < 0) {
        if (!read.family.isEmpty()) read.family += OD_T(" & ");
        read.family += text;
      }
    } else {
      const OdString sub = lowerCopy(text);
      if (sub.indexOfText(OD_T("bold")) >= 0) read.bold = true;
      if (sub.indexOfText(OD_T("italic")) >= 0 || sub.indexOfText(OD_T("bold i")) >= 0) read.italic = true;
    }
  }
}

bool readFamily(OdStreamBuf* stream, FamilyRead& read) {
  BigEndianStream in(stream);
  if (!in.seek(0, 4)) return false;
  OdUInt8 magic[4];
  in.read(magic, 4);
  in.seek(0);
  if (magic[0] == 't' && magic[1] == 't' && magic[2] == 'c' && magic[3] == 'f') {
    in.u32();
    const OdUInt16 major = in.u16();
    const OdUInt16 minor = in.u16();
    OdUInt32 count = in.u32();
    if ((major != 1 && major != 2) || minor != 0) return false;
    // The count cannot exceed the offsets the file has room for.
    const OdUInt64 room = (in.length() - 12) / 4;
    if (count > room) count = static_cast<OdUInt32>(room);
    std::vector<OdUInt32> offsets;
    for (OdUInt32 i = 0; i < count; ++i) offsets.push_back(in.u32());
    for (OdUInt32 offset : offsets) {
      if (!in.seek(offset, 12)) continue;
      readOneFontNames(in, read);
    }
  } else {
    readOneFontNames(in, read);
  }
  return !read.family.isEmpty();
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbFontServices, OdFontServices, OD_T("OdDbFontServices"), constructFontServices, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

OdDbHostAppServices* hostServicesOf(OdDbDatabase* database) {
  static OdStaticRxObject<OdDbHostAppServices> plain;
  if (!database) return &plain;
  OdRxObject* asked = database->queryInterface(OdDbDatabasePE::desc());
  if (!asked) return &plain;
  OdRxObjectPtr held(asked, kOdAdopt);
  OdSmartPtr<OdDbDatabasePE> pe = OdSmartPtr<OdDbDatabasePE>::cast(held);
  if (pe.isNull()) throw OdError_NotThatKindOfClass(asked->classDescriptor(), OdDbDatabasePE::desc());
  OdDbHostAppServices* host = pe->appServices(database);
  return host ? host : &plain;
}

OdString fontCacheKey(const OdFontDescription& d) {
  OdString base;
  if (!d.typeface.isEmpty())
    base = d.typeface + OdString(OD_T("_Font"));
  else
    base = d.fileName + OdString(OD_T("_File"));
  OdString key;
  key.printFormatted(OD_T("%ls%ls%ls%03d%03d"), base.c_str(), d.isBold() ? OD_T("1") : OD_T("0"),
                     d.isItalic() ? OD_T("1") : OD_T("0"), d.charSet(), d.pitchAndFamily());
  return key;
}

void reportFontSubstitution(const OdString& replacedName, OdDbHostAppServices* host, const OdString& replacementName,
                            const OdString& replacementPath) {
  if (replacedName.isEmpty() || !enterReported(replacedName) || !host) return;
  host->warnText(OdString(kPrefix),
                 host->formatCodeMessage(eMsgSubstitutingFontLsByFontLs, replacedName, replacementName));
  host->warnText(OdString(kPrefix), host->formatCodeMessage(eMsgFontPathLs, replacementPath));
}

void clearReportedFontNames() {
  std::lock_guard<std::mutex> guard(g_reportedLock);
  g_reported.reset();
}

OdFontPtr OdDbFontServices::defaultFont() { return table().defaultTextFont(); }

bool OdDbFontServices::readFontFamilyName(const OdString& path, OdFontDescription& description) {
  if (path.isEmpty()) return false;
  FamilyRead read;
  try {
    OdStreamBufPtr stream = systemServices()->createFileStream(path, kOdGenericRead, 0x40, 3);
    if (stream.isNull() || !readFamily(stream.get(), read)) return false;
  } catch (const OdError&) {
    return false;
  }
  description.setBold(read.bold);
  description.setItalic(read.italic);
  description.typeface = read.family;
  return true;
}

OdString OdDbFontServices::fontFilePath(const OdGiTextStyle& style, OdDbDatabase* database) {
  OdDbHostAppServices* host = hostServicesOf(database);
  const OdString name = stripLeadingSpaces(style.fontName());
  const OdString& typeface = style.typeface();
  if (style.isShapeFile() && !(style.flags() & OdGiTextStyle::kFontLookup)) {
    OdString path;
    const OdString mapped = host->mappedFontName(name, 3);
    if (!mapped.isEmpty()) path = host->locateFile(mapped, database, 2);
    if (path.isEmpty()) path = host->locateFile(name, database, 2);
    if (path.isEmpty()) path = host->locateFile(host->replacementFont(name, 3), database, 2);
    return path;
  }
  const OdString mapped = !name.isEmpty()       ? host->mappedFontName(name, 1)
                          : !typeface.isEmpty() ? host->mappedFontName(typeface, 2)
                                                : OdString();
  if (!mapped.isEmpty()) {
    const OdString path = host->locateFile(mapped, database, 1);
    if (!path.isEmpty()) return path;
  }
  if (!name.isEmpty()) {
    const OdString path = host->locateFile(name, database, 1);
    if (!path.isEmpty()) return path;
  }
  if (!typeface.isEmpty()) {
    const OdFontDescription d = descriptionOf(style);
    const OdString file = host->trueTypeFontFile(typeface, d.isBold(), d.isItalic());
    const OdString path = host->locateFile(file, database, 3);
    if (!path.isEmpty()) return path;
  }
  const OdString replacement = !typeface.isEmpty() ? host->replacementFont(typeface, 2)
                               : !name.isEmpty()   ? host->replacementFont(name, 1)
                                                   : host->replacementFont(name, 0);
  return host->locateFile(replacement, database, 1);
}

OdString OdDbFontServices::bigFontFilePath(const OdGiTextStyle& style, OdDbDatabase* database) {
  const OdString big = stripLeadingSpaces(style.bigFontName());
  if (big.isEmpty()) return OdString();
  OdDbHostAppServices* host = hostServicesOf(database);
  const OdString mapped = host->mappedFontName(big, 4);
  if (!mapped.isEmpty()) {
    const OdString path = host->locateFile(mapped, database, 1);
    if (!path.isEmpty()) return path;
  }
  OdString path = host->locateFile(big, database, 2);
  if (path.isEmpty()) path = host->locateFile(host->replacementFont(big, 4), database, 1);
  return path;
}

namespace {

// The key of the font that a file makes in one step of a style's search: the style's key, the step,
// the name the font is given and the file.
OdString fileFontKey(const OdString& key, const OdChar* step, const OdString& name, const OdString& path) {
  return key + OD_T("|") + step + OD_T("|") + name + OD_T("|") + path;
}

// The font the table keeps under the key, made when it keeps none; one that cannot be made is kept
// too (as none). A font is named as it is made and never after, as a kept font serves drawings side
// by side. Two threads that make one at once keep the first made.
template <class Make>
OdFontPtr keptFont(OdFontTable& fonts, const OdString& key, const OdString& path, Make make) {
  OdString keptPath;
  if (fonts.isCached(key)) return fonts.findFont(key, keptPath);
  OdFontPtr made = make();
  fonts.addFont(key, made.get(), path);
  return fonts.findFont(key, keptPath);
}

OdString bareFileName(const OdString& file) {
  const int cut = std::max(file.lastIndexOfChar(u'\\'), file.lastIndexOfChar(u'/'));
  return OdString(file.c_str() + cut + 1);
}

}  // namespace

// A style's files are searched for at every load, as the drawing alone would search for them: which
// file a name finds depends on the drawing (the files beside it) and on the host (its font folders),
// so a font found for one drawing of a batch never reaches another that would not find it, nor keeps
// another from hearing that it lacks one. What a file makes in one step of the search is the same
// for every drawing and is kept by that file; the installed TrueType fonts, the same for every
// drawing too, are kept by the style's key.
//
// Not under one lock: the file lookups are the long part, and drawings converted side by side each
// look for the fonts of all their styles. Each step on the table takes its lock; two styles making
// one font at once make it twice, and the table keeps one.
void OdDbFontServices::loadStyleFonts(OdGiTextStyle& style, OdDbDatabase* database) {
  OdFontTable& fonts = table();
  const OdFontDescription description = descriptionOf(style);
  const OdString key = fontCacheKey(description);
  const auto named = [&fonts](OdFontPtr font, const OdString& name) {
    if (!fonts.isBuiltinFont(font.get())) nameFont(font.get(), name);
    return font;
  };
  if (style.isShapeFile()) {
    if (style.flags() & OdGiTextStyle::kFontLookup) return;
    const OdString path = fontFilePath(style, database);
    OdFontPtr font;
    if (!path.isEmpty()) {
      font = keptFont(fonts, fileFontKey(key, OD_T("shapes"), path, path), path,
                      [&] { return named(fonts.loadFontFile(path), path); });
      style.switchFlag100(true);
    } else {
      font = fonts.defaultShapeFont();
    }
    style.assignFonts(font, style.bigFont());
    style.assignResolvedFontPath(path);
    style.markFontsLoaded(true);
    return;
  }

  bool found = false;
  // The key the style's font is kept under: the key of its big font names it.
  OdString fontKey;
  OdDbHostAppServices* host = hostServicesOf(database);
  const OdString& typeface = style.typeface();
  OdString name = stripLeadingSpaces(style.fontName());
  name.substituteText(OD_T(".shp"), OD_T(".shx"));
  // a. The font map.
  const OdString mapped = !name.isEmpty()       ? host->mappedFontName(name, 1)
                          : !typeface.isEmpty() ? host->mappedFontName(typeface, 2)
                                                : OdString();
  if (!mapped.isEmpty()) {
    const OdString path = host->locateFile(mapped, database, 1);
    if (!path.isEmpty()) {
      fontKey = fileFontKey(key, OD_T("mapped"), mapped, path);
      OdFontPtr font = keptFont(fonts, fontKey, path, [&] { return named(fonts.loadFontFile(path), mapped); });
      style.assignFonts(font, style.bigFont());
      if (!font.isNull()) {
        reportFontSubstitution(name, host, mapped, path);
        style.assignResolvedFontPath(path);
        name = mapped;
        found = true;
      }
    }
  }
  // b. The file itself.
  if (!found && !name.isEmpty()) {
    const OdString path = host->locateFile(name, database, 1);
    if (!path.isEmpty()) {
      fontKey = fileFontKey(key, OD_T("file"), name, path);
      if (typeface.isEmpty()) {
        OdFontPtr font = keptFont(fonts, fontKey, path, [&] { return named(fonts.loadFontFile(path), name); });
        if (isBigFont(font)) {
          // A big font named as the font: it serves as the big font beside the default text font.
          style.assignFonts(fonts.defaultTextFont(), font);
          style.assignResolvedBigFontPath(path);
          style.assignResolvedFontPath(fontFilePath(style, database));
          return;
        }
        style.assignFonts(font, style.bigFont());
        if (!font.isNull()) {
          style.assignResolvedFontPath(path);
          found = true;
        }
      } else {
        OdFontPtr font = keptFont(fonts, fontKey, path, [&] {
          OdFontPtr made = fonts.createTrueTypeFont(description, path);
          if (made.isNull()) {
            OdFontDescription plain = description;
            plain.typeface = OdString();
            made = fonts.createTrueTypeFont(plain, path);
          }
          return named(made, name);
        });
        if (!font.isNull()) {
          style.assignFonts(font, style.bigFont());
          style.assignResolvedFontPath(path);
          found = true;
        }
      }
    }
  }
  // c. A TrueType typeface through the host's font registry, or d. a file name that may be a
  // typeface: the installed fonts, kept under the style's key with the path of the installed file
  // (none for d., or when the file was not there), or as none when they have nothing for it.
  const bool byTypeface = !typeface.isEmpty();
  const bool fileAsTypeface =
      !style.fontName().isEmpty() && typeface.isEmpty() && upperTail(style.fontName()).compareWith(OD_T(".SHX")) != 0;
  if (!found && (byTypeface || fileAsTypeface)) {
    OdString installedPath;
    OdFontPtr font;
    if (fonts.isCached(key)) {
      font = fonts.findFont(key, installedPath);
    } else {
      if (byTypeface) {
        const OdString file = host->trueTypeFontFile(typeface, description.isBold(), description.isItalic());
        if (!file.isEmpty()) {
          installedPath = host->locateFile(file, database, 3);
          font = named(fonts.createTrueTypeFont(description, installedPath),
                       installedPath.isEmpty() ? file : bareFileName(file));
        }
      } else {
        OdFontDescription asFace = description;
        asFace.typeface = style.fontName();
        asFace.fileName = OdString();
        // A TrueType file that is not installed under its name ("arial.ttf") names its family as
        // well: the installed fonts are asked for it, or for the family the set-up binds to it.
        const OdString tail = upperTail(asFace.typeface);
        if (tail == OdString(OD_T(".TTF")) || tail == OdString(OD_T(".TTC")) || tail == OdString(OD_T(".OTF"))) {
          const OdString bare = bareFileName(asFace.typeface);
          asFace.typeface = OdString(bare.c_str(), bare.getLength() - 4);
        }
        const OdString file = host->trueTypeFontFile(asFace.typeface, asFace.isBold(), asFace.isItalic());
        font = named(fonts.createTrueTypeFont(asFace, file), style.fontName());
      }
      fonts.addFont(key, font.get(), font.isNull() ? OdString() : installedPath);
      font = fonts.findFont(key, installedPath);
    }
    if (!font.isNull()) {
      style.assignFonts(font, style.bigFont());
      if (!installedPath.isEmpty()) {
        style.assignFontFileNameOnly(bareFileName(installedPath));
        style.assignResolvedFontPath(installedPath);
      } else {
        style.assignResolvedFontPath(fontFilePath(style, database));
      }
      fontKey = key;
      found = true;
    }
  }
  // e. The host's replacement.
  if (!found) {
    OdString replaced;
    OdInt32 kind = 0;
    if (!typeface.isEmpty()) {
      replaced = typeface;
      kind = 2;
    } else if (!style.fontName().isEmpty()) {
      const OdString tail = upperTail(style.fontName());
      replaced = style.fontName();
      if (tail == OdString(OD_T(".TTF")) || tail == OdString(OD_T(".TTC")) || tail == OdString(OD_T(".OTF"))) {
        kind = 2;
      } else {
        if (tail.compareWith(OD_T(".SHX")) != 0) replaced += OD_T(".shx");
        kind = 1;
      }
    }
    const OdString replacement = host->replacementFont(replaced, kind);
    const OdString path = host->locateFile(replacement, database, 1);
    if (!path.isEmpty()) {
      reportFontSubstitution(replaced, host, replacement, path);
      fontKey = fileFontKey(key, OD_T("replaced"), replaced, path);
      OdFontPtr font = keptFont(fonts, fontKey, path, [&] { return named(fonts.loadFontFile(path), replaced); });
      style.assignFonts(font, style.bigFont());
      style.assignResolvedFontPath(path);
      found = !font.isNull();
    }
  }

  // Unfound, the style takes its stand-in below: asking for its font here would make the default one.
  if (found) style.assignFonts(style.font(), OdFontPtr());
  if (found && asShxFont(style.font()) && !style.bigFontName().isEmpty()) {
    OdString bigName = stripLeadingSpaces(style.bigFontName());
    if (bigName.indexOfChar(u'.') < 0) bigName += OD_T(".shx");
    OdFontDescription bigDescription;
    bigDescription.fileName = bigName;
    const OdString path = bigFontFilePath(style, database);
    if (!path.isEmpty()) {
      OdShxFont* main = asShxFont(style.font());
      // A big font draws what it lacks with the style's font: it is kept for that font.
      const OdString bigKey = fileFontKey(fontCacheKey(bigDescription), OD_T("big"), fontKey, path);
      OdFontPtr obtained = keptFont(fonts, bigKey, path, [&] {
        OdFontPtr made = fonts.loadFontFile(path);
        OdShxBigFontPtr big = queryShxBigFont(made.get());
        if (!big.isNull()) {
          big->setSourceFileName(bigName);
          big->setCompanionFont(main);
        }
        return made;
      });
      if (isBigFont(obtained)) {
        style.assignFonts(style.font(), obtained);
        style.assignResolvedBigFontPath(path);
      } else {
        style.assignFonts(obtained, OdFontPtr());
      }
    }
  }
  if (!found) {
    // The stand-in draws without a big font; the style's own is looked for all the same, so that the
    // drawing's host hears of it when it is missing too.
    if (!stripLeadingSpaces(style.bigFontName()).isEmpty()) (void)bigFontFilePath(style, database);
    const OdString& file = style.fontName();
    const bool gdt = file.compareIgnoringCase(OD_T("gdt")) == 0 || file.compareIgnoringCase(OD_T("gdt.shx")) == 0;
    // The standard text font keeps its character widths, so that its texts keep their length.
    const bool txt = !gdt && isStandardTextFontName(file);
    style.assignFonts(gdt   ? fonts.defaultGdtFont()
                      : txt ? fonts.defaultTxtFont()
                            : fonts.defaultTextFont(),
                      OdFontPtr());
    const OdString reported = file.isEmpty() ? style.typeface() : file;
    if (!reported.isEmpty() && enterReported(reported)) {
      host->warnText(OdString(kPrefix),
                     host->formatCodeMessage(
                         gdt ? eMsgSubstitutingFontLsByDefaultGdtFont : eMsgSubstitutingFontLsByDefaultFont, reported));
    }
  }
}

namespace {

// Characters of a square cell: the ideographs, kana and Hangul, and the full-width forms.
bool isWideEastAsian(OdUInt16 c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

double unitHeight(const OdFont* font) {
  const double h = font ? font->ascentHeight() : 1.0;
  return std::fabs(h) <= 1e-10 ? 1.0 : h;
}

// The installed face that draws the character, and the family to ask for it by: plain sans faces
// first, in a fixed order, so that a string's stand-ins share one look; then any face that has it.
// Among strokes the thin face leads: filled, its stems a pixel wide at small sizes and hairlines
// at large ones, it comes nearest the strokes' weight at every size.
std::shared_ptr<FontFace> faceFor(OdUInt16 code, bool amongStrokes, OdString& family) {
  static const char16_t* const kPreferred[2][4] = {
      {u"Cantarell", u"DejaVu Sans", u"WenQuanYi Zen Hei", u"Liberation Sans"},
      {u"Cantarell Thin", u"DejaVu Sans", u"WenQuanYi Zen Hei", u"Liberation Sans"}};
  struct Faces {
    std::vector<std::shared_ptr<FontFace>> preferred;
    bool matched = false;
    // The answers stay few: one per distinct character the drawings' fonts lack.
    std::map<OdUInt16, std::pair<std::shared_ptr<FontFace>, OdString>> answers;
  };
  static std::mutex lock;
  static Faces kinds[2];
  std::lock_guard<std::mutex> guard(lock);
  Faces& faces = kinds[amongStrokes ? 1 : 0];
  const char16_t* const* names = kPreferred[amongStrokes ? 1 : 0];
  if (auto found = faces.answers.find(code); found != faces.answers.end()) {
    family = found->second.second;
    return found->second.first;
  }
  if (!faces.matched) {
    for (int i = 0; i < 4; ++i) faces.preferred.push_back(FontMatcher::match(names[i], 1, 400, false));
    faces.matched = true;
  }
  std::shared_ptr<FontFace> face;
  OdString name;
  for (std::size_t i = 0; i < faces.preferred.size() && !face; ++i) {
    if (faces.preferred[i] && faces.preferred[i]->glyphIndex(code) != 0) {
      face = faces.preferred[i];
      name = OdString(names[i]);
    }
  }
  if (!face) {
    face = FontMatcher::faceCovering(code);
    if (face) name = OdString(face->familyName().c_str(), static_cast<int>(face->familyName().size()));
  }
  if (faces.answers.size() < 65536) faces.answers.emplace(code, std::make_pair(face, name));
  family = name;
  return face;
}

OdFontPtr trueTypeFontFor(OdUInt16 code, bool amongStrokes) {
  OdFontTable* fonts = fontTable();
  if (!fonts) return OdFontPtr();
  OdString family;
  std::shared_ptr<FontFace> face = faceFor(code, amongStrokes, family);
  if (!face) return OdFontPtr();
  std::vector<OdChar> units;
  utf8ToWide(face->filePath().c_str(), static_cast<int>(face->filePath().size()), units);
  const OdString path(units.data());
  const OdString key = path + OD_T("_Substitute");
  OdString cachedPath;
  if (fonts->isCached(key)) return fonts->findFont(key, cachedPath);
  // Made outside the table's lock; two threads making the face at once keep the first one made.
  OdFontDescription description;
  description.typeface = family;
  OdFontPtr font;
  try {
    font = fonts->createTrueTypeFont(description, path);
  } catch (const OdError&) {
    font = OdFontPtr();
  }
  // A font that cannot be made is remembered too, so it is not tried for every character.
  fonts->addFont(key, font.get(), path);
  return fonts->findFont(key, cachedPath);
}

// The horizontal extent of a glyph's ink, in its font's units.
class InkSpan : public OdGiEmptyGeometry {
 public:
  bool any = false;
  double x0 = 0.0, x1 = 0.0;
  void receiveShell(OdInt32 count, const OdGePoint3d* points, OdInt32, const OdInt32*, const OdGiEdgeData*,
                    const OdGiFaceData*, const OdGiVertexData*) override {
    for (OdInt32 i = 0; points && i < count; ++i) add(points[i].x);
  }
  void receiveFaceShell(OdInt32 count, const OdGePoint3d* points, OdInt32, const OdInt32*, const OdUInt8*,
                        const OdGiFaceData*) override {
    for (OdInt32 i = 0; points && i < count; ++i) add(points[i].x);
  }

 private:
  void add(double x) {
    if (!std::isfinite(x)) return;
    if (!any) x0 = x1 = x;
    any = true;
    x0 = std::min(x0, x), x1 = std::max(x1, x);
  }
};

}  // namespace

OdCharacterStandIn standInForCharacter(const OdFont* font, OdUInt16 code) {
  OdCharacterStandIn standIn;
  // Controls, blanks and the surrogate halves have no glyph of their own to borrow.
  if (code <= 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0xD800 && code <= 0xDFFF)) return standIn;
  OdFontTable* fonts = fontTable();
  if (!fonts) return standIn;
  const bool shape = font && font->isShapeFont();
  if (shape) {
    OdFontPtr strokes = fonts->extraCharacterFont(font);
    if (!strokes.isNull() && strokes.get() != font && strokes->definesCharacter(code)) {
      standIn.font = strokes;
      standIn.scale = unitHeight(font) / unitHeight(strokes.get());
      return standIn;
    }
  }
  if (code == 0xA0) return standIn;
  OdFontPtr ttf = trueTypeFontFor(code, shape);
  if (ttf.isNull()) return standIn;
  standIn.font = ttf;
  standIn.trueType = true;
  standIn.scale = unitHeight(font) / unitHeight(ttf.get());
  if (shape && isWideEastAsian(code)) {
    // A big font's cell is as wide as the text is high.
    OdGeFlatVector advance;
    OdTextCharProperties properties;
    ttf->emitCharacterGeometry(code, advance, nullptr, properties);
    if (advance.x > 1e-10) standIn.scale = unitHeight(font) / advance.x;
  } else if (font == fonts->defaultTxtFont().get()) {
    // Beside the standard text font's letters a character takes their cell: ink at most four
    // sixths of the capital height wide from the start, and a third of it after.
    InkSpan ink;
    OdGeFlatVector advance;
    OdTextCharProperties properties;
    ttf->emitCharacterGeometry(code, advance, &ink, properties);
    const double cap = unitHeight(font), width = (ink.x1 - ink.x0) * standIn.scale;
    if (ink.any && width > 1e-10) {
      const double cell = cap * 4.0 / 6.0;
      if (width > cell) standIn.widthScale = cell / width;
      standIn.shiftX = -ink.x0 * standIn.scale * standIn.widthScale;
      standIn.advance = std::min(width, cell) + cap / 3.0;
    }
  }
  return standIn;
}
