#pragma once
// A stream over bytes in memory that counts the reads made through it, for tests that check what
// is read again, and that can fail its next read as a damaged medium would.

#include <cstddef>

#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdStreamBuf.h"

namespace fileiotest {

class CountingStream : public OdStreamBuf {
 public:
  void over(void* bytes, std::size_t size) { m_inner = OdFlatMemStream::createOver(bytes, size); }
  std::size_t reads() const { return m_reads; }
  void failNextRead() { m_fail = true; }

  bool isAtEnd() override { return m_inner->isAtEnd(); }
  OdUInt64 currentPosition() override { return m_inner->currentPosition(); }
  OdUInt64 streamLength() override { return m_inner->streamLength(); }
  void rewind() override { m_inner->rewind(); }
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override { return m_inner->seekTo(offset, origin); }
  OdUInt8 readOneByte() override {
    ++m_reads;
    return m_inner->readOneByte();
  }
  void readBytes(void* buffer, OdUInt32 count) override {
    ++m_reads;
    if (m_fail) {
      m_fail = false;
      throw OdError(eFileAccessError);
    }
    m_inner->readBytes(buffer, count);
  }

 private:
  OdFlatMemStreamPtr m_inner;
  std::size_t m_reads = 0;
  bool m_fail = false;
};

}  // namespace fileiotest
