#pragma once
// Binary DXF: after the 22-byte sentinel, items of a little-endian group code and a binary value.
// The current item's value is kept by its value type; a reader of another kind fails with 68.

#include <string>
#include <vector>

#include "database/filers/OdDbCommonDxfFilerImpl.h"

class OdDbBinaryDxfFilerImpl : public OdDbCommonDxfFilerImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdDbBinaryDxfFilerImpl);

  static OdSmartPtr<OdDbBinaryDxfFilerImpl> createObject();

  // Bytes of a group code in the file: 2 when bytes 22 and 23 of the file are both zero, else 1.
  void setCodeWidth(int width) { m_codeWidth = width == 2 ? 2 : 1; }
  int codeWidth() const { return m_codeWidth; }

  int doublePrecision() const override { return -1; }
  void setDoublePrecision(int) override {}
  bool atDataSectionEnd() override;
  bool atNextObjectStart() override;
  bool atXdataStart() override;
  bool isAtSubclassMarker(const OdString& className) override;
  int nextGroupCode() override;
  void replayCurrentItem() override;
  bool atSuppliedEnd() const override;

  ODDB_DXF_READ_OPERATIONS(OVERRIDE)
  bool plainValueText(const char*& text, std::size_t& length) override;
  const OdUInt8* binaryChunkBytes(OdUInt32& length) override;

  ODDB_DXF_WRITE_OPERATIONS(OVERRIDE)

 protected:
  OdDbBinaryDxfFilerImpl();
  ~OdDbBinaryDxfFilerImpl() override;

 private:
  // The value of the current item.
  struct Value {
    int type = 0;  // value type (OdDxfCode)
    OdInt64 integer = 0;
    double real[3] = {0.0, 0.0, 0.0};
    std::string bytes;  // texts and binary chunks
    OdObjectHandle handle;
  };

  OdInt32 readCode();
  // The next code with the stream left where it was.
  int peekCode();
  void readZeroEnded(std::string& out);
  // The current item's value by its type, into the current value.
  void readValue(int code, int type);
  // The group 0 "EOF" supplied at the end of the stream, as the current item.
  int suppliedEnd();
  // Names the current item as one the end of the stream cuts short: a part of it (what), or its
  // value, read as far as it goes (valueEnd says how it ends).
  void noteCutItem(const char* what, const char* valueEnd, bool ofTheRecord);
  double readRawDouble();
  OdInt64 readRawInteger(int size);
  const Value& expect(std::initializer_list<int> types) const;
  // The current point item, its first coordinates counted by noteReal.
  const Value& pointValue(int coordinates);
  void putCode(int groupCode);
  void putBytes(const void* data, OdUInt32 count) { writeRaw(data, count); }
  void putDouble(double v);
  void putInteger(int code, OdInt64 value, int width);
  void putText(const OdString& text);

  OdUInt64 m_itemStart = 0;
  OdInt32 m_groupCode = 0;
  Value m_value;
  int m_codeWidth = 1;
};

using OdDbBinaryDxfFilerImplPtr = OdSmartPtr<OdDbBinaryDxfFilerImpl>;

// A new binary filer with one reference; the caller sets its code width and attaches the controller.
OdDbBinaryDxfFilerImplPtr newBinaryDxfFiler();
