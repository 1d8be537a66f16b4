#pragma once
// Extended data in the form of R12 and older entity records: one code byte (group code - 1000) per
// item, then its data. Texts carry a one-byte length, application names and layers are 16-bit
// indexes into the file's APPID and LAYER tables; the other codes have the common layout, so the
// common iterator reads and writes them through this implementation.
//
// Every item's size is checked against the end of the block before its data is touched.

#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataIterator.h"
#include "database/xdata/OdXDataIteratorImpl.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

#include <functional>

class DwgR12FileInfo;
class OdBinaryData;
class OdDbDatabase;

class OdDwgR12XDataIteratorImpl : public OdXDataIteratorImpl {
 public:
  // Over the bytes, which the writing operations may grow or shrink. The file state names the
  // records that indexes refer to; texts convert with the code page; the database turns layer
  // handles into the file's layer indexes when writing.
  OdDwgR12XDataIteratorImpl(OdBinaryData* bytes, DwgR12FileInfo& info, int codePage, OdDbDatabase* database = nullptr);

  // The code byte at the cursor plus 1000; OdError 28 at or past the end.
  int itemGroupCode() const;
  void setItemGroupCode(int code);
  // The data bytes of the current item after its code byte, computed once per item; OdError 28
  // when they run past the end of the block (a text or binary length, or a value cut short),
  // OdError 67 for a code without a layout.
  OdUInt32 itemDataSize();
  // Makes the current item's data n bytes long (new bytes 205) and returns them.
  OdUInt8* reserveItemData(OdUInt32 n);

  // 1001: the application's name (its record marked referenced; OdError 28 beyond the records);
  // 1002: "{" or "}"; 1000: the text.
  OdString readText();
  // Writes the item at the cursor (appended at the end). 1001: the index of the name among the
  // applications (0 when it is not found); 1002: 1 for a text starting with "}", else 0; other
  // codes: the text cut to 255 characters. Returns the value written for 1001 and 1002, else 0.
  OdUInt32 writeText(int code, const OdString& text);
  // 1003: the handle of the layer at the index (null beyond the records); others: 8 bytes, most
  // significant first.
  OdUInt64 readHandle();
  // 1003: the index of the layer with the handle in the database (0 when not found); others: the
  // 8 bytes. Returns the index written for 1003.
  OdUInt32 writeHandle(int code, OdUInt64 handle);

  // The 16-bit index after the code byte of an application or layer item.
  OdUInt16 recordIndex();

  OdUInt32 currentDataSize() override { return itemDataSize(); }
  int currentGroupCode() const override { return itemGroupCode(); }
  OdString readStringValue() override { return readText(); }
  void writeStringValue(int code, const OdString& text) override { (void)writeText(code, text); }
  OdObjectHandle readHandleValue() override { return OdObjectHandle(readHandle()); }
  void writeHandleValue(int code, const OdObjectHandle& handle) override { (void)writeHandle(code, OdUInt64(handle)); }

 private:
  // Makes the item at the cursor one of the code with n data bytes and returns them.
  OdUInt8* startItem(int code, OdUInt32 n);

  DwgR12FileInfo& m_info;
  int m_codePage;
  OdDbDatabase* m_database;
};

// The iterator over an R12 block, which must outlive it; the iterator owns the implementation.
OdXDataIteratorPtr newR12XDataIterator(OdBinaryData& bytes, DwgR12FileInfo& info, int codePage, OdDbDatabase* database);

// The extended data of an R12 record as result buffers, grouped under application items (1001,
// with the application's name); the walk starts only at an application item and a block that does
// not start with one gives nothing. The lookup turns an application index into its record (and
// may raise for a bad index); the database turns layers and handles into its own.
OdResBufPtr convertR12XData(const OdUInt8* bytes, OdUInt64 size, DwgR12FileInfo& info, int codePage,
                            OdDbDatabase* database, const std::function<OdDbObjectId(OdInt64)>& applicationLookup);
