#pragma once
// The DXF filer interface: a stream of items, each a group code and one typed value. Readers work on
// the current item; the peeks read one when none is pending.

#include "database/filers/OdDbFiler.h"
#include "database/filers/OdDbFilerValueKinds.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdObjectHandle.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "geometry/math/OdGeScale3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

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

  // One reader per value kind (database/filers/OdDbFilerValueKinds.h); angles read in radians.
  ODDB_DXF_READ_OPERATIONS(PURE)
  // Reads the current item by its value type and writes it to the target.
  virtual void copyItemTo(OdDbDxfFiler* target) = 0;

  // Each writes one group. The real writers take a precision; -1 means the filer's own. Angles go
  // in as radians and out as degrees.
  ODDB_DXF_WRITE_OPERATIONS(PURE)

  // The current value as text, through readStringInto.
  OdString readString() {
    OdString value;
    readStringInto(value);
    return value;
  }

  void writeBinaryArray(int groupCode, const OdArray<OdUInt8>& bytes) {
    writeBinaryChunk(groupCode, bytes.getPtr(), bytes.size());
  }

  // Each writes its group unless the value equals the default and the filer skips defaults. Reals
  // and angles compare exactly, points and vectors within the default tolerance.
  void writeBoolUnlessDefault(int groupCode, bool value, bool defaultValue) {
    if (value != defaultValue || writesDefaultValues()) writeBool(groupCode, value);
  }
  void writeInt8UnlessDefault(int groupCode, OdInt8 value, OdInt8 defaultValue) {
    if (value != defaultValue || writesDefaultValues()) writeInt8(groupCode, value);
  }
  void writeUInt8UnlessDefault(int groupCode, OdUInt8 value, OdUInt8 defaultValue) {
    if (value != defaultValue || writesDefaultValues()) writeUInt8(groupCode, value);
  }
  void writeInt16UnlessDefault(int groupCode, OdInt16 value, OdInt16 defaultValue) {
    if (value != defaultValue || writesDefaultValues()) writeInt16(groupCode, value);
  }
  void writeUInt16UnlessDefault(int groupCode, OdUInt16 value, OdUInt16 defaultValue) {
    if (value != defaultValue || writesDefaultValues()) writeUInt16(groupCode, value);
  }
  void writeInt32UnlessDefault(int groupCode, OdInt32 value, OdInt32 defaultValue) {
    if (value != defaultValue || writesDefaultValues()) writeInt32(groupCode, value);
  }
  void writeUInt32UnlessDefault(int groupCode, OdUInt32 value, OdUInt32 defaultValue) {
    if (value != defaultValue || writesDefaultValues()) writeUInt32(groupCode, value);
  }
  void writeAngleUnlessDefault(int groupCode, double value, double defaultValue, int precision = -1) {
    if (value != defaultValue || writesDefaultValues()) writeAngle(groupCode, value, precision);
  }
  void writeDoubleUnlessDefault(int groupCode, double value, double defaultValue, int precision = -1) {
    if (value != defaultValue || writesDefaultValues()) writeDouble(groupCode, value, precision);
  }
  void writeVector3dUnlessDefault(int groupCode, const OdGeVector3d& value, const OdGeVector3d& defaultValue,
                                  int precision = -1) {
    if (!value.isEqualTo(defaultValue) || writesDefaultValues()) writeVector3d(groupCode, value, precision);
  }
  void writePoint2dUnlessDefault(int groupCode, const OdGeFlatPoint& value, const OdGeFlatPoint& defaultValue,
                                 int precision = -1) {
    if (!value.isEqualTo(defaultValue) || writesDefaultValues()) writePoint2d(groupCode, value, precision);
  }
  void writePoint3dUnlessDefault(int groupCode, const OdGePoint3d& value, const OdGePoint3d& defaultValue,
                                 int precision = -1) {
    if (!value.isEqualTo(defaultValue) || writesDefaultValues()) writePoint3d(groupCode, value, precision);
  }
  void writeIdUnlessNull(int groupCode, const OdDbObjectId& id) {
    if (!id.isNull() || writesDefaultValues()) writeObjectId(groupCode, id);
  }
  void writeStringUnlessEmpty(int groupCode, const OdString& text) {
    if (!text.isEmpty() || writesDefaultValues()) writeString(groupCode, text);
  }

 protected:
  OdDbDxfFiler() = default;
  ~OdDbDxfFiler() override = default;
};

using OdDbDxfFilerPtr = OdSmartPtr<OdDbDxfFiler>;
