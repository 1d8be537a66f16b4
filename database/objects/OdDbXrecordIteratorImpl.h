#pragma once
// The item codecs of xrecords: 16-bit little-endian group codes, values by the code's value type,
// handles least significant byte first. The base keeps narrow strings (16-bit length, code page byte,
// bytes); OdDbXrecordR21IteratorImpl 16-bit strings (16-bit count, code units).

#include "database/xdata/OdXDataIteratorImpl.h"

class OdResBuf;
class OdDbDatabase;
template <class T> class OdSmartPtr;

class OdDbXrecordIteratorImpl : public OdXDataIteratorImpl {
 public:
  // Walks the whole array from the offset.
  explicit OdDbXrecordIteratorImpl(OdBinaryData* bytes, OdUInt32 begin = 0);

  OdUInt32 codeSize() const override;
  OdUInt32 currentDataSize() override;
  int currentGroupCode() const override;
  void writeGroupCode(int code) override;
  OdString readStringValue() override;
  void writeStringValue(int code, const OdString& text) override;
  OdObjectHandle readHandleValue() override;
  void writeHandleValue(int code, const OdObjectHandle& handle) override;

  virtual bool narrowStrings() const { return true; }

  // The current item as a new result buffer; the position stays.
  OdSmartPtr<OdResBuf> readItem();
  // Writes the item at the position (appending at the end) and moves past it. Code 5000 writes
  // nothing; an untyped code raises OdError 67.
  void writeItem(const OdResBuf* item);
  // Moves to the end of the buffer.
  void seekToEnd();

  // Whether the item at the offset of a buffer in the given string layout lies whole inside it, with
  // its value type and value size when it does; the checks of currentDataSize.
  enum class ItemFit { kFits, kPastEnd, kUntyped };
  static ItemFit measureItem(const OdUInt8* bytes, OdUInt32 length, OdUInt32 at, bool narrowStrings, int& type,
                             OdUInt32& valueSize);

 protected:
  // OdError_InvalidIndex unless the code and that many value bytes lie inside the buffer.
  void checkInside(OdUInt32 valueCount) const;
};

class OdDbXrecordR21IteratorImpl : public OdDbXrecordIteratorImpl {
 public:
  using OdDbXrecordIteratorImpl::OdDbXrecordIteratorImpl;
  OdString readStringValue() override;
  void writeStringValue(int code, const OdString& text) override;
  bool narrowStrings() const override { return false; }
};
