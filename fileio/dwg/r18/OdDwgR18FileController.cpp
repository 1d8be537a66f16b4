// Structure reader of the paged DWG container.
#include "fileio/dwg/r18/OdDwgR18FileController.h"

#include <cstring>

#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/r18/OdDwgR18Checksum.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/RxInit.h"

namespace {

// Loads the structure of a paged DWG file and builds the pages for writing one. readContainer
// follows the order its data need: the header block says where the page map lies, and the page map
// turns the number of the section map page into a file position. Both maps pass through
// readSystemPage, which checks and expands them into a shared buffer and returns a stream over it.
// For writing, appendPage assigns a number and a position, makeSystemPage builds the stored bytes
// and writePageBytes puts bytes at an entry's position.
constexpr OdUInt32 kPlainHeaderSize = 0x80;
// Doubles as the size of entry 0 in m_pageMap, which covers the bytes ahead of the first real
// page.
constexpr OdUInt32 kFirstPagePosition = 0x100;
}  // namespace

OdDwgR18FileController::Buffer::~Buffer() { freeMemory(data); }

// Keeps the block while it is large enough, otherwise replaces it without copying, so growth loses
// the contents and invalidates earlier pointers. The new block is obtained before the old one is
// freed, so a failed allocation leaves the buffer as it was.
OdUInt8* OdDwgR18FileController::Buffer::reserve(OdUInt64 bytes) {
  if (bytes <= size && data) return data;
  if (bytes > SIZE_MAX / 2) throw OdError(eOutOfMemory);
  void* block = allocateMemory(static_cast<size_t>(bytes ? bytes : 1));
  if (!block) throwFailedAllocation();
  freeMemory(data);
  data = static_cast<OdUInt8*>(block);
  size = bytes;
  return data;
}

OdDwgR18FileController::OdDwgR18FileController() : m_pageMap(0, 64) {
  fillR18HeaderMask(m_mask);
  // Entry 0 has position 0 and size 0x100, so the first appendPage on a new controller yields page
  // 1 at 0x100.
  m_pageMap.append(OdDwgPageMapEntry{0, kFirstPagePosition, 0});
}

OdDwgR18FileController::~OdDwgR18FileController() = default;

OdStreamBufPtr OdDwgR18FileController::fileStream() { return m_file; }

void OdDwgR18FileController::setFileStream(OdStreamBuf* file) { m_file = file; }

void OdDwgR18FileController::readContainer(OdStreamBuf* file) {
  setFileStream(file);
  readPlainFileHeader();
  readHeaderBlock();
  readPageMap();
  readSectionMap();
}

void OdDwgR18FileController::readPlainFileHeader() {
  if (m_file.isNull()) throw OdError(eInvalidInput);
  m_file->rewind();
  OdUInt8 h[kPlainHeaderSize];
  m_file->readBytes(h, sizeof(h));
  // Filled locally and assigned at the end, so an exception during the read leaves the earlier
  // m_fileHeader in place.
  OdDwgR18FileHeaderInfo info;
  std::memcpy(info.versionText, h, 6);
  info.maintenanceVersion = h[0x0B];
  info.previewPosition = dwgbytes::getU32(h + 0x0D);
  info.applicationVersion = h[0x11];
  info.applicationMaintenanceVersion = h[0x12];
  info.codePage = dwgbytes::getU16(h + 0x13);
  info.securityFlags = dwgbytes::getU32(h + 0x18);
  info.summaryInfoPosition = dwgbytes::getU32(h + 0x20);
  info.vbaProjectPosition = dwgbytes::getU32(h + 0x24);
  m_fileHeader = info;
}

void OdDwgR18FileController::readHeaderBlock() {
  if (m_file.isNull()) throw OdError(eInvalidInput);
  m_file->seekTo(kR18HeaderBlockOffset, OdStreamBuf::kSeekFromStart);
  OdUInt8 block[kR18HeaderBlockSize];
  m_file->readBytes(block, sizeof(block));
  decodeR18HeaderBlock(block, m_mask, m_headerData);
}

OdStreamBufPtr OdDwgR18FileController::readSystemPage(OdUInt32 expectedType, OdInt32 position) {
  if (m_file.isNull()) throw OdError(eInvalidInput);
  const OdUInt64 fileLength = m_file->streamLength();
  const OdUInt64 start = static_cast<OdUInt64>(static_cast<OdInt64>(position));
  // The order matters: start is known not to exceed fileLength before the unsigned subtraction,
  // which would otherwise wrap. The compressed size check further down relies on this test in the
  // same way.
  if (position < 0 || start > fileLength || fileLength - start < kR18SystemPageHeaderSize)
    throw OdError(eUnexpectedEndOfFile);
  m_file->seekTo(static_cast<OdInt64>(start), OdStreamBuf::kSeekFromStart);
  OdUInt8 header[kR18SystemPageHeaderSize];
  m_file->readBytes(header, sizeof(header));
  if (dwgbytes::getU32(header) != expectedType) dwgbytes::needsRecovery();
  const OdUInt32 decompressedSize = dwgbytes::getU32(header + 4);
  const OdUInt32 compressedSize = dwgbytes::getU32(header + 8);
  const OdUInt32 checksum = dwgbytes::getU32(header + 0x10);
  // The header is summed with its checksum field at zero, as makeSystemPage does, so the stored
  // value must be taken out first. The result seeds the sum over the compressed bytes, so one
  // checksum covers both.
  dwgbytes::putU32(header + 0x10, 0);
  const OdUInt32 seed = computeAdler32(0, header, sizeof(header));

  // Sizes are checked against what the file can hold before anything is allocated.
  if (compressedSize > fileLength - start - kR18SystemPageHeaderSize) throw OdError(eUnexpectedEndOfFile);
  // Limits the output allocation by the compressed size: 10 compressed bytes allow at most 10 *
  // 255 + 288 = 2838 bytes.
  if (decompressedSize == 0 || decompressedSize > OdDwgR18LzCodec::maxExpandedSize(compressedSize))
    dwgbytes::needsRecovery();
  OdUInt8* stored = m_systemCompressed.reserve(compressedSize);
  m_file->readBytes(stored, compressedSize);
  if (computeAdler32(seed, stored, compressedSize) != checksum) dwgbytes::needsRecovery();

  OdUInt8* data = m_systemDecompressed.reserve(decompressedSize);
  const OdUInt32 produced = OdDwgR18LzCodec::decompressR18Data(stored, compressedSize, data, decompressedSize);
  // Fewer bytes than the header announces would leave the rest of the map undefined.
  if (produced != decompressedSize) dwgbytes::needsRecovery();
  return OdFlatMemStream::createOver(data, decompressedSize);
}

void OdDwgR18FileController::readPageMap() {
  if (m_file.isNull()) throw OdError(eInvalidInput);
  const OdDwgR18HeaderData& h = m_headerData;
  // readSystemPage takes a signed 32-bit position, so a larger value would change in the cast.
  if (h.pageMapPosition > 0x7FFFFFFF) throw OdError(eUnexpectedEndOfFile);
  OdStreamBufPtr map = readSystemPage(kR18PageMapPageType, static_cast<OdInt32>(h.pageMapPosition));

  // Every page takes at least 16 bytes of the file (a page-map entry's worth); a larger array size
  // than the file can hold is not trusted with an allocation.
  if (h.pageArraySize > m_file->streamLength() / 16 + 64) dwgbytes::needsRecovery();
  m_pageMap.clear();
  m_pageMap.append(OdDwgPageMapEntry{0, kFirstPagePosition, 0});
  // pageArraySize is the highest page number, hence one more entry. Numbers that the map doesn't
  // mention keep a default entry.
  m_pageMap.resize(h.pageArraySize + 1, OdDwgPageMapEntry{});
  OdDwgPageMapEntry* entries = m_pageMap.asArrayPtr();
  const OdUInt32 entryCount = m_pageMap.size();

  OdUInt32 running = kFirstPagePosition;  // a 32-bit sum, as the format keeps it
  while (!map->isAtEnd()) {
    const OdInt32 number = static_cast<OdInt32>(dwgbytes::readU32(map.get()));
    const OdUInt32 size = dwgbytes::readU32(map.get());
    // A negative number marks a gap, whose record is 16 bytes longer. Those bytes must be consumed
    // to stay aligned with the next record; the gap gets no entry.
    if (number < 0) {
      OdUInt8 gapLinks[16];
      map->readBytes(gapLinks, sizeof(gapLinks));
    } else {
      if (static_cast<OdUInt32>(number) > h.pageArraySize) dwgbytes::needsRecovery();
      if (static_cast<OdUInt32>(number) >= entryCount) throw OdError_InvalidIndex();
      entries[number] = OdDwgPageMapEntry{number, size, running};
    }
    // Positions aren't stored but follow from the sizes, so gaps count too. Records of 0x400 and
    // 0x800 bytes start at 0x100 and 0x500, and the next one at 0xD00.
    running += size;
  }

  if (h.lastPageNumber >= entryCount) dwgbytes::needsRecovery();
  // Cross-checks the summed positions against the header block, whose end position counts from
  // 0x100: a last page at 0x500 with 0x800 bytes must give 0xC00.
  const OdDwgPageMapEntry& last = entries[h.lastPageNumber];
  if (last.pageNumber != static_cast<OdInt32>(h.lastPageNumber) ||
      last.filePosition + last.pageSize - kFirstPagePosition != h.lastPageEndPosition)
    dwgbytes::needsRecovery();
}

void OdDwgR18FileController::readSectionMap() {
  if (m_file.isNull()) throw OdError(eInvalidInput);
  if (m_headerData.sectionMapPageNumber >= m_pageMap.size()) throw OdError_InvalidIndex();
  const OdDwgPageMapEntry& entry = m_pageMap[m_headerData.sectionMapPageNumber];
  if (entry.filePosition > 0x7FFFFFFF) throw OdError(eUnexpectedEndOfFile);
  OdStreamBufPtr map = readSystemPage(kR18SectionMapPageType, static_cast<OdInt32>(entry.filePosition));

  m_sections = makeDictionaryObject();
  const OdUInt32 count = dwgbytes::readU32(map.get());
  // Read only to move the stream on to the first description.
  OdUInt8 words[16];
  map->readBytes(words, sizeof(words));
  // A description takes at least 0x60 bytes.
  if (count > dwgbytes::bytesLeft(map.get()) / 0x60) dwgbytes::needsRecovery();
  for (OdUInt32 i = 0; i < count; ++i) {
    OdDwgR18FileSectionPtr section = OdDwgR18FileSection::createObject(this);
    section->readDescription(map.get());
    // An unnamed section is dropped, but its description has to be read first because the next one
    // follows it in the stream.
    if (!section->name().isEmpty()) m_sections->storeByKey(section->name(), section.get());
  }
}

OdDwgR18FileSectionPtr OdDwgR18FileController::findSection(const OdString& name) const {
  if (m_sections.isNull()) return OdDwgR18FileSectionPtr();
  OdRxObjectPtr found = m_sections->itemByKey(name);
  // The unchecked cast relies on the dictionary holding nothing but sections, which is what
  // readSectionMap stores.
  return OdDwgR18FileSectionPtr(static_cast<OdDwgR18FileSection*>(found.get()));
}

// Only registers the page; the caller writes its bytes separately. On a new controller, two pages
// of 0x400 bytes become number 1 at 0x100 and number 2 at 0x500.
OdDwgPageMapEntry OdDwgR18FileController::appendPage(OdUInt32 fileSize) {
  const OdDwgPageMapEntry& last = m_pageMap[m_pageMap.size() - 1];
  const OdUInt64 position = last.filePosition + last.pageSize;
  // The page map keeps 32-bit positions.
  if (position + fileSize > 0x7FFFFFFFu || m_pageMap.size() > 0x7FFFFFFEu) throw OdError(eOutOfMemory);
  // The number equals the index the entry is about to get, which keeps lookup by page number
  // valid.
  const OdDwgPageMapEntry entry{static_cast<OdInt32>(m_pageMap.size()), fileSize, position};
  m_pageMap.append(entry);
  return entry;
}

void OdDwgR18FileController::makeSystemPage(OdUInt32 type, const OdUInt8* data, OdUInt32 size, OdArray<OdUInt8>& page) {
  // The codec rejects 1 to 3 bytes, and readSystemPage rejects a decompressed size of 0.
  if (size < 4) throw OdError(eInvalidInput);
  OdArray<OdUInt8> packed;
  m_codec.compressR18Data(data, size, packed);
  OdUInt8 header[kR18SystemPageHeaderSize] = {};
  dwgbytes::putU32(header, type);
  dwgbytes::putU32(header + 4, size);
  dwgbytes::putU32(header + 8, packed.size());
  dwgbytes::putU32(header + 0x0C, 2);
  const OdUInt32 seed = computeAdler32(0, header, sizeof(header));
  dwgbytes::putU32(header + 0x10, computeAdler32(seed, packed.getPtr(), packed.size()));
  const OdUInt32 used = kR18SystemPageHeaderSize + packed.size();
  // The outer modulo gives 0 for a page that already fits: 50 packed bytes use 70 and get 26 more,
  // while 44 use 64 and get none.
  const OdUInt32 padding = (32 - used % 32) % 32;
  page.resize(used + padding);
  OdUInt8* out = page.asArrayPtr();
  std::memcpy(out, header, sizeof(header));
  if (packed.size()) std::memcpy(out + kR18SystemPageHeaderSize, packed.getPtr(), packed.size());
  // Padding is at most 31 bytes, well within the mask. Neither the stored size nor the checksum
  // includes it, so readSystemPage never looks at it.
  std::memcpy(out + used, m_mask, padding);
}

// The caller keeps size within the entry's page size, as further bytes would run into whatever
// follows the page.
void OdDwgR18FileController::writePageBytes(const OdDwgPageMapEntry& entry, const OdUInt8* bytes, OdUInt32 size) {
  if (m_file.isNull()) throw OdError(eInvalidInput);
  m_file->seekTo(static_cast<OdInt64>(entry.filePosition), OdStreamBuf::kSeekFromStart);
  if (size) m_file->writeBytes(bytes, size);
}

void OdDwgR18FileController::encodeHeaderBlock(const OdDwgR18HeaderData& data, OdUInt8* block) const {
  encodeR18HeaderBlock(data, m_mask, block);
}

// Separate from the system page buffers, so loading a section page leaves a stream from
// readSystemPage intact. A larger request invalidates the pointer returned earlier.
OdUInt8* OdDwgR18FileController::compressedBuffer(OdUInt64 size) { return m_pageCompressed.reserve(size); }

// Turns a refusal by m_security into an exception, so a normal return means that decryptBuffer
// reported success.
void OdDwgR18FileController::decipherPageData(OdUInt8* data, OdUInt32 size) {
  if (!m_security.decryptBuffer(data, size)) throw OdError(eHostAppCannotDecryptData);
}

void OdDwgR18FileController::encipherPageData(OdUInt8* data, OdUInt32 size) {
  if (!m_security.encryptBuffer(data, size)) throw OdError(eHostAppCannotDecryptData);
}
