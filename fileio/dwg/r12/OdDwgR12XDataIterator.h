#pragma once
// Extended data in the form of R12 and older entity records: one code byte (group code - 1000) per
// item, then its data. Texts carry a one-byte length, application names and layers are 16-bit
// indexes into the file's APPID and LAYER tables; the other codes have the common layout.
//
// Every item's size is checked against the end of the block before its data is touched.

#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

#include <functional>
#include <vector>

class DwgR12FileInfo;
class OdDbDatabase;

class OdDwgR12XDataIteratorImpl {
 public:
  // Over the bytes, which the writing operations may grow or shrink. The file state names the
  // records that indexes refer to; texts convert with the code page.
  OdDwgR12XDataIteratorImpl(std::vector<OdUInt8>& bytes, DwgR12FileInfo& info, int codePage)
      : m_bytes(bytes), m_info(info), m_codePage(codePage) {}

  bool atEnd() const { return m_cursor >= m_bytes.size(); }
  OdUInt64 cursor() const { return m_cursor; }
  // The code byte at the cursor plus 1000; OdError 28 at or past the end.
  int itemGroupCode() const;
  void setItemGroupCode(int code);
  // The data bytes of the current item after its code byte; OdError 28 when they run past the end
  // of the block (a text or binary length, or a value cut short), OdError 5 for a code without a
  // layout.
  OdUInt32 itemDataSize();
  // Makes the current item's data n bytes long (new bytes 205) and returns them.
  OdUInt8* reserveItemData(OdUInt32 n);
  // Moves past the current item.
  void next();

  // 1001: the application's name (its record marked referenced; OdError 28 beyond the records);
  // 1002: "{" or "}"; 1000: the text.
  OdString readText();
  // 1001: the index of the name among the applications (0 when it is not found); 1002: 1 for a
  // text starting with "}", else 0; other codes: the text cut to 255 characters. Returns the value
  // written for 1001 and 1002, 0 otherwise.
  OdUInt32 writeText(int code, const OdString& text);
  // 1003: the handle of the layer at the index (null beyond the records); others: 8 bytes, most
  // significant first.
  OdUInt64 readHandle();
  // 1003: the index of the layer with the handle in the database (0 when not found); others: the
  // 8 bytes. Returns the index written for 1003.
  OdUInt32 writeHandle(int code, OdUInt64 handle, OdDbDatabase* database);

  // The little-endian value of the current item's data.
  OdInt32 readInt(OdUInt32 bytes);
  double readDouble(OdUInt32 at);

 private:
  const OdUInt8* itemData();

  std::vector<OdUInt8>& m_bytes;
  DwgR12FileInfo& m_info;
  int m_codePage;
  OdUInt64 m_cursor = 0;
  OdInt64 m_cachedSize = -1;
};

// The extended data of an R12 record as result buffers, grouped under application items (1001,
// with the application's name); the walk starts only at an application item and a block that does
// not start with one gives nothing. The lookup turns an application index into its record (and
// may raise for a bad index).
OdResBufPtr convertR12XData(const OdUInt8* bytes, OdUInt64 size, DwgR12FileInfo& info, int codePage,
                            const std::function<OdDbObjectId(OdInt64)>& applicationLookup);
