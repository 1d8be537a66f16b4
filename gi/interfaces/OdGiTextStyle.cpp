/*
 * Keeps a text style's font description and numeric settings consistent, and connects the style to
 * the font services. The setters correct out-of-range numbers and, when a file name or typeface
 * changes, clear the loaded flag. loadFonts then resolves the names and sets the flag again, after
 * which the cached path is answered without another lookup. The service is searched for anew each
 * time it is needed, so a style also works while none is installed.
 */
#include "gi/interfaces/OdGiTextStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/errors/OdError.h"
#include "runtime/services/OdFontServices.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "geometry/math/OdGeBoundedSteps.h"

namespace {

// The font services the text library installs, or null while none is running; an entry of that
// name that is something else is refused.
OdFontServicesPtr findFontServices() {
  OdRxObjectPtr service;
  try {
    // An OdError from the lookup counts as having no services, so callers only need to handle
    // null.
    service = systemRegistry()->itemByKey(fontServicesServiceName);
  } catch (const OdError&) {
    return OdFontServicesPtr();
  }
  if (service.isNull() || !OdFontServices::desc()) return OdFontServicesPtr();
  OdFontServicesPtr services = OdFontServicesPtr::cast(service);
  if (services.isNull()) throw OdError_NotThatKindOfClass(service->classDescriptor(), OdFontServices::desc());
  return services;
}

}  // namespace

OdGiTextStyle::OdGiTextStyle() = default;

OdFont* OdGiTextStyle::font() const {
  // Looked up on first need only: most styles are given their fonts before anyone asks.
  if (!m_defaultTaken) {
    if (OdFontServicesPtr services = findFontServices()) m_font = services->defaultFont();
    // Set after the lookup, so if that throws, the next call tries again.
    m_defaultTaken = true;
  }
  return m_font.get();
}
OdGiTextStyle::~OdGiTextStyle() = default;

void OdGiTextStyle::assignFrom(const OdGiTextStyle& other) {
  if (this != &other) *this = other;
}

// The big-font name is left alone, since a shape font and its big font are used together.
void OdGiTextStyle::assignFontName(const OdString& name) {
  m_fontName = name;
  m_typeface = OdString();
  m_trueType = 0;
  setFlag(kShapeFont, true);
  setFlag(kFontsLoaded, false);
}

void OdGiTextStyle::assignBigFontName(const OdString& name) {
  m_bigFontName = name;
  setFlag(kShapeFont, true);
  setFlag(kFontsLoaded, false);
}

void OdGiTextStyle::assignTrueTypeDescriptor(const OdString& typeface, bool bold, bool italic, int charset,
                                             int pitchAndFamily) {
  m_typeface = typeface;
  setFlag(kShapeFont, false);
  m_fontName = OdString();
  m_bigFontName = OdString();
  // Packs the description into one word: pitch-and-family 0x22, character set 0xCC and bold give
  // 0x0200CC22. The masks keep a larger or negative value from spilling into the neighbouring
  // bits, so each part reads back as 0 to 255.
  m_trueType = (static_cast<OdUInt32>(pitchAndFamily) & 0xFFu) | ((static_cast<OdUInt32>(charset) & 0xFFu) << 8) |
               (italic ? kItalic : 0u) | (bold ? kBold : 0u);
  setFlag(kFontsLoaded, false);
}

void OdGiTextStyle::trueTypeDescriptor(OdString& typeface, bool& bold, bool& italic, int& charset,
                                       int& pitchAndFamily) const {
  typeface = m_typeface;
  bold = (m_trueType & kBold) != 0;
  italic = (m_trueType & kItalic) != 0;
  charset = static_cast<int>((m_trueType >> 8) & 0xFFu);
  pitchAndFamily = static_cast<int>(m_trueType & 0xFFu);
}

// NaN fails the comparison too and so becomes 1.
void OdGiTextStyle::assignWidthFactor(double factor) { m_widthFactor = factor > 0.0 ? factor : 1.0; }

void OdGiTextStyle::assignSlantAngle(double angle) {
  if (!std::isfinite(angle)) {
    m_slantAngle = 0.0;
    return;
  }
  const double reduced = odgeAngleInTurn(angle, OdGeTurnEdge::kBelowTurn);
  // The limits are 85 and 275 degrees in radians. A backward slant is stored as its positive
  // equivalent: -10 degrees becomes 350 and is kept, while 100 degrees falls in the gap and
  // becomes 0.
  m_slantAngle = (reduced <= 1.4835298641951802 || reduced >= 4.799655442984406) ? reduced : 0.0;
}

void OdGiTextStyle::assignTrackingPercent(double tracking) {
  // NaN is corrected like any other value out of range.
  m_tracking = std::isnan(tracking) ? 0.75 : std::clamp(tracking, 0.75, 4.0);
}

// Strike-through, the shape file flag and the code page are not among the parameters and keep
// their earlier values.
void OdGiTextStyle::assignAll(const OdString& fontName, const OdString& bigFontName, double textSize,
                              double widthFactor, double obliqueAngle, double tracking, bool backward, bool upsideDown,
                              bool vertical, bool overline, bool underline) {
  assignFontName(fontName);
  assignBigFontName(bigFontName);
  assignTextHeight(textSize);
  assignWidthFactor(widthFactor);
  assignSlantAngle(obliqueAngle);
  assignTrackingPercent(tracking);
  switchFlag80(backward);
  switchFlag02(upsideDown);
  switchVertical(vertical);
  switchOverline(overline);
  switchUnderline(underline);
  setFlag(kFontsLoaded, false);
}

void OdGiTextStyle::loadFonts(OdDbDatabase* database) {
  if (fontsLoaded()) return;
  OdFontServicesPtr services = findFontServices();
  if (services.isNull()) {
    // Without font services the flag set by the name setters stands, the path is the file name and
    // the load counts as done.
    m_resolvedPath = m_fontName;
    setFlag(kFontsLoaded, true);
    return;
  }
  services->loadStyleFonts(*this, database);
  // Replaces the provisional mark of the name setters with what the loaded font says; without a
  // font the flag is cleared. It reads m_font directly, so no default font is fetched here.
  setFlag(kShapeFont, m_font.get() && m_font->isShapeFont());
  setFlag(kFontsLoaded, true);
}

OdString OdGiTextStyle::resolvedFontFilePath(OdDbDatabase* database) const {
  if (fontsLoaded()) return m_resolvedPath;
  OdFontServicesPtr services = findFontServices();
  // Until the fonts are loaded the path is worked out afresh on each call, so a changed file name
  // is picked up.
  m_resolvedPath = services.isNull() ? m_fontName : services->fontFilePath(*this, database);
  return m_resolvedPath;
}
