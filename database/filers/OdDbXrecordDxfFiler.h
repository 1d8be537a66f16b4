/*
 * Presents an xrecord's item list as a DXF filer, so that the same object code can file to it as
 * to a DXF file. Reading holds one item at a time: nextGroupCode fetches it, the typed readers
 * convert it, and replayCurrentItem has it handed out once more. Writing goes straight to the
 * xrecord and shares no state with reading except the xrecord and the database. Unsigned, angle
 * and name calls are passed on to a small set of basic readers and writers.
 */
#pragma once
// A DXF filer over the items of one xrecord: reads take the xrecord's items in order, writes append
// items to it at once. Objects that keep extra groups in an xrecord file them through it.

#include "database/nongraphical/OdDbXrecord.h"
#include "database/nongraphical/OdDbXrecordIterator.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"

class OdDbXrecDxfFiler : public OdDbCommonDxfFilerImpl {
 public:
  // A heap filer with its first reference taken over by the caller.
  static OdSmartPtr<OdDbXrecDxfFiler> createObject(OdDbXrecord* xrecord, OdDbDatabase* database);

  OdResult currentStatus() const override;
  void changeStatus(OdResult status) override;
  // Code that asks for the kind sees a copy filer here, not a file filer.
  FilerKind kindOfFiler() const override { return kCopyFiler; }
  OdDbDatabase* targetDatabase() const override { return m_database; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  void attachController(OdDbFilerController* controller) override;
  // Null is the fixed answer, as attachController refuses to take a controller.
  OdDbFilerController* attachedController() const override { return nullptr; }

  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override;
  int doublePrecision() const override;
  void setDoublePrecision(int precision) override;
  // There is nothing to prepare: the constructor has already made the iterator.
  void beginItems() override {}
  // Code that asks this can leave out groups that hold their default, which keeps the xrecord
  // short.
  bool writesDefaultValues() const override { return false; }
  // To be asked before each nextGroupCode, which throws past the last item.
  bool atDataSectionEnd() override;
  bool atNextObjectStart() override;
  bool atXdataStart() override;
  bool isAtSubclassMarker(const OdString& className) override;
  int nextGroupCode() override;
  // Allowed once for each nextGroupCode; the next call of that method returns the same group code.
  void replayCurrentItem() override;

  void readStringInto(OdString& value) override;
  bool readBool() override;
  OdInt8 readInt8() override;
  OdInt16 readInt16() override;
  OdInt32 readInt32() override;
  OdInt64 readInt64() override;
  // The unsigned readers reuse the signed ones and reinterpret the bits: a stored -1 comes back as
  // 255 here. The unsigned writers make the opposite cast, so values survive the round trip.
  OdUInt8 readUInt8() override { return static_cast<OdUInt8>(readInt8()); }
  OdUInt16 readUInt16() override { return static_cast<OdUInt16>(readInt16()); }
  OdUInt32 readUInt32() override { return static_cast<OdUInt32>(readInt32()); }
  OdUInt64 readUInt64() override { return static_cast<OdUInt64>(readInt64()); }
  OdObjectHandle readHandle() override;
  OdDbObjectId readObjectId() override;
  // No unit conversion takes place; the angle is the number stored in the item.
  double readAngle() override { return readDouble(); }
  double readDouble() override;
  OdGeFlatPoint readPoint2d() override;
  OdGePoint3d readPoint3d() override;
  OdGeFlatVector readVector2d() override;
  OdGeVector3d readVector3d() override;
  OdGeScale3d readScale3d() override;
  void readBinaryChunk(OdArray<OdUInt8>& bytes) override;

  void writeName(int groupCode, const OdString& value) override { writeString(groupCode, value); }
  void writeString(int groupCode, const OdString& value) override;
  void writeBool(int groupCode, bool value) override;
  void writeInt8(int groupCode, OdInt8 value) override;
  // For example 200 is stored as -56, and readUInt8 turns it back into 200.
  void writeUInt8(int groupCode, OdUInt8 value) override { writeInt8(groupCode, static_cast<OdInt8>(value)); }
  void writeInt16(int groupCode, OdInt16 value) override;
  void writeUInt16(int groupCode, OdUInt16 value) override { writeInt16(groupCode, static_cast<OdInt16>(value)); }
  void writeInt32(int groupCode, OdInt32 value) override;
  void writeUInt32(int groupCode, OdUInt32 value) override { writeInt32(groupCode, static_cast<OdInt32>(value)); }
  void writeInt64(int groupCode, OdInt64 value) override;
  void writeUInt64(int groupCode, OdUInt64 value) override { writeInt64(groupCode, static_cast<OdInt64>(value)); }
  void writeHandle(int groupCode, const OdObjectHandle& value) override;
  void writeObjectId(int groupCode, const OdDbObjectId& id) override;
  // The angle is stored as given, in the same form as any other double.
  void writeAngle(int groupCode, double value, int precision = -1) override {
    writeDouble(groupCode, value, precision);
  }
  void writeDouble(int groupCode, double value, int precision = -1) override;
  void writePoint2d(int groupCode, const OdGeFlatPoint& value, int precision = -1) override;
  void writePoint3d(int groupCode, const OdGePoint3d& value, int precision = -1) override;
  void writeVector2d(int groupCode, const OdGeFlatVector& value, int precision = -1) override;
  void writeVector3d(int groupCode, const OdGeVector3d& value, int precision = -1) override;
  void writeScale3d(int groupCode, const OdGeScale3d& value, int precision = -1) override;
  void writeBinaryChunk(int groupCode, const OdUInt8* bytes, OdUInt32 length) override;

 protected:
  // Throws eNullObjectPointer for a null xrecord; the database is taken without a test.
  OdDbXrecDxfFiler(OdDbXrecord* xrecord, OdDbDatabase* database);
  // Protected because the filer's life ends with its last reference, not with a delete by its
  // user.
  ~OdDbXrecDxfFiler() override = default;

 private:
  // The current item; OdError_InvalidResBuf when nothing was read yet.
  const OdResBuf& current() const;
  // Every writer ends here, so this is the one place where the xrecord changes.
  void append(OdResBuf* item);

  // Stands one item past m_current once reading has begun.
  OdDbXrecordIteratorPtr m_iterator;
  // A smart pointer, so the xrecord stays alive as long as the filer does.
  OdDbXrecordPtr m_xrecord;
  OdDbDatabase* m_database = nullptr;  // not held
  // Null until the first nextGroupCode; kept after the last item, so that one can still be read or
  // replayed.
  OdResBufPtr m_current;
  // 1 when the next nextGroupCode must return m_current again instead of taking a new item.
  OdUInt8 m_replay = 0;
};

using OdDbXrecDxfFilerPtr = OdSmartPtr<OdDbXrecDxfFiler>;
