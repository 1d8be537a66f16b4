#pragma once
// One named section of a paged DWG file as an ordinary seekable stream of its decompressed bytes.
// A page is read from the file, checked and decompressed the first time one of its bytes is
// needed, and kept until the section is released. A section made for writing takes its bytes in
// order, page by page: each full page is compressed, checksummed and written to the file at the
// next place of the controller's page map.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "fileio/dwg/r18/OdDwgR18SectionPage.h"
#include "runtime/containers/OdArray.h"
#include "runtime/streams/OdStreamBuf.h"

class OdDwgR18FileController;

class OdDwgR18PagedStream : public OdStreamBuf {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR18PagedStream);

  bool isAtEnd() override;
  OdUInt64 currentPosition() override;
  OdUInt64 streamLength() override;
  void rewind() override;
  // Origins 0, 1, 2; any other is OdError 5, a target outside the section OdError 46.
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override;
  // OdError 46 at the end, or when the bytes asked for pass it.
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;

  // Appends at the end of a section made for writing (bytes written before the end are never
  // changed: OdError 4).
  void writeOneByte(OdUInt8 value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;
  // Writes out the page being filled; a page holding only zeros is not stored (it reads as zeros).
  void truncateHere() override;

  // Makes the stream an empty section to be written with pages of that size (at least 32 bytes).
  void beginWriting(OdUInt32 pageSize, bool compressed, OdUInt32 sectionId);
  // Pages written from now on are enciphered by the drawing's security.
  void setEnciphered(bool enciphered);
  // A new page after the last one, empty and current.
  void startPage();
  // Writes the current page to the file (compressed when the section is) and enters it in the
  // controller's page map; the stream then stands after it.
  void flushPage();
  // The description of the section for the section map, with the name and its stored pages.
  void writeDescription(OdArray<OdUInt8>& map, const OdString& name) const;

  // Reads one section description from the section map and builds the page list. Inconsistent
  // descriptions (a page size of 0 for a non-empty section, page records out of order or counts and
  // sizes that the file cannot hold) raise OdError 169.
  void readDescription(OdStreamBuf* sectionMap);
  // Reads, checks and decompresses a stored page whose buffer is null.
  void loadPage(OdDwgR18SectionPage& page);

  // Reading from several threads: each page gets its own lock; a page is then loaded once,
  // under its lock, with the calling thread's buffer for the stored bytes, and published complete.
  void enableSharedLoading();
  // The page's bytes (null for a zero page), loaded when needed.
  const OdUInt8* loadPageShared(OdUInt32 index, OdArray<OdUInt8>& compressed);
  // The page holding the position (below the total size).
  OdUInt32 pageIndexFor(OdUInt64 position) const;

  OdUInt64 totalSize() const { return m_totalSize; }
  OdUInt32 pageSize() const { return m_pageSize; }
  OdUInt32 description() const { return m_description; }
  OdUInt32 compression() const { return m_compression; }
  OdUInt32 sectionId() const { return m_sectionId; }
  OdUInt32 encryption() const { return m_encryption; }
  const OdArray<OdDwgR18SectionPage>& pages() const { return m_pages; }

 protected:
  explicit OdDwgR18PagedStream(OdDwgR18FileController* controller);
  ~OdDwgR18PagedStream() override;
  // The name read with the description.
  virtual void setSectionName(const OdString& name);

 private:
  void freePages();
  // The expanded bytes of a stored page, in a new buffer; the stored bytes go to the buffer the
  // function gives. Shared: the file is read under the controller's lock.
  OdUInt8* expandPage(const OdDwgR18SectionPage& page, const std::function<OdUInt8*(OdUInt64)>& storedBuffer,
                      bool shared);
  OdUInt32 pageIndexAt(OdUInt64 position) const;
  // Makes the current page readable: loads it when it is stored and still null.
  [[noreturn]] static void endOfFile();

  OdUInt64 m_totalSize = 0;
  OdUInt32 m_pageSize = 0;
  OdUInt32 m_description = 1;
  OdUInt32 m_compression = 0;
  OdUInt32 m_sectionId = 0;
  OdUInt32 m_encryption = 0;
  OdArray<OdDwgR18SectionPage> m_pages;
  std::vector<std::unique_ptr<std::mutex>> m_pageLocks;
  OdUInt64 m_pageOffset = 0;
  OdUInt32 m_currentPage = 0;  // == page count: at the end
  bool m_writing = false;
  OdDwgR18FileController* m_controller = nullptr;  // not counted; outlives its sections
};

// One reading cursor of one thread over a section whose pages it shares with the other threads'
// helpers (the section must have shared loading enabled). Writing is OdError 13.
class OdDwgR18PagedStreamMTHelper : public OdStreamBuf {
 public:
  static OdSmartPtr<OdDwgR18PagedStreamMTHelper> createObject(OdDwgR18PagedStream* section, OdUInt32 threadIndex);

  bool isAtEnd() override;
  OdUInt64 currentPosition() override;
  OdUInt64 streamLength() override;
  void rewind() override;
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  void truncateHere() override;
  void writeOneByte(OdUInt8 value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;

  OdUInt32 threadIndex() const { return m_threadIndex; }

 protected:
  OdDwgR18PagedStreamMTHelper(OdDwgR18PagedStream* section, OdUInt32 threadIndex)
      : m_section(section), m_threadIndex(threadIndex) {}
  ~OdDwgR18PagedStreamMTHelper() override = default;

 private:
  OdDwgR18PagedStream* m_section;  // not counted; outlives its helpers
  OdUInt32 m_threadIndex;
  OdUInt32 m_page = 0;
  OdUInt64 m_offset = 0;
  OdArray<OdUInt8> m_compressed;  // this thread's stored bytes of a page
};
