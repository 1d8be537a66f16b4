#pragma once
// Names a font: the TrueType flags, the file that holds it and the typeface. Text styles carry
// one, and the font cache is keyed by it.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

struct OdFontDescription {
  // Bits of the flags word besides pitch-and-family (bits 0-7) and character set (bits 8-15).
  static constexpr OdUInt32 kItalic = 0x1000000;
  static constexpr OdUInt32 kBold = 0x2000000;

  OdUInt32 flags = 0;
  OdString fileName;  // the TrueType file, or the SHX file as the drawing names it
  OdString typeface;  // empty for SHX fonts

  bool isBold() const noexcept { return (flags & kBold) != 0; }
  bool isItalic() const noexcept { return (flags & kItalic) != 0; }
  int charSet() const noexcept { return static_cast<int>((flags >> 8) & 0xFF); }
  int pitchAndFamily() const noexcept { return static_cast<int>(flags & 0xFF); }
  void setBold(bool on) noexcept { flags = on ? (flags | kBold) : (flags & ~kBold); }
  void setItalic(bool on) noexcept { flags = on ? (flags | kItalic) : (flags & ~kItalic); }
  void setCharSet(int charSet) noexcept { flags = (flags & ~0xFF00u) | ((static_cast<OdUInt32>(charSet) & 0xFF) << 8); }
};
