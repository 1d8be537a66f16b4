// DWG filer base over an external byte stream.
#include "database/filers/OdDbDwgFilerWithStreamBuf.h"

#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

// The stream is held through a counted pointer, but the database is a plain pointer that this
// filer neither counts nor deletes, so it has to outlive its use here.
OdDbDwgFilerWithStreamBuf::OdDbDwgFilerWithStreamBuf(OdStreamBuf* stream, OdDbDatabase* database)
    : m_stream(stream), m_database(database) {}

OdDbDwgFilerWithStreamBuf::~OdDbDwgFilerWithStreamBuf() = default;

OdDbFiler::FilerKind OdDbDwgFilerWithStreamBuf::kindOfFiler() const { return kCopyFiler; }
OdDbDatabase* OdDbDwgFilerWithStreamBuf::targetDatabase() const { return m_database; }

OdStreamBuf* OdDbDwgFilerWithStreamBuf::stream() const { return m_stream.heldObject(); }
void OdDbDwgFilerWithStreamBuf::setStream(OdStreamBuf* stream) { m_stream = stream; }

// Tested at each operation and not at construction, because a filer may be built with a null
// stream and given one, or lose it, through setStream.
OdStreamBuf& OdDbDwgFilerWithStreamBuf::requireStream() const {
  if (m_stream.isNull()) throw OdError(eInvalidInput);
  return *m_stream.heldObject();
}

void OdDbDwgFilerWithStreamBuf::rewind() { requireStream().rewind(); }
void OdDbDwgFilerWithStreamBuf::truncateHere() { requireStream().truncateHere(); }

void OdDbDwgFilerWithStreamBuf::copyReadBytes(void* buffer, OdUInt32 count) {
  requireStream().readBytes(buffer, count);
}
void OdDbDwgFilerWithStreamBuf::copyWriteBytes(const void* buffer, OdUInt32 count) {
  requireStream().writeBytes(buffer, count);
}
OdUInt64 OdDbDwgFilerWithStreamBuf::copySeek(OdInt64 offset, OdInt32 origin) {
  return requireStream().seekTo(offset, origin);
}
OdUInt64 OdDbDwgFilerWithStreamBuf::copyPosition() { return requireStream().currentPosition(); }
OdUInt64 OdDbDwgFilerWithStreamBuf::copyRemaining() {
  OdStreamBuf& s = requireStream();
  const OdUInt64 end = s.streamLength();
  const OdUInt64 at = s.currentPosition();
  // The lengths are unsigned, so a position past the end must not be subtracted: end 100 at 40
  // leaves 60, while end 10 at 12 would wrap to a huge count and gives 0 instead.
  return at < end ? end - at : 0;
}
