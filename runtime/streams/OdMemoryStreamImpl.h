#pragma once
// The paged memory stream, written once over a chosen base: OdMemoryStream (the full interface),
// OdStreamBuf, or OdMemoryStreamDummyBase (no run-time interface; storage for the copy filers).
//
// Bytes live in a doubly linked chain of fixed-size pages; page i starts at offset i * page size.
// Growth appends pages and never moves stored bytes.

#include "runtime/base/OdTypes.h"

// One allocation: this record, then page-size data bytes.
struct OdMemoryStreamPage {
  OdMemoryStreamPage* next;
  OdMemoryStreamPage* previous;
  OdUInt64 startOffset;
  OdUInt8* data() { return reinterpret_cast<OdUInt8*>(this + 1); }
};

// The page chain and its addressing; failures raise OdError 5, 9 and 46.
class OdMemoryStreamPageChain {
 public:
  OdMemoryStreamPageChain() = default;
  ~OdMemoryStreamPageChain();
  OdMemoryStreamPageChain(const OdMemoryStreamPageChain&) = delete;
  OdMemoryStreamPageChain& operator=(const OdMemoryStreamPageChain&) = delete;

  OdUInt64 position() const { return m_position; }
  OdUInt64 length() const { return m_length; }
  bool isAtEnd() const { return m_position >= m_length; }
  OdUInt32 pageSize() const { return m_pageSize; }
  OdUInt64 pageCount() const { return m_pageCount; }
  // The page holding the position, or null when no page begins there.
  const OdMemoryStreamPage* currentPage() const { return m_current; }

  void setPageSize(OdUInt32 bytes);
  void reserveBytes(OdUInt64 bytes);
  void truncateHere();
  void rewind();
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin);
  OdUInt8 readOneByte();
  void readBytes(void* buffer, OdUInt32 count);
  void writeOneByte(OdUInt8 value);
  void writeBytes(const void* buffer, OdUInt32 count);

 private:
  void appendPage();
  // Makes the current page the one that holds the position.
  void locate(OdUInt64 target);

  OdUInt64 m_pageCount = 0;
  OdMemoryStreamPage* m_first = nullptr;
  OdMemoryStreamPage* m_current = nullptr;
  OdMemoryStreamPage* m_last = nullptr;
  OdUInt64 m_position = 0;
  OdUInt64 m_length = 0;
  OdUInt32 m_pageSize = 1024;
};

// A base without any run-time interface.
class OdMemoryStreamDummyBase {
 protected:
  ~OdMemoryStreamDummyBase() = default;
};

template <class TBase>
class OdMemoryStreamImpl : public TBase {
 public:
  OdMemoryStreamImpl() = default;

  bool isAtEnd() { return m_pages.isAtEnd(); }
  OdUInt64 currentPosition() { return m_pages.position(); }
  OdUInt64 streamLength() { return m_pages.length(); }
  void truncateHere() { m_pages.truncateHere(); }
  void rewind() { m_pages.rewind(); }
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) { return m_pages.seekTo(offset, origin); }
  OdUInt8 readOneByte() { return m_pages.readOneByte(); }
  void readBytes(void* buffer, OdUInt32 count) { m_pages.readBytes(buffer, count); }
  void writeOneByte(OdUInt8 value) { m_pages.writeOneByte(value); }
  void writeBytes(const void* buffer, OdUInt32 count) { m_pages.writeBytes(buffer, count); }

  OdUInt32 pageSize() const { return m_pages.pageSize(); }
  void setPageSize(OdUInt32 bytes) { m_pages.setPageSize(bytes); }
  void reserveBytes(OdUInt64 bytes) { m_pages.reserveBytes(bytes); }

  const OdMemoryStreamPageChain& pageChain() const { return m_pages; }

 protected:
  ~OdMemoryStreamImpl() = default;

 private:
  OdMemoryStreamPageChain m_pages;
};
