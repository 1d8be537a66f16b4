/*
 * Reads the fixed parts of an R21 container as a chain: the plain header gives the version code,
 * which selects the layout of the coded header block; that block's fields locate the page map; the
 * page map gives the position of the section map, from which the section objects are built. Each
 * step uses member state left by the one before, so readFileHeader must keep its order. System
 * pages pass through two scratch buffers reused from call to call. On the writing side, appendPage
 * gathers pages in memory and extends the same page map.
 */
#include "fileio/dwg/r21/OdDwgR21FileController.h"

#include <cstring>

#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/r21/OdDwgR21Crc.h"
#include "fileio/dwg/r21/OdDwgR21Limits.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"

using dwgbytes::getU16;
using dwgbytes::getU32;
using dwgbytes::getU64;
using dwgbytes::putU64;

namespace {

OdUInt64 rotateLeft(OdUInt64 v, unsigned r) { return r ? (v << r) | (v >> (64 - r)) : v; }

// Bits 59, 53, ..., 5 of a stored seed word, as bits 0..9.
OdUInt64 decodeSeedWord(OdUInt64 stored) {
  OdUInt64 v = 0;
  // Gathers one bit out of six, highest first: stored bits 59 and 47 alone give bits 0 and 2,
  // hence 5. The result is at most 1023.
  for (int i = 0; i < 10; ++i) v |= ((stored >> (59 - 6 * i)) & 1) << i;
  return v;
}

// Field of each word (1-based, index 0 unused) of a code-26 header; -1 for words not kept.
constexpr int kCode26Fields[30] = {-1, 0,  1,  -1, -1, -1, -1, 33, 8,  7,  6,  5,  9,  11, 10,
                                   12, 13, -1, -1, 3,  2,  16, 24, 23, 21, 25, 26, 22, -1, 27};

}  // namespace

OdDwgR21FileController::OdDwgR21FileController() {
  setupReedSolomon(m_systemCodec, kOdR21SystemPolynomial, 8, 8);
  setupReedSolomon(m_dataCodec, kOdR21DataPolynomial, 8, 2);
}

OdDwgR21FileController::~OdDwgR21FileController() = default;

OdStreamBufPtr OdDwgR21FileController::fileStream() { return m_fileStream; }

void OdDwgR21FileController::setFileStream(OdStreamBuf* stream) {
  m_fileStream = stream;
  m_fileLength = stream ? stream->streamLength() : 0;
}

void OdDwgR21FileController::readFileBytes(OdUInt64 position, OdUInt8* destination, OdUInt64 size) {
  // Comparing by subtraction keeps position + size from wrapping. The header block, 0x400 bytes at
  // 0x80, needs a file of at least 0x480 bytes.
  if (!m_fileStream || position > m_fileLength || size > m_fileLength - position) throw OdError(eUnexpectedEndOfFile);
  m_fileStream->seekTo(OdInt64(position), OdStreamBuf::kSeekFromStart);
  while (size) {
    const OdUInt32 n = size > 0x40000000u ? 0x40000000u : OdUInt32(size);
    m_fileStream->readBytes(destination, n);
    destination += n;
    size -= n;
  }
}

void OdDwgR21FileController::decipherPage(OdUInt8* bytes, OdUInt64 size) {
  if (size > 0xFFFFFFFFu) throw OdError(eInvalidInput);
  if (!m_security.decryptBuffer(bytes, OdUInt32(size))) throw OdError(eHostAppCannotDecryptData);
}

void OdDwgR21FileController::encipherPage(OdUInt8* bytes, OdUInt64 size) {
  if (size > 0xFFFFFFFFu) throw OdError(eInvalidInput);
  if (!m_security.encryptBuffer(bytes, OdUInt32(size))) throw OdError(eHostAppCannotDecryptData);
}

void OdDwgR21FileController::readFileHeader() {
  readPlainHeader();
  decodeR21HeaderBlock();
  readPageMap();
  readSectionMap();
}

void OdDwgR21FileController::readPlainHeader() {
  OdUInt8 h[0x30];
  readFileBytes(0, h, sizeof(h));
  if (!std::memcmp(h, "AC1021", 6))
    m_versionCode = 27;
  else if (!std::memcmp(h, "AC701a", 6))
    m_versionCode = 26;
  else
    throw OdError(eInvalidFileVersion);
  m_maintenanceVersion = h[0x0B];
  m_previewPosition = getU32(h + 0x0D);
  m_appVersion = h[0x11];
  m_appMaintenanceVersion = h[0x12];
  m_codePage = int(getU16(h + 0x13));
  m_securityFlags = getU32(h + 0x18);
  m_summaryInfoPosition = getU32(h + 0x20);
  m_vbaProjectPosition = getU32(h + 0x24);
  m_headerWord2C = getU32(h + 0x2C);
}

void OdDwgR21FileController::decodeR21HeaderBlock() {
  const bool code26 = m_versionCode == 26;
  const OdUInt64 dataSize = code26 ? 232 : 272;
  OdUInt8 block[0x400];
  // The block runs from 0x80 to 0x480, just where the page area begins. Three codewords of 255
  // bytes fill its first 765 bytes and yield 717 decoded ones.
  readFileBytes(0x80, block, sizeof(block));
  // The five words at 0x3D8 of the block are not used.
  OdUInt8 decoded[3 * 239];
  decodeReedSolomonInterleaved(decoded, block, sizeof(decoded), 3, m_systemCodec);

  // The two versions swap the words of each pair: code 27 stores check, seed, data CRC, length;
  // code 26 stores seed, check, length, data CRC. The data starts at 0x20 in both.
  const OdUInt64 check = getU64(decoded + (code26 ? 8 : 0));
  const OdUInt64 seed = getU64(decoded + (code26 ? 0 : 8));
  OdUInt8 pair[16];
  putU64(pair, seed);
  // Code 27 rotates the second copy by the low five bits of the seed: seed 1 gives 2, seed 32
  // stays 32.
  putU64(pair + 8, code26 ? seed : rotateLeft(seed, unsigned(seed & 31)));
  const OdUInt64 expectedCheck = code26 ? crcR21(pair, 16, 0) : crcR21Header(pair, 16, 0);
  if (expectedCheck != check) throw OdError(eCRCDoesNotMatch);

  const OdUInt64 dataCrc = getU64(decoded + (code26 ? 0x18 : 0x10));
  const OdUInt64 lengthAndMode = getU64(decoded + (code26 ? 0x10 : 0x18));
  const OdInt32 length = OdInt32(OdUInt32(lengthAndMode));
  const OdInt32 mode = OdInt32(OdUInt32(lengthAndMode >> 32));
  // Two forms pass: mode 0 with a length from 0 to dataSize means compressed, and mode -1 with the
  // negated dataSize (-272 for code 27) means stored plain. The limit also keeps the data inside
  // decoded.
  const bool compressed = mode == 0 && length >= 0;
  if (length > OdInt32(dataSize) || (!compressed && !(mode == -1 && length == -OdInt32(dataSize))))
    throw OdError(eInvalidInput);
  const OdUInt8* data = decoded + 0x20;
  const OdUInt64 dataLength = compressed ? OdUInt64(length) : dataSize;
  const OdUInt64 expectedDataCrc = code26 ? crcR21Header(data, dataLength, 0) : crcR21HeaderB(data, dataLength, 0);
  if (expectedDataCrc != dataCrc) throw OdError(eCRCDoesNotMatch);

  OdUInt8 fields[272] = {};
  if (compressed)
    m_lzCodec.decompressR21Data(data, dataLength, fields, dataSize);
  else
    std::memcpy(fields, data, size_t(dataSize));

  // A code-26 header carries only some of the fields; the others, such as kStreamVersion and
  // kPageCrcSeed, keep these defaults.
  m_header.setDefaults();
  OdUInt64* f = m_header.field;
  const OdUInt64 crcOffset = code26 ? 48 : 264;
  if (code26) {
    for (int word = 1; word <= 29; ++word)
      if (kCode26Fields[word] >= 0) f[kCode26Fields[word]] = getU64(fields + 8 * (word - 1));
  } else {
    for (int i = 0; i < OdDwgR21HeaderData::kFieldCount; ++i) f[i] = getU64(fields + 8 * i);
  }
  // The header CRC is taken with its own word as zero, so the word is cleared only after its value
  // has been copied to f. It is word 7 of a code-26 header (byte 48) and field 33 of a code-27 one
  // (byte 264).
  putU64(fields + crcOffset, 0);
  const OdUInt64 fieldCrc = code26 ? crcR21Header(fields, dataSize, 0) : crcR21HeaderB(fields, dataSize, 0);
  if (fieldCrc != f[OdDwgR21HeaderData::kHeaderCrc]) throw OdError(eCRCDoesNotMatch);

  // The map seeds count only when a page CRC seed is set. A code-26 header carries none, so its
  // maps are checked with seed 0.
  if (f[OdDwgR21HeaderData::kPageCrcSeed]) {
    f[OdDwgR21HeaderData::kPageMapCrcSeed] = decodeSeedWord(f[OdDwgR21HeaderData::kPageMapCrcSeed]);
    f[OdDwgR21HeaderData::kSectionMapCrcSeed] = decodeSeedWord(f[OdDwgR21HeaderData::kSectionMapCrcSeed]);
  } else {
    f[OdDwgR21HeaderData::kPageMapCrcSeed] = 0;
    f[OdDwgR21HeaderData::kSectionMapCrcSeed] = 0;
  }
}

std::vector<OdUInt8> OdDwgR21FileController::readSystemPage(OdUInt64 pageOffset, OdUInt64 storedSize,
                                                            OdUInt64 decompressedSize, OdUInt64 crcStored,
                                                            OdUInt64 crcDecompressed, OdUInt64 repeatFactor,
                                                            OdUInt64 crcSeed) {
  // A zero stored size would make run zero and the division by it below undefined.
  if (!storedSize || !repeatFactor) throw OdError(eInvalidInput);
  // Equal sizes mark a page stored without compression.
  const bool compressed = storedSize != decompressedSize;
  if (decompressedSize > kOdR21MaxPageBytes || (compressed && decompressedSize / kOdR21MaxExpansion > storedSize))
    throw OdError(eInvalidInput);
  // The codewords must lie in the file: this bounds everything allocated below.
  const OdUInt64 run = odR21RoundUp(storedSize, 8);
  // The quotient test keeps run * repeatFactor within the file length, so the product below cannot
  // wrap.
  if (storedSize > m_fileLength || repeatFactor > m_fileLength / run) throw OdError(eUnexpectedEndOfFile);
  const OdUInt64 length = run * repeatFactor;
  const OdUInt64 blocks = reedSolomonBlockCount(m_systemCodec, length);
  if (pageOffset > m_fileLength || blocks > m_fileLength / 255) throw OdError(eUnexpectedEndOfFile);
  m_rawBuffer.resize(size_t(blocks * 255));
  readFileBytes(kPageAreaStart + pageOffset, m_rawBuffer.data(), blocks * 255);
  m_decodedBuffer.resize(size_t(length));
  decodeReedSolomonInterleaved(m_decodedBuffer.data(), m_rawBuffer.data(), length, blocks, m_systemCodec);
  // With storedSize 100 and repeatFactor 3, 312 bytes are decoded (3 * 104), but only the first
  // 100 are checked and used.
  if (crcR21(m_decodedBuffer.data(), storedSize, crcSeed) != crcStored) throw OdError(eCRCDoesNotMatch);

  std::vector<OdUInt8> result(size_t(decompressedSize), 0);
  if (compressed)
    m_lzCodec.decompressR21Data(m_decodedBuffer.data(), storedSize, result.data(), decompressedSize);
  else
    std::memcpy(result.data(), m_decodedBuffer.data(), size_t(decompressedSize));
  if (crcR21(result.data(), decompressedSize, crcSeed) != crcDecompressed) throw OdError(eCRCDoesNotMatch);
  return result;
}

void OdDwgR21FileController::readPageMap() {
  using H = OdDwgR21HeaderData;
  const std::vector<OdUInt8> data =
      readSystemPage(m_header[H::kPageMapOffset], m_header[H::kPageMapStoredSize], m_header[H::kPageMapSize],
                     m_header[H::kPageMapCrcStored], m_header[H::kPageMapCrc], m_header[H::kPageMapRepeat],
                     m_header[H::kPageMapCrcSeed]);
  const OdUInt64 highest = m_header[H::kHighestPageId];
  // Bounds the table by the file size before it is allocated and keeps highest + 1 from wrapping.
  // Ids that the map does not list keep a default entry.
  if (highest >= m_fileLength / 16) throw OdError(eInvalidInput);
  m_pageMap.assign(size_t(highest + 1), OdDwgR21PageMapEntry());
  // The map stores sizes, not positions: sizes 0x400 and 0x800 put the first three pages at 0,
  // 0x400 and 0xC00. Skipping or reordering an entry would shift the pages after it.
  OdUInt64 offset = 0;
  for (size_t at = 0; at + 16 <= data.size(); at += 16) {
    const OdUInt64 size = getU64(data.data() + at);
    const OdInt64 id = OdInt64(getU64(data.data() + at + 8));
    // A negative id uses the slot of its absolute value, -5 going to slot 5, while the entry keeps
    // the sign. Negating in unsigned arithmetic is defined even for the lowest value.
    const OdUInt64 index = id < 0 ? OdUInt64(0) - OdUInt64(id) : OdUInt64(id);
    if (index >= m_pageMap.size()) throw OdError(eInvalidIndex);
    if (size > (OdUInt64(1) << 48)) throw OdError(eInvalidInput);
    m_pageMap[size_t(index)] = {id, offset, size};
    offset += size;
  }
}

void OdDwgR21FileController::readSectionMap() {
  using H = OdDwgR21HeaderData;
  const OdUInt64 id = m_header[H::kSectionMapPageId];
  if (id >= m_pageMap.size()) throw OdError(eInvalidIndex);
  std::vector<OdUInt8> data =
      readSystemPage(m_pageMap[size_t(id)].offset, m_header[H::kSectionMapStoredSize], m_header[H::kSectionMapSize],
                     m_header[H::kSectionMapCrcStored], m_header[H::kSectionMapCrc], m_header[H::kSectionMapRepeat],
                     m_header[H::kSectionMapCrcSeed]);
  m_sections.clear();
  if (data.empty()) return;
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(data.data(), data.size());
  while (!stream->isAtEnd()) {
    OdDwgR21FileSectionPtr section = OdDwgR21FileSection::createObject(this);
    section->readDescription(*stream);
    if (section->name().isEmpty()) continue;
    bool replaced = false;
    for (OdDwgR21FileSectionPtr& existing : m_sections) {
      // On a repeated name the later description wins but takes the place of the earlier one, so
      // names in m_sections stay unique.
      if (existing->name() == section->name()) {
        existing = section;
        replaced = true;
      }
    }
    if (!replaced) m_sections.push_back(section);
  }
}

OdUInt64 OdDwgR21FileController::appendPage(const std::vector<OdUInt8>& stored) {
  if (m_pageMap.empty()) m_pageMap.push_back(OdDwgR21PageMapEntry());
  const OdDwgR21PageMapEntry& last = m_pageMap.back();
  const OdUInt64 id = m_pageMap.size();
  // The new entry is built from last before push_back can move the vector's storage; last must not
  // be used after this line.
  m_pageMap.push_back({OdInt64(id), last.offset + last.size, OdUInt64(stored.size())});
  m_writtenPages.insert(m_writtenPages.end(), stored.begin(), stored.end());
  return id;
}

OdUInt64 OdDwgR21FileController::pageFilePosition(OdUInt64 pageId) const {
  if (pageId >= m_pageMap.size()) throw OdError(eInvalidIndex);
  return kPageAreaStart + m_pageMap[size_t(pageId)].offset;
}

OdUInt64 OdDwgR21FileController::pageFileSize(OdUInt64 pageId) const {
  if (pageId >= m_pageMap.size()) throw OdError(eInvalidIndex);
  return m_pageMap[size_t(pageId)].size;
}

OdDwgR21FileSectionPtr OdDwgR21FileController::findSection(const OdString& name) const {
  for (const OdDwgR21FileSectionPtr& section : m_sections)
    if (section->name() == name) return section;
  return OdDwgR21FileSectionPtr();
}
