#pragma once
// Walks narrow text of a code page, keeping the two bytes of a double-byte character together and
// reading "\U+XXXX" and "\M+nXXXX" escapes as one code each.

#include "runtime/strings/OdAnsiString.h"
#include "runtime/base/OdTypes.h"

struct MbcsTextReader {
  const OdUInt8* begin = nullptr;
  const OdUInt8* position = nullptr;
  const OdUInt8* end = nullptr;
  OdInt32 length = 0;
  OdInt32 codePage = 0;
  bool doubleByte = false;
  OdUInt16 currentCode = 0;
  const OdUInt8* previous = nullptr;

  // The text must outlive the reader.
  void start(const OdAnsiString& text, int codePageId);
  // The next code, 0 at the end.
  OdUInt16 readNextCode();
  // The narrow twin of OdTextIterator::takeLeadingText: a piece holds at most maxBytes - 1 bytes.
  int takeLeadingBytes(int maxBytes, OdAnsiString& piece);
};
