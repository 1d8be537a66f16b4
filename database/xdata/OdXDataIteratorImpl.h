#pragma once
// The stepping and encoding of extended-data items. The base encodes strings as before the 2007
// format (narrow text with a code page byte); OdXDataR21IteratorImpl as from it (wide text).
// Every length read from the bytes is checked against the end before use.

#include "database/object/OdObjectHandle.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdBinaryData;

class OdXDataIteratorImpl {
 public:
  // Walks bytes [begin, end) of the array; end past the array means its length.
  OdXDataIteratorImpl(OdBinaryData* bytes, OdUInt32 begin, OdUInt32 end, OdUInt8 layerNameMode);
  OdXDataIteratorImpl(const OdXDataIteratorImpl&) = delete;
  OdXDataIteratorImpl& operator=(const OdXDataIteratorImpl&) = delete;
  virtual ~OdXDataIteratorImpl() = default;

  virtual OdUInt32 codeSize() const;
  // Bytes of the current item's value (code byte excluded); OdError 67 for an invalid code.
  virtual OdUInt32 currentDataSize();
  virtual int currentGroupCode() const;
  virtual bool acceptsGroupCode(int code) const;
  virtual void writeGroupCode(int code);
  // Makes the current item (appended at the end) hold a value of this many bytes. The code is
  // checked first, so a refused item leaves the bytes as they were.
  void prepareItem(int code, OdUInt32 valueSize);
  virtual OdString readStringValue();
  virtual void writeStringValue(int code, const OdString& text);
  virtual OdObjectHandle readHandleValue();
  virtual void writeHandleValue(int code, const OdObjectHandle& handle);

  bool atEnd() const;
  void next();
  void restart() {
    m_position = m_begin;
    clearCache();
  }
  int currentValueType();
  OdUInt32 position() const { return m_position; }
  OdUInt32 endPosition() const { return m_end; }
  OdUInt8 layerNameMode() const { return m_layerNameMode; }
  OdBinaryData* bytes() const { return m_bytes; }

  // Raw value bytes of the current item; the count is checked against the end.
  const OdUInt8* valueBytes(OdUInt32 count) const;
  OdUInt8* writableValueBytes(OdUInt32 count);

 protected:
  void clearCache() {
    m_dataSize = 0;
    m_valueType = 0;
  }
  // Throws when the current item's code and value do not fit before the end.
  void requireInside(OdUInt32 valueCount) const;

  OdBinaryData* m_bytes;
  OdUInt32 m_begin;
  OdUInt32 m_position;
  OdUInt32 m_end;
  OdUInt32 m_dataSize = 0;
  OdInt32 m_valueType = 0;
  OdUInt8 m_layerNameMode;
};

class OdXDataR21IteratorImpl : public OdXDataIteratorImpl {
 public:
  using OdXDataIteratorImpl::OdXDataIteratorImpl;
  OdUInt32 currentDataSize() override;
  OdString readStringValue() override;
  void writeStringValue(int code, const OdString& text) override;
};
