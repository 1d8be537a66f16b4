#pragma once
// One section of an R21 container as a seekable stream; on reading, pages are loaded, checked and
// decompressed on first use and kept.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "fileio/dwg/r21/OdDwgR21LzCodec.h"
#include "fileio/dwg/r21/OdDwgR21SectionPage.h"
#include "runtime/streams/OdStreamBuf.h"

class OdDwgR21FileController;

// One thread's room for loading pages: the bytes as stored, the decoded codewords and a codec.
struct OdDwgR21ThreadBuffers {
  std::vector<OdUInt8> raw;
  std::vector<OdUInt8> decoded;
  OdDwgR21LzCodec codec;
};

class OdDwgR21PagedStream : public OdStreamBuf {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR21PagedStream);

  bool isAtEnd() override;
  OdUInt64 currentPosition() override;
  OdUInt64 streamLength() override;
  void rewind() override;
  // Raises OdError 5 for an unknown origin and 46 for a target outside the section.
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt8 readOneByte() override;
  // Raises OdError 46 when the section ends before count bytes.
  void readBytes(void* buffer, OdUInt32 count) override;

  // Writing, at the end of a section made for it: each full page goes out through flushPage.
  void writeOneByte(OdUInt8 value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;
  // Writes out the page being filled.
  void truncateHere() override;
  // Makes the stream an empty section to be written in pages of at most that size, compressed
  // when they gain by it.
  void beginWriting(OdUInt64 maxPageSize, bool compress);
  void startPage();
  // Pages written from now on are enciphered by the controller's drawing security.
  void setEnciphered(bool enciphered);
  // Checksums, compresses, encodes as interleaved codewords (padded to 32 bytes) and appends the
  // page to the controller's page area and map.
  void flushPage();
  // The section's description for the section map.
  void writeDescription(std::vector<OdUInt8>& map, const OdString& name) const;

  // Reads one section description from the section-map stream and builds the page list.
  void readDescription(OdStreamBuf& sectionMap);
  // Reads, corrects, checks and expands one page into its buffer.
  void loadPage(OdDwgR21SectionPage& page);

  // Reading from several threads: each page gets its own lock; a page is then loaded once, under
  // its lock, with the calling thread's buffers and codec, and published complete.
  void enableSharedLoading();
  // The page's bytes (null for a zero page), loaded when needed.
  const OdUInt8* loadPageShared(size_t index, OdDwgR21ThreadBuffers& buffers);
  // The page holding the position (below the stream's length).
  size_t pageIndexFor(OdUInt64 position) const;

  void setController(OdDwgR21FileController* controller) { m_controller = controller; }
  OdUInt64 maxPageSize() const { return m_maxPageSize; }
  OdUInt64 encryption() const { return m_encryption; }
  OdUInt64 encoding() const { return m_encoding; }
  const std::vector<OdDwgR21SectionPage>& pages() const { return m_pages; }

 protected:
  OdDwgR21PagedStream() = default;
  ~OdDwgR21PagedStream() override = default;
  // Description words that only a named section keeps.
  virtual void setDescriptionExtras(OdUInt64 hashCode, OdUInt64 descriptionWord, const OdString& name);

 private:
  struct SharedPage {
    std::mutex lock;
    std::atomic<const OdUInt8*> ready{nullptr};
  };
  // The expanded bytes of a stored page. Shared: the file is read under the controller's lock.
  std::unique_ptr<OdUInt8[]> expandPage(const OdDwgR21SectionPage& page, OdDwgR21ThreadBuffers* buffers);
  const OdUInt8* pageData(OdDwgR21SectionPage& page);
  void advanceIfPageDone();

  OdUInt64 m_totalSize = 0;
  OdUInt64 m_maxPageSize = 0;
  OdUInt64 m_encryption = 0;
  OdUInt64 m_encoding = 0;
  bool m_compress = false;
  bool m_writing = false;
  std::vector<OdDwgR21SectionPage> m_pages;
  std::vector<std::unique_ptr<SharedPage>> m_shared;
  size_t m_currentPage = 0;  // m_pages.size() means at the end
  OdUInt64 m_pageOffset = 0;
  OdDwgR21FileController* m_controller = nullptr;  // owns the stream's sections; not counted
};

// One reading cursor of one thread over a section whose pages it shares with the other threads'
// helpers (the section must have shared loading enabled). Writing is OdError 13.
class OdDwgR21PagedStreamMTHelper : public OdStreamBuf {
 public:
  static OdSmartPtr<OdDwgR21PagedStreamMTHelper> createObject(OdDwgR21PagedStream* section, OdUInt32 threadIndex);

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
  OdDwgR21PagedStreamMTHelper(OdDwgR21PagedStream* section, OdUInt32 threadIndex)
      : m_section(section), m_threadIndex(threadIndex) {}
  ~OdDwgR21PagedStreamMTHelper() override = default;

 private:
  OdDwgR21PagedStream* m_section;  // not counted; outlives its helpers
  OdUInt32 m_threadIndex;
  size_t m_page = 0;
  OdUInt64 m_offset = 0;
  OdDwgR21ThreadBuffers m_buffers;
};
