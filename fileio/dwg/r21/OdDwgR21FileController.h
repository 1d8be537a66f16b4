#pragma once
// The R21 container of a drawing file: plain file header, Reed-Solomon coded header block, page map
// and section map, and the named section streams over them.

#include <mutex>
#include <vector>

#include "fileio/dwg/OdDwgFileSecurity.h"
#include "fileio/dwg/r21/OdDwgR21FileSection.h"
#include "fileio/dwg/r21/OdDwgR21HeaderData.h"
#include "fileio/dwg/r21/OdDwgR21LzCodec.h"
#include "fileio/dwg/r21/OdDwgR21PageMapEntry.h"
#include "fileio/dwg/r21/OdDwgR21ReedSolomon.h"
#include "runtime/streams/OdStreamBuf.h"

class OdDwgR21FileController {
 public:
  // Page offsets count from here.
  static constexpr OdUInt64 kPageAreaStart = 0x480;

  OdDwgR21FileController();
  virtual ~OdDwgR21FileController();
  OdDwgR21FileController(const OdDwgR21FileController&) = delete;
  OdDwgR21FileController& operator=(const OdDwgR21FileController&) = delete;

  // The file stream with a reference added.
  virtual OdStreamBufPtr fileStream();
  void setFileStream(OdStreamBuf* stream);

  // Plain header, header block, page map and section map, in that order.
  void readFileHeader();
  // Bytes 0x00-0x2F. Raises OdError 42 for a version other than "AC1021" and "AC701a".
  void readPlainHeader();
  void decodeR21HeaderBlock();
  void readPageMap();
  void readSectionMap();

  std::vector<OdUInt8> readSystemPage(OdUInt64 pageOffset, OdUInt64 storedSize, OdUInt64 decompressedSize,
                                      OdUInt64 crcStored, OdUInt64 crcDecompressed, OdUInt64 repeatFactor,
                                      OdUInt64 crcSeed);

  // Writing: appends the stored bytes of a page to the page area (kept here) and to the page map;
  // returns the page's id (ids count from 1).
  OdUInt64 appendPage(const std::vector<OdUInt8>& stored);
  const std::vector<OdUInt8>& writtenPages() const { return m_writtenPages; }

  // Both raise OdError 28 for an id outside the page map.
  OdUInt64 pageFilePosition(OdUInt64 pageId) const;
  OdUInt64 pageFileSize(OdUInt64 pageId) const;

  // Null when the container has no section of that name.
  OdDwgR21FileSectionPtr findSection(const OdString& name) const;
  const std::vector<OdDwgR21FileSectionPtr>& sections() const { return m_sections; }
  const std::vector<OdDwgR21PageMapEntry>& pageMap() const { return m_pageMap; }
  const OdDwgR21HeaderData& headerData() const { return m_header; }

  // 27 for "AC1021", 26 for "AC701a".
  int versionCode() const { return m_versionCode; }
  int maintenanceVersion() const { return m_maintenanceVersion; }
  OdUInt32 previewPosition() const { return m_previewPosition; }
  int appVersion() const { return m_appVersion; }
  int appMaintenanceVersion() const { return m_appMaintenanceVersion; }
  int codePage() const { return m_codePage; }
  OdUInt32 securityFlags() const { return m_securityFlags; }
  OdUInt32 summaryInfoPosition() const { return m_summaryInfoPosition; }
  OdUInt32 vbaProjectPosition() const { return m_vbaProjectPosition; }
  OdUInt32 headerWord2C() const { return m_headerWord2C; }

  // Whether a data page's CRC-64 is tested as well as its checksum. Off unless switched on: a few
  // pages of real drawings carry CRCs that do not match the bytes they hold (their checksums do).
  // The header block and the system pages are always tested.
  bool verifiesPageCrc() const { return m_verifyPageCrc; }
  void setVerifyPageCrc(bool verify) { m_verifyPageCrc = verify; }

  // The bytes of a page of an enciphered section, in place, through the drawing security;
  // OdError 307 when it holds no crypt object or the crypt object fails.
  virtual void decipherPage(OdUInt8* bytes, OdUInt64 size);
  void encipherPage(OdUInt8* bytes, OdUInt64 size);
  OdDwgFileSecurity& security() { return m_security; }

  // Serialises the file reads of pages loaded from several threads.
  std::mutex& fileLock() { return m_fileLock; }
  OdDwgR21LzCodec& lzCodec() { return m_lzCodec; }
  const OdDwgR21ReedSolomon& systemCodec() const { return m_systemCodec; }
  const OdDwgR21ReedSolomon& dataCodec() const { return m_dataCodec; }
  // Scratch space for one page as stored in the file, and for its decoded codewords.
  std::vector<OdUInt8>& rawBuffer() { return m_rawBuffer; }
  std::vector<OdUInt8>& decodedBuffer() { return m_decodedBuffer; }
  OdUInt64 fileLength() const { return m_fileLength; }
  // Reads size bytes at the position; OdError 46 when they are not all in the file.
  void readFileBytes(OdUInt64 position, OdUInt8* destination, OdUInt64 size);

 private:
  OdDwgFileSecurity m_security;
  std::mutex m_fileLock;
  OdStreamBufPtr m_fileStream;
  OdUInt64 m_fileLength = 0;
  int m_versionCode = 27;
  int m_maintenanceVersion = 0;
  OdUInt32 m_previewPosition = 0;
  int m_appVersion = 0;
  int m_appMaintenanceVersion = 0;
  int m_codePage = 0;
  OdUInt32 m_securityFlags = 0;
  OdUInt32 m_summaryInfoPosition = 0;
  OdUInt32 m_vbaProjectPosition = 0;
  OdUInt32 m_headerWord2C = 0;
  bool m_verifyPageCrc = false;

  OdDwgR21LzCodec m_lzCodec;
  std::vector<OdUInt8> m_writtenPages;
  OdDwgR21ReedSolomon m_systemCodec;
  OdDwgR21ReedSolomon m_dataCodec;
  std::vector<OdUInt8> m_rawBuffer;
  std::vector<OdUInt8> m_decodedBuffer;
  std::vector<OdDwgR21PageMapEntry> m_pageMap;
  std::vector<OdDwgR21FileSectionPtr> m_sections;
  OdDwgR21HeaderData m_header;
};
