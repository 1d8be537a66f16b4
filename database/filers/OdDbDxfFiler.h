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

 protected:
  OdDbDxfFiler() = default;
  ~OdDbDxfFiler() override = default;
};

using OdDbDxfFilerPtr = OdSmartPtr<OdDbDxfFiler>;
