#pragma once
// The streams over which an OLE2 frame's item record travels: from a DWG filer (the record's bytes
// in place), from the binary chunk groups (310) of a DXF filer, and to such groups in chunks of
// 32 bytes.

#include "database/object/OdDbObjectId.h"
#include "entities/ole/OdOleItemHandler.h"

class OdDbDwgFiler;
class OdDbDxfFiler;

// Reads up to the declared length from the filer; one byte further fails with OdError 83. The
// declared bytes are taken from the filer in one read at the first use, as they were written, so
// that filers keeping typed items (copies, undo) hand them back too.
class OdOleDwgInStream : public OdOleItemInitStream {
 public:
  OdOleDwgInStream(OdDbDwgFiler* filer, OdUInt64 length, const OdDbObjectId& frame)
      : m_filer(filer), m_length(length), m_frame(frame) {}
  // Takes the declared bytes from the filer when they were not taken yet.
  void takeAll();
  bool isAtEnd() override { return m_position >= m_length; }
  OdUInt64 currentPosition() override { return m_position; }
  OdUInt64 streamLength() override { return m_length; }
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  OdDbObjectId frameObjectId() const override { return m_frame; }

 private:
  OdDbDwgFiler* m_filer;
  OdUInt64 m_length;
  OdUInt64 m_position = 0;
  OdDbObjectId m_frame;
  OdArray<OdUInt8> m_bytes;
  bool m_taken = false;
};

// Serves the bytes of the 310 groups that follow; fewer left of the declared length than asked,
// or another group where bytes are still wanted, fails with OdError 46.
class OdOleDxfInStream : public OdOleItemInitStream {
 public:
  OdOleDxfInStream(OdDbDxfFiler* filer, OdUInt64 length, const OdDbObjectId& frame)
      : m_filer(filer), m_length(length), m_frame(frame) {}
  bool isAtEnd() override { return m_position >= m_length; }
  OdUInt64 currentPosition() override { return m_position; }
  OdUInt64 streamLength() override { return m_length; }
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  OdDbObjectId frameObjectId() const override { return m_frame; }
  // Reads what is left of the declared length.
  void skipRest();

 private:
  OdDbDxfFiler* m_filer;
  OdUInt64 m_length;
  OdUInt64 m_position = 0;
  OdDbObjectId m_frame;
  OdArray<OdUInt8> m_chunk;
  OdUInt32 m_used = 0;
};

// Writes 32-byte 310 groups as the bytes come; flush writes the shorter rest.
class OdOleDxfOutStream : public OdStreamBuf {
 public:
  explicit OdOleDxfOutStream(OdDbDxfFiler* filer) : m_filer(filer) {}
  OdUInt64 currentPosition() override { return m_written; }
  OdUInt64 streamLength() override { return m_written; }
  void writeOneByte(OdUInt8 value) override { writeBytes(&value, 1); }
  void writeBytes(const void* buffer, OdUInt32 count) override;
  void flush();

 private:
  OdDbDxfFiler* m_filer;
  OdUInt8 m_buffer[32] = {};
  OdUInt32 m_filled = 0;
  OdUInt64 m_written = 0;
};
