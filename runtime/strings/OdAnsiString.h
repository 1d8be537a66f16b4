#pragma once
// Narrow (8-bit) text in a code page, sharing its storage between copies and copying it before a change.

#include <cstdarg>
#include <initializer_list>

#include "platform/Atomic.h"
#include "platform/Format.h"
#include "runtime/base/OdLifetimeBound.h"
#include "runtime/base/OdTypes.h"

class OdString;

// Sits directly before the characters of every narrow string block.
struct OdAnsiStringHeader {
  OdAtomicCounter refCount;  // -1 in the shared empty text
  OdInt32 length;  // bytes, terminator excluded
  OdInt32 capacity;  // bytes the block holds, terminator excluded
  OdInt32 codePage;  // code page id of the text; 0 when unknown
};

// The shared empty text: a header {-1, 0, 0, 0} and a zero byte; never written, never freed.
struct OdAnsiStringEmptyText {
  OdAnsiStringHeader header;
  char zero[8];
};
extern OdAnsiStringEmptyText odAnsiStringEmptyText;

class OdAnsiString {
 public:
  constexpr OdAnsiString() noexcept : m_chars(odAnsiStringEmptyText.zero) {}
  OdAnsiString(const char* text);  // null or "" gives the empty text
  OdAnsiString(const char* text, int count, int codePageId);
  OdAnsiString(char c, int repeat);  // repeat <= 0 gives the empty text
  OdAnsiString(const OdString& text, int codePageId);  // as fromStringWithCodePage
  explicit OdAnsiString(const OdString& text);  // as assignFromString
  OdAnsiString(const OdAnsiString& other);
  OdAnsiString(OdAnsiString&& other) noexcept;
  ~OdAnsiString();

  static OdAnsiString fromText(const char* text);
  static OdAnsiString fromText(const char* text, int codePageId);
  static OdAnsiString fromChars(const char* text, int count);
  static OdAnsiString fromChars(const char* text, int count, int codePageId);
  static OdAnsiString fromStringWithCodePage(const OdString& text, int codePageId);

  OdAnsiString& operator=(const OdAnsiString& other);
  OdAnsiString& operator=(OdAnsiString&& other) noexcept;
  OdAnsiString& operator=(const char* text) { return assignText(text); }
  OdAnsiString& operator=(const OdString& text) { return assignFromString(text); }
  OdAnsiString& assignText(const char* text);
  OdAnsiString& assignChars(const char* text, int count);
  OdAnsiString& assignFromString(const OdString& text);
  OdAnsiString& clearText();

  // Reading.
  int length() const noexcept { return header()->length; }
  int capacity() const noexcept { return header()->capacity; }
  int codePage() const noexcept { return header()->codePage; }
  bool isEmpty() const noexcept { return header()->length == 0; }
  const char* chars() const noexcept OD_LIFETIMEBOUND { return m_chars; }
  const char* c_str() const noexcept OD_LIFETIMEBOUND { return m_chars; }
  const OdAnsiStringHeader* stringHeader() const noexcept { return header(); }

  // Search: byte index or -1; the search stops at an embedded zero.
  int findChar(char c) const;
  int findCharFrom(char c, int start) const;
  int findText(const char* text) const;
  int findTextFrom(const char* text, int start) const;

  // Changing.
  OdAnsiString& setCodePage(int codePageId);
  OdAnsiString& appendText(const char* text, int count);
  OdAnsiString& appendText(const char* text);
  OdAnsiString& appendString(const OdAnsiString& other);
  OdAnsiString& appendChar(char c);
  OdAnsiString& operator+=(const char* text) { return appendText(text); }
  OdAnsiString& operator+=(const OdAnsiString& other) { return appendString(other); }
  OdAnsiString& operator+=(char c) { return appendChar(c); }
  OdAnsiString& toLowerInPlace();
  OdAnsiString& makeLower() { return toLowerInPlace(); }
  int replaceCharacter(char oldChar, char newChar);
  int replaceText(const char* oldText, const char* newText);

  // Sub-strings.
  OdAnsiString mid(int start, int count) const;
  OdAnsiString mid(int start) const;
  OdAnsiString left(int count) const;

  // Buffers.
  char* openBuffer(int minimum) OD_LIFETIMEBOUND;
  void closeBuffer(int length = -1);
  char* openBufferWithLength(int length) OD_LIFETIMEBOUND;

  // Formatting replaces the text. "%s" takes narrow text and "%S" wide text.
  template <class... Args>
  OdAnsiString& printFormatted(const char* format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return printFormattedArgs(format, nullptr, 0);
    } else {
      const FormatArg list[] = {FormatArg(args)...};
      return printFormattedArgs(format, list, sizeof...(Args));
    }
  }
  OdAnsiString& printFormattedArgs(const char* format, const FormatArg* args, std::size_t count);
  OdAnsiString& printFormattedList(const char* format, va_list args);

  friend bool operator==(const OdAnsiString& a, const OdAnsiString& b);

 private:
  friend class OdString;

  OdAnsiStringHeader* header() const noexcept { return reinterpret_cast<OdAnsiStringHeader*>(m_chars) - 1; }
  bool isSharedEmpty() const noexcept;
  void release() noexcept;
  void makePrivate();
  void becomeEmpty() noexcept;

  char* m_chars;
};

// Sum of (position + 1) x character over the text, characters as signed 8-bit values.
double ansiTextFingerprint(const OdAnsiString& text);
