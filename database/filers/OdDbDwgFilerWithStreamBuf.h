#pragma once
// A DWG filer base over an external byte stream that it holds a reference to; the DWG copy filer puts
// its value encoding on top (OdDbDwgCopyFiler<OdDbDwgFilerWithStreamBuf>).

#include "runtime/streams/OdStreamBuf.h"
#include "runtime/base/OdTypes.h"
#include "database/filers/OdDbDwgFiler.h"

class OdDbDwgFilerWithStreamBuf : public OdDbDwgFiler {
 public:
  FilerKind kindOfFiler() const override;
  OdDbDatabase* targetDatabase() const override;

  OdStreamBuf* stream() const;
  // Holds a reference to the stream; the old one is released.
  void setStream(OdStreamBuf* stream);

  void rewind();
  void truncateHere();

  // The byte operations the value encoding is written over; OdError 5 without a stream.
  void copyReadBytes(void* buffer, OdUInt32 count);
  void copyWriteBytes(const void* buffer, OdUInt32 count);
  OdUInt64 copySeek(OdInt64 offset, OdInt32 origin);
  OdUInt64 copyPosition();
  OdUInt64 copyRemaining();

 protected:
  explicit OdDbDwgFilerWithStreamBuf(OdStreamBuf* stream = nullptr, OdDbDatabase* database = nullptr);
  ~OdDbDwgFilerWithStreamBuf() override;

 private:
  OdStreamBuf& requireStream() const;

  OdStreamBufPtr m_stream;
  OdDbDatabase* m_database = nullptr;
};
