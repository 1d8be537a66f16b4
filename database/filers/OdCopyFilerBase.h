#pragma once
// A filer base with its own paged memory stream and the database whose ids it files. The DWG copy
// filer puts its value encoding on top (OdDbDwgCopyFiler).
//
// TFiler is OdDbDwgFiler or an interface derived from it; TStream is OdMemoryStreamImpl over
// OdMemoryStreamDummyBase (plain storage) or OdStaticRxObject<OdMemoryStreamImpl<OdMemoryStream>>.

#include "runtime/streams/OdMemoryStreamImpl.h"
#include "runtime/base/OdTypes.h"
#include "database/filers/OdDbFiler.h"

class OdDbDatabase;

template <class TFiler, class TStream>
class OdCopyFilerBase : public TFiler {
 public:
  OdDbFiler::FilerKind kindOfFiler() const override { return OdDbFiler::kCopyFiler; }
  OdDbDatabase* targetDatabase() const override { return m_database; }
  void setTargetDatabase(OdDbDatabase* database) { m_database = database; }

  void rewind() { m_stream.rewind(); }
  OdUInt64 streamLength() { return m_stream.streamLength(); }
  // Drops everything from the position on.
  void truncateHere() { m_stream.truncateHere(); }
  OdUInt32 pageSize() const { return m_stream.pageSize(); }
  // Takes effect only while the stream holds no page.
  void setPageSize(OdUInt32 bytes) { m_stream.setPageSize(bytes); }

  // The byte operations the value encoding is written over.
  void copyReadBytes(void* buffer, OdUInt32 count) { m_stream.readBytes(buffer, count); }
  void copyWriteBytes(const void* buffer, OdUInt32 count) { m_stream.writeBytes(buffer, count); }
  OdUInt64 copySeek(OdInt64 offset, OdInt32 origin) { return m_stream.seekTo(offset, origin); }
  OdUInt64 copyPosition() { return m_stream.currentPosition(); }
  OdUInt64 copyRemaining() {
    const OdUInt64 end = m_stream.streamLength();
    const OdUInt64 at = m_stream.currentPosition();
    return at < end ? end - at : 0;
  }

 protected:
  explicit OdCopyFilerBase(OdDbDatabase* database = nullptr) : m_database(database) {}
  ~OdCopyFilerBase() override = default;

  // Reaches the stream's protected destructor.
  struct Stream : TStream {
    Stream() = default;
    ~Stream() = default;
  };

  Stream m_stream;
  OdDbDatabase* m_database = nullptr;
};
