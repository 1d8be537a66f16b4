#pragma once
// The settings of a text style as drawing uses them: fonts, sizes, slant and the style flags.
// Fonts are resolved lazily; until a font service exists, loading only records that it ran.

#include "runtime/OdString.h"
#include "runtime/OdTypes.h"

class OdDbDatabase;

class OdGiTextStyle {
 public:
  // Style flags; the remaining bits are the style's own.
  enum Flags : OdUInt32 {
    kShapeFile = 0x01,
    kUpsideDown = 0x02,
    kVertical = 0x04,
    kBackwards = 0x80
  };
  // State bits.
  enum State : OdUInt32 {
    kReloadNeeded = 0x20,
    kFontsLoaded = 0x40
  };

  OdGiTextStyle();
  ~OdGiTextStyle();
  OdGiTextStyle(const OdGiTextStyle&) = default;
  OdGiTextStyle& operator=(const OdGiTextStyle&) = default;

  // Copies flags, names, fonts and sizes.
  void assignFrom(const OdGiTextStyle& other);

  void assignTextHeight(double height) { m_textHeight = height; }
  // A factor that is not positive becomes 1.
  void assignWidthFactor(double factor);
  // Reduced into [0, 2pi); kept up to 85 degrees or from 275 degrees on, else 0.
  void assignSlantAngle(double angle);
  void switchFlag80(bool on) { setFlag(kBackwards, on); }
  void switchFlag02(bool on) { setFlag(kUpsideDown, on); }
  void switchVertical(bool on) { setFlag(kVertical, on); }
  void switchShapeFile(bool on) { setFlag(kShapeFile, on); }
  // Both mark the fonts for a reload.
  void assignFontName(const OdString& name);
  void assignBigFontName(const OdString& name);
  void assignTypeface(const OdString& typeface) { m_typeface = typeface; }
  void assignTrueTypeFlags(OdUInt32 flags) { m_trueTypeFlags = flags; }
  void assignCodePage(OdInt32 codePage) { m_codePage = codePage; }
  void assignStyleName(const OdString& name) { m_styleName = name; }
  void markFontsLoaded(bool loaded);
  // Resolves font and big font for the database unless they are loaded already.
  void loadFonts(OdDbDatabase* database);

  double textHeight() const noexcept { return m_textHeight; }
  double widthFactor() const noexcept { return m_widthFactor; }
  double slantAngle() const noexcept { return m_slantAngle; }
  bool isBackwards() const noexcept { return flag(kBackwards); }
  bool isUpsideDown() const noexcept { return flag(kUpsideDown); }
  bool isVertical() const noexcept { return flag(kVertical); }
  bool isShapeFile() const noexcept { return flag(kShapeFile); }
  const OdString& fontName() const noexcept { return m_fontName; }
  const OdString& bigFontName() const noexcept { return m_bigFontName; }
  const OdString& typeface() const noexcept { return m_typeface; }
  OdUInt32 trueTypeFlags() const noexcept { return m_trueTypeFlags; }
  OdInt32 codePage() const noexcept { return m_codePage; }
  const OdString& styleName() const noexcept { return m_styleName; }
  OdUInt32 flags() const noexcept { return m_flags; }
  OdUInt32 state() const noexcept { return m_state; }
  bool fontsLoaded() const noexcept { return (m_state & kFontsLoaded) != 0; }

 private:
  bool flag(OdUInt32 bit) const noexcept { return (m_flags & bit) != 0; }
  void setFlag(OdUInt32 bit, bool on) noexcept { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

  OdUInt32 m_trueTypeFlags = 0;
  OdString m_fontName;
  OdString m_typeface;
  OdString m_bigFontName;
  double m_textHeight = 0.0;
  double m_widthFactor = 1.0;
  double m_slantAngle = 0.0;
  OdUInt32 m_flags = 0;
  OdUInt32 m_state = 0;
  OdInt32 m_codePage = 0;
  OdString m_styleName;
};
