#pragma once
// The DWG filer interface: one reader and one writer per value type. Objects file their fields through
// it in a fixed order; the bit stream, the memory copy filers and the undo recorder implement it.

#include "database/filers/OdDbFiler.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdObjectHandle.h"
#include "geometry/OdGeFlatPoint.h"
#include "geometry/OdGeFlatVector.h"
#include "geometry/OdGePoint3d.h"
#include "geometry/OdGeVector3d.h"
#include "geometry/OdGeScale3d.h"
#include "runtime/OdString.h"

class OdDbDwgFiler : public OdDbFiler {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDwgFiler);

  // Seek origins of seekTo.
  static constexpr OdInt32 kSeekFromStart = 0;
  static constexpr OdInt32 kSeekFromCurrent = 1;
  static constexpr OdInt32 kSeekFromEnd = 2;

  // Virtual operations in their fixed order, after those of OdDbFiler.
  virtual void seekTo(OdInt64 offset, OdInt32 origin) = 0;
  virtual OdUInt64 position() = 0;

  virtual bool readBool() = 0;
  virtual OdString readString() = 0;
  virtual void readBytes(void* buffer, OdUInt32 count) = 0;
  virtual OdInt8 readInt8() = 0;
  virtual OdUInt8 readUInt8() = 0;
  virtual OdInt16 readInt16() = 0;
  virtual OdInt32 readInt32() = 0;
  virtual OdInt64 readInt64() = 0;
  // In-memory filers only (undo records carry class descriptors this way).
  virtual void* readAddress() = 0;
  virtual double readDouble() = 0;
  virtual OdObjectHandle readHandle() = 0;
  // A null reference reads as the null id.
  virtual OdDbObjectId readSoftOwnerRef() = 0;
  virtual OdDbObjectId readHardOwnerRef() = 0;
  virtual OdDbObjectId readHardPointerRef() = 0;
  virtual OdDbObjectId readSoftPointerRef() = 0;
  virtual OdGeFlatPoint readPoint2d() = 0;
  virtual OdGePoint3d readPoint3d() = 0;
  virtual OdGeFlatVector readVector2d() = 0;
  virtual OdGeVector3d readVector3d() = 0;
  virtual OdGeScale3d readScale3d() = 0;

  // The pointer writers come soft before hard, unlike the readers.
  virtual void writeBool(bool value) = 0;
  virtual void writeString(const OdString& value) = 0;
  virtual void writeBytes(const void* buffer, OdUInt32 count) = 0;
  virtual void writeInt8(OdInt8 value) = 0;
  virtual void writeUInt8(OdUInt8 value) = 0;
  virtual void writeInt16(OdInt16 value) = 0;
  virtual void writeInt32(OdInt32 value) = 0;
  virtual void writeInt64(OdInt64 value) = 0;
  virtual void writeAddress(const void* value) = 0;
  virtual void writeDouble(double value) = 0;
  virtual void writeHandle(const OdObjectHandle& value) = 0;
  virtual void writeSoftOwnerRef(const OdDbObjectId& id) = 0;
  virtual void writeHardOwnerRef(const OdDbObjectId& id) = 0;
  virtual void writeSoftPointerRef(const OdDbObjectId& id) = 0;
  virtual void writeHardPointerRef(const OdDbObjectId& id) = 0;
  virtual void writePoint2d(const OdGeFlatPoint& value) = 0;
  virtual void writePoint3d(const OdGePoint3d& value) = 0;
  virtual void writeVector2d(const OdGeFlatVector& value) = 0;
  virtual void writeVector3d(const OdGeVector3d& value) = 0;
  virtual void writeScale3d(const OdGeScale3d& value) = 0;

  // True: references read are reported through noteReference.
  virtual bool tracksReferences() const;
  // Records a reference without writing it. With a controller: a hard pointer marks the id's stub
  // (0x40); an owned id that is not erased or missing is queued once for loading (0x20). Soft pointers
  // and filers without a controller do nothing.
  virtual void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind);
  // The file object stream this filer is, for readers that take its values inline; null for others.
  virtual class OdDwgFileSplitStream* fileSplitStream();

 protected:
  // The stub marks noteReference sets.
  static constexpr OdUInt32 kQueuedMark = 0x20;      // queued for loading, or an owned reference already queued
  static constexpr OdUInt32 kHardReferenced = 0x40;  // reached through a hard pointer

  OdDbDwgFiler() = default;
  ~OdDbDwgFiler() override = default;
};

using OdDbDwgFilerPtr = OdSmartPtr<OdDbDwgFiler>;
