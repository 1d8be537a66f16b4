/*
 * Converts characters and whole texts between UTF-16 and the code page that a small id selects,
 * and reads and writes the escapes for what a page cannot hold. An id first goes through
 * effectiveId, which yields a valid index into codePageTable, and windowsCodePageOf turns that
 * into a platform page number. The single-character converters ask the platform first and turn to
 * the table's 128-unit fallback when that fails. The text converters loop over them, stop at the
 * first zero and append one zero to the output. No state changes between calls, since the table is
 * constant.
 */
#include "runtime/strings/OdCodePage.h"

#include "platform/CaseMap.h"
#include "platform/CodePageConv.h"
#include "platform/Utf8.h"

// The descriptors (codePageTable) are generated into OdCodePageTable.cpp.

namespace {

// The platform's number for the thread's ANSI code page.
constexpr int kPlatformThreadAnsi = 3;

constexpr char kHexUpper[] = "0123456789ABCDEF";

// Accepts both cases, although the escape writers emit upper case only.
int hexValue(unsigned c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Four hex digits at p (all within range); -1 when any is not a digit.
int readHex4(const char* p) {
  // Four digits give at most 65535, so callers can narrow a non-negative result to 16 bits without
  // loss, and -1 cannot clash with a real value.
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    const int d = hexValue(static_cast<unsigned char>(p[i]));
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// The DOS-era double-byte ids and their Windows equivalents.
int replaceDosId(int id) {
  switch (id) {
    case 22: return 38;
    case 24: return 41;
    case 25: return 40;
    case 26: return 42;
    case 31: return 39;
    default: return id;
  }
}

// Normalizing comes first so that the result always lies in 0..44 and can index codePageTable
// directly. For example 22 becomes 38, while 45 and -1 become 0.
int effectiveId(int id) { return replaceDosId(normalizeCodePageId(id)); }

// The multi-byte escape digit of an id, and the id of a digit.
OdChar escapeDigitOf(int id) {
  switch (id) {
    case 22:
    case 38: return u'1';
    case 24:
    case 41: return u'2';
    case 25:
    case 40: return u'3';
    case 26:
    case 42: return u'4';
    case 31:
    case 39: return u'5';
    default: return u'0';
  }
}

// The digit comes straight from text as a character minus '0', so it can be negative or large; the
// range test must precede the lookup. Digit 5 gives 39, and digit 0 gives -1 like any other
// unknown one.
int idOfEscapeDigit(int digit) {
  static constexpr int kIds[] = {0, 38, 41, 40, 42, 39};
  return (digit >= 1 && digit <= 5) ? kIds[digit] : -1;
}

// For these ids the fallback table is consulted in neither direction; 38 and 42 still use theirs.
bool hasNoFallbackSearch(int id) { return id == 39 || id == 40 || id == 41; }

// One conversion attempt into at most two bytes; n = 0 when it failed.
struct Attempt {
  char bytes[2] = {0, 0};
  int n = 0;
  bool usedDefault = false;
  // A result for which the platform reported its default character counts as a failure, because
  // those bytes no longer stand for the unit.
  bool ok() const { return n > 0 && !usedDefault; }
};

Attempt tryEncode(int platformCodePage, OdChar c) {
  Attempt a;
  a.n = wideToMultiByte(platformCodePage, &c, 1, a.bytes, 2, &a.usedDefault);
  return a;
}

// The numbers agree with the escape digits of idOfEscapeDigit: 1 is id 38, 2 is 41, 3 is 40 and 5
// is 39.
struct BigFont {
  const OdChar* name;
  int number;
};

// Each name must end in ".shx", because bigFontCodePage matches names without an extension by
// comparing all but the last four units.
constexpr BigFont kBigFonts[] = {
    {u"@extfont2.shx", 1}, {u"bigfont.shx", 1}, {u"extfont.shx", 1}, {u"extfont2.shx", 1}, {u"chineset.shx", 2},
    {u"whgdtxt.shx", 3},   {u"whgtxt.shx", 3},  {u"whtgtxt.shx", 3}, {u"whtmtxt.shx", 3},  {u"gbcbig.shx", 5},
};

}  // namespace

int ansiTwinCodePage(int id) { return replaceDosId(id); }

OdChar codePageEscapeDigit(int id) { return escapeDigitOf(id); }

void buildCodePageTable() {}
void freeCodePageTable() {}

namespace {

// Folds ASCII letters only, and must be applied to both sides of a comparison.
OdChar foldedNameUnit(OdChar c) {
  if (c == u'-') return u'_';
  if (c >= u'A' && c <= u'Z') return OdChar(c - u'A' + u'a');
  return c;
}

}  // namespace

int codePageIdFromName(const OdChar* name, int length) {
  if (!name || length <= 0) return 0;
  // Blanks around the name (a DXF value may carry them) do not count.
  while (length > 0 && name[0] == u' ') ++name, --length;
  while (length > 0 && name[length - 1] == u' ') --length;
  // The first id of a name wins ("undefined" is 0, not the unnamed id 43).
  for (int id = 0; id < kCodePageCount; ++id) {
    const OdChar* known = codePageTable[id].name;
    if (!known) continue;
    int i = 0;
    while (i < length && known[i] && foldedNameUnit(name[i]) == foldedNameUnit(known[i])) ++i;
    // Both texts must end together, so a mere prefix of a known name does not match.
    if (i == length && !known[i]) return id;
  }
  // The same value as for the name "undefined", so a caller cannot tell an unknown name from that
  // one.
  return 0;
}

int normalizeCodePageId(int id) { return (id < 0 || id >= kCodePageCount) ? 0 : id; }

const OdCodePageDesc& codePageDescriptor(int id) { return codePageTable[normalizeCodePageId(id)]; }

int windowsCodePageOf(int id) {
  const int e = effectiveId(id);
  if (e == kCodePageAscii) return kPlatformThreadAnsi;
  const int wcp = codePageTable[e].windowsCodePage;
  return wcp == 0 ? kPlatformThreadAnsi : wcp;
}

// Lists the DOS-era ids as well as their equivalents, so it takes an id that has not passed
// through effectiveId.
bool isDoubleByteCodePage(int id) {
  switch (id) {
    case 22:
    case 24:
    case 25:
    case 26:
    case 31:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42: return true;
    default: return false;
  }
}

int codePageForCharset(int charset) {
  switch (charset) {
    case 0:
    case 2: return 30;
    case 128: return 38;
    case 129: return 40;
    case 134: return 39;
    case 136: return 41;
    case 161: return 32;
    case 162: return 33;
    case 177: return 34;
    case 178: return 35;
    case 186: return 36;
    case 204: return 29;
    case 222: return 37;
    case 238: return 28;
    default: return 0;
  }
}

bool isLeadByte(OdUInt8 byte, int id) {
  const int e = effectiveId(id);
  // Either source is enough: the descriptor's ranges still recognize lead bytes when the platform
  // does not report them for this page.
  if (isDbcsLeadByte(windowsCodePageOf(e), byte)) return true;
  const OdCodePageDesc& d = codePageTable[e];
  for (int i = 0; i < d.leadRangeCount; ++i)
    if (byte >= d.leadRanges[i].low && byte <= d.leadRanges[i].high) return true;
  return false;
}

bool isCodePageSupported(int id) {
  const int e = effectiveId(id);
  if (e == kCodePageAscii || isValidCodePage(windowsCodePageOf(e))) return true;
  // Without the platform's page, an id is supported only if its fallback table covers the whole
  // page.
  return codePageTable[e].complete;
}

OdResult wideCharToCodePage(OdChar c, int id, OdUInt16& result) {
  const int e = effectiveId(id);
  const int page = windowsCodePageOf(e);
  // Only the id's own page is tried: bytes of another page would later be read with this one.
  const Attempt a = tryEncode(page, c);
  if (a.ok()) {
    const OdUInt8 b0 = static_cast<OdUInt8>(a.bytes[0]);
    const OdUInt16 code = a.n == 1 ? b0 : static_cast<OdUInt16>(b0 * 256 + static_cast<OdUInt8>(a.bytes[1]));
    OdChar back = 0;
    // The platform may substitute a similar character without reporting it. Converting back and
    // comparing rejects such a match, so eOk from here means the exact unit can be recovered.
    if (multiByteToWide(page, a.bytes, a.n, &back, 1) == 1 && back == c) {
      result = code;
      return eOk;
    }
  }
  if (c < 128) {
    result = c;
    return eCodepageNotFound;
  }
  if (!hasNoFallbackSearch(e)) {
    const OdChar* table = codePageTable[e].fallback;
    // The unit is at least 128 here, so zero entries in the table never match. A hit at index 0x29
    // gives byte 0xA9.
    for (int i = 0; i < 128; ++i) {
      if (table[i] == c) {
        result = static_cast<OdUInt16>(0x80 + i);
        return eOk;
      }
    }
  }
  result = 0;
  return eCodepageNotFound;
}

OdResult wideCharToCodePageByFontLink(OdChar c, int id, OdUInt16& result) {
  // The code pages of the font character-set bits, lowest bit first, as font linking picks them.
  static constexpr int kLinkedPages[] = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257,
                                         1258, 874,  932,  936,  949,  950,  1361};
  // The id plays no part until every page has failed, and the caller is not told which page
  // supplied the code. U+0416 is in neither 1252 nor 1250, so it comes out as 0xC6 from 1251.
  for (const int page : kLinkedPages) {
    const Attempt a = tryEncode(page, c);
    if (!a.ok()) continue;
    OdChar back = 0;
    if (multiByteToWide(page, a.bytes, a.n, &back, 1) != 1 || back != c) continue;
    const OdUInt8 b0 = static_cast<OdUInt8>(a.bytes[0]);
    result = a.n == 1 ? b0 : static_cast<OdUInt16>(b0 * 256 + static_cast<OdUInt8>(a.bytes[1]));
    return eOk;
  }
  return wideCharToCodePage(c, id, result);
}

OdResult multiByteCharToWide(OdUInt16 code, int id, OdChar& result) {
  const int e = effectiveId(id);
  const int page = windowsCodePageOf(e);
  char bytes[2];
  int n = 0;
  const OdUInt8 high = static_cast<OdUInt8>(code >> 8);
  // A one-byte code has 0 in its high half and is passed on as its low byte alone. With id 38,
  // 0x82A0 becomes the bytes 0x82 and 0xA0, lead byte first.
  if (isLeadByte(high, e)) {
    bytes[0] = static_cast<char>(high);
    bytes[1] = static_cast<char>(code & 0xFF);
    n = 2;
  } else {
    bytes[0] = static_cast<char>(code & 0xFF);
    n = 1;
  }
  OdChar unit = 0;
  if (multiByteToWide(page, bytes, n, &unit, 1) == 1) {
    result = unit;
    return eOk;
  }
  if (code < 128) {
    result = code;
    return eOk;
  }
  // Refusing codes above 255 also keeps the index below within the table's 128 entries.
  if (hasNoFallbackSearch(e) || code > 255) {
    result = 0;
    return eCodepageNotFound;
  }
  // An empty entry yields unit 0 together with eOk, which is why narrowToWideWithCodePage also
  // tests the unit of a raw byte for zero.
  result = codePageTable[e].fallback[code - 0x80];
  return eOk;
}

void wideToNarrowWithCodePage(int id, const OdChar* text, int length, std::vector<char>& out) {
  out.clear();
  // Only a first estimate: double-byte codes and escapes make the output longer than the input.
  if (text && length > 0) out.reserve(static_cast<std::size_t>(length) + 1);
  for (int i = 0; text && i < length && text[i] != 0; ++i) {
    const OdChar c = text[i];
    if (c < 128) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    OdUInt16 code = 0;
    if (wideCharToCodePage(c, id, code) == eOk) {
      // The lead byte sits in the high half and must go out first.
      if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    } else {
      // Holds exactly the seven characters with no closing zero, so it is inserted by count.
      // Surrogates are handled one unit at a time: a pair the page cannot hold becomes two
      // escapes, and reading those back restores both units.
      char escape[7];
      writeUnicodeEscape(c, escape, 7);
      out.insert(out.end(), escape, escape + 7);
    }
  }
  out.push_back(0);
}

void narrowToWideWithCodePage(int id, const char* bytes, int length, std::vector<OdChar>& out) {
  out.clear();
  const int e = effectiveId(id);
  if (!bytes || length < 0) length = 0;
  // The text ends at the length or at the first zero byte.
  int end = 0;
  while (end < length && bytes[end] != 0) ++end;
  out.reserve(static_cast<std::size_t>(end) + 1);
  int i = 0;
  while (i < end) {
    const OdUInt8 b = static_cast<OdUInt8>(bytes[i]);
    // A sequence that fails any of the tests below is not an error: its backslash is then copied
    // as an ordinary character and reading goes on with the next byte.
    if (b == '\\' && i + 2 < end && bytes[i + 2] == '+') {
      const char kind = bytes[i + 1];
      // The length test must come before readHex4, which reads four bytes without checking a
      // limit.
      if ((kind == 'U' || kind == 'u') && i + 7 <= end) {
        const int v = readHex4(bytes + i + 3);
        if (v >= 0) {
          out.push_back(static_cast<OdChar>(v));
          i += 7;
          continue;
        }
      }
      if ((kind == 'M' || kind == 'm') && i + 8 <= end) {
        // The escape's own digit chooses the page, not the id of the text. "\M+182A0" is code
        // 0x82A0 of id 38 whatever id was passed in.
        const int escId = idOfEscapeDigit(bytes[i + 3] - '0');
        const int v = readHex4(bytes + i + 4);
        if (escId > 0 && v >= 0) {
          OdChar unit = 0;
          if (multiByteCharToWide(static_cast<OdUInt16>(v), escId, unit) == eOk) {
            out.push_back(unit);
          } else {
            // A well-formed escape whose code has no character is kept literally, all eight
            // characters of it.
            for (int k = 0; k < 8; ++k) out.push_back(static_cast<OdUInt8>(bytes[i + k]));
          }
          i += 8;
          continue;
        }
      }
    }
    if (b < 128) {
      out.push_back(b);
      ++i;
      continue;
    }
    OdUInt16 code = b;
    int used = 1;
    bool haveUnit = false;
    OdChar unit = 0;
    if (isLeadByte(b, e)) {
      // Taking the trail byte together with its lead matters because a trail may be below 128. In
      // id 38 the pair 0x95 0x5C is one character, and its second byte must not be seen as a
      // backslash. A lead byte with nothing after it is first tried alone in the thread's ANSI
      // page.
      if (i + 1 < end) {
        code = static_cast<OdUInt16>(b * 256 + static_cast<OdUInt8>(bytes[i + 1]));
        used = 2;
      } else if (multiByteCharToWide(b, kCodePageAscii, unit) == eOk && unit != 0 && unit != u'?') {
        haveUnit = true;  // a lead byte cut off by the end of the text
      }
    }
    if (!haveUnit) {
      // A '?' here means that the conversion failed, since a real one is below 128 and was copied
      // earlier.
      haveUnit = multiByteCharToWide(code, e, unit) == eOk && unit != 0 && unit != u'?';
    }
    if (haveUnit) {
      out.push_back(unit);
    } else if (used == 2 && isDoubleByteCodePage(e)) {
      // Keeps an unconvertible double-byte code recoverable as text. The ids accepted by
      // isDoubleByteCodePage all have a digit from 1 to 5, so the escape can be recognized when
      // read again.
      OdChar escape[8];
      writeMultiByteEscape(code, e, escape, 8);
      out.insert(out.end(), escape, escape + 8);
    } else {
      // With no conversion the code's own number becomes the unit, so nothing is dropped.
      out.push_back(code);
    }
    i += used;
  }
  out.push_back(0);
}

void wideToUtf8(const OdChar* text, int length, std::vector<char>& out) {
  // Up to the first zero unit, or the first length units of the text when they hold none.
  std::size_t n = 0;
  while (text && (length == 0 || n < std::size_t(length)) && text[n] != 0) ++n;
  std::string bytes;
  if (n) appendUtf8(bytes, std::u16string_view(text, n));
  out.assign(bytes.begin(), bytes.end());
  out.push_back(0);
}

void utf8ToWide(const char* bytes, int length, std::vector<OdChar>& out) {
  out.clear();
  // A negative length is treated as 0 and thus reads up to the zero byte; null bytes give an empty
  // text.
  if (!bytes || length < 0) length = 0;
  int end = 0;
  if (length == 0) {
    while (bytes && bytes[end] != 0) ++end;
  } else {
    while (end < length && bytes[end] != 0) ++end;
  }
  auto byteAt = [&](int i) { return static_cast<unsigned>(static_cast<OdUInt8>(bytes[i])); };
  // Checking the end here lets the branches below look ahead freely, as a sequence cut off by the
  // end simply fails the test.
  auto isTrail = [&](int i) { return i < end && byteAt(i) >= 0x80 && byteAt(i) <= 0xBF; };
  out.reserve(static_cast<std::size_t>(end) + 1);
  int i = 0;
  while (i < end) {
    const unsigned b1 = byteAt(i);
    if (b1 >= 0xF0 && b1 <= 0xF4 && isTrail(i + 1) && isTrail(i + 2) && isTrail(i + 3)) {
      const unsigned cp =
          ((b1 & 0x07) << 18) | ((byteAt(i + 1) & 0x3F) << 12) | ((byteAt(i + 2) & 0x3F) << 6) | (byteAt(i + 3) & 0x3F);
      // Four-byte forms of values below 0x10000 are refused, because the subtraction below needs
      // at least that much.
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        // U+1F600 leaves 0xF600 after the subtraction; its upper bits 0x3D give 0xD83D and its
        // lower ten bits 0x200 give 0xDE00.
        out.push_back(static_cast<OdChar>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<OdChar>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        i += 4;
        continue;
      }
    }
    if (b1 >= 0xE0 && isTrail(i + 1) && isTrail(i + 2)) {
      // The cast to 16 bits drops the marker bits of the first byte. E2 82 AC gives 0x2000, 0x080
      // and 0x2C, together 0x20AC.
      out.push_back(static_cast<OdChar>((b1 << 12) | ((byteAt(i + 1) << 6) & 0xFFF) | (byteAt(i + 2) & 0x3F)));
      i += 3;
    } else if (b1 >= 0xC0 && isTrail(i + 1)) {
      // The mask removes the marker bits: C3 A9 gives 0x0C0 and 0x29, together 0xE9.
      out.push_back(static_cast<OdChar>(((b1 << 6) & 0x7FF) | (byteAt(i + 1) & 0x3F)));
      i += 2;
    } else {
      // Takes ASCII and also each byte that starts no complete sequence, so malformed input never
      // fails: a lone 0xE9 becomes U+00E9.
      out.push_back(static_cast<OdChar>(b1));
      ++i;
    }
  }
  out.push_back(0);
}

int writeUnicodeEscape(OdChar c, char* buffer, int size) {
  if (!buffer || size < 7) return 0;
  buffer[0] = '\\';
  buffer[1] = 'U';
  buffer[2] = '+';
  // The highest four bits come first, so 0x20AC is written as 2, 0, A, C. No closing zero is
  // added.
  for (int i = 0; i < 4; ++i) buffer[3 + i] = kHexUpper[(c >> (12 - 4 * i)) & 0xF];
  return 7;
}

int writeMultiByteEscape(OdUInt16 code, int id, OdChar* buffer, int size) {
  if (!buffer || size < 8) return 0;
  buffer[0] = u'\\';
  buffer[1] = u'M';
  buffer[2] = u'+';
  // An id without a digit gets 0, which narrowToWideWithCodePage does not accept as an escape.
  buffer[3] = escapeDigitOf(id);
  for (int i = 0; i < 4; ++i) buffer[4 + i] = static_cast<OdChar>(kHexUpper[(code >> (12 - 4 * i)) & 0xF]);
  return 8;
}

int bigFontCodePage(const OdChar* fileName) {
  if (!fileName) return 0;
  const OdChar* base = fileName;
  bool hasDot = false;
  for (const OdChar* p = fileName; *p; ++p) {
    if (*p == u'\\' || *p == u'/') {
      base = p + 1;
      // A dot in a folder name must not count as an extension: "fonts.v2/bigfont" is looked up as
      // "bigfont" without one.
      hasDot = false;
    } else if (*p == u'.') {
      hasDot = true;
    }
  }
  std::size_t len = 0;
  while (base[len]) ++len;
  static constexpr OdChar kShx[] = u".shx";
  for (const BigFont& font : kBigFonts) {
    std::size_t fontLen = 0;
    while (font.name[fontLen]) ++fontLen;
    bool equal = false;
    if (hasDot) {
      equal = compareIgnoringCaseUnits(base, len, font.name, fontLen) == 0;
    } else if (fontLen == len + 4) {
      // "bigfont" has 7 units and "bigfont.shx" 11, so the lengths fit; the first 7 are compared
      // with the name and the last 4 with ".shx".
      equal = compareIgnoringCaseUnits(base, len, font.name, len) == 0 &&
              compareIgnoringCaseUnits(kShx, 4, font.name + len, 4) == 0;
    }
    if (!equal) continue;
    switch (font.number) {
      case 1: return 38;
      case 2: return 41;
      case 3: return 40;
      case 5: return 39;
      default: return 0;
    }
  }
  return 0;
}
