#pragma once
// The wide (UTF-16) string of the engine. Copies share one block until one of them changes; text read
// from narrow sources stays narrow until a wide operation needs it.

#include <cstdarg>

#include "platform/Format.h"
#include "runtime/base/OdLifetimeBound.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/base/OdTypes.h"

// The shared data of one or more strings.
struct OdStringBlock {
  // Counts below 1 are never shared.
  static constexpr OdInt32 kEmptyOrLocked = -1;
  static constexpr OdInt32 kEmbedded = -2;

  OdAtomicCounter refCount;  // >= 1 shared count, -1 empty or locked, -2 embedded
  OdInt32 length;  // units of the wide text, terminator excluded
  OdInt32 capacity;  // units the wide buffer holds, terminator excluded
  OdChar* wide;  // zero-terminated at length; null while only the narrow copy exists
  OdAnsiString narrow;  // the same text in a code page, or empty
};

// The shared empty block.
extern OdStringBlock odStringEmptyBlock;

class OdString {
 public:
  constexpr OdString() noexcept : m_data(&odStringEmptyBlock) {}
  OdString(const OdChar* text);
  OdString(const OdChar* text, int count);
  OdString(OdChar c, int repeat);
  explicit OdString(const char* text, int codePageId = 45);
  OdString(const char* text, int byteCount, int codePageId);
  explicit OdString(const OdAnsiString& text);
  OdString(const OdString& other);
  OdString(OdString&& other);
  ~OdString();

  static OdString fromWideText(const OdChar* text) { return OdString(text); }
  static OdString fromWideChars(const OdChar* text, int count) { return OdString(text, count); }
  static OdString fromRepeatedChar(OdChar c, int repeat) { return OdString(c, repeat); }
  static OdString fromSingleCharacter(OdChar c) { return OdString(c, 1); }
  static OdString fromAnsiText(const char* text, int codePageId) { return OdString(text, codePageId); }
  static OdString fromAnsiChars(const char* text, int byteCount, int codePageId) {
    return OdString(text, byteCount, codePageId);
  }
  static OdString fromAnsiString(const OdAnsiString& text) { return OdString(text); }

  OdString& operator=(const OdString& other);
  OdString& operator=(OdString&& other);
  OdString& operator=(const OdChar* text) { return assignWideText(text); }
  OdString& operator=(OdChar c) { return assignChar(c); }
  OdString& operator=(const char* text) { return assignAnsiText(text); }
  OdString& operator=(const OdAnsiString& text) { return assignAnsiString(text); }
  OdString& assignWideText(const OdChar* text);
  OdString& assignChars(const OdChar* text, int count);  // the text may lie in this string's buffer
  OdString& assignChar(OdChar c);
  OdString& assignAnsiText(const char* text);  // code page id 45
  OdString& assignAnsiString(const OdAnsiString& text);
  OdString& clearText();

  // Reading. The wide form is produced first where needed.
  int characterCount() const;
  int getLength() const { return characterCount(); }
  bool hasNoCharacters() const;
  bool isEmpty() const { return hasNoCharacters(); }
  const OdChar* wideChars() const OD_LIFETIMEBOUND;
  const OdChar* c_str() const OD_LIFETIMEBOUND { return wideChars(); }
  operator const OdChar*() const OD_LIFETIMEBOUND { return wideChars(); }
  const char* ansiChars() const OD_LIFETIMEBOUND;
  int ansiLength() const;
  OdChar codeUnitAt(int index) const;  // index must lie within the string
  OdChar codeUnitAtIndex(int index) const { return codeUnitAt(index); }
  const OdStringBlock* stringBlock() const noexcept { return m_data; }

  // Ordinal comparison of the units as unsigned 16-bit values: negative, 0 or positive.
  int compareWith(const OdString& other) const;
  int compareWith(const OdChar* text) const;
  int compareExact(const OdChar* text) const { return compareWith(text); }
  int compareExact(const OdString& other) const { return compareWith(other); }
  bool compareWide(const OdChar* text) const { return compareWith(text) != 0; }  // true when different
  bool equalsWideText(const OdChar* text) const { return compareWith(text) == 0; }
  // Upper-case-then-code-unit comparison: -1, 0 or 1.
  int compareIgnoringCase(const OdString& other) const;
  int compareIgnoringCase(const OdChar* text) const;
  int compareLocale(const OdChar* text) const { return compareIgnoringCase(text); }
  // The narrow form (code page id 45) compared byte by byte.
  bool equalsAnsiText(const char* text) const;

  // Search: an index in units, or -1.
  int indexOfChar(OdChar c) const;
  int indexOfCharFrom(OdChar c, int start) const;
  int lastIndexOfChar(OdChar c) const;
  int indexOfText(const OdChar* text) const;
  int indexOfTextFrom(const OdChar* text, int start) const;
  int indexOfAnyChar(const OdChar* set) const;

  // Changing; each makes the block private first.
  OdString& appendChars(const OdChar* text, int count);
  OdString& appendWideText(const OdChar* text);
  OdString& appendChar(OdChar c);
  OdString& appendString(const OdString& other);
  OdString& appendAnsiText(const char* text);  // code page id 45
  OdString& operator+=(const OdString& other) { return appendString(other); }
  OdString& operator+=(const OdChar* text) { return appendWideText(text); }
  OdString& operator+=(OdChar c) { return appendChar(c); }
  OdString& operator+=(const char* text) { return appendAnsiText(text); }
  int insertChar(int index, OdChar c);
  int insertText(int index, const OdChar* text);
  int eraseRange(int index, int count = 1);
  int substituteChar(OdChar oldChar, OdChar newChar);
  int substituteText(const OdChar* oldText, const OdChar* newText);
  int removeChar(OdChar c);
  int setCharAt(int index, OdChar c);  // raises OdError_InvalidIndex outside the string
  OdString& toUpperInPlace();
  OdString& toLowerInPlace();
  OdString& stripTrailingSpaces();
  OdString& stripTrailingChar(OdChar c);
  OdString& stripTrailingSet(const OdChar* set);
  OdString& stripLeadingSpaces();
  OdString& stripLeadingChar(OdChar c);
  OdString& stripLeadingSet(const OdChar* set);

  // Sub-strings.
  OdString substring(int start, int count) const;
  OdString substringFrom(int start) const;
  OdString leading(int count) const;
  OdString trailing(int count) const;
  OdString leadingExcluding(const OdChar* set) const;

  // Formatting replaces the text. "%s" takes wide text and "%S" narrow text; OdString and
  // OdAnsiString arguments stand for their texts.
  template <class... Args>
  OdString& printFormatted(const OdChar* format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return printFormattedArgs(format, nullptr, 0);
    } else {
      const FormatArg list[] = {toFormatArg(args)...};
      return printFormattedArgs(format, list, sizeof...(Args));
    }
  }
  OdString& printFormattedArgs(const OdChar* format, const FormatArg* args, std::size_t count);
  OdString& printFormattedList(const OdChar* format, va_list args);
  OdString& formatV(const OdChar* format, va_list args) { return printFormattedList(format, args); }

  // Buffers.
  OdChar* openBuffer(int minimumLength) OD_LIFETIMEBOUND;
  int closeBuffer(int length = -1);
  OdChar* openBufferWithLength(int length) OD_LIFETIMEBOUND;
  OdChar* lockBuffer() OD_LIFETIMEBOUND;
  void unlockBuffer();
  void detachForWrite();

  // The text read as a number; trailing text is ignored, no number gives 0.0.
  double toDouble() const;

 protected:
  // For strings that carry their own block.
  constexpr explicit OdString(OdStringBlock* embedded) noexcept : m_data(embedded) {}
  // Lets go of the given block if it is still the one in use (it is about to be destroyed).
  void leaveEmbeddedBlock(const OdStringBlock* embedded) noexcept {
    if (m_data == embedded) m_data = &odStringEmptyBlock;
  }

 private:
  template <class T>
  static FormatArg toFormatArg(const T& value) {
    return FormatArg(value);
  }
  static FormatArg toFormatArg(const OdString& value) { return FormatArg(value.wideChars()); }
  static FormatArg toFormatArg(const OdAnsiString& value) { return FormatArg(value.chars()); }

  void produceWide() const;
  int insertChars(int index, const OdChar* text, int count);
  void keepRange(int first, int last);
  void release() noexcept;
  void copyFrom(const OdString& other);
  void replaceBlock(OdStringBlock* block) noexcept;

  OdStringBlock* m_data;
};

// A string over a literal, which it points to without copying; the literal must outlive it.
// Copies of it copy the characters.
class OdLiteralString : public OdString {
 public:
  // constexpr, so that fixed names can be constinit and usable before any other initialiser.
  constexpr explicit OdLiteralString(const OdChar* literal) noexcept
      : OdString(&m_block), m_block{OdAtomicCounter(OdStringBlock::kEmbedded), lengthOf(literal), 0,
                                    // Never written through: an embedded block is copied before any change.
                                    const_cast<OdChar*>(literal ? literal : u""), OdAnsiString()} {}
  ~OdLiteralString() { leaveEmbeddedBlock(&m_block); }
  OdLiteralString(const OdLiteralString&) = delete;
  OdLiteralString& operator=(const OdLiteralString&) = delete;
  using OdString::operator=;

 private:
  static constexpr OdInt32 lengthOf(const OdChar* text) {
    OdInt32 n = 0;
    if (text) {
      while (text[n]) ++n;
    }
    return n;
  }

  OdStringBlock m_block;
};

OdString concatStrings(const OdString& a, const OdString& b);
OdString concatStringText(const OdString& a, const OdChar* b);
OdString concatTextString(const OdChar* a, const OdString& b);
OdString concatStringChar(const OdString& a, OdChar b);
OdString concatCharString(OdChar a, const OdString& b);
inline OdString operator+(const OdString& a, const OdString& b) { return concatStrings(a, b); }
inline OdString operator+(const OdString& a, const OdChar* b) { return concatStringText(a, b); }
inline OdString operator+(const OdChar* a, const OdString& b) { return concatTextString(a, b); }
inline OdString operator+(const OdString& a, OdChar b) { return concatStringChar(a, b); }
inline OdString operator+(OdChar a, const OdString& b) { return concatCharString(a, b); }

bool operator==(const OdString& a, const OdString& b);
bool operator==(const OdString& a, const OdChar* b);
bool operator==(const OdString& a, const char* b);  // the narrow form, byte by byte
bool operator<(const OdString& a, const OdString& b);
inline bool operator!=(const OdString& a, const OdString& b) { return !(a == b); }
inline bool operator!=(const OdString& a, const OdChar* b) { return !(a == b); }
inline bool operator!=(const OdString& a, const char* b) { return !(a == b); }
inline bool operator>(const OdString& a, const OdString& b) { return b < a; }
inline bool operator<=(const OdString& a, const OdString& b) { return !(b < a); }
inline bool operator>=(const OdString& a, const OdString& b) { return !(a < b); }

// Sum of (position + 1) x unit over the text, units as unsigned 16-bit values.
double wideTextFingerprint(const OdString& text);
