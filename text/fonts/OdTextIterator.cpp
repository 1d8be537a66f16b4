/*
 * Walks a text and yields one font code per call, together with the matching Unicode value and the
 * state of the line toggles. readNextCode is the centre: it tries the two backslash escapes, then
 * the percent codes, and leaves the rest to readPlainCharacter, which weighs the main font against
 * the big font. collectCodes and takeLeadingText are loops over it, so they move the same position
 * and share its flags. toNarrowText instead converts the units that are left, without decoding
 * them or moving the position.
 */
#include "text/fonts/OdTextIterator.h"

#include <string>

#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFont.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"
#include "text/fonts/OdCodePageNames.h"
#include "text/fonts/OdShxBigFont.h"
#include "text/fonts/OdSpecialSymbols.h"
#include "text/fonts/OdTextEscapes.h"

namespace {

// Units above 0xFF00 count only on request; the callers ask for that where the big font has the
// character.
bool isEastAsianUnicode(OdUInt32 ch, bool fullWidthToo) {
  return (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0x3000 && ch <= 0x30FF) || (fullWidthToo && ch > 0xFF00);
}

// A missing or failing service gives 0, so the search for a big font's page carries on instead of
// ending the text with an error.
int platformCodePage() {
  try {
    if (OdRxSystemServices* services = systemServices()) return services->platformCodePage();
  } catch (const OdError&) {
  }
  return 0;
}

}  // namespace

OdTextIterator::OdTextIterator(const OdChar* text, int length, bool raw, int codePage, const OdFont* font,
                               const OdFont* bigFont)
    : m_start(text), m_end(text), m_codePage(codePage), m_bigFont(bigFont), m_font(font), m_position(text),
      m_processCodes(!raw) {
  // The end is fixed once, so that no look-ahead reads past the caller's units.
  if (text) {
    const OdChar* p = text;
    if (length < 0) {
      while (*p) ++p;
    } else {
      // A zero before the limit still ends the text: length 10 over two letters and a zero gives
      // an end after 2 units. A null text leaves both pointers null, which atEnd catches before it
      // reads anything.
      const OdChar* limit = text + length;
      while (p < limit && *p) ++p;
    }
    m_end = p;
  }
}

OdTextIterator::~OdTextIterator() = default;

OdUInt16 OdTextIterator::nextRawUnit() {
  if (atEnd(m_position)) {
    m_last = true;
    return 0;
  }
  m_currentCode = *m_position++;
  return m_currentCode;
}

OdUInt16 OdTextIterator::currentCode() {
  if (!m_codeRead) readNextCode();
  return m_currentCode;
}

void OdTextIterator::collectCodes(OdArray<OdUInt16>& codes) {
  // A code already read through currentCode is collected first rather than lost. Any 0 ends the
  // loop, also the one that stands for a separator.
  if (!m_codeRead) readNextCode();
  OdUInt16 code = m_currentCode;
  while (code != 0) {
    codes.append(code);
    code = readNextCode();
  }
}

int OdTextIterator::bigFontCodePage() {
  if (m_bigFontCodePageResolved) return m_bigFontCodePage;
  // Marked before the search, so that an answer of 0 is remembered too and the platform is asked
  // at most once.
  m_bigFontCodePageResolved = true;
  int id = 0;
  // The name of the big font's file has precedence, then the text's own code page, then the
  // platform's; the last two count only when they are double-byte.
  if (m_bigFont) id = ::bigFontCodePage(m_bigFont->sourceFileName().c_str());
  if (id == 0 && isDoubleByteCodePage(m_codePage)) id = m_codePage;
  if (id == 0) {
    const int platform = platformCodePage();
    if (isDoubleByteCodePage(platform)) id = platform;
  }
  m_bigFontCodePage = id;
  return id;
}

OdUInt16 OdTextIterator::readNextCode() {
  // The toggles and an unknown code with a big font read on to the next character; they loop here
  // rather than call again, so a long run of codes costs no stack.
  bool continued = false;
  for (;;) {
    m_separator = false;
    const OdChar* p = m_position;
    if (atEnd(p)) {
      m_last = true;
      // A toggle was consumed in this same call, so the code is stored as a read 0. Without a
      // toggle the code last read stays current and only the return value tells the end.
      if (continued) {
        m_currentCode = 0;
        m_codeRead = true;
      }
      return 0;
    }
    if (atEnd(p + 1)) m_last = true;
    m_currentCode = 0;
    m_bigFontCode = false;
    m_eastAsian = false;
    m_produced = true;

    OdUInt16 code = 0;
    const int left = available(p);
    if (isCodePageEscape(p, left)) {
      OdUInt16 value = 0;
      // Units 4 to 7 hold the code, since unit 3 is the page digit. isCodePageEscape has already
      // proved them hexadecimal, and OR with 0x20 folds the case: B becomes b, which gives 11.
      for (int i = 4; i < 8; ++i) {
        const OdChar c = p[i];
        value = static_cast<OdUInt16>(value * 16 + (c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10));
      }
      code = value;
      m_unicode = value;
      if (m_bigFont && m_bigFont->definesCharacter(code)) m_bigFontCode = true;
      if (p[3] >= u'1' && p[3] <= u'5') {
        m_eastAsian = true;
        OdChar wide = 0;
        // The returned code stays the page's own; only m_unicode takes the converted character,
        // and it keeps the raw value when the conversion fails.
        if (multiByteCharToWide(value, codePageFromEscapeDigit(p[3]), wide) == eOk && wide != 0) m_unicode = wide;
      }
      m_position = p + 8;
    } else if (isUnicodeEscape(p, left)) {
      parseUnicodeEscape(p, code, left);
      m_unicode = code;
      bool special = false;
      code = mapSpecialSymbol(m_font, code, special);
      if (!special) {
        OdShxBigFontPtr big = queryShxBigFont(m_bigFont);
        if (!big.isNull()) {
          // Only the page known from the big font's file name counts here, without the fallbacks
          // of the member bigFontCodePage. If the big font lacks the converted code, the Unicode
          // value goes to the main font unchanged.
          const int bigCp = ::bigFontCodePage(big->sourceFileName().c_str());
          OdUInt16 converted = 0;
          if (bigCp != 0 && wideCharToCodePage(code, bigCp, converted) == eOk && big->definesCharacter(converted)) {
            m_eastAsian = isEastAsianUnicode(code, true);
            code = converted;
            m_bigFontCode = true;
          }
        }
      }
      m_position = p + 7;
    } else if (p[0] == u'%' && !atEnd(p + 1) && p[1] == u'%') {
      // Raw mode gives the first percent sign alone and moves one unit, so the second one is read
      // by the next call. The backslash escapes above are decoded in raw mode too.
      if (!m_processCodes) {
        code = u'%';
        m_unicode = code;
        m_position = p + 1;
      } else if (atEnd(p + 2)) {
        // "%%" closing the text: nothing to draw, and the position stops at the end.
        code = 0;
        m_position = p + 2;
      } else {
        const OdChar c = p[2];
        m_position = p + 3;
        m_unicode = c;
        switch (c) {
          case u'%': code = u'%'; break;
          case u'c':
          case u'C': code = diameterSymbolCode(m_font), m_unicode = 0x2300; break;
          case u'd':
          case u'D': code = degreeSymbolCode(m_font), m_unicode = 0xB0; break;
          case u'p':
          case u'P': code = plusMinusSymbolCode(m_font), m_unicode = 0xB1; break;
          case u'o':
          case u'O':
            // The continue leaves the switch for the outer loop, so the toggle yields no code
            // itself and already applies to the character returned by this call.
            m_overline = !m_overline;
            continued = true;
            continue;
          case u'u':
          case u'U':
            m_underline = !m_underline;
            continued = true;
            continue;
          case u'k':
          case u'K':
            m_strikeThrough = !m_strikeThrough;
            continued = true;
            continue;
          default:
            if ((c == u'v' || c == u'V') && m_separatorCodes) {
              // The code is 0 as at the end of the text; separatorMet is what tells the two apart.
              code = 0;
              m_separator = true;
            } else if (c >= u'0' && c <= u'9') {
              int value = 0;
              const OdChar* q = p + 2;
              // At most three digits are taken: "%%1234" gives 123 and leaves the 4 as the next
              // character, while "%%65" gives 65.
              for (int i = 0; i < 3 && !atEnd(q) && *q >= u'0' && *q <= u'9'; ++i, ++q)
                value = value * 10 + (*q - u'0');
              m_position = q;
              code = static_cast<OdUInt16>(value);
              m_unicode = code;
              if (m_font && (m_font->kindFlags() & OdFont::kShapes10)) {
                if (value == 256)
                  code = degreeSymbolCode(m_font);
                else if (value == 257)
                  code = plusMinusSymbolCode(m_font);
                else if (value == 258)
                  code = diameterSymbolCode(m_font);
              }
            } else if (m_bigFont) {
              // With a big font the three units vanish from the output; without one, "%%x" draws
              // the x.
              continued = true;
              continue;
            } else {
              code = c;
            }
        }
      }
    } else {
      code = readPlainCharacter();
    }
    // Looks ahead after the move, so isLastCharacter is already true while the last character is
    // being handled. Trailing toggles still count as text left over.
    if (atEnd(m_position)) m_last = true;
    m_codeRead = true;
    m_currentCode = code;
    return code;
  }
}

OdUInt16 OdTextIterator::readPlainCharacter() {
  OdUInt16 ch = *m_position++;
  OdShxBigFontPtr big = queryShxBigFont(m_bigFont);
  m_bigFontCode = false;
  m_eastAsian = false;
  m_unicode = ch;
  bool special = false;
  // Symbols are settled before any big font is asked, so the big font cannot claim these four
  // values. m_unicode keeps the original character.
  const OdUInt16 mapped = mapSpecialSymbol(m_font, ch, special);
  if (special) return mapped;
  // A TrueType font takes the Unicode value directly, and the big font is not consulted.
  if (m_font && (m_font->kindFlags() & OdFont::kTrueType)) {
    m_eastAsian = isEastAsianUnicode(ch, false);
    return ch;
  }
  const OdUInt16 unicode = ch;
  if (!big.isNull()) {
    const int bigCp = bigFontCodePage();
    OdUInt16 m = 0;
    if (bigCp != 0 && wideCharToCodePage(ch, bigCp, m) == eOk) {
      if (m < 0xFF) {
        bool isSymbol = false;
        // The converted code may itself be one of the symbol values, hence the second mapping.
        // Otherwise ch becomes the page's code, which the pair test further down then works with.
        const OdUInt16 symbol = mapSpecialSymbol(m_font, m, isSymbol);
        if (isSymbol) return symbol;
        ch = symbol;
        m = symbol;
      }
      if (big->definesCharacter(m)) {
        m_bigFontCode = true;
        m_eastAsian = isEastAsianUnicode(unicode, true);
        return m;
      }
      // A main font that is not a Unicode font gets the code in the big font's page, not in the
      // text's page as at the end of this method.
      if (m_font && !(m_font->kindFlags() & OdFont::kUnicodeFont)) return m;
    }
    // A double-byte pair written as two units.
    if (ch <= 0xFF && !atEnd(m_position) && *m_position <= 0xFF && big->isInEscapeRange(ch)) {
      // Units 0x82 and 0xA0 form 0x82A0. The second unit is consumed only when the big font
      // defines the pair; otherwise it stays for the next call.
      const OdUInt16 pair = static_cast<OdUInt16>(ch * 256 + *m_position);
      if (big->definesCharacter(pair)) {
        ++m_position;
        m_bigFontCode = true;
        m_eastAsian = true;
        OdChar wide = 0;
        const int bigCp = bigFontCodePage();
        if (bigCp != 0 && multiByteCharToWide(pair, bigCp, wide) == eOk && wide != 0) m_unicode = wide;
        return pair;
      }
    }
  } else if (m_assumedBigFontCodePage != 0 && ch >= 0x80 && ch <= 0xFF && !atEnd(m_position) && *m_position <= 0xFF &&
             isLeadByte(static_cast<OdUInt8>(ch), m_assumedBigFontCodePage)) {
    // The bytes of a big font's page that a loader read one by one: the pair is the character.
    OdChar wide = 0;
    const OdUInt16 pair = static_cast<OdUInt16>(ch * 256 + *m_position);
    // The result must lie above 0xFF, or the two units stay separate characters. With no big font
    // to draw the pair, the Unicode character is returned instead of the pair's code.
    if (multiByteCharToWide(pair, m_assumedBigFontCodePage, wide) == eOk && wide > 0xFF) {
      ++m_position;
      m_eastAsian = true;
      m_unicode = wide;
      return wide;
    }
  }
  if (m_font && !(m_font->kindFlags() & OdFont::kUnicodeFont)) {
    m_eastAsian = isEastAsianUnicode(ch, false);
    OdUInt16 converted = 0;
    if (wideCharToCodePage(ch, m_codePage, converted) == eOk) return converted;
    return ch;
  }
  return ch;
}

int OdTextIterator::takeLeadingText(int maxUnits, OdString& piece) {
  const OdChar* start = m_position;
  OdUInt16 code = readNextCode();
  // A 0 alone does not prove the end, as a closing "%%" or a separator gives it too; only an
  // unmoved position does.
  if (code == 0 && m_position == start) {
    piece = OdString();
    return 0;
  }
  int result = 1;
  while (code != 0 || m_separator) {
    // The limit is tested after each whole character, so an escape can carry the piece past it:
    // with maxUnits 3, "ab\U+0041" is cut after 9 units. A text that ends exactly at the limit
    // also gives 3, and the next call gives 0.
    if (m_position - start >= maxUnits) {
      result = 3;
      break;
    }
    code = readNextCode();
  }
  piece = OdString(start, static_cast<int>(m_position - start));
  return result;
}

void OdTextIterator::toNarrowText(OdAnsiString& out, int targetCodePage) {
  const int source = ansiTwinCodePage(m_codePage);
  const int target = targetCodePage;
  std::string bytes;
  char escape[8];
  for (const OdChar* p = m_position; !atEnd(p); ++p) {
    const OdChar u = *p;
    if (u < 127) {
      bytes.push_back(static_cast<char>(u));
      continue;
    }
    if (isDoubleByteCodePage(target) || target == source) {
      OdUInt16 m = 0;
      OdChar back = 0;
      // The way back must give the same character, so a code that merely resembles it is not
      // accepted.
      if (wideCharToCodePage(u, target, m) == eOk && multiByteCharToWide(m, target, back) == eOk && back == u) {
        if (source != target) {
          bytes.append(escape, static_cast<std::size_t>(formatCodePageEscape(m, target, escape, 8)));
        } else {
          // A code above 0xFF is written as two bytes, high byte first.
          if (m > 0xFF) bytes.push_back(static_cast<char>(m >> 8));
          bytes.push_back(static_cast<char>(m & 0xFF));
        }
        continue;
      }
      if (wideCharToCodePage(u, m_codePage, m) == eOk) {
        if (m > 0xFF) bytes.push_back(static_cast<char>(m >> 8));
        bytes.push_back(static_cast<char>(m & 0xFF));
        continue;
      }
    }
    // The buffer has no terminating zero, so the formatter's return value supplies the length; it
    // fills the buffer before append copies from it.
    bytes.append(escape, static_cast<std::size_t>(formatUnicodeEscape(u, escape, 8)));
  }
  out = OdAnsiString(bytes.c_str(), static_cast<int>(bytes.size()), target);
}
