#pragma once
// The value object that travels with every text primitive: font and big-font files, the fonts
// loaded from them, the TrueType description, size, width factor, oblique angle, tracking and the
// style flags. Fonts are found through the font services registered as "OdDbFontServices".

#include "runtime/services/OdFont.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;

class OdGiTextStyle {
 public:
  // Style flags (one 16-bit word).
  enum Flags : OdUInt32 {
    kShapeFile = 0x01,  // the style record is a shape file (kept for the text style table)
    kUpsideDown = 0x02,  // the text's v vector is negated
    kVertical = 0x04,
    kUnderlined = 0x08,
    kOverlined = 0x10,
    kShapeFont = 0x20,  // the font is a shape font: set by the name setters, decided again on load
    kFontsLoaded = 0x40,
    kBackwards = 0x80,  // the text's u vector is negated
    kFontLookup = 0x100,  // set by the font lookup of the font services
    kStrikeThrough = 0x200
  };
  // Bits of the TrueType descriptor word besides pitch-and-family (low byte) and character set
  // (bits 8 to 15).
  enum TrueTypeBits : OdUInt32 { kItalic = 0x1000000, kBold = 0x2000000 };

  OdGiTextStyle();
  ~OdGiTextStyle();
  OdGiTextStyle(const OdGiTextStyle&) = default;
  OdGiTextStyle& operator=(const OdGiTextStyle&) = default;

  // Copies every field; the fonts are shared.
  void assignFrom(const OdGiTextStyle& other);

  // Stores the file name, empties the typeface, clears the descriptor; marks a shape font to load.
  void assignFontName(const OdString& name);
  void assignBigFontName(const OdString& name);
  // Stores the typeface and descriptor, empties both file names; not a shape font.
  void assignTrueTypeDescriptor(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily);
  void trueTypeDescriptor(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
  void switchBold(bool on) { m_trueType = on ? (m_trueType | kBold) : (m_trueType & ~OdUInt32(kBold)); }
  void switchItalic(bool on) { m_trueType = on ? (m_trueType | kItalic) : (m_trueType & ~OdUInt32(kItalic)); }
  void assignTextHeight(double height) { m_textHeight = height; }
  // A factor that is not positive becomes 1.
  void assignWidthFactor(double factor);
  // Reduced into [0, 2pi); kept up to 85 degrees or from 275 degrees on, else 0.
  void assignSlantAngle(double angle);
  // Clamped to [0.75, 4].
  void assignTrackingPercent(double tracking);
  void switchFlag80(bool on) { setFlag(kBackwards, on); }
  void switchFlag02(bool on) { setFlag(kUpsideDown, on); }
  void switchVertical(bool on) { setFlag(kVertical, on); }
  void switchUnderline(bool on) { setFlag(kUnderlined, on); }
  void switchOverline(bool on) { setFlag(kOverlined, on); }
  void switchStrikeThrough(bool on) { setFlag(kStrikeThrough, on); }
  void markShapeFont(bool on) { setFlag(kShapeFont, on); }
  void markFontsLoaded(bool loaded) { setFlag(kFontsLoaded, loaded); }
  void switchFlag100(bool on) { setFlag(kFontLookup, on); }
  void switchShapeFile(bool on) { setFlag(kShapeFile, on); }
  // The single setters' rules in order, then fonts marked for a load.
  void assignAll(const OdString& fontName, const OdString& bigFontName, double textSize, double widthFactor,
                 double obliqueAngle, double tracking, bool backward, bool upsideDown, bool vertical, bool overline,
                 bool underline);
  // Resolves the names to fonts through the font services unless they are loaded already.
  void loadFonts(OdDbDatabase* database);
  // The resolved path of the font file; cached once the fonts are loaded.
  OdString resolvedFontFilePath(OdDbDatabase* database) const;

  // Values the text style table keeps with the style.
  void assignTypeface(const OdString& typeface) { m_typeface = typeface; }
  void assignTrueTypeFlags(OdUInt32 flags) { m_trueType = flags; }
  void assignCodePage(OdInt32 codePage) { m_codePage = codePage; }
  void assignStyleName(const OdString& name) { m_lastString = name; }
  void assignFonts(const OdSmartPtr<OdFont>& font, const OdSmartPtr<OdFont>& bigFont) {
    m_font = font;
    m_bigFont = bigFont;
    m_defaultTaken = true;
  }
  // Set by the font services as they resolve the style's files: the paths found, and the file
  // name alone (the typeface stays).
  void assignResolvedFontPath(const OdString& path) { m_resolvedPath = path; }
  void assignResolvedBigFontPath(const OdString& path) { m_furtherString = path; }
  void assignFontFileNameOnly(const OdString& name) { m_fontName = name; }
  const OdString& resolvedFontPath() const noexcept { return m_resolvedPath; }
  const OdString& resolvedBigFontPath() const noexcept { return m_furtherString; }

  double textHeight() const noexcept { return m_textHeight; }
  double widthFactor() const noexcept { return m_widthFactor; }
  double slantAngle() const noexcept { return m_slantAngle; }
  double trackingPercent() const noexcept { return m_tracking; }
  bool isBackwards() const noexcept { return flag(kBackwards); }
  bool isUpsideDown() const noexcept { return flag(kUpsideDown); }
  bool isVertical() const noexcept { return flag(kVertical); }
  bool isUnderlined() const noexcept { return flag(kUnderlined); }
  bool isOverlined() const noexcept { return flag(kOverlined); }
  bool isStrikeThrough() const noexcept { return flag(kStrikeThrough); }
  bool isShapeFont() const noexcept { return flag(kShapeFont); }
  bool isShapeFile() const noexcept { return flag(kShapeFile); }
  bool fontsLoaded() const noexcept { return flag(kFontsLoaded); }
  const OdString& fontName() const noexcept { return m_fontName; }
  const OdString& bigFontName() const noexcept { return m_bigFontName; }
  const OdString& typeface() const noexcept { return m_typeface; }
  OdUInt32 trueTypeFlags() const noexcept { return m_trueType; }
  OdInt32 codePage() const noexcept { return m_codePage; }
  const OdString& styleName() const noexcept { return m_lastString; }
  // The font; a style given none yet holds the font services' default one, taken when first asked
  // for (an entry of the services' name that is something else is refused then).
  OdFont* font() const;
  OdFont* bigFont() const noexcept { return m_bigFont.get(); }
  OdUInt32 flags() const noexcept { return m_flags; }

 private:
  bool flag(OdUInt32 bit) const noexcept { return (m_flags & bit) != 0; }
  void setFlag(OdUInt32 bit, bool on) noexcept { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

  OdUInt32 m_trueType = 0;
  OdString m_fontName;
  OdString m_typeface;
  mutable OdSmartPtr<OdFont> m_font;
  OdSmartPtr<OdFont> m_bigFont;
  mutable OdString m_resolvedPath;
  OdString m_furtherString;  // the resolved big-font path
  OdString m_bigFontName;
  double m_textHeight = 0.2;
  double m_widthFactor = 1.0;
  double m_slantAngle = 0.0;
  double m_tracking = 1.0;
  OdUInt32 m_flags = 0;
  [[maybe_unused]] OdUInt32 m_spare = 0;
  OdString m_lastString;
  OdInt32 m_codePage = 0;
  // The default font has been taken, or fonts were given.
  mutable bool m_defaultTaken = false;
};
