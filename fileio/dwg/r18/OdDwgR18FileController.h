#pragma once
// Reads the structure of a paged DWG file (R2004 and later container): the plain file header, the
// masked header block, the page map and the section map, and owns the section streams. Usable on
// its own over any file stream; the R18 file loader derives from it.

#include <mutex>

#include "fileio/dwg/OdDwgFileSecurity.h"
#include "fileio/dwg/r18/OdDwgPageMapEntry.h"
#include "fileio/dwg/r18/OdDwgR18FileHeaderInfo.h"
#include "fileio/dwg/r18/OdDwgR18FileSection.h"
#include "fileio/dwg/r18/OdDwgR18HeaderData.h"
#include "fileio/dwg/r18/OdDwgR18LzCodec.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/streams/OdStreamBuf.h"

// Page types of the container.
inline constexpr OdUInt32 kR18PageMapPageType = 0x41630E3B;
inline constexpr OdUInt32 kR18SectionMapPageType = 0x4163003B;
inline constexpr OdUInt32 kR18DataPageType = 0x4163043B;
inline constexpr OdUInt32 kR18DataPageMask = 0x4164536B;
inline constexpr OdUInt32 kR18SystemPageHeaderSize = 20;
inline constexpr OdUInt32 kR18DataPageHeaderSize = 32;

class OdDwgR18FileController {
 public:
  OdDwgR18FileController();
  virtual ~OdDwgR18FileController();
  OdDwgR18FileController(const OdDwgR18FileController&) = delete;
  OdDwgR18FileController& operator=(const OdDwgR18FileController&) = delete;

  // The file stream, with a reference added.
  virtual OdStreamBufPtr fileStream();

  // Everything below in order: remembers the file, reads the plain header, decodes the header
  // block at 0x80, then reads the page map and the section map.
  void readContainer(OdStreamBuf* file);
  void setFileStream(OdStreamBuf* file);
  void readPlainFileHeader();
  void readHeaderBlock();
  void readPageMap();
  void readSectionMap();
  // A read-only stream over the decompressed data of one system page (valid until the next call).
  // The position is the container's 32-bit page position, widened with its sign.
  OdStreamBufPtr readSystemPage(OdUInt32 expectedType, OdInt32 position);

  const OdDwgR18FileHeaderInfo& fileHeaderInfo() const { return m_fileHeader; }
  const OdDwgR18HeaderData& headerData() const { return m_headerData; }
  const OdUInt8* headerMask() const { return m_mask; }
  const OdArray<OdDwgPageMapEntry>& pageMap() const { return m_pageMap; }
  // Section name to OdDwgR18FileSection.
  OdRxDictionary* sectionDictionary() const { return m_sections.get(); }
  // The section of that name, or null.
  OdDwgR18FileSectionPtr findSection(const OdString& name) const;

  // For the page loads of the sections: the codec, and the buffer for one page's stored bytes
  // (grown to at least the size; OdError 9 when it cannot be).
  OdDwgR18LzCodec& lzCodec() { return m_codec; }
  OdUInt8* compressedBuffer(OdUInt64 size);
  // Writing. Enters a page of that size in the file after the last page of the page map and
  // returns its entry (its number is the next one).
  OdDwgPageMapEntry appendPage(OdUInt32 fileSize);
  // The stored form of a system page: its header, the compressed data and mask bytes up to a
  // multiple of 32 bytes. The data are at least 4 bytes long (OdError 5).
  void makeSystemPage(OdUInt32 type, const OdUInt8* data, OdUInt32 size, OdArray<OdUInt8>& page);
  // Writes the bytes at the file position of the entry.
  void writePageBytes(const OdDwgPageMapEntry& entry, const OdUInt8* bytes, OdUInt32 size);
  // The encoded header block (0x6C bytes) of the data: masked, with its CRC-32.
  void encodeHeaderBlock(const OdDwgR18HeaderData& data, OdUInt8* block) const;

  // Deciphers page data of an enciphered section in place through the drawing's security; without
  // an accepted password OdError 307 "HostApp cannot decrypt data". Enciphering is the writer's.
  void decipherPageData(OdUInt8* data, OdUInt32 size);
  void encipherPageData(OdUInt8* data, OdUInt32 size);
  OdDwgFileSecurity& security() { return m_security; }
  // Serialises reads of the file stream by the threads that share the sections' pages.
  std::mutex& fileLock() { return m_fileLock; }

 private:
  struct Buffer {
    OdUInt8* data = nullptr;
    OdUInt64 size = 0;
    ~Buffer();
    OdUInt8* reserve(OdUInt64 bytes);
  };

  OdDwgFileSecurity m_security;
  std::mutex m_fileLock;
  OdDwgR18LzCodec m_codec;
  OdDwgR18FileHeaderInfo m_fileHeader;
  OdDwgR18HeaderData m_headerData;
  OdUInt8 m_mask[kR18HeaderMaskSize] = {};
  OdArray<OdDwgPageMapEntry> m_pageMap;
  OdRxDictionaryPtr m_sections;
  OdStreamBufPtr m_file;
  Buffer m_systemCompressed;
  Buffer m_systemDecompressed;
  Buffer m_pageCompressed;
};
