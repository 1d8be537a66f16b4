#pragma once
// A DWG filer over a chain of extended-data items: the hatch's edge and polyline codecs write their
// values as 1070, 1071, 1040 and 1005 items through it, and read them back.

#include "database/filers/OdDbDwgFiler.h"
#include "database/xdata/OdResBuf.h"

class HatchXDataFiler : public OdDbDwgFiler {
 public:
  ODRX_DECLARE_MEMBERS(HatchXDataFiler);

  // Starts at the item (adding a reference); reading takes the items after it, writing appends.
  explicit HatchXDataFiler(OdResBuf* current);
  ~HatchXDataFiler() override;

  // The filer when it is one of these, else null.
  static HatchXDataFiler* fromFiler(OdDbFiler* filer);

  OdResBuf* currentItem() const { return m_current.get(); }

  FilerKind kindOfFiler() const override;
  OdDbDatabase* targetDatabase() const override;
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  OdResult currentStatus() const override;
  void changeStatus(OdResult status) override;
  void attachController(OdDbFilerController* controller) override;
  OdDbFilerController* attachedController() const override;

  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override;
  bool readBool() override;
  OdString readString() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  OdInt8 readInt8() override;
  OdUInt8 readUInt8() override;
  OdInt16 readInt16() override;
  OdInt32 readInt32() override;
  OdInt64 readInt64() override;
  void* readAddress() override;
  double readDouble() override;
  OdObjectHandle readHandle() override;
  OdDbObjectId readSoftOwnerRef() override;
  OdDbObjectId readHardOwnerRef() override;
  OdDbObjectId readHardPointerRef() override;
  OdDbObjectId readSoftPointerRef() override;
  OdGeFlatPoint readPoint2d() override;
  OdGePoint3d readPoint3d() override;
  OdGeFlatVector readVector2d() override;
  OdGeVector3d readVector3d() override;
  OdGeScale3d readScale3d() override;
  void writeBool(bool value) override;
  void writeString(const OdString& value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;
  void writeInt8(OdInt8 value) override;
  void writeUInt8(OdUInt8 value) override;
  void writeInt16(OdInt16 value) override;
  void writeInt32(OdInt32 value) override;
  void writeInt64(OdInt64 value) override;
  void writeAddress(const void* value) override;
  void writeDouble(double value) override;
  void writeHandle(const OdObjectHandle& value) override;
  void writeSoftOwnerRef(const OdDbObjectId& id) override;
  void writeHardOwnerRef(const OdDbObjectId& id) override;
  void writeSoftPointerRef(const OdDbObjectId& id) override;
  void writeHardPointerRef(const OdDbObjectId& id) override;
  void writePoint2d(const OdGeFlatPoint& value) override;
  void writePoint3d(const OdGePoint3d& value) override;
  void writeVector2d(const OdGeFlatVector& value) override;
  void writeVector3d(const OdGeVector3d& value) override;
  void writeScale3d(const OdGeScale3d& value) override;
  bool tracksReferences() const override;

 private:
  // The next item, which must have the type code (OdError 68 otherwise).
  OdResBuf* next(int code);
  void append(const OdResBufPtr& item);

  OdResBufPtr m_current;
};
