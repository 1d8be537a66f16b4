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

  void readStringInto(OdString& value) override;
  bool readBool() override;
  OdInt8 readInt8() override;
  OdInt16 readInt16() override;
  OdInt32 readInt32() override;
  OdInt64 readInt64() override;
  OdUInt8 readUInt8() override;
  OdUInt16 readUInt16() override;
  OdUInt32 readUInt32() override;
  OdUInt64 readUInt64() override;
  OdObjectHandle readHandle() override;
  OdDbObjectId readObjectId() override;
  double readAngle() override;
  double readDouble() override;
  OdGeFlatPoint readPoint2d() override;
  OdGePoint3d readPoint3d() override;
  OdGeFlatVector readVector2d() override;
  OdGeVector3d readVector3d() override;
  OdGeScale3d readScale3d() override;
  void readBinaryChunk(OdArray<OdUInt8>& bytes) override;
  bool plainValueText(const char*& text, std::size_t& length) override;
  const OdUInt8* binaryChunkBytes(OdUInt32& length) override;

  void writeName(int groupCode, const OdString& value) override;
  void writeString(int groupCode, const OdString& value) override;
  void writeBool(int groupCode, bool value) override;
  void writeInt8(int groupCode, OdInt8 value) override;
  void writeUInt8(int groupCode, OdUInt8 value) override;
  void writeInt16(int groupCode, OdInt16 value) override;
  void writeUInt16(int groupCode, OdUInt16 value) override;
  void writeInt32(int groupCode, OdInt32 value) override;
  void writeUInt32(int groupCode, OdUInt32 value) override;
  void writeInt64(int groupCode, OdInt64 value) override;
  void writeUInt64(int groupCode, OdUInt64 value) override;
  void writeHandle(int groupCode, const OdObjectHandle& value) override;
  void writeObjectId(int groupCode, const OdDbObjectId& id) override;
  void writeAngle(int groupCode, double value, int precision = -1) override;
  void writeDouble(int groupCode, double value, int precision = -1) override;
  void writePoint2d(int groupCode, const OdGeFlatPoint& value, int precision = -1) override;
  void writePoint3d(int groupCode, const OdGePoint3d& value, int precision = -1) override;
  void writeVector2d(int groupCode, const OdGeFlatVector& value, int precision = -1) override;
  void writeVector3d(int groupCode, const OdGeVector3d& value, int precision = -1) override;
  void writeScale3d(int groupCode, const OdGeScale3d& value, int precision = -1) override;
  void writeBinaryChunk(int groupCode, const OdUInt8* bytes, OdUInt32 length) override;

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
  double readRawDouble();
  OdInt64 readRawInteger(int size);
  const Value& expect(std::initializer_list<int> types) const;
  void putCode(int groupCode);
  void putBytes(const void* data, OdUInt32 count) { writeRaw(data, count); }
  void putDouble(double v);
  void putText(const OdString& text);

  OdUInt64 m_itemStart = 0;
  OdInt32 m_groupCode = 0;
  Value m_value;
  int m_codeWidth = 1;
};

using OdDbBinaryDxfFilerImplPtr = OdSmartPtr<OdDbBinaryDxfFilerImpl>;
