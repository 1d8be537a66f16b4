/*
 * Serves one container section as a byte stream over a list of pages ordered by their start in the
 * section. On reading, readDescription builds the list, a cursor of page index and offset walks
 * it, and expandPage turns a stored page into plain bytes when a read first touches it. Helper
 * cursors share those buffers between threads through per-page locks. On writing, beginWriting
 * comes first, writeBytes fills pages that flushPage encodes and hands to the controller,
 * truncateHere sends out the last partial one, and writeDescription then lists them.
 */
#include "fileio/dwg/r21/OdDwgR21PagedStream.h"

#include <cstring>
#include <new>

#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdPagedSeek.h"
#include "fileio/dwg/r21/OdDwgR21Crc.h"
#include "fileio/dwg/r21/OdDwgR21FileController.h"
#include "fileio/dwg/r21/OdDwgR21Limits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdDwgR21PagedStream, OdStreamBuf, OD_T("OdDwgR21PagedStream"))

using dwgbytes::bytesLeft;
using dwgbytes::readU64;

void OdDwgR21PagedStream::setDescriptionExtras(OdUInt64, OdUInt64, const OdString&) {}

// Reads eight words, the name and then seven words for each page, the layout writeDescription
// produces. The finished list covers the section from 0 without holes, which both page searches
// depend on.
void OdDwgR21PagedStream::readDescription(OdStreamBuf& sectionMap) {
  m_totalSize = readU64(&sectionMap);
  m_maxPageSize = readU64(&sectionMap);
  m_encryption = readU64(&sectionMap);
  const OdUInt64 hashCode = readU64(&sectionMap);
  const OdUInt64 nameLength = readU64(&sectionMap);
  const OdUInt64 descriptionWord = readU64(&sectionMap);
  m_encoding = readU64(&sectionMap);
  const OdUInt64 pageCount = readU64(&sectionMap);

  if (nameLength > bytesLeft(&sectionMap)) throw OdError(eUnexpectedEndOfFile);
  OdString name;
  if (nameLength) {
    std::vector<OdUInt8> bytes(static_cast<size_t>(nameLength));
    sectionMap.readBytes(bytes.data(), OdUInt32(nameLength));
    std::vector<OdChar> text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const OdChar c = OdChar(bytes[i] | (bytes[i + 1] << 8));
      if (!c) break;
      text.push_back(c);
    }
    if (!text.empty()) name = OdString(text.data(), int(text.size()));
  }
  setDescriptionExtras(hashCode, descriptionWord, name);

  // 56 is seven words of 8 bytes. Dividing the remainder instead of multiplying the count can't
  // overflow, and it bounds the reserve below.
  if (pageCount > bytesLeft(&sectionMap) / 56) throw OdError(eUnexpectedEndOfFile);
  m_pages.clear();
  m_pages.reserve(size_t(pageCount));
  OdUInt64 runningEnd = 0;
  for (OdUInt64 i = 0; i < pageCount; ++i) {
    OdDwgR21SectionPage page;
    page.start = readU64(&sectionMap);
    page.storedSize = readU64(&sectionMap);
    page.id = readU64(&sectionMap);
    page.decompressedSize = readU64(&sectionMap);
    page.compressedSize = readU64(&sectionMap);
    page.checksum = readU64(&sectionMap);
    page.crc = readU64(&sectionMap);
    // Pages must be non-empty and in order without overlap, so that the page starts can be searched.
    // Real drawings hold pages larger than the section's maximum page size.
    if (!page.decompressedSize || page.decompressedSize > kOdR21MaxPageBytes || page.start < runningEnd ||
        page.start > (OdUInt64(1) << 62) || !page.id)
      throw OdError(eInvalidInput);
    // A hole becomes a page with id 0, which reads as zeros and needs no buffer, however long it
    // is. If one page ends at 0x800 and the next starts at 0x1000, the gap starts at 0x800 and is
    // 0x800 long.
    if (page.start > runningEnd) {
      OdDwgR21SectionPage gap;
      gap.start = runningEnd;
      gap.storedSize = gap.decompressedSize = page.start - runningEnd;
      m_pages.push_back(std::move(gap));
    }
    runningEnd = page.start + page.decompressedSize;
    m_pages.push_back(std::move(page));
  }
  if (runningEnd < m_totalSize) {
    // Bytes the section counts but no page holds read as zeros, like a gap.
    OdDwgR21SectionPage tail;
    tail.start = runningEnd;
    tail.storedSize = tail.decompressedSize = m_totalSize - runningEnd;
    m_pages.push_back(std::move(tail));
  }
  rewind();
}

// A failed page keeps its exception, so later reads raise the same error without going to the file
// again. Only OdError is kept; anything else passes through and the next read tries afresh.
void OdDwgR21PagedStream::loadPage(OdDwgR21SectionPage& page) {
  if (page.failure) std::rethrow_exception(page.failure);
  try {
    page.buffer = expandPage(page, nullptr);
  } catch (const OdError&) {
    page.failure = std::current_exception();
    throw;
  }
}

// Undoes flushPage in reverse: read, decode the codewords, check the CRC, decipher, expand, check
// the checksum. A null buffers selects the controller's own scratch vectors and codec without a
// lock, so calls that may overlap must each bring their own buffers.
std::unique_ptr<OdUInt8[]> OdDwgR21PagedStream::expandPage(const OdDwgR21SectionPage& page,
                                                           OdDwgR21ThreadBuffers* buffers) {
  if (!m_controller) throw OdError(eNotApplicable);
  OdDwgR21FileController& c = *m_controller;
  const OdUInt64 seed = c.headerData()[OdDwgR21HeaderData::kPageCrcSeed];
  std::unique_ptr<OdUInt8[]> buffer(new (std::nothrow) OdUInt8[size_t(page.decompressedSize)]);
  if (!buffer) throw OdError(eOutOfMemory);

  std::vector<OdUInt8>& raw = buffers ? buffers->raw : c.rawBuffer();
  OdUInt64 size = 0;
  {
    // The file is read under the controller's lock on the shared path; the rest runs outside it.
    std::unique_lock<std::mutex> fileGuard(c.fileLock(), std::defer_lock);
    if (buffers) fileGuard.lock();
    const OdUInt64 position = c.pageFilePosition(page.id);
    size = c.pageFileSize(page.id);
    // Compared before the resize, so that a wrong size in the page map is an error and not a huge
    // allocation.
    if (size > c.fileLength()) throw OdError(eUnexpectedEndOfFile);
    raw.resize(size_t(size));
    c.readFileBytes(position, raw.data(), size);
  }

  OdUInt8* data = raw.data();
  const OdUInt64 compressed = page.compressedSize;
  if (!compressed) throw OdError(eInvalidInput);  // a non-empty page from no bytes
  if (m_encoding == 4) {
    // The writer pads to a multiple of 8 before encoding, so the same rounding is needed to arrive
    // at its codeword count, which is also the stride of the interleaving. A compressed size of
    // 1001 gives a length of 1008.
    const OdUInt64 length = odR21RoundUp(compressed, 8);
    const OdUInt64 blocks = reedSolomonBlockCount(c.dataCodec(), length);
    // The first test catches a rounding that wrapped past 64 bits. The second keeps the whole
    // codeword matrix inside raw: 1024 bytes read allow at most 4 codewords, 1020 bytes.
    if (length < compressed || blocks > size / 255) throw OdError(eInvalidInput);
    std::vector<OdUInt8>& decoded = buffers ? buffers->decoded : c.decodedBuffer();
    decoded.resize(size_t(blocks * OdUInt64(c.dataCodec().k)));
    decodeReedSolomonInterleaved(decoded.data(), raw.data(), length, blocks, c.dataCodec());
    data = decoded.data();
  } else if (compressed > size) {
    throw OdError(eInvalidInput);
  }
  // The CRC was taken over enciphered bytes, so this has to precede decipherPage, which changes
  // data in place.
  if (c.verifiesPageCrc() && crcR21(data, compressed, seed) != page.crc) throw OdError(eCRCDoesNotMatch);
  if (m_encryption == 1 && c.maintenanceVersion() > 1) c.decipherPage(data, compressed);

  // Equal sizes mean the page was stored plain; flushPage keeps a compressed form only when it is
  // smaller.
  if (compressed == page.decompressedSize) {
    std::memcpy(buffer.get(), data, size_t(compressed));
  } else {
    OdDwgR21LzCodec& codec = buffers ? buffers->codec : c.lzCodec();
    const OdUInt64 written = codec.decompressR21Data(data, compressed, buffer.get(), page.decompressedSize);
    // A stream may expand to less than the page; the rest reads as zeros and counts in the
    // checksum.
    if (written < page.decompressedSize)
      std::memset(buffer.get() + written, 0, size_t(page.decompressedSize - written));
  }
  if (((page.checksum >> 32) != 0 || checksumR21Page(buffer.get(), page.decompressedSize, seed) != page.checksum))
    throw OdError(eCRCDoesNotMatch);
  return buffer;
}

// Belongs after readDescription and before the helpers start, because locks are matched to pages
// by index. Pages loaded earlier are published at once. A mutex can't be moved, hence a heap
// object for each page.
void OdDwgR21PagedStream::enableSharedLoading() {
  m_shared.clear();
  m_shared.reserve(m_pages.size());
  for (const OdDwgR21SectionPage& page : m_pages) {
    m_shared.push_back(std::make_unique<SharedPage>());
    m_shared.back()->ready.store(page.buffer.get(), std::memory_order_relaxed);
  }
}

const OdUInt8* OdDwgR21PagedStream::loadPageShared(size_t index, OdDwgR21ThreadBuffers& buffers) {
  if (index >= m_pages.size()) throw OdError_InvalidIndex();
  OdDwgR21SectionPage& page = m_pages[index];
  if (!page.id) return nullptr;  // zero page
  if (index >= m_shared.size()) throw OdError(eNotApplicable);
  SharedPage& shared = *m_shared[index];
  // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
  // bytes behind it.
  if (const OdUInt8* ready = shared.ready.load(std::memory_order_acquire)) return ready;
  std::lock_guard<std::mutex> pageGuard(shared.lock);
  if (const OdUInt8* ready = shared.ready.load(std::memory_order_acquire)) return ready;
  if (page.failure) std::rethrow_exception(page.failure);
  if (!page.buffer) {
    try {
      page.buffer = expandPage(page, &buffers);
    } catch (const OdError&) {
      page.failure = std::current_exception();
      throw;
    }
  }
  // Published only once complete.
  shared.ready.store(page.buffer.get(), std::memory_order_release);
  return page.buffer.get();
}

// Finds the last page starting at or before the position. With starts 0, 0x800 and 0x1000,
// position 0x900 narrows [0,3) to [1,3) and then [1,2), giving page 1. The stream's cursor is not
// touched, so helpers can search at the same time.
size_t OdDwgR21PagedStream::pageIndexFor(OdUInt64 position) const {
  if (m_pages.empty() || position >= m_totalSize) throw OdError(eUnexpectedEndOfFile);
  size_t lo = 0;
  size_t hi = m_pages.size();
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (m_pages[mid].start <= position)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

const OdUInt8* OdDwgR21PagedStream::pageData(OdDwgR21SectionPage& page) {
  if (!page.id) return nullptr;  // zero page
  if (!page.buffer) loadPage(page);
  return page.buffer.get();
}

bool OdDwgR21PagedStream::isAtEnd() { return m_currentPage >= m_pages.size() || currentPosition() >= m_totalSize; }

OdUInt64 OdDwgR21PagedStream::currentPosition() {
  if (m_currentPage >= m_pages.size()) return m_totalSize;
  return m_pages[m_currentPage].start + m_pageOffset;
}

OdUInt64 OdDwgR21PagedStream::streamLength() { return m_totalSize; }

void OdDwgR21PagedStream::rewind() {
  m_currentPage = 0;
  m_pageOffset = 0;
}

// Only moves the cursor; no page is loaded until a read. A target at the length puts the cursor
// past the last page.
OdUInt64 OdDwgR21PagedStream::seekTo(OdInt64 offset, OdInt32 origin) {
  const OdUInt64 target = pagedSeekTarget(offset, origin, currentPosition(), m_totalSize);
  if (target >= m_totalSize) {
    m_currentPage = m_pages.size();
    m_pageOffset = 0;
    return target;
  }
  if (m_currentPage < m_pages.size()) {
    const OdDwgR21SectionPage& current = m_pages[m_currentPage];
    if (target >= current.start && target - current.start < current.decompressedSize) {
      m_pageOffset = target - current.start;
      return target;
    }
  }
  // The last page whose start does not exceed the target, among the pages on the target's side.
  size_t lo = 0;
  size_t hi = m_pages.size();
  if (m_currentPage < m_pages.size()) {
    if (target < m_pages[m_currentPage].start)
      hi = m_currentPage;
    else
      lo = m_currentPage;
  }
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (m_pages[mid].start <= target)
      lo = mid;
    else
      hi = mid;
  }
  m_currentPage = lo;
  m_pageOffset = target - m_pages[lo].start;
  return target;
}

// Keeps the cursor off the end of a page, so that each turn of the read loop finds at least one
// byte to copy.
void OdDwgR21PagedStream::advanceIfPageDone() {
  const OdDwgR21SectionPage& page = m_pages[m_currentPage];
  if (m_pageOffset >= page.decompressedSize) {
    ++m_currentPage;
    m_pageOffset = 0;
  }
}

OdUInt8 OdDwgR21PagedStream::readOneByte() {
  OdUInt8 b;
  readBytes(&b, 1);
  return b;
}

void OdDwgR21PagedStream::readBytes(void* buffer, OdUInt32 count) {
  if (!count) return;
  // The whole request is checked first, so a read past the end raises before it copies a byte or
  // moves the cursor.
  if (m_currentPage >= m_pages.size() || count > m_totalSize - currentPosition()) throw OdError(eUnexpectedEndOfFile);
  OdUInt8* out = static_cast<OdUInt8*>(buffer);
  OdUInt64 left = count;
  while (left) {
    if (m_currentPage >= m_pages.size()) throw OdError(eUnexpectedEndOfFile);
    OdDwgR21SectionPage& page = m_pages[m_currentPage];
    const OdUInt8* data = pageData(page);
    const OdUInt64 available = page.decompressedSize - m_pageOffset;
    // From offset 90 of a 100-byte page, 30 bytes come as 10 from this page and 20 from the next.
    const OdUInt64 n = available < left ? available : left;
    if (data)
      std::memcpy(out, data + m_pageOffset, size_t(n));
    else
      std::memset(out, 0, size_t(n));
    out += n;
    left -= n;
    m_pageOffset += n;
    advanceIfPageDone();
  }
}

// -------------------------------------------------------------------------------------------------
// One thread's cursor.

OdSmartPtr<OdDwgR21PagedStreamMTHelper> OdDwgR21PagedStreamMTHelper::createObject(OdDwgR21PagedStream* section,
                                                                                  OdUInt32 threadIndex) {
  if (!section) throw OdError(eInvalidInput);
  return OdRxObjectImpl<OdDwgR21PagedStreamMTHelper>::createObject(section, threadIndex);
}

bool OdDwgR21PagedStreamMTHelper::isAtEnd() { return currentPosition() >= m_section->streamLength(); }

OdUInt64 OdDwgR21PagedStreamMTHelper::currentPosition() {
  const std::vector<OdDwgR21SectionPage>& pages = m_section->pages();
  if (m_page >= pages.size()) return m_section->streamLength();
  return pages[m_page].start + m_offset;
}

OdUInt64 OdDwgR21PagedStreamMTHelper::streamLength() { return m_section->streamLength(); }

void OdDwgR21PagedStreamMTHelper::rewind() {
  m_page = 0;
  m_offset = 0;
}

OdUInt64 OdDwgR21PagedStreamMTHelper::seekTo(OdInt64 offset, OdInt32 origin) {
  const OdUInt64 total = m_section->streamLength();
  const OdUInt64 target = pagedSeekTarget(offset, origin, currentPosition(), total);
  if (target >= total) {
    m_page = m_section->pages().size();
    m_offset = 0;
  } else {
    m_page = m_section->pageIndexFor(target);
    m_offset = target - m_section->pages()[m_page].start;
  }
  return target;
}

OdUInt8 OdDwgR21PagedStreamMTHelper::readOneByte() {
  OdUInt8 b = 0;
  readBytes(&b, 1);
  return b;
}

// The same walk as the stream's readBytes, but pages come from loadPageShared with this helper's
// buffers. One helper therefore serves one thread, as neither its cursor nor its buffers are
// locked.
void OdDwgR21PagedStreamMTHelper::readBytes(void* buffer, OdUInt32 count) {
  if (!count) return;
  const std::vector<OdDwgR21SectionPage>& pages = m_section->pages();
  if (m_page >= pages.size() || count > m_section->streamLength() - currentPosition())
    throw OdError(eUnexpectedEndOfFile);
  OdUInt8* out = static_cast<OdUInt8*>(buffer);
  OdUInt64 left = count;
  while (left) {
    if (m_page >= pages.size()) throw OdError(eUnexpectedEndOfFile);
    const OdDwgR21SectionPage& page = pages[m_page];
    const OdUInt8* data = m_section->loadPageShared(m_page, m_buffers);
    const OdUInt64 available = page.decompressedSize - m_offset;
    const OdUInt64 n = available < left ? available : left;
    if (data)
      std::memcpy(out, data + m_offset, size_t(n));
    else
      std::memset(out, 0, size_t(n));
    out += n;
    left -= n;
    m_offset += n;
    if (m_offset >= page.decompressedSize) {
      ++m_page;
      m_offset = 0;
    }
  }
}

void OdDwgR21PagedStreamMTHelper::truncateHere() { throw OdError(eUnsupportedMethod); }
void OdDwgR21PagedStreamMTHelper::writeOneByte(OdUInt8) { throw OdError(eUnsupportedMethod); }
void OdDwgR21PagedStreamMTHelper::writeBytes(const void*, OdUInt32) { throw OdError(eUnsupportedMethod); }

// -------------------------------------------------------------------------------------------------
// Writing.

namespace {

void appendWord(std::vector<OdUInt8>& out, OdUInt64 v) {
  for (int i = 0; i < 8; ++i) out.push_back(OdUInt8(v >> (8 * i)));
}

}  // namespace

// Clears the cipher flag, so setEnciphered has to come after it. Encoding 4 is fixed because
// flushPage writes interleaved codewords.
void OdDwgR21PagedStream::beginWriting(OdUInt64 maxPageSize, bool compress) {
  if (maxPageSize == 0 || maxPageSize > kOdR21MaxPageBytes) throw OdError(eInvalidInput);
  m_pages.clear();
  m_totalSize = 0;
  m_maxPageSize = maxPageSize;
  m_encryption = 0;
  m_encoding = 4;
  m_compress = compress;
  m_writing = true;
  m_currentPage = 0;
  m_pageOffset = 0;
}

// The section has one flag, which a reader applies to all its stored pages, so set it before the
// first page is flushed.
void OdDwgR21PagedStream::setEnciphered(bool enciphered) {
  if (!m_writing) throw OdError(eNotApplicable);
  m_encryption = enciphered ? 1 : 0;
}

// The new page begins where the last one ends, so that one must already have its final size.
void OdDwgR21PagedStream::startPage() {
  if (!m_writing) throw OdError(eNotApplicable);
  OdDwgR21SectionPage page;
  if (!m_pages.empty()) page.start = m_pages.back().start + m_pages.back().decompressedSize;
  page.buffer.reset(new (std::nothrow) OdUInt8[size_t(m_maxPageSize)]);
  if (!page.buffer) throw OdError(eOutOfMemory);
  m_pages.push_back(std::move(page));
  m_currentPage = m_pages.size() - 1;
  m_pageOffset = 0;
}

void OdDwgR21PagedStream::writeOneByte(OdUInt8 value) { writeBytes(&value, 1); }

// Only appends: after a seek back the position differs from the total and the call raises. With
// pages of 100 bytes, 250 bytes flush two full pages and leave 50 in a third until truncateHere or
// more data.
void OdDwgR21PagedStream::writeBytes(const void* buffer, OdUInt32 count) {
  if (!m_writing) throw OdError(eNotApplicable);
  if (currentPosition() != m_totalSize) throw OdError(eNotApplicable);
  const OdUInt8* in = static_cast<const OdUInt8*>(buffer);
  while (count) {
    // flushPage leaves the cursor past the last page, which calls for a new one here. The
    // reference is taken afterwards because adding a page can move the vector's elements.
    if (m_currentPage >= m_pages.size() || !m_pages[m_currentPage].buffer) startPage();
    OdDwgR21SectionPage& page = m_pages[m_currentPage];
    const OdUInt64 room = m_maxPageSize - page.decompressedSize;
    const OdUInt32 n = room < count ? OdUInt32(room) : count;
    std::memcpy(page.buffer.get() + page.decompressedSize, in, n);
    page.decompressedSize += n;
    m_pageOffset = page.decompressedSize;
    m_totalSize += n;
    in += n;
    count -= n;
    if (page.decompressedSize == m_maxPageSize) flushPage();
  }
}

// Needed after the last write: a page still in its buffer has no id, and writeDescription leaves
// such pages out while their bytes stay in the total.
void OdDwgR21PagedStream::truncateHere() {
  if (!m_writing) throw OdError(eNotApplicable);
  if (m_currentPage < m_pages.size() && m_pages[m_currentPage].buffer) flushPage();
}

// The order has to mirror expandPage: checksum over plain bytes, then compression, cipher, CRC,
// padding and codewords. A page without bytes is left as it is.
void OdDwgR21PagedStream::flushPage() {
  if (!m_writing || !m_controller) throw OdError(eNotApplicable);
  if (m_currentPage >= m_pages.size()) return;
  OdDwgR21SectionPage& page = m_pages[m_currentPage];
  if (!page.buffer || page.decompressedSize == 0) return;
  OdDwgR21FileController& c = *m_controller;
  const OdUInt64 seed = c.headerData()[OdDwgR21HeaderData::kPageCrcSeed];
  const OdUInt8* plain = page.buffer.get();
  const OdUInt64 n = page.decompressedSize;
  page.checksum = checksumR21Page(plain, n, seed);
  std::vector<OdUInt8> packed;
  if (m_compress) c.lzCodec().compressR21Data(plain, n, packed);
  // As many stored bytes as the page's are taken for plain bytes by the reader.
  const bool compressed = m_compress && !packed.empty() && packed.size() < n;
  std::vector<OdUInt8> stored = compressed ? packed : std::vector<OdUInt8>(plain, plain + n);
  // Set before the padding, because the reader takes the CRC and expands over exactly this many
  // bytes.
  page.compressedSize = stored.size();
  // The CRC covers the bytes as stored, enciphered ones when the section is.
  if (m_encryption == 1 && !stored.empty()) c.encipherPage(stored.data(), stored.size());
  page.crc = crcR21(stored.data(), stored.size(), seed);
  stored.resize(size_t(odR21RoundUp(stored.size(), 8)), 0);
  const OdDwgR21ReedSolomon& codec = c.dataCodec();
  const OdUInt64 blocks = reedSolomonBlockCount(codec, stored.size());
  // Each codeword takes 255 bytes: 4 of them make 1020, rounded up to 1024 with zeros.
  std::vector<OdUInt8> encoded(size_t(odR21RoundUp(blocks * 255, 32)), 0);
  const std::vector<OdUInt8> filler(255, 0);
  encodeReedSolomonInterleaved(encoded.data(), stored.data(), stored.size(), codec, filler.data());
  page.storedSize = encoded.size();
  page.id = c.appendPage(encoded);
  page.buffer.reset();
  m_currentPage = m_pages.size();
  m_pageOffset = 0;
}

// Call it when all pages are flushed. The word order must match readDescription; the hash and
// description words are written as zeros.
void OdDwgR21PagedStream::writeDescription(std::vector<OdUInt8>& map, const OdString& name) const {
  appendWord(map, m_totalSize);
  appendWord(map, m_maxPageSize);
  appendWord(map, m_encryption);
  appendWord(map, 0);
  // In bytes, with the closing zero character: a name of 2 characters gives 6.
  appendWord(map, OdUInt64(name.getLength() + 1) * 2);
  appendWord(map, 0);
  appendWord(map, m_encoding);
  OdUInt64 stored = 0;
  // Counts just the pages that the loop below writes; a reader rebuilds zero pages from the gaps
  // between starts.
  for (const OdDwgR21SectionPage& page : m_pages)
    if (page.id) ++stored;
  appendWord(map, stored);
  for (int i = 0; i < name.getLength(); ++i) {
    map.push_back(OdUInt8(name.c_str()[i]));
    map.push_back(OdUInt8(name.c_str()[i] >> 8));
  }
  map.push_back(0);
  map.push_back(0);
  for (const OdDwgR21SectionPage& page : m_pages) {
    if (!page.id) continue;
    for (OdUInt64 v :
         {page.start, page.storedSize, page.id, page.decompressedSize, page.compressedSize, page.checksum, page.crc})
      appendWord(map, v);
  }
}
