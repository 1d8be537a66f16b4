#pragma once
// The DXF filer interface: a stream of items, each a group code and one typed value. Readers work on
// the current item; the peeks read one when none is pending.

#include "database/filers/OdDbFiler.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdObjectHandle.h"
#include "geometry/OdGeFlatPoint.h"
#include "geometry/OdGeFlatVector.h"
#include "geometry/OdGePoint3d.h"
#include "geometry/OdGeVector3d.h"
#include "geometry/OdGeScale3d.h"
#include "runtime/OdArray.h"
#include "runtime/OdString.h"

class OdResBuf;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

class OdDbDxfFiler : public OdDbFiler {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDxfFiler);

  // Virtual operations in their fixed order, after those of OdDbFiler.
  // Seeking drops a pending item.
  virtual void seekTo(OdInt64 offset, OdInt32 origin) = 0;
  virtual OdUInt64 position() = 0;
  // Significant digits of written reals.
  virtual int doublePrecision() const = 0;
  virtual void setDoublePrecision(int precision) = 0;
  // Called before extended data is written; nothing to do for most filers.
  virtual void beginItems();
  // False: the write-unless-default helpers skip values equal to their defaults.
  virtual bool writesDefaultValues() const;
  // Current group code is 0, 100 or 1001.
  virtual bool atDataSectionEnd() = 0;
  // Current group code is 0.
  virtual bool atNextObjectStart() = 0;
  // Current group code is 1001.
  virtual bool atXdataStart() = 0;
  // True, and the item consumed, when the current item is a 100 group holding exactly this name.
  virtual bool isAtSubclassMarker(const OdString& className) = 0;
  // Code of the next item; the item becomes current and is consumed.
  virtual int nextGroupCode() = 0;
  virtual OdResBufPtr readResultBuffer() = 0;
  virtual void writeResultBuffer(const OdResBuf* item) = 0;
  // The next nextGroupCode answers the current item again.
  virtual void replayCurrentItem() = 0;

  virtual void readStringInto(OdString& value) = 0;
  virtual bool readBool() = 0;
  virtual OdInt8 readInt8() = 0;
  virtual OdInt16 readInt16() = 0;
  virtual OdInt32 readInt32() = 0;
  virtual OdInt64 readInt64() = 0;
  virtual OdUInt8 readUInt8() = 0;
  virtual OdUInt16 readUInt16() = 0;
  virtual OdUInt32 readUInt32() = 0;
  virtual OdUInt64 readUInt64() = 0;
  virtual OdObjectHandle readHandle() = 0;
  virtual OdDbObjectId readObjectId() = 0;
  // Radians.
  virtual double readAngle() = 0;
  virtual double readDouble() = 0;
  virtual OdGeFlatPoint readPoint2d() = 0;
  virtual OdGePoint3d readPoint3d() = 0;
  virtual OdGeFlatVector readVector2d() = 0;
  virtual OdGeVector3d readVector3d() = 0;
  virtual OdGeScale3d readScale3d() = 0;
  virtual void readBinaryChunk(OdArray<OdUInt8>& bytes) = 0;
  // Reads the current item by its value type and writes it to the target.
  virtual void copyItemTo(OdDbDxfFiler* target) = 0;

  // Each writes one group. The real writers take a precision; -1 means the filer's own.
  virtual void writeName(int groupCode, const OdString& value) = 0;
  virtual void writeString(int groupCode, const OdString& value) = 0;
  virtual void writeBool(int groupCode, bool value) = 0;
  virtual void writeInt8(int groupCode, OdInt8 value) = 0;
  virtual void writeUInt8(int groupCode, OdUInt8 value) = 0;
  virtual void writeInt16(int groupCode, OdInt16 value) = 0;
  virtual void writeUInt16(int groupCode, OdUInt16 value) = 0;
  virtual void writeInt32(int groupCode, OdInt32 value) = 0;
  virtual void writeUInt32(int groupCode, OdUInt32 value) = 0;
  virtual void writeInt64(int groupCode, OdInt64 value) = 0;
  virtual void writeUInt64(int groupCode, OdUInt64 value) = 0;
  virtual void writeHandle(int groupCode, const OdObjectHandle& value) = 0;
  virtual void writeObjectId(int groupCode, const OdDbObjectId& id) = 0;
  // Radians in, degrees out.
  virtual void writeAngle(int groupCode, double value, int precision = -1) = 0;
  virtual void writeDouble(int groupCode, double value, int precision = -1) = 0;
  virtual void writePoint2d(int groupCode, const OdGeFlatPoint& value, int precision = -1) = 0;
  virtual void writePoint3d(int groupCode, const OdGePoint3d& value, int precision = -1) = 0;
  virtual void writeVector2d(int groupCode, const OdGeFlatVector& value, int precision = -1) = 0;
  virtual void writeVector3d(int groupCode, const OdGeVector3d& value, int precision = -1) = 0;
  virtual void writeScale3d(int groupCode, const OdGeScale3d& value, int precision = -1) = 0;
  virtual void writeBinaryChunk(int groupCode, const OdUInt8* bytes, OdUInt32 length) = 0;

  // The current value as text, through readStringInto.
  OdString readString() {
    OdString value;
    readStringInto(value);
    return value;
  }

 protected:
  OdDbDxfFiler() = default;
  ~OdDbDxfFiler() override = default;
};

using OdDbDxfFilerPtr = OdSmartPtr<OdDbDxfFiler>;
