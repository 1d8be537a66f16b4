#pragma once
// Code page ids, their descriptors, and conversion of characters and texts between UTF-16 and the code
// pages that drawings and fonts name by a small number.

#include <vector>

#include "runtime/errors/OdResult.h"
#include "runtime/base/OdTypes.h"

// Ids 0..44 name a code page; any id above 44 behaves as 0. Id 45 stands for the thread's ANSI code page.
enum : int {
  kCodePageUndefined = 0,
  kCodePageAscii = 1,
  kCodePageAnsi1252 = 30,
  kCodePageAnsi932 = 38,
  kCodePageAnsi936 = 39,
  kCodePageAnsi949 = 40,
  kCodePageAnsi950 = 41,
  kCodePageAnsi1361 = 42,
  kCodePageCount = 45,
  kCodePageThreadAnsi = 45
};

struct OdCodePageLeadRange {
  OdUInt8 low;
  OdUInt8 high;
};

// One code page; the table is constant data, so it is usable before start-up and never changes.
struct OdCodePageDesc {
  bool complete;  // false for 38..41: their fallback tables do not cover the page
  const OdChar* fallback;  // 128 units for bytes 0x80..0xFF (all zero when the id has none)
  const OdCodePageLeadRange* leadRanges;
  int leadRangeCount;
  int id;
  const OdChar* name;
  int windowsCodePage;
};

// The 45 descriptors by id.
extern const OdCodePageDesc codePageTable[kCodePageCount];

// Start-up and shutdown of the table (kept for the run-time start-up sequence; the table is constant).
void buildCodePageTable();
void freeCodePageTable();

// The id whose descriptor name the text names, ignoring case and taking "-" and "_" alike
// ("ISO8859-1" and "iso8859_1", "MAC-ROMAN" and "mac_roman"); 0 when none does. Drawings, system
// variables and fonts all name code pages through it.
int codePageIdFromName(const OdChar* name, int length);

// Ids above 44 become 0; the DOS-era double-byte ids become their Windows equivalents.
int normalizeCodePageId(int id);
const OdCodePageDesc& codePageDescriptor(int id);

// The platform code page of an id; 3 (the thread's ANSI code page) for 0, 1 and unknown ids.
int windowsCodePageOf(int id);
bool isDoubleByteCodePage(int id);
// A Windows font character set to a code page id (0 when unknown).
int codePageForCharset(int charset);
bool isLeadByte(OdUInt8 byte, int id);
bool isCodePageSupported(int id);

// One UTF-16 unit to a code of one or two bytes (lead byte in the high half); eOk or eCodepageNotFound.
OdResult wideCharToCodePage(OdChar c, int id, OdUInt16& result);
// The same through font linking: the code in the first Windows code page that holds the unit, in
// the order of the font character-set bits (1252, 1250, 1251 ... 950, 1361); the id's own
// conversion when none does.
OdResult wideCharToCodePageByFontLink(OdChar c, int id, OdUInt16& result);
// A one- or two-byte code to one UTF-16 unit; eOk or eCodepageNotFound.
OdResult multiByteCharToWide(OdUInt16 code, int id, OdChar& result);

// Whole texts. The length is in units (bytes); conversion also stops at a zero. The output holds the
// converted text followed by one zero, and its size counts that zero.
void wideToNarrowWithCodePage(int id, const OdChar* text, int length, std::vector<char>& out);
void narrowToWideWithCodePage(int id, const char* bytes, int length, std::vector<OdChar>& out);

// UTF-8, for the DXF filers. A length of 0 means up to the zero.
void wideToUtf8(const OdChar* text, int length, std::vector<char>& out);
void utf8ToWide(const char* bytes, int length, std::vector<OdChar>& out);

// "\U+XXXX" into a byte buffer: returns 7, or 0 when size < 7 (nothing written).
int writeUnicodeEscape(OdChar c, char* buffer, int size);
// "\M+nXXXX" into a unit buffer: returns 8, or 0 when size < 8 (nothing written).
int writeMultiByteEscape(OdUInt16 code, int id, OdChar* buffer, int size);

// The ANSI twin of an older double-byte id (22, 24, 25, 26, 31); any other id as it is.
int ansiTwinCodePage(int id);
// The digit n of a "\M+nXXXX" escape for an id ("0" for ids without one).
OdChar codePageEscapeDigit(int id);

// The code page id of a big-font file name (path allowed; ".shx" assumed); 0 when not known.
int bigFontCodePage(const OdChar* fileName);
