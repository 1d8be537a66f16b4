/*
 * Keeps narrow text in reference-counted blocks, with a header directly before the characters.
 * Copies share a block by raising its count; a change is made in place only when the string is the
 * sole owner, and otherwise goes to a new block. Empty strings can point at one static text whose
 * count of -1 keeps it from being counted or freed, so code that writes a header must first rule
 * that text out. Conversion from wide text reuses the narrow text held in the source's block where
 * it can.
 */
#include "runtime/strings/OdAnsiString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/memory/OdAlloc.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

// Constant initialisation makes this text ready before any dynamic initialiser runs, so global
// strings can be constructed in any order.
constinit OdAnsiStringEmptyText odAnsiStringEmptyText = {{OdAtomicCounter(-1), 0, 0, 0}, {0}};

namespace {

constexpr int kThreadAnsiCodePage = 45;

// A new block of the given capacity with count 1, length 0 and code page 0; returns its characters.
char* allocateBlock(std::int64_t capacity) {
  // Header, characters and terminator together must fit in an int. Capacities arrive as 64-bit
  // values, so an oversized sum is refused here instead of wrapping.
  const std::int64_t limit = INT_MAX - static_cast<std::int64_t>(sizeof(OdAnsiStringHeader)) - 1;
  if (capacity < 0 || capacity > limit) throw OdError(eOutOfMemory);
  void* raw = allocateMemory(sizeof(OdAnsiStringHeader) + static_cast<std::size_t>(capacity) + 1);
  if (!raw) throwFailedAllocation();
  // The header is constructed inside raw memory, which is why release calls its destructor by hand
  // before freeing the block.
  auto* header = new (raw) OdAnsiStringHeader{OdAtomicCounter(), 0, static_cast<OdInt32>(capacity), 0};
  header->refCount.initWith(1);
  char* chars = reinterpret_cast<char*>(header + 1);
  chars[0] = 0;
  return chars;
}

OdAnsiStringHeader* headerOf(char* chars) { return reinterpret_cast<OdAnsiStringHeader*>(chars) - 1; }

// Wide text for "%S" in a narrow format: the thread's ANSI code page.
void wideToAnsi(const char16_t* text, std::size_t length, std::string& out) {
  std::vector<char> bytes;
  wideToNarrowWithCodePage(kThreadAnsiCodePage, text, static_cast<int>(std::min<std::size_t>(length, INT_MAX)), bytes);
  out.assign(bytes.data(), std::strlen(bytes.data()));
}

}  // namespace

// Construction.

OdAnsiString::OdAnsiString(const char* text) : OdAnsiString() {
  if (text && *text) assignChars(text, static_cast<int>(std::strlen(text)));
}

OdAnsiString::OdAnsiString(const char* text, int count, int codePageId) : OdAnsiString() {
  if (text && count > 0) {
    assignChars(text, count);
    // The code page is set after the copy because a new block starts with 0. The positive count
    // ensures a block of its own, so the shared empty header is not written.
    header()->codePage = codePageId;
  }
}

OdAnsiString::OdAnsiString(char c, int repeat) : OdAnsiString() {
  if (repeat > 0) {
    m_chars = allocateBlock(repeat);
    std::memset(m_chars, c, static_cast<std::size_t>(repeat));
    header()->length = repeat;
    m_chars[repeat] = 0;
  }
}

OdAnsiString::OdAnsiString(const OdString& text, int codePageId) : OdAnsiString() {
  *this = fromStringWithCodePage(text, codePageId);
}

OdAnsiString::OdAnsiString(const OdString& text) : OdAnsiString() { assignFromString(text); }

OdAnsiString::OdAnsiString(const OdAnsiString& other) : OdAnsiString() {
  if (!other.isSharedEmpty()) {
    other.header()->refCount.increment();
    m_chars = other.m_chars;
  }
}

// The block changes hands without touching its count; the source falls back to the shared empty
// text, so its destructor releases nothing.
OdAnsiString::OdAnsiString(OdAnsiString&& other) noexcept : m_chars(other.m_chars) { other.becomeEmpty(); }

OdAnsiString::~OdAnsiString() { release(); }

OdAnsiString OdAnsiString::fromText(const char* text) { return OdAnsiString(text); }

OdAnsiString OdAnsiString::fromText(const char* text, int codePageId) {
  OdAnsiString result(text);
  // An empty result still points at the shared static header, which must not change, so its code
  // page is dropped.
  if (!result.isSharedEmpty()) result.header()->codePage = codePageId;
  return result;
}

OdAnsiString OdAnsiString::fromChars(const char* text, int count) {
  OdAnsiString result;
  if (text && count > 0) result.assignChars(text, count);
  return result;
}

OdAnsiString OdAnsiString::fromChars(const char* text, int count, int codePageId) {
  return OdAnsiString(text, count, codePageId);
}

OdAnsiString OdAnsiString::fromStringWithCodePage(const OdString& text, int codePageId) {
  const OdStringBlock* block = text.stringBlock();
  const OdAnsiString& narrow = block->narrow;
  // Code page 0 on either side matches anything: narrow text marked 30 is returned for a request
  // of 30 or 0, and text marked 0 for any request.
  if (!narrow.isEmpty() && (narrow.codePage() == codePageId || narrow.codePage() == 0 || codePageId == 0)) {
    return narrow;
  }
  const OdChar* wide = text.wideChars();
  const int length = text.characterCount();
  OdAnsiString result;
  if (length == 0) return result;
  std::vector<char> bytes;
  wideToNarrowWithCodePage(codePageId, wide, length, bytes);
  if (!bytes.empty()) result.assignChars(bytes.data(), static_cast<int>(std::strlen(bytes.data())));
  return result;
}

// Assignment.

// The same characters, self-assignment among them, are kept as they are.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
OdAnsiString& OdAnsiString::operator=(const OdAnsiString& other) {
  if (m_chars == other.m_chars) return *this;
  if (!other.isSharedEmpty() && other.header()->refCount.value() >= 0) {
    other.header()->refCount.increment();
    release();
    m_chars = other.m_chars;
    return *this;
  }
  // The shared empty text cannot be counted, so it is assigned as zero characters; a string that
  // solely owns its block keeps that block with length 0.
  return assignChars(other.m_chars, other.length());
}

OdAnsiString& OdAnsiString::operator=(OdAnsiString&& other) noexcept {
  if (this != &other) {
    release();
    m_chars = other.m_chars;
    other.becomeEmpty();
  }
  return *this;
}

OdAnsiString& OdAnsiString::assignText(const char* text) {
  return assignChars(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

// Rewrites in place when this string is the sole owner and the capacity suffices; otherwise it
// moves to a block of exactly the needed size. The code page survives in place, while a new block
// starts with 0. Null text or a negative count gives empty text.
OdAnsiString& OdAnsiString::assignChars(const char* text, int count) {
  if (!text || count < 0) count = 0;
  OdAnsiStringHeader* h = header();
  const bool shared = isSharedEmpty() || h->refCount.value() != 1;
  if (shared || h->capacity < count) {
    if (count == 0) {
      release();
      becomeEmpty();
      return *this;
    }
    // The text may lie inside the old block: copy it before letting the old block go.
    char* fresh = allocateBlock(count);
    std::memcpy(fresh, text, static_cast<std::size_t>(count));
    release();
    m_chars = fresh;
  } else if (count > 0) {
    // The source may be part of this same buffer, so the ranges can overlap.
    std::memmove(m_chars, text, static_cast<std::size_t>(count));
  }
  header()->length = count;
  m_chars[count] = 0;
  return *this;
}

OdAnsiString& OdAnsiString::assignFromString(const OdString& text) {
  const OdAnsiString& narrow = text.stringBlock()->narrow;
  // The temporary shares the narrow block and the move hands that share over, so no characters are
  // copied. Whatever code page the narrow text has is accepted.
  if (!narrow.isEmpty()) return *this = OdAnsiString(narrow);
  const int length = text.characterCount();
  if (length == 0) return assignChars(nullptr, 0);
  std::vector<char> bytes;
  wideToNarrowWithCodePage(kThreadAnsiCodePage, text.wideChars(), length, bytes);
  return assignChars(bytes.data(), bytes.empty() ? 0 : static_cast<int>(std::strlen(bytes.data())));
}

OdAnsiString& OdAnsiString::clearText() {
  // Text that is already empty keeps its block, with its capacity and code page.
  if (length() != 0) {
    release();
    becomeEmpty();
  }
  return *this;
}

// Search.

int OdAnsiString::findChar(char c) const { return findCharFrom(c, 0); }

int OdAnsiString::findCharFrom(char c, int start) const {
  if (start < 0) start = 0;
  // Zero is ruled out because strchr would find the terminator and report the length as a hit.
  if (start >= length() || c == 0) return -1;
  const char* hit = std::strchr(m_chars + start, c);
  return hit ? static_cast<int>(hit - m_chars) : -1;
}

int OdAnsiString::findText(const char* text) const { return findTextFrom(text, 0); }

int OdAnsiString::findTextFrom(const char* text, int start) const {
  if (!text) return -1;
  if (start < 0) start = 0;
  // A start equal to the length is allowed: searching for "" there returns that index.
  if (length() < start) return -1;
  const char* hit = std::strstr(m_chars + start, text);
  return hit ? static_cast<int>(hit - m_chars) : -1;
}

// Changing.

OdAnsiString& OdAnsiString::setCodePage(int codePageId) {
  if (isSharedEmpty()) {
    // The shared empty text cannot carry a code page, so an empty string gets a small block of its
    // own to hold it.
    m_chars = allocateBlock(1);
  } else {
    makePrivate();
  }
  header()->codePage = codePageId;
  return *this;
}

OdAnsiString& OdAnsiString::appendText(const char* text, int count) {
  if (!text || count <= 0) return *this;
  OdAnsiStringHeader* h = header();
  // Added in 64 bits, so two large lengths reach the limit check in allocateBlock without
  // overflowing.
  const std::int64_t newLength = static_cast<std::int64_t>(h->length) + count;
  if (!isSharedEmpty() && h->refCount.value() == 1 && newLength <= h->capacity) {
    std::memmove(m_chars + h->length, text, static_cast<std::size_t>(count));
  } else {
    // The old block is released after both copies, so the appended text may lie inside it. The new
    // block has no spare room, and the next append allocates again unless openBuffer has reserved
    // space.
    char* fresh = allocateBlock(newLength);
    std::memcpy(fresh, m_chars, static_cast<std::size_t>(h->length));
    std::memcpy(fresh + h->length, text, static_cast<std::size_t>(count));
    headerOf(fresh)->codePage = h->codePage;
    release();
    m_chars = fresh;
  }
  header()->length = static_cast<OdInt32>(newLength);
  m_chars[newLength] = 0;
  return *this;
}

OdAnsiString& OdAnsiString::appendText(const char* text) {
  return text ? appendText(text, static_cast<int>(std::strlen(text))) : *this;
}

OdAnsiString& OdAnsiString::appendString(const OdAnsiString& other) {
  // Safe for its own text: see appendText.
  return appendText(other.m_chars, other.length());
}

OdAnsiString& OdAnsiString::appendChar(char c) { return appendText(&c, 1); }

OdAnsiString& OdAnsiString::toLowerInPlace() {
  if (isEmpty()) return *this;
  makePrivate();
  for (int i = 0; i < length(); ++i) {
    const char c = m_chars[i];
    // Only the ASCII letters A to Z change; other bytes, including accented letters of a code
    // page, stay as they are.
    if (c >= 'A' && c <= 'Z') m_chars[i] = static_cast<char>(c - 'A' + 'a');
  }
  return *this;
}

int OdAnsiString::replaceCharacter(char oldChar, char newChar) {
  if (oldChar == newChar) return 0;
  int count = 0;
  // Counting first means that a text without a match keeps sharing its block.
  for (int i = 0; i < length(); ++i) count += m_chars[i] == oldChar;
  if (count == 0) return 0;
  makePrivate();
  for (int i = 0; i < length(); ++i) {
    if (m_chars[i] == oldChar) m_chars[i] = newChar;
  }
  return count;
}

int OdAnsiString::replaceText(const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  if (!newText) newText = "";
  const std::size_t oldLength = std::strlen(oldText);
  const std::size_t newLength = std::strlen(newText);
  const std::size_t length = static_cast<std::size_t>(this->length());
  // The old text holds no zero, so every match lies inside one zero-terminated run.
  std::string result;
  int count = 0;
  std::size_t pos = 0;
  while (pos < length) {
    // Matches are taken from left to right without overlap, and inserted text is not searched
    // again: replacing "aa" by "b" in "aaa" gives "ba" and a count of 1.
    if (length - pos >= oldLength && std::memcmp(m_chars + pos, oldText, oldLength) == 0) {
      result.append(newText, newLength);
      pos += oldLength;
      ++count;
    } else {
      result.push_back(m_chars[pos++]);
    }
  }
  if (count == 0) return 0;
  if (result.size() > static_cast<std::size_t>(INT_MAX) - sizeof(OdAnsiStringHeader) - 1) {
    throw OdError(eOutOfMemory);
  }
  const int resultLength = static_cast<int>(result.size());
  OdAnsiStringHeader* h = header();
  // Both arguments have been fully read by now, so they may point into this string. A match
  // implies non-empty text, so the shared empty text cannot get here.
  if (h->refCount.value() != 1 || h->capacity < resultLength) {
    char* fresh = allocateBlock(resultLength);
    headerOf(fresh)->codePage = h->codePage;
    release();
    m_chars = fresh;
  }
  std::memcpy(m_chars, result.data(), result.size());
  header()->length = resultLength;
  m_chars[resultLength] = 0;
  return count;
}

// Sub-strings.

OdAnsiString OdAnsiString::mid(int start, int count) const {
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  const int length = this->length();
  if (start >= length) return OdAnsiString();
  // Comparing with the remaining length avoids the overflow that start + count could cause. For
  // "abcdef", start 4 and count 10 become count 2, giving "ef".
  if (count > length - start) count = length - start;
  if (start == 0 && count == length) return *this;
  return OdAnsiString(m_chars + start, count, codePage());
}

OdAnsiString OdAnsiString::mid(int start) const {
  if (start < 0) start = 0;
  // The inner minimum stops the count from going negative when start lies past the end.
  return mid(start, length() - std::min(start, length()));
}

OdAnsiString OdAnsiString::left(int count) const {
  if (count < 0) count = 0;
  if (count >= length()) return *this;
  return OdAnsiString(m_chars, count, codePage());
}

// Buffers.

char* OdAnsiString::openBuffer(int minimum) {
  OdAnsiStringHeader* h = header();
  if (!isSharedEmpty() && h->refCount.value() == 1 && h->capacity >= minimum) return m_chars;
  char* fresh = allocateBlock(std::max(minimum, h->length));
  std::memcpy(fresh, m_chars, static_cast<std::size_t>(h->length) + 1);
  headerOf(fresh)->length = h->length;
  headerOf(fresh)->codePage = h->codePage;
  release();
  m_chars = fresh;
  return m_chars;
}

void OdAnsiString::closeBuffer(int length) {
  makePrivate();
  // The shared empty text has no room for characters, so any positive length is refused.
  if (isSharedEmpty()) {
    if (length > 0) throw OdError(eInvalidInput);
    return;
  }
  OdAnsiStringHeader* h = header();
  if (length == -1) {
    // The search covers just the capacity. In a block of 8, "abc" followed by a zero gives length
    // 3; with no zero in those 8 bytes the length is 8, and the terminator goes into the extra
    // byte that allocateBlock adds.
    const void* zero = std::memchr(m_chars, 0, static_cast<std::size_t>(h->capacity));
    length = zero ? static_cast<int>(static_cast<const char*>(zero) - m_chars) : h->capacity;
  }
  // A length outside the buffer would put the terminator past it.
  if (length < 0 || length > h->capacity) throw OdError(eInvalidInput);
  h->length = length;
  m_chars[length] = 0;
}

char* OdAnsiString::openBufferWithLength(int length) {
  if (length < 0) throw OdError(eInvalidInput);
  // Even for length 0 this leaves the string with its own block, so the header writes below miss
  // the shared empty text. Nothing here fills the bytes beyond the old text; that is up to the
  // caller.
  openBuffer(length);
  header()->length = length;
  header()->codePage = 0;
  m_chars[length] = 0;
  return m_chars;
}

// Formatting.

OdAnsiString& OdAnsiString::printFormattedArgs(const char* format, const FormatArg* args, std::size_t count) {
  std::string out;
  FormatTextConverters converters;
  converters.wideToNarrow = wideToAnsi;
  if (formatNarrow(out, format ? format : "", args, count, converters) != FormatStatus::kOk) {
    throw OdError(eInvalidInput);
  }
  if (out.size() > static_cast<std::size_t>(INT_MAX) - sizeof(OdAnsiStringHeader) - 1) {
    throw OdError(eOutOfMemory);
  }
  return assignChars(out.data(), static_cast<int>(out.size()));
}

OdAnsiString& OdAnsiString::printFormattedList(const char* format, va_list args) {
  std::string out;
  FormatTextConverters converters;
  converters.wideToNarrow = wideToAnsi;
  if (formatNarrowV(out, format ? format : "", args, converters) != FormatStatus::kOk) {
    throw OdError(eInvalidInput);
  }
  if (out.size() > static_cast<std::size_t>(INT_MAX) - sizeof(OdAnsiStringHeader) - 1) {
    throw OdError(eOutOfMemory);
  }
  return assignChars(out.data(), static_cast<int>(out.size()));
}

// Bytes after an embedded zero take part in the comparison, but code pages do not: equal bytes in
// different code pages compare equal.
bool operator==(const OdAnsiString& a, const OdAnsiString& b) {
  return a.length() == b.length() && std::memcmp(a.chars(), b.chars(), static_cast<std::size_t>(a.length())) == 0;
}

// Internals.

bool OdAnsiString::isSharedEmpty() const noexcept { return m_chars == odAnsiStringEmptyText.zero; }

// Gives up this string's share and frees the block with the last one. m_chars still holds the old
// pointer afterwards, so each caller that lives on must set it at once.
void OdAnsiString::release() noexcept {
  if (isSharedEmpty()) return;
  OdAnsiStringHeader* h = header();
  if (h->refCount.value() < 0) return;
  if (h->refCount.decrement() == 0) {
    h->~OdAnsiStringHeader();
    freeMemory(h);
  }
}

void OdAnsiString::becomeEmpty() noexcept { m_chars = odAnsiStringEmptyText.zero; }

// Called before writing in place: a block shared by two or more strings is copied, together with
// its length, terminator and code page. The copy's capacity equals its length, so spare room is
// not carried over.
void OdAnsiString::makePrivate() {
  if (isSharedEmpty()) return;
  OdAnsiStringHeader* h = header();
  if (h->refCount.value() < 2) return;
  char* fresh = allocateBlock(h->length);
  std::memcpy(fresh, m_chars, static_cast<std::size_t>(h->length) + 1);
  headerOf(fresh)->length = h->length;
  headerOf(fresh)->codePage = h->codePage;
  release();
  m_chars = fresh;
}

double ansiTextFingerprint(const OdAnsiString& text) {
  double sum = 0.0;
  const char* chars = text.chars();
  for (int i = 0; i < text.length(); ++i) {
    // Bytes from 0x80 up count as negative, whatever the platform's plain char does. "AB" gives 1
    // * 65 + 2 * 66 = 197.
    const std::int64_t product = static_cast<std::int64_t>(i + 1) * static_cast<signed char>(chars[i]);
    // Each product is cut to 32 bits before it is added, which changes the sum only for texts
    // beyond about 16 million characters.
    sum += static_cast<std::int32_t>(product);
  }
  return sum;
}
