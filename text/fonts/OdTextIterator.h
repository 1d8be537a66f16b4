#pragma once
// Reads a text string character by character as a font draws it: expands the percent control codes,
// decodes "\U+XXXX" and "\M+nXXXX", maps the special symbols onto the font's codes and finds the
// double-byte codes of a big font. The text and the fonts are the caller's and must outlive it.

#include "runtime/strings/OdAnsiString.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdFont;

class OdTextIterator {
 public:
  // length -1: the text ends at its terminating zero. raw: no control codes are processed.
  OdTextIterator(const OdChar* text, int length, bool raw, int codePage, const OdFont* font, const OdFont* bigFont);

  // Virtual operations in their fixed order.
  // The next unit unchanged, stored as the current code; no code processing.
  virtual OdUInt16 nextRawUnit();
  virtual ~OdTextIterator();

  // One character; 0 at the end of the text.
  OdUInt16 readNextCode();
  // The code last read, reading the first one when nothing was read yet.
  OdUInt16 currentCode();
  // The current code and every further one up to the end (the final 0 is not appended).
  void collectCodes(OdArray<OdUInt16>& codes);
  // The next piece of at most maxUnits units (escapes are not split): 0 when nothing was left,
  // 1 for the last piece, 3 for a piece cut at the limit.
  int takeLeadingText(int maxUnits, OdString& piece);
  // The rest of the text as narrow text in the target code page, with escapes where needed.
  void toNarrowText(OdAnsiString& out, int targetCodePage);

  // The tolerance entity reports its "%%v" separators.
  void enableSeparatorCode(bool on) { m_separatorCodes = on; }

  bool underlineOn() const noexcept { return m_underline; }
  bool overlineOn() const noexcept { return m_overline; }
  bool strikeThroughOn() const noexcept { return m_strikeThrough; }
  bool isLastCharacter() const noexcept { return m_last; }
  bool isBigFontCode() const noexcept { return m_bigFontCode; }
  bool isEastAsian() const noexcept { return m_eastAsian; }
  bool characterProduced() const noexcept { return m_produced; }
  bool separatorMet() const noexcept { return m_separator; }
  // The Unicode character of the code last read: the code a font that is not a Unicode font is
  // asked for may be one of a code page, which a stand-in font for a character it lacks cannot use.
  OdUInt16 unicodeCode() const noexcept { return m_unicode; }
  // The code page of the style's big font when that font is not loaded (its name alone): byte pairs
  // of that page, and "\M+" codes, still give their characters.
  void assumeBigFontCodePage(int codePage) noexcept { m_assumedBigFontCodePage = codePage; }
  const OdChar* position() const noexcept { return m_position; }

 protected:
  // True when nothing is left at p.
  bool atEnd(const OdChar* p) const noexcept { return p >= m_end || *p == 0; }
  int available(const OdChar* p) const noexcept { return static_cast<int>(m_end - p); }
  OdUInt16 readPlainCharacter();
  int bigFontCodePage();

  const OdChar* m_start;
  const OdChar* m_end;  // the terminating zero, or start + length
  bool m_underline = false;
  bool m_overline = false;
  bool m_strikeThrough = false;
  bool m_last = false;
  bool m_bigFontCode = false;
  bool m_eastAsian = false;
  bool m_produced = false;
  int m_codePage;
  int m_bigFontCodePage = 0;
  bool m_bigFontCodePageResolved = false;
  OdUInt16 m_currentCode = 0;
  bool m_codeRead = false;
  bool m_separator = false;
  const OdFont* m_bigFont;
  const OdFont* m_font;
  const OdChar* m_position;
  bool m_processCodes;
  bool m_separatorCodes = false;
  OdUInt16 m_unicode = 0;
  int m_assumedBigFontCodePage = 0;
};
