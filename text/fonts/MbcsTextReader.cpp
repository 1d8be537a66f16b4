#include "text/fonts/MbcsTextReader.h"

#include "runtime/strings/OdCodePage.h"

namespace {

bool isHex(OdUInt8 c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hexValue(OdUInt8 c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// 1 for "\U+XXXX", 2 for "\M+nXXXX" with n from 1 to 5, 0 otherwise; never reads past end.
int narrowEscapeKind(const OdUInt8* p, const OdUInt8* end) {
  if (end - p < 7 || p[0] != '\\' || p[2] != '+') return 0;
  if ((p[1] == 'U' || p[1] == 'u') && isHex(p[3]) && isHex(p[4]) && isHex(p[5]) && isHex(p[6])) return 1;
  if ((p[1] == 'M' || p[1] == 'm') && end - p >= 8 && p[3] >= '1' && p[3] <= '5' && isHex(p[4]) && isHex(p[5]) &&
      isHex(p[6]) && isHex(p[7]))
    return 2;
  return 0;
}

OdUInt16 hex4(const OdUInt8* p) {
  return static_cast<OdUInt16>((hexValue(p[0]) << 12) | (hexValue(p[1]) << 8) | (hexValue(p[2]) << 4) | hexValue(p[3]));
}

}  // namespace

void MbcsTextReader::start(const OdAnsiString& text, int codePageId) {
  begin = reinterpret_cast<const OdUInt8*>(text.c_str());
  position = begin;
  length = text.length();
  end = begin + length;
  codePage = codePageId;
  doubleByte = isDoubleByteCodePage(codePageId);
  currentCode = 0;
  previous = begin;
}

OdUInt16 MbcsTextReader::readNextCode() {
  previous = position;
  if (!position || position >= end) {
    currentCode = 0;
    return 0;
  }
  switch (narrowEscapeKind(position, end)) {
    case 1:
      currentCode = hex4(position + 3);
      position += 7;
      return currentCode;
    case 2:
      currentCode = hex4(position + 4);
      position += 8;
      return currentCode;
    default: break;
  }
  OdUInt16 code = *position++;
  if (doubleByte && position < end && *position != 0 && isLeadByte(static_cast<OdUInt8>(code), codePage))
    code = static_cast<OdUInt16>(code * 256 + *position++);
  currentCode = code;
  return code;
}

int MbcsTextReader::takeLeadingBytes(int maxBytes, OdAnsiString& piece) {
  // The code that crossed the limit last time opens this piece.
  const OdUInt8* startOfPiece = previous;
  piece = OdAnsiString();
  if (!startOfPiece || startOfPiece >= end) return 0;
  OdUInt16 code = readNextCode();
  while (code != 0 && position - startOfPiece < maxBytes) code = readNextCode();
  const int result = code == 0 ? 1 : 3;
  piece =
      OdAnsiString(reinterpret_cast<const char*>(startOfPiece), static_cast<int>(previous - startOfPiece), codePage);
  return result;
}
