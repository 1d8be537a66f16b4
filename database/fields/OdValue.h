#pragma once
// The typed value of fields and table cells: one datum (integer, real, text, date, points, object
// id, bytes), a unit type, its own format, the text of its last formatting and flags. It formats
// itself by percent codes ("%lu2%pr3", "%bl2", "%fn6", ...) and files itself in DWG and DXF records.

#include <memory>

#include "database/object/OdDbObjectId.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"

class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbDatabase;
class OdResBuf;
class OdValueImpl;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

// Held by value: reference counting does nothing unless it is made as OdRxObjectImpl.
class OdValue : public OdStaticRxObject<OdRxObject> {
 public:
  ODRX_DECLARE_MEMBERS(OdValue);

  enum DataType : OdInt32 {
    kUnknown = 0,
    kLong = 1,
    kDouble = 2,
    kString = 4,
    kDate = 8,
    kPoint = 16,
    k3dPoint = 32,
    kObjectId = 64,
    kGeneral = 512
  };
  // Flag bit 0: the value holds no datum.
  static constexpr OdInt32 kNoDatum = 1;
  // Format options: 2 for an expression (full precision, no factor, prefix or suffix), 4 maximum
  // precision.
  static constexpr OdInt32 kForExpression = 2;
  static constexpr OdInt32 kMaximumPrecision = 4;

  OdValue();
  OdValue(const OdValue& other);
  explicit OdValue(const OdString& text);
  explicit OdValue(double real);
  explicit OdValue(const OdDbObjectId& id);
  ~OdValue() override;
  OdValue& operator=(const OdValue& other) { return assign(other); }
  OdValue& assign(const OdValue& other);

  bool reset();
  bool isValid() const;
  OdInt32 dataType() const;
  OdInt32 unitType() const;
  void setUnitType(OdInt32 unitType);
  OdInt32 flags() const;
  OdString formatString() const;
  void setFormatString(const OdString& format);

  bool setText(const OdString& text);
  bool setInteger(OdInt32 value);
  bool setReal(double value);
  // Seconds since 1 January 1970, 00:00 UTC.
  bool setDate(OdInt64 seconds);
  bool setPoint2d(const OdGeFlatPoint& point);
  bool setPoint3d(const OdGePoint3d& point);
  OdValue& assignReal(double value);
  OdValue& assignObjectId(const OdDbObjectId& id);

  bool getText(OdString& text) const;
  bool getInteger(OdInt32& value) const;
  bool getObjectId(OdDbObjectId& id) const;
  bool getDate(OdInt64& seconds) const;
  // The point of a 2d (z 0) or 3d point value.
  bool getPoint(OdGePoint3d& point) const;
  OdString textValue() const;
  OdDbObjectId objectIdValue() const;
  double realValue() const;

  // False (out unchanged) for a value that cannot be formatted (data type 0 or 512).
  bool formatWith(const OdString& format, OdString& out) const;
  OdString formatToText(const OdString& format, OdInt32 options) const;
  const OdString& formattedText();
  const OdString& formattedTextFor(OdInt32 options);
  // The text of the last formatting, as filed.
  OdString cachedText() const;
  void setCachedText(const OdString& text);

  // The value as a result-buffer chain: 93 flags, 90 data type, the datum (unless the value holds
  // none), 94 unit type, 300 format, 302 formatted text.
  void toResBuf(OdResBufPtr& chain) const;
  // Takes what a chain carries (the datum by its group code: 1 and 5005 text, 91, 280, 290, 5003
  // and 5011 integers, 140 and 5001 reals, 5004 and 5008 angles, 11 and 5009 3d points, 5002 2d
  // points, 310 bytes, 330 and 5006 ids) and marks the value as holding a datum. True. The handle
  // of a 330 group is looked up in the database given; without one the id is null.
  bool fromResBuf(const OdResBuf* chain, OdDbDatabase* database = nullptr);
  OdValue& setFromResBuf(const OdResBuf* chain, OdDbDatabase* database = nullptr) {
    fromResBuf(chain, database);
    return *this;
  }

  virtual OdResult readDwgFields(OdDbDwgFiler* filer);
  virtual void writeDwgFields(OdDbDwgFiler* filer) const;
  virtual OdResult readDxfFields(OdDbDxfFiler* filer);
  virtual void writeDxfFields(OdDbDxfFiler* filer) const;

 private:
  std::unique_ptr<OdValueImpl> m_impl;
};

// The value class that evaluators create and fields hold.
class OdFieldValue : public OdValue {
 public:
  ODRX_DECLARE_MEMBERS(OdFieldValue);
  OdFieldValue() = default;
  OdFieldValue(const OdValue& other) : OdValue(other) {}
  explicit OdFieldValue(const OdString& text) : OdValue(text) {}
  explicit OdFieldValue(double real) : OdValue(real) {}
};

// Writes a text longer than 250 units in pieces of 250 under pieceCode and the rest under lastCode.
void odWriteDxfTextInPieces(OdDbDxfFiler* filer, int pieceCode, int lastCode, const OdString& text);

// Formats a value's datum by a format (see OdValue::formatWith); exposed for the value's tests.
bool odFormatValueText(const OdValue& value, const OdString& format, OdString& out, OdInt32 options);
