#pragma once
// Iterator over extended-data items (group codes 1000 to 1071 with their values) held in their
// binary file encoding, before or from the 2007 format.

#include "database/object/OdObjectHandle.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/rx/OdRxClass.h"

class OdBinaryData;
class OdDbDatabase;
class OdDbDxfFiler;
class OdXDataIteratorImpl;
struct OdGePoint3d;

class OdXDataIterator;
using OdXDataIteratorPtr = OdSmartPtr<OdXDataIterator>;

class OdXDataIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdXDataIterator);

  // Takes over the implementation.
  explicit OdXDataIterator(OdXDataIteratorImpl* impl);
  OdXDataIterator(const OdXDataIterator&) = delete;
  OdXDataIterator& operator=(const OdXDataIterator&) = delete;

  // The current item as a buffer of its code, then a step. The database resolves layer handles.
  virtual OdResBufPtr currentResBuf(OdDbDatabase* database = nullptr);
  // Writes the buffer as the current item (appending at the end), then steps.
  virtual void writeResBuf(const OdResBuf* buffer, OdDbDatabase* database = nullptr);

  bool atEnd() const;
  void next();
  void restart();
  int currentGroupCode() const;

  // Typed access to the current item; the position stays.
  OdString readString();
  OdObjectHandle readHandle();
  OdInt16 readInt16();
  OdInt32 readInt32();
  OdInt64 readInt64();
  // Zero, denormals, infinities and not-a-number read as 0.0.
  double readDouble();
  OdGePoint3d readPoint();
  OdBinaryData readBinaryChunk();
  void writeInt8(int code, OdInt8 value);
  void writeInt16(int code, OdInt16 value);
  void writeInt32(int code, OdInt32 value);
  void writeInt64(int code, OdInt64 value);
  void writeDouble(int code, double value);
  void writePoint(int code, const OdGePoint3d& value);
  // Refuses chunks over 255 bytes (OdError 5): the length is one byte and cutting loses data.
  void writeBinaryChunk(int code, const OdBinaryData& value);

  // The current item to a DXF filer (the position stays); false for an item that cannot go there.
  bool writeItemDxf(OdDbDxfFiler* filer);
  // Reads the filer's next group into the current item and steps; false (the group consumed) for a
  // group that is no extended-data item.
  bool readItemDxf(OdDbDxfFiler* filer);

  OdXDataIteratorImpl* impl() const { return m_impl; }

 protected:
  ~OdXDataIterator() override;

 private:
  void prepareAndWriteHandle(int code, const OdObjectHandle& handle);

  OdXDataIteratorImpl* m_impl;
};

// An iterator over a free byte array, which must outlive it and which writing changes in place.
// layerNameMode 0 reads and writes 1003 items as layer names, 1 as handle text.
OdXDataIteratorPtr newXDataIterator(OdBinaryData& bytes, bool preR21Format, OdUInt8 layerNameMode = 0);
