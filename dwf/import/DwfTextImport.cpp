// W2D fonts become text styles; W2D texts become MText with the font's look as format codes.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "dwf/import/DwfImporter.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFont.h"
#include "text/entities/OdTextExtents.h"
#include "text/mtext/OdDbMText.h"

namespace TD_DWF_IMPORT {

namespace {

constexpr double kTurnPerUnit = kTurn / 65536.0;

bool sameFont(const WT_Font& a, const WT_Font& b) {
  return a.m_name == b.m_name && a.m_bold == b.m_bold && a.m_italic == b.m_italic && a.m_flags == b.m_flags;
}

// The style's font, loaded; null when it cannot be resolved.
OdFont* styleFont(OdDbTextStyleTableRecord* record, OdGiTextStyle& style) {
  copyTextStyleToGi(record, style);
  if (!style.fontsLoaded()) style.loadFonts(record->residentDatabase());
  return style.font();
}

OdString prefixed(const OdString& code, const OdString& contents) { return code + contents; }

enum class FaceKind { Sans, Serif, Mono };

bool sameNameIgnoringCase(const std::u16string& name, const char* generic) {
  size_t i = 0;
  for (; generic[i] && i < name.size(); ++i) {
    const char16_t c = name[i] < 0x80 ? char16_t(std::tolower(int(name[i]))) : name[i];
    if (c != char16_t(generic[i])) return false;
  }
  return !generic[i] && i == name.size();
}

// The kind of face a request names by a generic family, or else by its family and pitch bytes.
FaceKind faceKindOf(const WT_Font& font, const std::u16string& name) {
  static const struct {
    const char* name;
    FaceKind kind;
  } kGeneric[] = {{"sansserif", FaceKind::Sans}, {"sans serif", FaceKind::Sans}, {"sans-serif", FaceKind::Sans},
                  {"sans", FaceKind::Sans},      {"dialog", FaceKind::Sans},     {"serif", FaceKind::Serif},
                  {"roman", FaceKind::Serif},    {"monospaced", FaceKind::Mono}, {"monospace", FaceKind::Mono},
                  {"mono", FaceKind::Mono},      {"dialoginput", FaceKind::Mono}};
  for (const auto& g : kGeneric)
    if (sameNameIgnoringCase(name, g.name)) return g.kind;
  // The pitch and family bytes of the request: fixed pitch, or the roman and modern families.
  const int family = (font.m_pitch | font.m_family) & 0xF0;
  if ((font.m_pitch & 3) == 1 || family == 0x30) return FaceKind::Mono;
  if (family == 0x10) return FaceKind::Serif;
  return FaceKind::Sans;
}

// The typeface a W2D font request is drawn in: the family it names when this machine has it, else
// the common face of its kind that this machine has. A name written for vertical text ("@Arial")
// names the same family.
OdString installedTypeface(OdDbDatabase* database, const WT_Font& font) {
  std::u16string name = font.m_name;
  while (!name.empty() && (name.front() == u'@' || name.front() == u' ')) name.erase(name.begin());
  OdDbHostAppServices* host = &hostServicesFor(database);
  const bool bold = font.m_bold != 0, italic = font.m_italic != 0;
  const auto installed = [&](const OdString& face) {
    return !face.isEmpty() && !host->trueTypeFontFile(face, bold, italic).isEmpty();
  };
  const OdString asked = w2dString(name);
  if (installed(asked)) return asked;
  static const OdChar* const kSans[] = {OD_T("Arial"), OD_T("Liberation Sans"), OD_T("DejaVu Sans")};
  static const OdChar* const kSerif[] = {OD_T("Times New Roman"), OD_T("Liberation Serif"), OD_T("DejaVu Serif")};
  static const OdChar* const kMono[] = {OD_T("Courier New"), OD_T("Liberation Mono"), OD_T("DejaVu Sans Mono")};
  const FaceKind kind = faceKindOf(font, name);
  const auto& faces = kind == FaceKind::Serif ? kSerif : kind == FaceKind::Mono ? kMono : kSans;
  for (const OdChar* face : faces)
    if (installed(OdString(face))) return OdString(face);
  return asked;
}

// Each puts its code in front of the contents, so that a code added later stands before one
// added earlier.
OdString prefixUnderOverline(const OdString& contents, const WT_Font& font) {
  OdString out = contents;
  if (font.m_underlined || (font.m_flags & 0x8)) out = prefixed(OdString(OD_T("\\L")), out);
  if (font.m_flags & 0x10) out = prefixed(OdString(OD_T("\\O")), out);
  return out;
}

OdString prefixTracking(const OdString& contents, const WT_Font& font) {
  if (font.m_spacing == 1024) return contents;
  const double f = std::clamp(font.m_spacing / 1024.0, 0.75, 4.0);
  OdString code;
  code.printFormatted(OD_T("\\T%.3g;"), f);
  return prefixed(code, contents);
}

OdString prefixObliqueCode(const OdString& contents, const WT_Font& font) {
  if (font.m_oblique == 0) return contents;
  OdString code;
  code.printFormatted(OD_T("\\Q%d;"), int(font.m_oblique * 0.0054931640625));
  return prefixed(code, contents);
}

OdString prefixWidthCode(const OdString& contents, const WT_Font& font) {
  if (font.m_width_scale == 1024) return contents;
  OdString code;
  code.printFormatted(OD_T("\\W%.3g;"), font.m_width_scale * 0.0009765625);
  return prefixed(code, contents);
}

OdString obliqueCodeFromRadians(double angle) {
  OdString code;
  code.printFormatted(OD_T("\\Q%g;"), angle * 180.0 / std::numbers::pi);
  return code;
}

OdString widthCodeFromFactor(double factor) {
  OdString code;
  code.printFormatted(OD_T("\\W%g;"), factor);
  return code;
}

double lengthOf(const WT_Logical_Point& a, const WT_Logical_Point& b) {
  return std::hypot(double(b.m_x) - a.m_x, double(b.m_y) - a.m_y);
}

void fitMTextToBounds(DwfImporter& importer, OdDbMText* mtext, const WT_Text& text, OdString contents) {
  const auto& p = text.m_bounds;
  double a = std::atan2(double(p[1].m_y) - p[0].m_y, double(p[1].m_x) - p[0].m_x);
  mtext->setAngleInPlane(a);
  const double b = std::atan2(double(p[3].m_y) - p[0].m_y, double(p[3].m_x) - p[0].m_x);
  double t = std::numbers::pi / 2 - (b - a);
  if (t > std::numbers::pi)
    t -= kTurn;
  else if (t < -std::numbers::pi)
    t += kTurn;
  if (t < -std::numbers::pi / 2 || t > std::numbers::pi / 2) {
    a += std::numbers::pi;
    mtext->setAngleInPlane(a);
    t = t > 0 ? t - std::numbers::pi : t + std::numbers::pi;
  }
  contents = prefixed(obliqueCodeFromRadians(t), contents);
  mtext->setRawContents(contents);
  const double height = importer.textStyles.textHeightFromW2d(std::sin(b - a) * lengthOf(p[0], p[3]));
  if (std::fabs(height) > 1e-10) mtext->setCharHeight(height);
  const double L = importer.mapper.mapLength(lengthOf(p[0], p[1]));
  const double w = mtext->measuredWidth();
  if (std::fabs(w) > 1e-10) mtext->setRawContents(prefixed(widthCodeFromFactor(L / w), contents));
}

WT_Result onW2dFont(WT_Object& object, WT_File& file) {
  object.process(file);
  DwfImporter& importer = importerOf(file);
  if (!importer.measuring) importer.textStyles.selectW2dFont(file.rendition().m_font);
  return WT_Result::Success;
}

// A W2D string is plain text: the characters MText would read as codes ("\", "{", "}") are escaped,
// so that a path such as C:\Plans\ shows as written.
OdString escapedForMText(const OdString& text) {
  std::u16string out;
  for (int i = 0; i < text.getLength(); ++i) {
    const OdChar c = text.codeUnitAt(i);
    if (c == u'\\' || c == u'{' || c == u'}') out.push_back(u'\\');
    out.push_back(c);
  }
  return OdString(out.c_str(), int(out.size()));
}

WT_Result onW2dText(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) {
    importer.mapper.addToExtents(object, file);
    return WT_Result::Success;
  }
  const auto& text = static_cast<const WT_Text&>(object);
  const WT_Font& font = file.rendition().m_font;
  // A text before the page's first font opcode is in the stream's starting font.
  if (importer.textStyles.current < 0) importer.textStyles.selectW2dFont(font);
  const OdString string = w2dString(text.m_string);
  const OdGePoint3d position = importer.mapper.mapPoint(text.m_position);
  OdDbMTextPtr mtext = OdDbMText::createObject();
  mtext->setAnchorPoint(7);
  const double h = importer.textStyles.textHeightFromW2d(font.m_height);
  if (std::fabs(h) > 1e-10) mtext->setCharHeight(h);
  if (!(font.m_flags & 0x2000)) mtext->setAngleInPlane(font.m_rotation * kTurnPerUnit);
  OdDbDatabase* database = importer.database.get();
  // The string's lowest point below its base line, as the MText's last line measures it: the
  // MText stands on that point, so the base line comes where the page puts it.
  double descent = 0.0;
  {
    OdDbObjectPtr styleObject = database->getTEXTSTYLE().fetchObject(OdDb::kForRead);
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::tryCast(styleObject.get());
    OdGiTextStyle style;
    if (!record.isNull() && styleFont(record.get(), style)) {
      style.assignTextHeight(h);
      descent = measureTextExtents(style, string, true).minPoint.y;
    }
  }
  mtext->setStyleId(database->getTEXTSTYLE());
  OdString contents = prefixTracking(prefixUnderOverline(escapedForMText(string), font), font);
  const auto& p = text.m_bounds;
  if (!(font.m_flags & 0x2000) || !text.m_has_bounds || p[0] == p[1] || p[0] == p[3]) {
    contents = prefixWidthCode(prefixObliqueCode(contents, font), font);
    mtext->setRawContents(contents);
  } else {
    mtext->setRawContents(contents);
    fitMTextToBounds(importer, mtext.get(), text, contents);
  }
  const double angle = mtext->angleInPlane();
  // The base line lies the descent above the box's bottom.
  mtext->setInsertionPoint(position + OdGeVector3d(-std::sin(angle) * descent, std::cos(angle) * descent, 0.0));
  importer.sink.addWithRendition(mtext.get(), file);
  // A text whose stream never gave its font a height has no size: it stays, but shows nothing.
  if (font.m_height == 0) mtext->setVisibilityState(1, true);
  return WT_Result::Success;
}

}  // namespace

void DwfTextStyleList::selectW2dFont(const WT_Font& font) {
  OdDbDatabase* database = importer->database.get();
  for (OdUInt32 i = 0; i < entries.length(); ++i) {
    if (!sameFont(entries[i].font, font)) continue;
    database->setTEXTSTYLE(entries[i].record->ownId());
    current = int(i);
    return;
  }
  OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
  OdSmartPtr<OdDbSymbolTable> table =
      OdDbSymbolTable::castOrThrow(database->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  record->setRecordName(
      nextFreeName(OdString(OD_T("style")), database->idOfTextStyleTable(), OdInt32(entries.length())));
  record->setIsShapeFile(false);
  table->addRecord(record.get());
  table = nullptr;
  DwfTextStyleEntry entry;
  entry.font = font;
  entry.record = record;
  entries.append(entry);
  current = int(entries.length()) - 1;
  const OdString typeface = installedTypeface(database, font);
  // A stand-in face does not share a symbol font's own encoding: it draws the text as letters.
  const bool standIn = typeface != w2dString(font.m_name);
  record->setFontDescription(typeface, font.m_bold != 0, font.m_italic != 0,
                             standIn && font.m_charset == 2 ? 0 : font.m_charset, font.m_pitch | font.m_family);
  measureHeightFactor(entries[OdUInt32(current)]);
  if (!(font.m_flags & 0x2000)) {
    record->setWidthFactor(font.m_width_scale / 1024.0);
    record->setObliqueAngle(font.m_oblique * kTurnPerUnit);
    record->setIsVertical((font.m_flags & 1) != 0);
    record->setIsBackwards((font.m_flags & 2) != 0);
    record->setIsUpsideDown((font.m_flags & 4) != 0);
  }
  database->setTEXTSTYLE(record->ownId());
}

void DwfTextStyleList::measureHeightFactor(DwfTextStyleEntry& entry) {
  const double H = entry.font.m_height * importer->mapper.scale;
  entry.record->setTextHeight(100.0);
  OdGiTextStyle style;
  if (OdFont* font = styleFont(entry.record.get(), style); font && font->ascentHeight() > 0.0) {
    const double factor = (font->fullHeight() - font->interiorLeading()) / font->ascentHeight();
    if (factor > 0.0) entry.heightFactor = factor;
  }
  entry.record->setTextHeight(H / entry.heightFactor);
}

double DwfTextStyleList::textHeightFromW2d(double height) const {
  const double x = height * importer->mapper.scale;
  if (current < 0) return x;
  return x / entries[OdUInt32(current)].heightFactor;
}

void installTextActions(WT_File& file) {
  file.set_action(WT_Type::Font, onW2dFont);
  file.set_action(WT_Type::Text, onW2dText);
}

}  // namespace TD_DWF_IMPORT
