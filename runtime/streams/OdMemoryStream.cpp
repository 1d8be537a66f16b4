/*
 * Stores a growable byte stream in a doubly linked chain of equally sized pages. The position is
 * divided by the page size to find a page and the offset in it, and reads and writes step to the
 * next page as they cross a boundary. The current page has to match the position after every move;
 * it is null when the position lies on the boundary after the last page, and the next write then
 * appends a page. Length counts bytes written, while reserved pages may extend beyond it.
 */
#include "runtime/streams/OdMemoryStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStreamImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdMemoryStream, OdStreamBuf, OD_T("OdMemoryStream"))

OdString OdMemoryStream::streamName() {
  // The address as the platform's "%p" writes it: 16 upper-case hexadecimal digits.
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  // The name needs 14 + 16 + 4 = 34 characters, and its length is passed on, so no terminator is
  // written.
  OdChar text[64];
  int n = 0;
  for (const char16_t c : std::u16string_view(u"MemoryStream0x")) text[n++] = c;
  const auto address = reinterpret_cast<std::uintptr_t>(this);
  for (int shift = 60; shift >= 0; shift -= 4) text[n++] = kDigits[(address >> shift) & 0xF];
  for (const char16_t c : std::u16string_view(u".TMP")) text[n++] = c;
  return OdString(text, n);
}

// The size can still be set here because a new stream has no page yet; 0 raises eInvalidInput.
OdMemoryStreamPtr OdMemoryStream::createWithPageSize(OdUInt32 pageBytes) {
  OdMemoryStreamPtr stream = OdRxObjectImpl<OdMemoryStreamImpl<OdMemoryStream>>::createObject();
  stream->setPageSize(pageBytes);
  return stream;
}

OdMemoryStreamPageChain::~OdMemoryStreamPageChain() {
  OdMemoryStreamPage* page = m_first;
  while (page) {
    OdMemoryStreamPage* next = page->next;
    freeMemory(page);
    page = next;
  }
}

void OdMemoryStreamPageChain::setPageSize(OdUInt32 bytes) {
  // Every page shares one size, which the addressing divides by.
  if (bytes == 0) throw OdError(eInvalidInput);
  if (m_pageCount == 0) m_pageSize = bytes;
}

void OdMemoryStreamPageChain::appendPage() {
  void* block = allocateMemory(sizeof(OdMemoryStreamPage) + m_pageSize);
  if (!block) throwFailedAllocation();
  auto* page = static_cast<OdMemoryStreamPage*>(block);
  page->next = nullptr;
  page->previous = m_last;
  if (m_last) {
    m_last->next = page;
    page->startOffset = m_last->startOffset + m_pageSize;
    // A null current page means the position is exactly where this new page starts. When several
    // pages are reserved in a row, the first one becomes current and the later ones leave it
    // alone.
    if (!m_current) m_current = page;
  } else {
    page->startOffset = 0;
    m_first = page;
    m_current = page;
  }
  m_last = page;
  ++m_pageCount;
}

void OdMemoryStreamPageChain::reserveBytes(OdUInt64 bytes) {
  while (m_pageCount * m_pageSize < bytes) appendPage();
}

void OdMemoryStreamPageChain::truncateHere() {
  // Without a current page the position is already at the end of the chain, so nothing follows it.
  if (!m_current) return;
  OdMemoryStreamPage* page = m_current->next;
  while (page) {
    OdMemoryStreamPage* next = page->next;
    freeMemory(page);
    page = next;
  }
  m_current->next = nullptr;
  m_last = m_current;
  // The current page stays even when the position is at its first byte. With 1024-byte pages, a
  // start offset of 2048 leaves 2048 / 1024 + 1 = 3 pages.
  m_pageCount = m_current->startOffset / m_pageSize + 1;
  m_length = m_position;
}

void OdMemoryStreamPageChain::rewind() {
  m_position = 0;
  m_current = m_first;
}

void OdMemoryStreamPageChain::locate(OdUInt64 target) {
  m_position = target;
  const OdUInt64 wanted = target / m_pageSize;
  // A position on the boundary after the last page has no page.
  if (wanted >= m_pageCount) {
    m_current = nullptr;
    return;
  }
  // Walk from whichever known page is nearest.
  OdMemoryStreamPage* page = m_first;
  OdUInt64 index = 0;
  OdUInt64 distance = wanted;
  // The walk starts at the first, last or current page. With six pages, wanted page 3 and current
  // page 4, the distances are 3, 2 and 1, so it takes one step back from the current page.
  if (m_pageCount - 1 - wanted < distance) {
    page = m_last;
    index = m_pageCount - 1;
    distance = index - wanted;
  }
  if (m_current) {
    const OdUInt64 currentIndex = m_current->startOffset / m_pageSize;
    const OdUInt64 d = currentIndex > wanted ? currentIndex - wanted : wanted - currentIndex;
    if (d < distance) {
      page = m_current;
      index = currentIndex;
    }
  }
  for (; index < wanted; ++index) page = page->next;
  for (; index > wanted; --index) page = page->previous;
  m_current = page;
}

OdUInt64 OdMemoryStreamPageChain::seekTo(OdInt64 offset, OdInt32 origin) {
  // A negative offset becomes its value modulo 2^64, so adding it subtracts: position 100 with
  // offset -30 gives 70.
  const auto delta = static_cast<OdUInt64>(offset);
  OdUInt64 target;
  switch (origin) {
    case 0:
      if (offset == 0) {
        rewind();
        return 0;
      }
      target = delta;
      break;
    case 1: target = m_position + delta; break;
    case 2: target = m_length + delta; break;
    default: throw OdError(eInvalidInput);
  }
  if (target == m_position) return m_position;
  // Unsigned compare: a target before the start wraps above the length.
  if (target > m_length) throw OdError(eUnexpectedEndOfFile);
  locate(target);
  return m_position;
}

OdUInt8 OdMemoryStreamPageChain::readOneByte() {
  if (m_position >= m_length || !m_current) throw OdError(eUnexpectedEndOfFile);
  const OdUInt8 value = m_current->data()[m_position % m_pageSize];
  ++m_position;
  if (m_position % m_pageSize == 0) m_current = m_current->next;
  return value;
}

// Copies page by page and moves the position only after the last piece. With 1024-byte pages,
// reading 1000 bytes at position 500 takes 524 bytes from the first page and 476 from the second,
// ending at 1500.
void OdMemoryStreamPageChain::readBytes(void* buffer, OdUInt32 count) {
  if (count == 0) return;
  if (m_position + count > m_length || !m_current) throw OdError(eUnexpectedEndOfFile);
  auto* out = static_cast<OdUInt8*>(buffer);
  OdMemoryStreamPage* page = m_current;
  OdUInt64 offset = m_position % m_pageSize;
  OdUInt64 remaining = count;
  for (;;) {
    const OdUInt64 take = std::min<OdUInt64>(remaining, m_pageSize - offset);
    std::memcpy(out, page->data() + offset, take);
    out += take;
    remaining -= take;
    if (!remaining) break;
    page = page->next;
    offset = 0;
    if (!page) throw OdError(eUnexpectedEndOfFile);
  }
  m_position += count;
  // A read that ends on a boundary moves on to the next page, or to null after the last one, as
  // locate would.
  m_current = m_position % m_pageSize == 0 ? page->next : page;
}

void OdMemoryStreamPageChain::writeOneByte(OdUInt8 value) {
  if (!m_current) appendPage();
  m_current->data()[m_position % m_pageSize] = value;
  ++m_position;
  if (m_position > m_length) m_length = m_position;
  if (m_position % m_pageSize == 0) m_current = m_current->next;
}

void OdMemoryStreamPageChain::writeBytes(const void* buffer, OdUInt32 count) {
  if (count == 0) return;
  const auto* in = static_cast<const OdUInt8*>(buffer);
  if (!m_current) appendPage();
  OdMemoryStreamPage* page = m_current;
  OdUInt64 offset = m_position % m_pageSize;
  OdUInt64 remaining = count;
  for (;;) {
    const OdUInt64 take = std::min<OdUInt64>(remaining, m_pageSize - offset);
    std::memcpy(page->data() + offset, in, take);
    in += take;
    remaining -= take;
    if (!remaining) break;
    // Pages after this one may exist already, from reserving or from earlier writes before a seek
    // back; they are reused, and the chain grows only at its end.
    if (page == m_last) appendPage();
    page = page->next;
    offset = 0;
  }
  // Position and length change only after all pieces are stored, so a failed page allocation
  // leaves both as they were.
  m_position += count;
  m_current = m_position % m_pageSize == 0 ? page->next : page;
  if (m_position > m_length) m_length = m_position;
}
