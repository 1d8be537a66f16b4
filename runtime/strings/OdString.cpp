/*
 * Implements a copy-on-write string of 16-bit units: a string points to a counted block, and
 * copies share that block until one of them is changed. A block holds a wide text, a narrow text
 * or both; a form that is asked for and absent is converted on demand and kept in the block.
 * Before units change in place, the string needs a block that no other string uses, and the narrow
 * copy has to go, because it would no longer match. Negative counts mark the common empty block,
 * locked blocks and embedded ones, which take no part in the counting.
 */
#include "runtime/strings/OdString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/CaseMap.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr int kStringThreadAnsiCodePage = 45;
// Units a wide buffer may hold, so that (capacity + 1) units stay within a 32-bit byte count.
constexpr std::int64_t kMaxCapacity = INT_MAX / 2 - 1;

// A lasting zero unit for places that need a text where there is none: the empty block, a cleared
// embedded block and null arguments.
OdChar emptyWideText[1] = {0};

std::size_t wideLength(const OdChar* text) {
  if (!text) return 0;
  const OdChar* end = text;
  while (*end) ++end;
  return static_cast<std::size_t>(end - text);
}

// Turns a size into an int without losing bits. The limit is 1073741822 units, which with the
// terminator makes 2147483646 bytes.
int checkedLength(std::size_t length) {
  if (length > static_cast<std::size_t>(kMaxCapacity)) throw OdError(eOutOfMemory);
  return static_cast<int>(length);
}

// The wide buffer of a block made by newBlock follows the block in the same allocation: one
// allocation per string rather than two.
OdChar* inlineWide(OdStringBlock* block) { return reinterpret_cast<OdChar*>(block + 1); }
static_assert(alignof(OdStringBlock) >= alignof(OdChar), "the buffer after a block must be aligned");

// A new block with count 1, an empty wide text and room for capacity units.
OdStringBlock* newBlock(std::int64_t capacity) {
  if (capacity < 0 || capacity > kMaxCapacity) throw OdError(eOutOfMemory);
  void* memory = allocateMemory(sizeof(OdStringBlock) + static_cast<std::size_t>(capacity + 1) * sizeof(OdChar));
  if (!memory) throwFailedAllocation();
  auto* block =
      new (memory) OdStringBlock{OdAtomicCounter(), 0, static_cast<OdInt32>(capacity), nullptr, OdAnsiString()};
  block->wide = inlineWide(block);
  block->refCount.initWith(1);
  block->wide[0] = 0;
  return block;
}

// capacity has to be at least length. The text is copied before the caller lets go of its old
// block, so it may come from there.
OdStringBlock* newBlockWith(const OdChar* text, int length, std::int64_t capacity) {
  OdStringBlock* block = newBlock(capacity);
  if (length > 0) std::memcpy(block->wide, text, static_cast<std::size_t>(length) * sizeof(OdChar));
  block->length = length;
  block->wide[length] = 0;
  return block;
}

// A block that holds only a narrow copy; the wide text is made when first needed.
OdStringBlock* newNarrowBlock(const OdAnsiString& narrow) {
  // No room is set aside behind this block. A null wide pointer is how produceWide knows that the
  // text is still to be made; until then length and capacity are 0 whatever the narrow text holds.
  void* memory = allocateMemory(sizeof(OdStringBlock));
  if (!memory) throwFailedAllocation();
  OdStringBlock* block;
  try {
    // Copying the narrow string may throw. No destructor runs for the unfinished block then, so
    // the raw memory has to be given back by hand.
    block = new (memory) OdStringBlock{OdAtomicCounter(), 0, 0, nullptr, narrow};
  } catch (...) {
    freeMemory(memory);
    throw;
  }
  block->refCount.initWith(1);
  return block;
}

// Does not look at the count: the caller has made sure that no string uses the block any more. The
// wide buffer goes first, since its address is stored in the block.
void freeBlock(OdStringBlock* block) noexcept {
  // A wide text made later from the narrow copy has a buffer of its own.
  if (block->wide && block->wide != inlineWide(block)) freeMemory(block->wide);
  block->~OdStringBlock();
  freeMemory(block);
}

// Told by address, not by count: a locked block carries the same count value as the empty one.
bool isEmptyBlock(const OdStringBlock* block) { return block == &odStringEmptyBlock; }

// A block only this string uses: count 1, or locked.
bool isUnshared(const OdStringBlock* block) {
  // Without this test the empty block would pass as locked, and a write to it would show in every
  // string that points at it.
  if (isEmptyBlock(block)) return false;
  const OdInt32 count = block->refCount.value();
  return count == 1 || count == OdStringBlock::kEmptyOrLocked;
}

// To be called whenever units change in place: ansiChars hands out a narrow copy that is not empty
// without comparing it with the wide text.
void dropNarrow(OdStringBlock* block) {
  if (!isEmptyBlock(block)) block->narrow.clearText();
}

bool inSet(OdChar c, const OdChar* set) {
  for (; *set; ++set) {
    if (*set == c) return true;
  }
  return false;
}

// Narrow text for "%S" in a wide format: the thread's ANSI code page.
void ansiToWide(const char* text, std::size_t length, std::u16string& out) {
  std::vector<OdChar> units;
  narrowToWideWithCodePage(kStringThreadAnsiCodePage, text, static_cast<int>(std::min<std::size_t>(length, INT_MAX)),
                           units);
  // Measured up to the first zero unit, so the converter has to terminate what it writes.
  out.assign(units.data(), units.empty() ? 0 : wideLength(units.data()));
}

}  // namespace

// constinit puts the block in place before any static object's constructor runs, so static strings
// can point at it. Its wide pointer is set from the start, which makes produceWide return at once
// instead of storing into it.
constinit OdStringBlock odStringEmptyBlock = {OdAtomicCounter(OdStringBlock::kEmptyOrLocked), 0, 0, emptyWideText,
                                              OdAnsiString()};

// Construction.

OdString::OdString(const OdChar* text) : OdString() {
  const int length = checkedLength(wideLength(text));
  if (length > 0) m_data = newBlockWith(text, length, length);
}

// Takes the units as they are, zeros included. A null text or a count of 0 or less leaves the
// string empty.
OdString::OdString(const OdChar* text, int count) : OdString() {
  if (text && count > 0) m_data = newBlockWith(text, count, count);
}

OdString::OdString(OdChar c, int repeat) : OdString() {
  if (repeat > 0) {
    OdStringBlock* block = newBlock(repeat);
    std::fill(block->wide, block->wide + repeat, c);
    block->length = repeat;
    block->wide[repeat] = 0;
    m_data = block;
  }
}

// Only the narrow text is kept, along with its code page; the conversion waits until a member asks
// for wide units. A string that is only read as narrow text never pays for it.
OdString::OdString(const char* text, int codePageId) : OdString() {
  if (text) m_data = newNarrowBlock(OdAnsiString::fromText(text, codePageId));
}

OdString::OdString(const char* text, int byteCount, int codePageId) : OdString() {
  if (text) m_data = newNarrowBlock(OdAnsiString::fromChars(text, byteCount, codePageId));
}

OdString::OdString(const OdAnsiString& text) : OdString() {
  if (!text.isEmpty()) m_data = newNarrowBlock(text);
}

// The delegated constructor has to give m_data a block first, because copyFrom ends in
// replaceBlock, which releases whatever is there.
OdString::OdString(const OdString& other) : OdString() { copyFrom(other); }

// A block that is not shared is copied, which may allocate.
// NOLINTNEXTLINE(performance-noexcept-move-constructor,bugprone-exception-escape)
OdString::OdString(OdString&& other) : OdString() {
  // The block changes hands with its count untouched: one string gains the reference that the
  // other gives up.
  if (other.m_data->refCount.value() >= 1) {
    m_data = other.m_data;
    other.m_data = &odStringEmptyBlock;
  } else {
    // Empty, locked and embedded blocks are never shared, nor handed over.
    copyFrom(other);
  }
}

OdString::~OdString() { release(); }

// A new block is made before the old one is let go, so a failed allocation leaves the string as it
// was.
void OdString::copyFrom(const OdString& other) {
  OdStringBlock* source = other.m_data;
  // The units of a locked block may change through a pointer at any time, so they are copied
  // rather than shared.
  if (source->refCount.value() < 0) {
    // Also makes the wide text if it is missing, so that source->wide can be read below.
    const int length = other.characterCount();
    if (length == 0) {
      replaceBlock(&odStringEmptyBlock);
    } else {
      replaceBlock(newBlockWith(source->wide, length, length));
    }
    return;
  }
  source->refCount.increment();
  replaceBlock(source);
}

// Assignment.

// NOLINTNEXTLINE(bugprone-unhandled-self-assignment): the same block, self-assignment among them, is kept as it is.
OdString& OdString::operator=(const OdString& other) {
  if (m_data == other.m_data) return *this;
  OdStringBlock* source = other.m_data;
  if (source->refCount.value() < 0) return assignChars(other.wideChars(), other.characterCount());
  // The holder of a pointer from lockBuffer still uses this buffer. Sharing the source's block
  // would free it, whereas assignChars writes into it as long as the text fits.
  if (!isEmptyBlock(m_data) && m_data->refCount.value() == OdStringBlock::kEmptyOrLocked) {
    return assignChars(other.wideChars(), other.characterCount());
  }
  source->refCount.increment();
  replaceBlock(source);
  return *this;
}

// A block that is not shared is copied, which may allocate.
// NOLINTNEXTLINE(performance-noexcept-move-constructor,bugprone-exception-escape)
OdString& OdString::operator=(OdString&& other) {
  if (this == &other || m_data == other.m_data) return *this;
  // Handing over needs a counted source and a target that is not locked; other pairs go through
  // the copying assignment below.
  if (other.m_data->refCount.value() >= 1 &&
      !(m_data->refCount.value() == OdStringBlock::kEmptyOrLocked && !isEmptyBlock(m_data))) {
    replaceBlock(other.m_data);
    other.m_data = &odStringEmptyBlock;
    return *this;
  }
  return *this = static_cast<const OdString&>(other);
}

OdString& OdString::assignWideText(const OdChar* text) { return assignChars(text, checkedLength(wideLength(text))); }

OdString& OdString::assignChars(const OdChar* text, int count) {
  if (!text || count < 0) count = 0;
  // An ordinary string gives its block back here, while a locked or embedded one keeps its block
  // and only becomes empty.
  if (count == 0) return clearText();
  produceWide();
  OdStringBlock* block = m_data;
  // A buffer that is large enough is reused and does not shrink: 3 units put into a capacity of 10
  // leave the capacity at 10.
  if (isUnshared(block) && block->capacity >= count) {
    // memmove: the text may come from this very buffer.
    dropNarrow(block);
    std::memmove(block->wide, text, static_cast<std::size_t>(count) * sizeof(OdChar));
    block->length = count;
    block->wide[count] = 0;
    return *this;
  }
  // Copied before the old block goes, so text from the old buffer survives.
  replaceBlock(newBlockWith(text, count, count));
  return *this;
}

OdString& OdString::assignChar(OdChar c) { return assignChars(&c, 1); }

// For a text that is not null the temporary owns a fresh block. The move assignment takes that
// block over unconverted, unless this string is locked; then the text is converted and copied in.
OdString& OdString::assignAnsiText(const char* text) { return *this = OdString(text, kStringThreadAnsiCodePage); }

OdString& OdString::assignAnsiString(const OdAnsiString& text) { return *this = OdString(text); }

OdString& OdString::clearText() {
  OdStringBlock* block = m_data;
  if (isEmptyBlock(block)) return *this;
  const OdInt32 count = block->refCount.value();
  if (count == OdStringBlock::kEmbedded) {
    block->wide = emptyWideText;
    block->length = 0;
    block->narrow.clearText();
  } else if (count == OdStringBlock::kEmptyOrLocked) {
    // The block and its buffer stay, because a pointer handed out by lockBuffer has to remain
    // good.
    produceWide();
    block->length = 0;
    block->wide[0] = 0;
    block->narrow.clearText();
  } else {
    replaceBlock(&odStringEmptyBlock);
  }
  return *this;
}

// Reading.

// The two readers below are called for nearly every comparison: test for the wide copy here so
// the common case makes no further call.
int OdString::characterCount() const {
  if (!m_data->wide) produceWide();
  return m_data->length;
}

// Answers without converting anything: a block that holds only narrow text has length 0 but a
// narrow text that is not empty.
bool OdString::hasNoCharacters() const { return m_data->length == 0 && m_data->narrow.isEmpty(); }

const OdChar* OdString::wideChars() const {
  if (!m_data->wide) produceWide();
  return m_data->wide;
}

// The result is kept in the block, so strings that share the block share the copy, and the pointer
// is good only until the text changes or the block goes. A narrow text given at construction comes
// back in its own code page, which need not be the thread's.
const char* OdString::ansiChars() const {
  OdStringBlock* block = m_data;
  if (isEmptyBlock(block) || !block->narrow.isEmpty()) return block->narrow.chars();
  if (block->length == 0) return odAnsiStringEmptyText.zero;
  std::vector<char> bytes;
  wideToNarrowWithCodePage(kStringThreadAnsiCodePage, block->wide, block->length, bytes);
  if (bytes.empty()) return odAnsiStringEmptyText.zero;
  // Taken up to the first zero byte, whatever follows it in the converted bytes.
  block->narrow =
      OdAnsiString::fromChars(bytes.data(), static_cast<int>(std::strlen(bytes.data())), kStringThreadAnsiCodePage);
  return block->narrow.chars();
}

int OdString::ansiLength() const {
  // Called for its effect: it fills the narrow copy whose length is returned next.
  ansiChars();
  return m_data->narrow.length();
}

OdChar OdString::codeUnitAt(int index) const {
  // The terminator may be read; anything beyond is outside the string.
  if (index < 0 || index > characterCount()) throw OdError_InvalidIndex();
  // The range test has called characterCount, so the wide text exists by now. An index equal to
  // the length gives the terminator, 0.
  return m_data->wide[index];
}

// Comparisons.

static int compareUnits(const OdChar* a, std::size_t aLength, const OdChar* b, std::size_t bLength) {
  // Plain order of unit values, with no regard to language or surrogate pairs. A text that begins
  // the other one comes first: "ab" against "abc" gives -1.
  const std::size_t n = std::min(aLength, bLength);
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}

int OdString::compareWith(const OdString& other) const {
  // Both lengths are stored ones, so units after a zero inside the text take part. The overload
  // for a plain pointer ends its text at the first zero.
  return compareUnits(wideChars(), static_cast<std::size_t>(characterCount()), other.wideChars(),
                      static_cast<std::size_t>(other.characterCount()));
}

int OdString::compareWith(const OdChar* text) const {
  if (!text) text = emptyWideText;
  return compareUnits(wideChars(), static_cast<std::size_t>(characterCount()), text, wideLength(text));
}

int OdString::compareIgnoringCase(const OdString& other) const {
  return compareIgnoringCaseUnits(wideChars(), static_cast<std::size_t>(characterCount()), other.wideChars(),
                                  static_cast<std::size_t>(other.characterCount()));
}

int OdString::compareIgnoringCase(const OdChar* text) const {
  if (!text) text = emptyWideText;
  return compareIgnoringCaseUnits(wideChars(), static_cast<std::size_t>(characterCount()), text, wideLength(text));
}

bool OdString::equalsAnsiText(const char* text) const {
  const char* mine = ansiChars();
  const std::size_t length = static_cast<std::size_t>(ansiLength());
  // Null counts as an empty text.
  if (!text) return length == 0;
  // The lengths are compared first, so memcmp reads only bytes that both texts have.
  return std::strlen(text) == length && std::memcmp(mine, text, length) == 0;
}

bool operator==(const OdString& a, const OdString& b) { return a.compareWith(b) == 0; }
bool operator==(const OdString& a, const OdChar* b) { return a.compareWith(b) == 0; }
bool operator==(const OdString& a, const char* b) { return a.equalsAnsiText(b); }
bool operator<(const OdString& a, const OdString& b) { return a.compareWith(b) < 0; }

// Search.

int OdString::indexOfChar(OdChar c) const { return indexOfCharFrom(c, 0); }

int OdString::indexOfCharFrom(OdChar c, int start) const {
  // Has to come before m_data->wide is read, since it makes the wide text when only a narrow one
  // exists. The other searches rely on the same order.
  const int length = characterCount();
  if (start < 0) start = 0;
  const OdChar* wide = m_data->wide;
  for (int i = start; i < length; ++i) {
    if (wide[i] == c) return i;
  }
  return -1;
}

int OdString::lastIndexOfChar(OdChar c) const {
  // Brings m_data->length up to date as well, which the loop starts from.
  const OdChar* wide = wideChars();
  for (int i = m_data->length - 1; i >= 0; --i) {
    if (wide[i] == c) return i;
  }
  return -1;
}

int OdString::indexOfText(const OdChar* text) const { return indexOfTextFrom(text, 0); }

int OdString::indexOfTextFrom(const OdChar* text, int start) const {
  const int length = characterCount();
  if (!text) return -1;
  if (start < 0) start = 0;
  if (start > length) return -1;
  const std::size_t n = wideLength(text);
  const OdChar* wide = m_data->wide;
  // An empty text matches at once at start, even when start equals the length: searching "abc"
  // from 3 gives 3.
  for (std::size_t i = static_cast<std::size_t>(start); i + n <= static_cast<std::size_t>(length); ++i) {
    if (std::memcmp(wide + i, text, n * sizeof(OdChar)) == 0) return static_cast<int>(i);
  }
  return -1;
}

int OdString::indexOfAnyChar(const OdChar* set) const {
  const int length = characterCount();
  if (!set || !*set) return -1;
  const OdChar* wide = m_data->wide;
  for (int i = 0; i < length; ++i) {
    if (inSet(wide[i], set)) return i;
  }
  return -1;
}

// Changing.

OdString& OdString::appendChars(const OdChar* text, int count) {
  if (!text || count <= 0) return *this;
  produceWide();
  OdStringBlock* block = m_data;
  // Added in 64 bits, so two int lengths cannot overflow; newBlock refuses a sum that is too
  // large.
  const std::int64_t newLength = static_cast<std::int64_t>(block->length) + count;
  if (isUnshared(block) && newLength <= block->capacity) {
    dropNarrow(block);
    std::memmove(block->wide + block->length, text, static_cast<std::size_t>(count) * sizeof(OdChar));
  } else {
    // Room for exactly the new length, with nothing to spare. The old block is replaced only after
    // both copies, since the text may point into it.
    OdStringBlock* fresh = newBlockWith(block->wide, block->length, newLength);
    std::memcpy(fresh->wide + block->length, text, static_cast<std::size_t>(count) * sizeof(OdChar));
    replaceBlock(fresh);
    block = fresh;
  }
  block->length = static_cast<OdInt32>(newLength);
  block->wide[newLength] = 0;
  return *this;
}

OdString& OdString::appendWideText(const OdChar* text) { return appendChars(text, checkedLength(wideLength(text))); }

// A zero is ignored rather than stored: "ab" plus 0 stays "ab".
OdString& OdString::appendChar(OdChar c) { return c ? appendChars(&c, 1) : *this; }

OdString& OdString::appendString(const OdString& other) {
  // Safe for a string's own text: in place the source lies before the end, and a new block is
  // filled before the old one is let go.
  return appendChars(other.wideChars(), other.characterCount());
}

OdString& OdString::appendAnsiText(const char* text) {
  if (!text || !*text) return *this;
  return appendString(OdString(text, kStringThreadAnsiCodePage));
}

int OdString::insertChar(int index, OdChar c) {
  const OdChar unit[1] = {c};
  return insertChars(index, unit, 1);
}

int OdString::insertText(int index, const OdChar* text) {
  const int count = checkedLength(wideLength(text));
  // A null text has length 0 and ends here too, before the copy below would read it.
  if (count == 0) return characterCount();
  // The text may lie in this string's buffer, which moves below.
  const std::u16string copy(text, static_cast<std::size_t>(count));
  return insertChars(index, copy.data(), count);
}

int OdString::insertChars(int index, const OdChar* text, int count) {
  produceWide();
  OdStringBlock* block = m_data;
  const int length = block->length;
  // An index outside the string moves to the nearer end: -1 inserts in front, and 99 in "abc"
  // appends.
  index = std::clamp(index, 0, length);
  const std::int64_t newLength = static_cast<std::int64_t>(length) + count;
  if (isUnshared(block) && newLength <= block->capacity) {
    dropNarrow(block);
    // The + 1 takes the terminator along. Inserting 2 units at 1 in "abcd" moves 4 units, from 1
    // to 3, and the length becomes 6.
    std::memmove(block->wide + index + count, block->wide + index,
                 static_cast<std::size_t>(length - index + 1) * sizeof(OdChar));
  } else {
    OdStringBlock* fresh = newBlock(newLength);
    std::memcpy(fresh->wide, block->wide, static_cast<std::size_t>(index) * sizeof(OdChar));
    std::memcpy(fresh->wide + index + count, block->wide + index,
                static_cast<std::size_t>(length - index + 1) * sizeof(OdChar));
    replaceBlock(fresh);
    block = fresh;
  }
  // Fills the gap left by either branch. By now the old buffer has been shifted or released, so
  // the text must not lie in it; insertText passes a copy for that reason.
  std::memcpy(block->wide + index, text, static_cast<std::size_t>(count) * sizeof(OdChar));
  block->length = static_cast<OdInt32>(newLength);
  return block->length;
}

int OdString::eraseRange(int index, int count) {
  const int length = characterCount();
  if (index < 0) index = 0;
  if (count <= 0 || index >= length) return length;
  // Cut to what is left: 10 units at 4 of "abcdef" become 2, and only the terminator moves down.
  count = std::min(count, length - index);
  detachForWrite();
  // Read after detachForWrite, which may have put another block in place.
  OdStringBlock* block = m_data;
  std::memmove(block->wide + index, block->wide + index + count,
               static_cast<std::size_t>(length - index - count + 1) * sizeof(OdChar));
  block->length = length - count;
  return block->length;
}

int OdString::substituteChar(OdChar oldChar, OdChar newChar) {
  if (oldChar == newChar) return 0;
  const int length = characterCount();
  // Counted before detaching, so that a string without a match goes on sharing its block and keeps
  // its narrow copy.
  const int found = static_cast<int>(std::count(m_data->wide, m_data->wide + length, oldChar));
  if (found == 0) return 0;
  detachForWrite();
  std::replace(m_data->wide, m_data->wide + length, oldChar, newChar);
  return found;
}

int OdString::substituteText(const OdChar* oldText, const OdChar* newText) {
  if (!oldText || !*oldText) return 0;
  if (!newText) newText = emptyWideText;
  const std::size_t oldLength = wideLength(oldText);
  const std::size_t newLength = wideLength(newText);
  const std::size_t length = static_cast<std::size_t>(characterCount());
  const OdChar* wide = m_data->wide;
  // The old text holds no zero unit, so every match lies inside one zero-terminated run; matches
  // are taken left to right and never inside inserted text.
  std::u16string result;
  int found = 0;
  std::size_t pos = 0;
  while (pos < length) {
    // Replacing "aa" by "b" in "aaa" takes the first two units and then copies the last one, which
    // gives "ba" and 1 found.
    if (length - pos >= oldLength && std::memcmp(wide + pos, oldText, oldLength * sizeof(OdChar)) == 0) {
      result.append(newText, newLength);
      pos += oldLength;
      ++found;
    } else {
      result.push_back(wide[pos++]);
    }
  }
  if (found == 0) return 0;
  const int resultLength = checkedLength(result.size());
  OdStringBlock* block = m_data;
  // Both arguments have been read in full by now, so either may lie in the buffer that is
  // overwritten or released here.
  if (isUnshared(block) && block->capacity >= resultLength) {
    dropNarrow(block);
  } else {
    OdStringBlock* fresh = newBlock(resultLength);
    replaceBlock(fresh);
    block = fresh;
  }
  std::memcpy(block->wide, result.data(), result.size() * sizeof(OdChar));
  block->length = resultLength;
  block->wide[resultLength] = 0;
  return found;
}

int OdString::removeChar(OdChar c) {
  const int length = characterCount();
  const int found = static_cast<int>(std::count(m_data->wide, m_data->wide + length, c));
  if (found == 0) return 0;
  detachForWrite();
  OdStringBlock* block = m_data;
  // Closes the gaps in one pass and gives the new end: "a-b-c" without "-" becomes "abc", with 2
  // found.
  OdChar* end = std::remove(block->wide, block->wide + length, c);
  *end = 0;
  block->length = static_cast<OdInt32>(end - block->wide);
  return found;
}

int OdString::setCharAt(int index, OdChar c) {
  // Unlike in codeUnitAt, the terminator is out of range: overwriting it would leave the text
  // without an end.
  if (index < 0 || index >= characterCount()) throw OdError_InvalidIndex();
  detachForWrite();
  m_data->wide[index] = c;
  return index;
}

OdString& OdString::toUpperInPlace() {
  if (characterCount() == 0) return *this;
  detachForWrite();
  caseMapUpperInPlace(m_data->wide, static_cast<std::size_t>(m_data->length));
  return *this;
}

OdString& OdString::toLowerInPlace() {
  if (characterCount() == 0) return *this;
  detachForWrite();
  caseMapLowerInPlace(m_data->wide, static_cast<std::size_t>(m_data->length));
  return *this;
}

// Keeps the units from first up to, but not including, last. It needs 0 <= first <= last <=
// length, which the loops of the strip members ensure.
void OdString::keepRange(int first, int last) {
  const int length = characterCount();
  // With nothing to strip the block stays shared. This also keeps an empty string away from the
  // writes below, because detachForWrite leaves the common empty block in place.
  if (first == 0 && last == length) return;
  detachForWrite();
  OdStringBlock* block = m_data;
  std::memmove(block->wide, block->wide + first, static_cast<std::size_t>(last - first) * sizeof(OdChar));
  block->length = last - first;
  block->wide[block->length] = 0;
}

OdString& OdString::stripTrailingSpaces() { return stripTrailingChar(u' '); }

OdString& OdString::stripTrailingChar(OdChar c) {
  const OdChar set[2] = {c, 0};
  // A zero cannot be a member of a zero-terminated set, so it strips nothing.
  return c ? stripTrailingSet(set) : *this;
}

OdString& OdString::stripTrailingSet(const OdChar* set) {
  if (!set || !*set) return *this;
  const int length = characterCount();
  int last = length;
  while (last > 0 && inSet(m_data->wide[last - 1], set)) --last;
  keepRange(0, last);
  return *this;
}

OdString& OdString::stripLeadingSpaces() { return stripLeadingChar(u' '); }

OdString& OdString::stripLeadingChar(OdChar c) {
  const OdChar set[2] = {c, 0};
  return c ? stripLeadingSet(set) : *this;
}

OdString& OdString::stripLeadingSet(const OdChar* set) {
  if (!set || !*set) return *this;
  const int length = characterCount();
  int first = 0;
  while (first < length && inSet(m_data->wide[first], set)) ++first;
  // When every unit is in the set, first equals length and the string ends up empty.
  keepRange(first, length);
  return *this;
}

// Sub-strings.

OdString OdString::substring(int start, int count) const {
  const int length = characterCount();
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  if (start >= length) return OdString();
  // Compared with what is left instead of forming start + count, which could overflow for a large
  // count.
  count = std::min(count, length - start);
  // The copy constructor can share the block here, where the line below has to copy units.
  if (start == 0 && count == length) return *this;
  return OdString(m_data->wide + start, count);
}

OdString OdString::substringFrom(int start) const {
  const int length = characterCount();
  if (start < 0) start = 0;
  // The min keeps the count from going negative: from 5 in "abc" it is 3 - 3 = 0.
  return substring(start, length - std::min(start, length));
}

OdString OdString::leading(int count) const {
  const int length = characterCount();
  if (count < 0) count = 0;
  if (count >= length) return *this;
  return OdString(m_data->wide, count);
}

OdString OdString::trailing(int count) const {
  const int length = characterCount();
  if (count < 0) count = 0;
  if (count >= length) return *this;
  return OdString(m_data->wide + length - count, count);
}

OdString OdString::leadingExcluding(const OdChar* set) const {
  const int length = characterCount();
  if (!set || !*set) return *this;
  int n = 0;
  while (n < length && !inSet(m_data->wide[n], set)) ++n;
  // "key=value" with the set "=" gives "key"; without a match this is the whole string.
  return leading(n);
}

// Concatenation.

static OdString concatUnits(const OdChar* a, std::size_t aLength, const OdChar* b, std::size_t bLength) {
  OdString result;
  if (aLength + bLength == 0) return result;
  const int total = checkedLength(aLength + bLength);
  // The length and the terminator are set already; the copies below only have to fill the units.
  OdChar* buffer = result.openBufferWithLength(total);
  // A null text comes in with length 0, and the tests keep memcpy from being given the null
  // pointer.
  if (aLength) std::memcpy(buffer, a, aLength * sizeof(OdChar));
  if (bLength) std::memcpy(buffer + aLength, b, bLength * sizeof(OdChar));
  return result;
}

OdString concatStrings(const OdString& a, const OdString& b) {
  return concatUnits(a.wideChars(), static_cast<std::size_t>(a.characterCount()), b.wideChars(),
                     static_cast<std::size_t>(b.characterCount()));
}

OdString concatStringText(const OdString& a, const OdChar* b) {
  return concatUnits(a.wideChars(), static_cast<std::size_t>(a.characterCount()), b, b ? wideLength(b) : 0);
}

OdString concatTextString(const OdChar* a, const OdString& b) {
  return concatUnits(a, a ? wideLength(a) : 0, b.wideChars(), static_cast<std::size_t>(b.characterCount()));
}

OdString concatStringChar(const OdString& a, OdChar b) {
  return concatUnits(a.wideChars(), static_cast<std::size_t>(a.characterCount()), &b, 1);
}

OdString concatCharString(OdChar a, const OdString& b) {
  return concatUnits(&a, 1, b.wideChars(), static_cast<std::size_t>(b.characterCount()));
}

// Formatting.

OdString& OdString::printFormattedArgs(const OdChar* format, const FormatArg* args, std::size_t count) {
  // Formatted apart from the string: an argument may be this string's own text, and a format that
  // fails leaves the string unchanged.
  std::u16string out;
  FormatTextConverters converters;
  converters.narrowToWide = ansiToWide;
  if (formatWide(out, format ? format : emptyWideText, args, count, converters) != FormatStatus::kOk) {
    throw OdError(eInvalidInput);
  }
  return assignChars(out.data(), checkedLength(out.size()));
}

OdString& OdString::printFormattedList(const OdChar* format, va_list args) {
  std::u16string out;
  FormatTextConverters converters;
  converters.narrowToWide = ansiToWide;
  if (formatWideV(out, format ? format : emptyWideText, args, converters) != FormatStatus::kOk) {
    throw OdError(eInvalidInput);
  }
  return assignChars(out.data(), checkedLength(out.size()));
}

// Buffers.

OdChar* OdString::openBuffer(int minimumLength) {
  if (minimumLength < 0) minimumLength = 0;
  // An empty string simply takes a new block (every text a file gives is made so).
  if (isEmptyBlock(m_data)) {
    // Stored directly: the common empty block is not counted, so there is nothing to release.
    m_data = newBlock(minimumLength);
    return m_data->wide;
  }
  detachForWrite();
  OdStringBlock* block = m_data;
  if (isEmptyBlock(block) || block->capacity < minimumLength) {
    // The text so far is kept: asking for 10 units of "abc" gives a buffer of 10 that starts with
    // abc.
    replaceBlock(newBlockWith(block->wide, block->length, std::max(minimumLength, block->length)));
    block = m_data;
  }
  // The caller writes through the pointer, unseen by this class, so a narrow copy kept now would
  // go stale.
  dropNarrow(block);
  return block->wide;
}

int OdString::closeBuffer(int length) {
  OdStringBlock* block = m_data;
  if (isEmptyBlock(block)) {
    if (length > 0) throw OdError(eInvalidInput);
    return 0;
  }
  if (block->refCount.value() >= 2) detachForWrite();
  block = m_data;
  // -1 asks for the length to be found: the first zero within the capacity, or the whole capacity
  // if there is none.
  if (length == -1) {
    length = block->capacity;
    for (int i = 0; i < block->capacity; ++i) {
      if (block->wide[i] == 0) {
        length = i;
        break;
      }
    }
  }
  // A length outside the buffer would put the terminator past it.
  if (length < 0 || length > block->capacity) throw OdError(eInvalidInput);
  dropNarrow(block);
  block->length = length;
  block->wide[length] = 0;
  return length;
}

OdChar* OdString::openBufferWithLength(int length) {
  if (length < 0) throw OdError(eInvalidInput);
  OdChar* buffer = openBuffer(length);
  // openBuffer has replaced the common empty block if there was one, so this does not reach other
  // strings. New units are not set here; the caller has to fill them.
  m_data->length = length;
  buffer[length] = 0;
  return buffer;
}

OdChar* OdString::lockBuffer() {
  OdChar* buffer = openBuffer(0);
  // openBuffer has left a block with count 1 or one that was locked already, so no other string's
  // reference is lost. From here on, copies of this string get units of their own.
  m_data->refCount.initWith(OdStringBlock::kEmptyOrLocked);
  return buffer;
}

void OdString::unlockBuffer() {
  if (!isEmptyBlock(m_data) && m_data->refCount.value() == OdStringBlock::kEmptyOrLocked) {
    // The text may have changed through the buffer.
    m_data->narrow.clearText();
    // Copies may share the block again. Without a lock in force the test above fails and nothing
    // happens.
    m_data->refCount.initWith(1);
  }
}

// To be called before units are changed in place. Afterwards the block is this string's own, with
// a wide text and no narrow copy; the exception is the common empty block, which stays and must
// not be written. Block and buffer pointers read earlier may be out of date.
void OdString::detachForWrite() {
  OdStringBlock* block = m_data;
  if (isEmptyBlock(block)) return;
  if (block->refCount.value() == OdStringBlock::kEmbedded) {
    replaceBlock(newBlockWith(block->wide, block->length, block->length));
    return;
  }
  produceWide();
  if (block->refCount.value() >= 2) {
    // The copy has room for the text alone; spare capacity of the shared block is not carried
    // over.
    replaceBlock(newBlockWith(block->wide, block->length, block->length));
  } else {
    block->narrow.clearText();
  }
}

// Internals.

void OdString::produceWide() const {
  OdStringBlock* block = m_data;
  // The function is const yet fills in the block: only the form in which the text is held changes,
  // and strings sharing the block all gain the result.
  if (block->wide) return;
  const OdAnsiString& narrow = block->narrow;
  std::vector<OdChar> units;
  if (!narrow.isEmpty()) {
    units.reserve(static_cast<std::size_t>(narrow.length()) * 2);
    narrowToWideWithCodePage(narrow.codePage(), narrow.chars(), narrow.length(), units);
  }
  // A zero inside the narrow text ends the wide text here.
  const std::size_t length = units.empty() ? 0 : wideLength(units.data());
  if (length > static_cast<std::size_t>(kMaxCapacity)) throw OdError(eOutOfMemory);
  auto* wide = static_cast<OdChar*>(allocateMemory((length + 1) * sizeof(OdChar)));
  if (!wide) throwFailedAllocation();
  if (length) std::memcpy(wide, units.data(), length * sizeof(OdChar));
  wide[length] = 0;
  // The block is touched only after everything that can throw, so a failure leaves the narrow text
  // as it was.
  block->wide = wide;
  block->length = static_cast<OdInt32>(length);
  block->capacity = static_cast<OdInt32>(length);
}

// Leaves m_data pointing at a block that may be gone. A caller has to store another block at once
// or be done with the string, as replaceBlock and the destructor do.
void OdString::release() noexcept {
  OdStringBlock* block = m_data;
  if (isEmptyBlock(block)) return;
  const OdInt32 count = block->refCount.value();
  if (count == OdStringBlock::kEmbedded) return;
  // A locked block belongs to this string alone.
  if (count == OdStringBlock::kEmptyOrLocked || block->refCount.decrement() == 0) freeBlock(block);
}

// Takes over a reference the caller already holds: a new block comes with count 1, and a shared
// one has to be incremented beforehand.
void OdString::replaceBlock(OdStringBlock* block) noexcept {
  release();
  m_data = block;
}

// Weights each unit by its position, counted from 1, so order matters: "AB" gives 65 + 2 * 66 =
// 197, "BA" 66 + 2 * 65 = 196. An empty text gives 0.
double wideTextFingerprint(const OdString& text) {
  double sum = 0.0;
  const OdChar* wide = text.wideChars();
  for (int i = 0; i < text.characterCount(); ++i) {
    // Each product is cut to a signed 32-bit value before it is added: unit 40000 at position
    // 65535 makes 2621400000, which counts as -1673567296.
    sum += static_cast<std::int32_t>(static_cast<std::int64_t>(i + 1) * wide[i]);
  }
  return sum;
}
