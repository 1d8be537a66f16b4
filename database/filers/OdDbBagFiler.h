#pragma once
// A DXF filer whose medium is a chain of result buffers in memory: each write appends one buffer
// (group code and value), each read takes the value of the next buffer of the chain.

#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"

class OdDbObject;
class OdBagFiler;
using OdBagFilerPtr = OdSmartPtr<OdBagFiler>;

class OdBagFiler : public OdDbCommonDxfFilerImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdBagFiler);

  // The database and version the filer answers, and the chain to read or extend; a head of code -1
  // (the entity name) is passed over. Reading starts with the item made current here.
  void setChain(OdDbDatabase* database, OdInt32 fileVersion, OdResBuf* head);
  OdResBufPtr chainHead() const { return m_head; }
  // Links the item after the current one (dropping whatever followed it) and makes it current.
  void appendItem(OdResBuf* item);

  OdResult currentStatus() const override;
  void changeStatus(OdResult status) override;
  FilerKind kindOfFiler() const override { return kBagFiler; }
  OdDbDatabase* targetDatabase() const override { return m_database; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;

  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override;
  int doublePrecision() const override { return -1; }
  void setDoublePrecision(int precision) override;
  void beginItems() override;
  bool writesDefaultValues() const override { return false; }
  bool atDataSectionEnd() override;
  bool atNextObjectStart() override;
  bool atXdataStart() override;
  bool isAtSubclassMarker(const OdString& className) override;
  int nextGroupCode() override;
  OdResBufPtr readResultBuffer() override;
  void writeResultBuffer(const OdResBuf* item) override;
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
  OdBagFiler() = default;
  ~OdBagFiler() override = default;

 private:
  OdResBuf* nextItem() const { return m_current.isNull() ? nullptr : m_current->next().get(); }
  OdResBufPtr m_head;
  OdResBufPtr m_current;
  OdDbDatabase* m_database = nullptr;  // not held
  OdUInt8 m_itemPending = 1;
  OdInt32 m_fileVersion = 31;
};

// A new bag filer through its run-time class: 254 while it is not registered.
OdBagFilerPtr createBagFiler();
// A new result buffer of the code holding a 64-bit value.
OdResBufPtr odResBufNewWithInt64(int groupCode, OdInt64 value);
// The object's DXF-style data as one chain: its id under -1, its DXF record name under 0, its own
// groups and, for a non-empty application name or pattern, the matching extended data after one -3.
OdResBufPtr objectDataAsResBufChain(const OdDbObject* object, const OdString& appNamePattern);

void odDbRegisterBagFilerClass();
void odDbUnregisterBagFilerClass();
