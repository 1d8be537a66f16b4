// Section stream of the paged DWG container.
#include "fileio/dwg/r18/OdDwgR18PagedStream.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdPagedSeek.h"
#include "fileio/dwg/r18/OdDwgR18Checksum.h"
#include "fileio/dwg/r18/OdDwgR18FileController.h"
#include "fileio/dwg/r18/OdDwgR18FileSection.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Serves a section as one run of bytes, although the file holds it as separate pages and leaves
// out ranges of zeros. readDescription turns the section map's records into a page list without
// gaps, and the reads walk that list with a cursor of page index and offset, loading pages through
// expandPage. Thread helpers keep cursors of their own and share the loaded buffers through
// loadPageShared, which needs enableSharedLoading first. For writing, the order is beginWriting,
// setEnciphered if wanted, writeBytes, truncateHere for the last partial page, then
// writeDescription.
ODRX_DEFINE_RTTI(OdDwgR18PagedStream, OdStreamBuf, OD_T("OdDwgR18PagedStream"))

namespace {

constexpr OdUInt32 kNameSize = 64;
// Page number and stored size take 4 bytes each, the start position 8.
constexpr OdUInt32 kPageRecordSize = 16;
// Any other compression value is treated as plain bytes; beginWriting uses 1 for those.
constexpr OdUInt32 kCompressed = 2;
constexpr OdUInt32 kEnciphered = 1;
}  // namespace

OdDwgR18FileSectionPtr OdDwgR18FileSection::createObject(OdDwgR18FileController* controller) {
  return OdRxObjectImpl<OdDwgR18FileSection>::createObject(controller);
}

OdDwgR18PagedStream::OdDwgR18PagedStream(OdDwgR18FileController* controller) : m_controller(controller) {}

OdDwgR18PagedStream::~OdDwgR18PagedStream() { freePages(); }

void OdDwgR18PagedStream::setSectionName(const OdString&) {}

// Releases the buffers but leaves the entries in the list, so callers that reuse the stream clear
// the list afterwards. Clearing first would lose the pointers, since a page does not free its own
// buffer.
void OdDwgR18PagedStream::freePages() {
  for (OdDwgR18SectionPage *p = m_pages.dataOrNull(), *e = p + m_pages.size(); p && p != e; ++p) {
    freeMemory(p->buffer);
    p->buffer = nullptr;
  }
}

void OdDwgR18PagedStream::endOfFile() { throw OdError(eUnexpectedEndOfFile); }

bool OdDwgR18PagedStream::isAtEnd() { return m_currentPage >= m_pages.size() || currentPosition() >= m_totalSize; }

OdUInt64 OdDwgR18PagedStream::currentPosition() {
  // A page index equal to the page count is the end position, where there is no page to take a
  // start from.
  if (m_currentPage >= m_pages.size()) return m_totalSize;
  return m_pages.getPtr()[m_currentPage].startPosition + m_pageOffset;
}

OdUInt64 OdDwgR18PagedStream::streamLength() { return m_totalSize; }

void OdDwgR18PagedStream::rewind() {
  m_currentPage = 0;
  m_pageOffset = 0;
}

// The position must be below the total size, and the page size must not be 0. Example with page
// size 100, a zero range over 0 to 299 and a stored page at 300: position 350 gives guess 3, which
// is past the two pages; the search then ends with low = 2 and returns page 1.
OdUInt32 OdDwgR18PagedStream::pageIndexAt(OdUInt64 position) const {
  const OdDwgR18SectionPage* pages = m_pages.getPtr();
  const OdUInt32 n = m_pages.size();
  // Pages one page size apart: one division. Ranges of zeros cover several page sizes; then search.
  const OdUInt64 guess = position / m_pageSize;
  // The start is compared first because the unsigned subtraction after it would wrap for a page
  // that begins beyond the position.
  if (guess < n && pages[guess].startPosition <= position &&
      position - pages[guess].startPosition < pages[guess].validBytes)
    return static_cast<OdUInt32>(guess);
  OdUInt32 low = 0;
  OdUInt32 high = n;  // first page starting after the position
  while (low < high) {
    const OdUInt32 mid = low + (high - low) / 2;
    if (pages[mid].startPosition <= position)
      low = mid + 1;
    else
      high = mid;
  }
  return low - 1;  // pages cover [0, total size) without holes, so low >= 1 here
}

OdUInt64 OdDwgR18PagedStream::seekTo(OdInt64 offset, OdInt32 origin) {
  const OdUInt64 target = pagedSeekTarget(offset, origin, currentPosition(), m_totalSize);
  if (target == 0) {
    rewind();
  } else if (target == m_totalSize) {
    // No page holds the position just past the last byte, so pageIndexAt cannot be asked for it.
    m_currentPage = m_pages.size();
    m_pageOffset = 0;
  } else if (target != currentPosition()) {
    m_currentPage = pageIndexAt(target);
    m_pageOffset = target - m_pages.getPtr()[m_currentPage].startPosition;
  }
  return target;
}

OdUInt8 OdDwgR18PagedStream::readOneByte() {
  if (m_currentPage >= m_pages.size()) endOfFile();
  OdDwgR18SectionPage& page = m_pages.dataOrNull()[m_currentPage];
  if (!page.buffer && !page.isZeroPage()) loadPage(page);
  const OdUInt8 value = page.buffer ? page.buffer[m_pageOffset] : 0;
  // The cursor leaves a page as soon as its last byte is taken, so the offset stays below
  // validBytes, and reading the section's last byte puts the index at the page count.
  if (++m_pageOffset >= page.validBytes) {
    ++m_currentPage;
    m_pageOffset = 0;
  }
  return value;
}

void OdDwgR18PagedStream::readBytes(void* buffer, OdUInt32 count) {
  if (count == 0) return;
  // The whole request is checked before a byte is copied, so a failing read leaves the cursor and
  // the output as they were. Comparing with the bytes left avoids the overflow that position plus
  // count could have.
  if (m_currentPage >= m_pages.size() || count > m_totalSize - currentPosition()) endOfFile();
  OdUInt8* out = static_cast<OdUInt8*>(buffer);
  OdDwgR18SectionPage* pages = m_pages.dataOrNull();
  while (count > 0) {
    OdDwgR18SectionPage& page = pages[m_currentPage];
    if (!page.buffer && !page.isZeroPage()) loadPage(page);
    // Kept in 64 bits because a zero range can be longer than 32 bits can express; it is narrowed
    // below only when it is smaller than count.
    const OdUInt64 room = page.validBytes - m_pageOffset;
    const OdUInt32 n = room < count ? static_cast<OdUInt32>(room) : count;
    if (page.buffer)
      std::memcpy(out, page.buffer + m_pageOffset, n);
    else
      std::memset(out, 0, n);
    out += n;
    count -= n;
    m_pageOffset += n;
    if (m_pageOffset >= page.validBytes) {
      ++m_currentPage;
      m_pageOffset = 0;
    }
  }
}

void OdDwgR18PagedStream::readDescription(OdStreamBuf* map) {
  freePages();
  m_pages.clear();
  m_totalSize = dwgbytes::readU64(map);
  const OdUInt32 pageCount = dwgbytes::readU32(map);
  m_pageSize = dwgbytes::readU32(map);
  m_description = dwgbytes::readU32(map);
  m_compression = dwgbytes::readU32(map);
  m_sectionId = dwgbytes::readU32(map);
  m_encryption = dwgbytes::readU32(map);
  OdUInt8 rawName[kNameSize];
  map->readBytes(rawName, kNameSize);
  // One element longer than the field, so a name that fills all 64 bytes still ends in a zero.
  OdChar name[kNameSize + 1] = {};
  for (OdUInt32 i = 0; i < kNameSize && rawName[i]; ++i) name[i] = rawName[i];
  setSectionName(OdString(name));

  // Every count and size is checked before it sizes anything.
  if (pageCount > dwgbytes::bytesLeft(map) / kPageRecordSize) dwgbytes::needsRecovery();
  // pageIndexAt divides by the page size, so 0 is accepted only for a section with neither bytes
  // nor pages.
  if (m_pageSize == 0 && (m_totalSize != 0 || pageCount != 0)) dwgbytes::needsRecovery();
  // Seek offsets are signed 64-bit values, so positions have to fit in one.
  if (m_totalSize > OdUInt64(INT64_MAX)) dwgbytes::needsRecovery();
  OdStreamBufPtr file = m_controller ? m_controller->fileStream() : OdStreamBufPtr();
  // Limits the declared size to what a file of this length could expand to. The check is left out
  // when there is no controller or no file stream.
  if (!file.isNull() && m_totalSize > OdDwgR18LzCodec::maxExpandedSize(file->streamLength())) dwgbytes::needsRecovery();

  // Worst case: a zero range before each stored page and one after the last, so 3 records need at
  // most 7 entries.
  m_pages.reserve(2 * pageCount + 1);
  // End of the part of the section covered so far. With total size 1000, page size 400 and records
  // at 0 and 800, the list becomes a page over 0 to 399, zeros over 400 to 799 and a page of 200
  // valid bytes from 800.
  OdUInt64 running = 0;
  auto appendZeros = [&](OdUInt64 end) {
    if (end <= running) return;
    OdDwgR18SectionPage zero;
    zero.startPosition = running;
    zero.validBytes = end - running;
    m_pages.append(zero);
    running = end;
  };
  for (OdUInt32 i = 0; i < pageCount; ++i) {
    OdUInt8 record[kPageRecordSize];
    map->readBytes(record, kPageRecordSize);
    OdDwgR18SectionPage page;
    page.pageNumber = dwgbytes::getU32(record);
    page.dataSize = dwgbytes::getU32(record + 4);
    page.startPosition = dwgbytes::getU64(record + 8);
    // Pages in section order, each a real page of the map; page 0 is the file header.
    if (page.startPosition < running || page.pageNumber == 0) dwgbytes::needsRecovery();
    if (page.startPosition >= m_totalSize) continue;  // holds no byte of the section
    appendZeros(page.startPosition);
    const OdUInt64 left = m_totalSize - page.startPosition;
    // The last page covers just what remains of the section, though its stored data may expand to
    // a full page.
    page.validBytes = left < m_pageSize ? left : m_pageSize;
    m_pages.append(page);
    running = page.startPosition + page.validBytes;
  }
  appendZeros(m_totalSize);
  // The old cursor referred to the previous page list.
  rewind();
}

void OdDwgR18PagedStream::loadPage(OdDwgR18SectionPage& page) {
  if (page.buffer || page.isZeroPage()) return;
  // A page that failed before gives the same error again without touching the file.
  if (page.failure) std::rethrow_exception(page.failure);
  if (!m_controller) throw OdError_InvalidIndex();
  try {
    page.buffer = expandPage(
        page, [this](OdUInt64 size) { return m_controller->compressedBuffer(size); }, false);
  } catch (const OdError&) {
    page.failure = std::current_exception();
    throw;
  }
}

// Call it after the page list is complete and before other threads start: the locks are matched to
// pages by index, and this vector is rebuilt without any synchronisation. The mutexes sit behind
// pointers because a mutex cannot be moved.
void OdDwgR18PagedStream::enableSharedLoading() {
  m_pageLocks.clear();
  m_pageLocks.reserve(m_pages.size());
  for (OdUInt32 i = 0; i < m_pages.size(); ++i) m_pageLocks.push_back(std::make_unique<std::mutex>());
}

const OdUInt8* OdDwgR18PagedStream::loadPageShared(OdUInt32 index, OdArray<OdUInt8>& compressed) {
  if (index >= m_pages.size()) throw OdError_InvalidIndex();
  OdDwgR18SectionPage& page = m_pages.dataOrNull()[index];
  if (page.isZeroPage()) return nullptr;
  // Gives the plain pointer atomic access. The acquire load pairs with the release store at the
  // end, so a thread that sees the pointer also sees the bytes behind it. While threads share the
  // section, the pointer must not be used through readBytes or loadPage, which access it without
  // atomics.
  std::atomic_ref<OdUInt8*> published(page.buffer);
  if (OdUInt8* ready = published.load(std::memory_order_acquire)) return ready;
  if (index >= m_pageLocks.size() || !m_controller) throw OdError(eNotApplicable);
  std::lock_guard<std::mutex> pageGuard(*m_pageLocks[index]);
  // Another thread may have loaded the page while this one waited for the lock.
  if (OdUInt8* ready = published.load(std::memory_order_acquire)) return ready;
  if (page.failure) std::rethrow_exception(page.failure);
  OdUInt8* buffer = nullptr;
  try {
    buffer = expandPage(
        page,
        [&compressed](OdUInt64 size) {
          if (size > 0x7FFFFFFFu) throw OdError(eOutOfMemory);
          // A page with no stored bytes still gets one element, so the pointer handed back refers
          // to an element that exists.
          compressed.resize(static_cast<OdUInt32>(size ? size : 1));
          return compressed.asArrayPtr();
        },
        true);
  } catch (const OdError&) {
    page.failure = std::current_exception();
    throw;
  }
  // Published only once complete.
  published.store(buffer, std::memory_order_release);
  return buffer;
}

OdUInt32 OdDwgR18PagedStream::pageIndexFor(OdUInt64 position) const { return pageIndexAt(position); }

// Works in the order locate, read, unmask, verify, decipher, expand, and returns a buffer the
// caller owns. It does not change the page itself, which leaves publishing the buffer and
// recording a failure to the two loading methods.
OdUInt8* OdDwgR18PagedStream::expandPage(const OdDwgR18SectionPage& page,
                                         const std::function<OdUInt8*(OdUInt64)>& storedBuffer, bool shared) {
  const OdArray<OdDwgPageMapEntry>& map = m_controller->pageMap();
  if (page.pageNumber >= map.size()) throw OdError_InvalidIndex();
  const OdDwgPageMapEntry& entry = map[page.pageNumber];
  // The map is indexed by page number, and the entry found there must carry that same number.
  if (entry.pageNumber != static_cast<OdInt32>(page.pageNumber)) dwgbytes::needsRecovery();

  OdUInt8 header[kR18DataPageHeaderSize];
  OdUInt8* stored = nullptr;
  OdUInt32 dataSize = 0;
  {
    // The file is read under the controller's lock on the shared path; the checks and the
    // expansion below run outside it.
    std::unique_lock<std::mutex> fileGuard(m_controller->fileLock(), std::defer_lock);
    if (shared) fileGuard.lock();
    OdStreamBufPtr file = m_controller->fileStream();
    if (file.isNull()) throw OdError(eInvalidInput);
    const OdUInt64 fileLength = file->streamLength();
    const OdUInt64 position = entry.filePosition;
    // The first test keeps the subtraction from wrapping, both here and in the data size check
    // further down.
    if (position > fileLength || fileLength - position < kR18DataPageHeaderSize) endOfFile();
    file->seekTo(static_cast<OdInt64>(position), kSeekFromStart);
    file->readBytes(header, sizeof(header));
    // The mask depends on where the page lies in the file, so a header decodes only at the
    // position it was written for. XOR with the same mask undoes what flushPage applied.
    const OdUInt32 mask = kR18DataPageMask ^ static_cast<OdUInt32>(position);
    for (OdUInt32 i = 0; i < kR18DataPageHeaderSize; i += 4)
      dwgbytes::putU32(header + i, dwgbytes::getU32(header + i) ^ mask);
    if (dwgbytes::getU32(header) != kR18DataPageType) dwgbytes::needsRecovery();
    dataSize = dwgbytes::getU32(header + 8);
    // The page record and the page header must agree on what is stored, and the file must hold it.
    if (dataSize != page.dataSize) dwgbytes::needsRecovery();
    if (dataSize > fileLength - position - kR18DataPageHeaderSize) endOfFile();
    if (m_compression != kCompressed && dataSize > m_pageSize) dwgbytes::needsRecovery();
    stored = storedBuffer(dataSize);
    file->readBytes(stored, dataSize);
  }
  const OdUInt32 headerChecksum = dwgbytes::getU32(header + 0x18);
  const OdUInt32 dataChecksum = dwgbytes::getU32(header + 0x1C);
  OdUInt32 checksum = computeAdler32(0, stored, dataSize);
  // The header's checksum continues from that of the stored bytes and was computed with its own
  // field at zero, so the field is cleared before recomputing.
  dwgbytes::putU32(header + 0x18, 0);
  if (computeAdler32(checksum, header, sizeof(header)) != headerChecksum) dwgbytes::needsRecovery();
  // The header checksum covers the enciphered bytes and the data checksum the deciphered ones, so
  // the data sum is taken again here. For a plain section the first sum serves both checks.
  if (m_encryption == kEnciphered) {
    m_controller->decipherPageData(stored, dataSize);
    checksum = computeAdler32(0, stored, dataSize);
  }
  if (checksum != dataChecksum) dwgbytes::needsRecovery();

  // The section's bytes of this page, and for compressed data room for a whole page (a writer
  // compresses whole pages, the last one too), but never more than the stored bytes can expand to.
  OdUInt64 capacity = page.validBytes;
  if (m_compression == kCompressed) {
    const OdUInt64 reachable = OdDwgR18LzCodec::maxExpandedSize(dataSize);
    // With page size 1000, 200 valid bytes and data that can expand to 600, the capacity is 600.
    // If it could reach only 100, the capacity would be raised to 200 and the rest filled with
    // zeros.
    capacity = m_pageSize < reachable ? m_pageSize : reachable;
    if (capacity < page.validBytes) capacity = page.validBytes;
  }
  OdUInt8* buffer = static_cast<OdUInt8*>(allocateMemory(static_cast<size_t>(capacity)));
  if (!buffer) throwFailedAllocation();
  try {
    OdUInt64 produced;
    if (m_compression == kCompressed) {
      produced = OdDwgR18LzCodec::decompressR18Data(stored, dataSize, buffer, static_cast<OdUInt32>(capacity));
    } else {
      produced = dataSize < capacity ? dataSize : capacity;
      std::memcpy(buffer, stored, static_cast<size_t>(produced));
    }
    // Bytes the page does not produce read as zeros.
    if (produced < capacity) std::memset(buffer + produced, 0, static_cast<size_t>(capacity - produced));
  } catch (...) {
    freeMemory(buffer);
    throw;
  }
  return buffer;
}

// -------------------------------------------------------------------------------------------------
// Per-thread reading.

OdSmartPtr<OdDwgR18PagedStreamMTHelper> OdDwgR18PagedStreamMTHelper::createObject(OdDwgR18PagedStream* section,
                                                                                  OdUInt32 threadIndex) {
  return OdRxObjectImpl<OdDwgR18PagedStreamMTHelper>::createObject(section, threadIndex);
}

// The helper moves only its own page index and offset, never the section's cursor.
bool OdDwgR18PagedStreamMTHelper::isAtEnd() { return currentPosition() >= m_section->totalSize(); }

OdUInt64 OdDwgR18PagedStreamMTHelper::currentPosition() {
  const OdArray<OdDwgR18SectionPage>& pages = m_section->pages();
  if (m_page >= pages.size()) return m_section->totalSize();
  return pages[m_page].startPosition + m_offset;
}

OdUInt64 OdDwgR18PagedStreamMTHelper::streamLength() { return m_section->totalSize(); }

void OdDwgR18PagedStreamMTHelper::rewind() {
  m_page = 0;
  m_offset = 0;
}

OdUInt64 OdDwgR18PagedStreamMTHelper::seekTo(OdInt64 offset, OdInt32 origin) {
  const OdUInt64 total = m_section->totalSize();
  const OdUInt64 target = pagedSeekTarget(offset, origin, currentPosition(), total);
  // Also covers an empty section, where target and total are both 0 and there is no page to look
  // up.
  if (target >= total) {
    m_page = m_section->pages().size();
    m_offset = 0;
  } else {
    m_page = m_section->pageIndexFor(target);
    m_offset = target - m_section->pages()[m_page].startPosition;
  }
  return target;
}

OdUInt8 OdDwgR18PagedStreamMTHelper::readOneByte() {
  OdUInt8 b = 0;
  readBytes(&b, 1);
  return b;
}

void OdDwgR18PagedStreamMTHelper::readBytes(void* buffer, OdUInt32 count) {
  if (count == 0) return;
  const OdArray<OdDwgR18SectionPage>& pages = m_section->pages();
  if (m_page >= pages.size() || count > m_section->totalSize() - currentPosition()) throw OdError(eUnexpectedEndOfFile);
  OdUInt8* out = static_cast<OdUInt8*>(buffer);
  while (count > 0) {
    const OdDwgR18SectionPage& page = pages[m_page];
    // Loads the page if no thread has done so yet; otherwise it just returns the shared buffer.
    // Null means a zero range.
    const OdUInt8* data = m_section->loadPageShared(m_page, m_compressed);
    const OdUInt64 room = page.validBytes - m_offset;
    const OdUInt32 n = room < count ? static_cast<OdUInt32>(room) : count;
    if (data)
      std::memcpy(out, data + m_offset, n);
    else
      std::memset(out, 0, n);
    out += n;
    count -= n;
    m_offset += n;
    if (m_offset >= page.validBytes) {
      ++m_page;
      m_offset = 0;
    }
  }
}

void OdDwgR18PagedStreamMTHelper::truncateHere() { throw OdError(eUnsupportedMethod); }
void OdDwgR18PagedStreamMTHelper::writeOneByte(OdUInt8) { throw OdError(eUnsupportedMethod); }
void OdDwgR18PagedStreamMTHelper::writeBytes(const void*, OdUInt32) { throw OdError(eUnsupportedMethod); }

// -------------------------------------------------------------------------------------------------
// Writing.

void OdDwgR18PagedStream::beginWriting(OdUInt32 pageSize, bool compressed, OdUInt32 sectionId) {
  if (pageSize < 32) throw OdError(eInvalidInput);
  freePages();
  m_pages.clear();
  m_totalSize = 0;
  m_pageSize = pageSize;
  m_description = 1;
  m_compression = compressed ? kCompressed : 1;
  m_sectionId = sectionId;
  // Starting over switches enciphering off, so setEnciphered has to come after this call.
  m_encryption = 0;
  m_currentPage = 0;
  m_pageOffset = 0;
  m_writing = true;
}

// Set this before the first page is written: the flag is stored once for the section, and
// expandPage applies it to all stored pages.
void OdDwgR18PagedStream::setEnciphered(bool enciphered) {
  if (!m_writing) throw OdError(eNotApplicable);
  m_encryption = enciphered ? kEnciphered : 0;
}

void OdDwgR18PagedStream::startPage() {
  if (!m_writing) throw OdError(eNotApplicable);
  OdDwgR18SectionPage page;
  const OdUInt32 n = m_pages.size();
  if (n) page.startPosition = m_pages[n - 1].startPosition + m_pages[n - 1].validBytes;
  page.buffer = static_cast<OdUInt8*>(allocateMemory(m_pageSize));
  if (!page.buffer) throwFailedAllocation();
  // flushPage stores the full page size, so the part not filled later must already be zeros.
  std::memset(page.buffer, 0, m_pageSize);
  page.validBytes = 0;
  m_pages.append(page);
  m_currentPage = n;
  m_pageOffset = 0;
}

void OdDwgR18PagedStream::writeOneByte(OdUInt8 value) { writeBytes(&value, 1); }

// Example with page size 32 and 40 bytes: the first 32 fill a page, which is written at once; the
// other 8 go to a new page and stay in memory until more bytes fill it or truncateHere is called.
void OdDwgR18PagedStream::writeBytes(const void* buffer, OdUInt32 count) {
  if (!m_writing) throw OdError(eNotApplicable);
  // Written pages are in the file already: only the end takes bytes.
  if (currentPosition() != m_totalSize) throw OdError(eNotApplicable);
  const OdUInt8* in = static_cast<const OdUInt8*>(buffer);
  while (count > 0) {
    if (m_currentPage >= m_pages.size()) startPage();
    // Taken after startPage, because appending a page may move the array.
    OdDwgR18SectionPage& page = m_pages.dataOrNull()[m_currentPage];
    const OdUInt32 room = m_pageSize - static_cast<OdUInt32>(page.validBytes);
    const OdUInt32 n = room < count ? room : count;
    std::memcpy(page.buffer + page.validBytes, in, n);
    page.validBytes += n;
    // Keeps the current position equal to the total size, which the check at the top requires of
    // the next call.
    m_pageOffset = page.validBytes;
    m_totalSize += n;
    in += n;
    count -= n;
    if (page.validBytes == m_pageSize) flushPage();
  }
}

void OdDwgR18PagedStream::truncateHere() {
  if (!m_writing) throw OdError(eNotApplicable);
  if (m_currentPage >= m_pages.size()) return;
  OdDwgR18SectionPage& page = m_pages.dataOrNull()[m_currentPage];
  if (!page.buffer) return;
  // A page of zeros reads back as zeros without being stored. Zeros are looked for byte by byte:
  // a checksum of 0 does not prove them.
  bool zeros = true;
  for (OdUInt64 i = 0; i < page.validBytes && zeros; ++i) zeros = page.buffer[i] == 0;
  // The page stays in the list as a zero range with its validBytes, so the total size and later
  // start positions hold, and writeDescription leaves it out. A page that received no bytes also
  // ends up here.
  if (zeros) {
    freeMemory(page.buffer);
    page.buffer = nullptr;
    page.pageNumber = 0;
    page.dataSize = 0;
    m_currentPage = m_pages.size();
    m_pageOffset = 0;
    return;
  }
  flushPage();
}

void OdDwgR18PagedStream::flushPage() {
  if (!m_writing || !m_controller) throw OdError(eNotApplicable);
  if (m_currentPage >= m_pages.size()) return;
  OdDwgR18SectionPage& page = m_pages.dataOrNull()[m_currentPage];
  if (!page.buffer) return;
  // The whole page goes in: its unused end is zeros.
  OdArray<OdUInt8> packed;
  const OdUInt8* data = page.buffer;
  OdUInt32 dataSize = m_pageSize;
  if (m_compression == kCompressed) {
    m_controller->lzCodec().compressR18Data(page.buffer, m_pageSize, packed);
    data = packed.getPtr();
    dataSize = packed.size();
  }
  const OdUInt32 used = kR18DataPageHeaderSize + dataSize;
  // Rounds the stored page up to a multiple of 32: 100 bytes get 28 more, while 96 get none
  // because of the outer remainder.
  const OdUInt32 padding = (32 - used % 32) % 32;
  // The place is reserved before the header is built, since the header's mask needs the file
  // position.
  const OdDwgPageMapEntry entry = m_controller->appendPage(used + padding);

  const OdUInt32 dataChecksum = computeAdler32(0, data, dataSize);
  // The header's checksum goes on from that of the bytes stored: enciphered ones when the section is.
  OdUInt32 headerSeed = dataChecksum;
  OdArray<OdUInt8> enciphered;
  if (m_encryption == kEnciphered) {
    // Enciphering works in place, so it is given a copy; data may still point at the page's own
    // buffer.
    enciphered.resize(dataSize);
    if (dataSize) std::memcpy(enciphered.asArrayPtr(), data, dataSize);
    m_controller->encipherPageData(enciphered.asArrayPtr(), dataSize);
    data = enciphered.getPtr();
    headerSeed = computeAdler32(0, data, dataSize);
  }
  OdUInt8 header[kR18DataPageHeaderSize] = {};
  dwgbytes::putU32(header, kR18DataPageType);
  dwgbytes::putU32(header + 4, m_sectionId);
  dwgbytes::putU32(header + 8, dataSize);
  dwgbytes::putU32(header + 0x0C, used + padding);
  dwgbytes::putU64(header + 0x10, page.startPosition);
  dwgbytes::putU32(header + 0x1C, dataChecksum);
  // Comes last of the fields: the sum has to include all the others, with this one still zero.
  dwgbytes::putU32(header + 0x18, computeAdler32(headerSeed, header, sizeof(header)));
  const OdUInt32 mask = kR18DataPageMask ^ static_cast<OdUInt32>(entry.filePosition);
  for (OdUInt32 i = 0; i < kR18DataPageHeaderSize; i += 4)
    dwgbytes::putU32(header + i, dwgbytes::getU32(header + i) ^ mask);

  OdArray<OdUInt8> stored;
  stored.resize(used + padding);
  OdUInt8* out = stored.asArrayPtr();
  std::memcpy(out, header, sizeof(header));
  std::memcpy(out + kR18DataPageHeaderSize, data, dataSize);
  // The padding is not counted in dataSize, so the reader ignores it. It is at most 31 bytes long.
  if (m_compression == kCompressed)
    std::memcpy(out + used, m_controller->headerMask(), padding);
  else
    std::memset(out + used, 0, padding);
  m_controller->writePageBytes(entry, out, stored.size());

  // Set after the write, so if writing throws, the page keeps its buffer and is not marked as
  // stored.
  page.pageNumber = static_cast<OdUInt32>(entry.pageNumber);
  page.dataSize = dataSize;
  freeMemory(page.buffer);
  page.buffer = nullptr;
  m_currentPage = m_pages.size();
  m_pageOffset = 0;
}

// Call it after the last page has been written out: a page still in memory has number 0 and would
// be skipped like a zero range. The layout is the one readDescription reads.
void OdDwgR18PagedStream::writeDescription(OdArray<OdUInt8>& map, const OdString& name) const {
  OdUInt32 stored = 0;
  for (const OdDwgR18SectionPage& page : m_pages)
    if (!page.isZeroPage()) ++stored;
  OdUInt8 fixed[0x60] = {};
  dwgbytes::putU64(fixed, m_totalSize);
  dwgbytes::putU32(fixed + 0x08, stored);
  dwgbytes::putU32(fixed + 0x0C, m_pageSize);
  dwgbytes::putU32(fixed + 0x10, m_description);
  dwgbytes::putU32(fixed + 0x14, m_compression);
  dwgbytes::putU32(fixed + 0x18, m_sectionId);
  dwgbytes::putU32(fixed + 0x1C, m_encryption);
  const int length = name.getLength();
  // A name of 63 characters is the longest accepted, which leaves a zero after it in the field.
  if (length >= static_cast<int>(kNameSize)) throw OdError(eInvalidInput);
  for (int i = 0; i < length; ++i) fixed[0x20 + i] = static_cast<OdUInt8>(name.c_str()[i]);
  for (OdUInt8 b : fixed) map.append(b);
  for (const OdDwgR18SectionPage& page : m_pages) {
    if (page.isZeroPage()) continue;
    OdUInt8 record[kPageRecordSize];
    dwgbytes::putU32(record, page.pageNumber);
    dwgbytes::putU32(record + 4, page.dataSize);
    dwgbytes::putU64(record + 8, page.startPosition);
    for (OdUInt8 b : record) map.append(b);
  }
}
