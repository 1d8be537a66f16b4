#pragma once
// The DXF filer interface: a stream of items, each a group code and one typed value. Readers work on
// the current item; the peeks read one when none is pending.

#include <algorithm>
#include <initializer_list>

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

  // Counted lists. The list's next group when its code is the one the list holds: true, with the
  // item current. Otherwise false, the item left unread for the record's own reader and the record
  // counted as one whose stored count disagrees with its groups: a list stops at the first group
  // that is not its own, takes what it has, and never reads past its record.
  bool nextCountedGroup(int code) {
    if (!atDataSectionEnd()) {
      if (nextGroupCode() == code) return true;
      replayCurrentItem();
    }
    ++m_miscounts;
    return false;
  }
  // The groups of the list's codes that follow it past its count: passed over, and the record
  // counted as above. A list's count bounds it; its surplus is no field of the record.
  void skipUncountedGroups(std::initializer_list<int> codes) {
    bool skipped = false;
    while (!atDataSectionEnd()) {
      const int next = nextGroupCode();
      if (std::find(codes.begin(), codes.end(), next) == codes.end()) {
        replayCurrentItem();
        break;
      }
      skipped = true;
    }
    if (skipped) ++m_miscounts;
  }
  // A record whose count disagrees with its groups, noted by its reader.
  void noteMiscount() { ++m_miscounts; }
  // The records' miscounts since they were last taken; the loader names the record that holds one
  // (those of an enclosing record are taken before its inner records are read, and given back).
  OdUInt32 takeMiscounts() {
    const OdUInt32 count = m_miscounts;
    m_miscounts = 0;
    return count;
  }
  void addMiscounts(OdUInt32 count) { m_miscounts += count; }

  // Records without subclass markers (the R12 form of later kinds, writers that leave the markers
  // out) are read by the file filers level by level: every class's marker is taken as present and
  // its reader is given all of the record's groups. Whether the record being read is read so.
  bool readsWithoutMarkers() const { return m_markerless; }
  // The subclass markers a file filer has matched: a record whose readers matched none held none.
  OdUInt32 subclassMarkersMatched() const { return m_markersMatched; }
  // Such a record gives the object's own groups first (handle, application groups, owner), then
  // those every entity holds (layer, linetype, colour, proxy graphics, ...), then its classes'.
  static bool isObjectGroupCode(int code) {
    return code == 5 || code == 105 || code == 102 || code == 330 || code == 360;
  }
  static bool isEntityGroupCode(int code) {
    switch (code) {
      case 6:
      case 8:
      case 48:
      case 60:
      case 62:
      case 67:
      case 92:
      case 160:
      case 284:
      case 310:
      case 347:
      case 348:
      case 370:
      case 380:
      case 390:
      case 410:
      case 420:
      case 430:
      case 440: return true;
      default: return false;
    }
  }

  // The current value as text, through readStringInto.
  OdString readString() {
    OdString value;
    readStringInto(value);
    return value;
  }

  // A class's subclass marker: group 100 with its name.
  void writeSubclassName(const OdString& className) { writeString(100, className); }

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

  OdUInt32 m_markersMatched = 0;
  bool m_markerless = false;

 private:
  OdUInt32 m_miscounts = 0;
};

using OdDbDxfFilerPtr = OdSmartPtr<OdDbDxfFiler>;
