#pragma once
// One line pattern of the drawing: a description, an alignment code, a pattern length and up to
// 127 dashes, each of which may carry a shape or a piece of text.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "runtime/strings/OdString.h"

class OdDbLinetypeTableRecord;
using OdDbLinetypeTableRecordPtr = OdSmartPtr<OdDbLinetypeTableRecord>;

class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLinetypeTableRecord);

  // The most dashes a record takes through setNumDashes.
  static constexpr int kMaxDashes = 127;

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbLinetypeTableRecordPtr newInstance();
  // The record interface of an object; null for another class.
  static OdDbLinetypeTableRecordPtr tryCast(const OdRxObject* object);

  // Overrides, in slot order.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  // The fixed linetypes and the current one refuse to be erased (116).
  OdResult eraseRequestHook(bool erasing) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

  OdString description() const;
  void setDescription(const OdString& description);
  // The alignment code; 'A' in a new record.
  OdUInt8 alignment() const;
  void setAlignment(OdUInt8 alignment);

  // The stored length while it is valid, else the sum of the absolute dash lengths (then kept).
  double patternLength() const;
  // A magnitude up to 1e-10 makes the length computed from the dashes again.
  void setPatternLength(double length);
  int numDashes() const;
  // OdError 5 for a count below 0 or above 127. Every dash kept or added becomes a new dash.
  void setNumDashes(int count);

  // Every per-dash operation throws OdError_InvalidIndex (28) for an index outside the dashes.
  double dashLengthAt(int index) const;
  void setDashLengthAt(int index, double length);
  OdDbObjectId shapeStyleAt(int index) const;
  void setShapeStyleAt(int index, const OdDbObjectId& styleId);
  // 0 unless the dash carries a shape.
  OdUInt16 shapeNumberAt(int index) const;
  // A number other than 0 makes the dash carry a shape; 0 makes it carry none.
  void setShapeNumberAt(int index, OdUInt16 shapeNumber);
  OdGeFlatVector shapeOffsetAt(int index) const;
  void setShapeOffsetAt(int index, const OdGeFlatVector& offset);
  double shapeScaleAt(int index) const;
  void setShapeScaleAt(int index, double scale);
  double shapeRotationAt(int index) const;
  bool isRotationAbsoluteAt(int index) const;
  void setIsRotationAbsoluteAt(int index, bool absolute);
  OdString textAt(int index) const;
  // A text makes the dash carry text; an empty one makes it carry none.
  void setTextAt(int index, const OdString& text);
  // The whole 16-bit flags word of a dash.
  OdUInt16 dashFlagsAt(int index) const;
  // Replaces the dash by a new dash of that length and makes the pattern length computed again.
  void resetDashAt(int index, double length);

 protected:
  ~OdDbLinetypeTableRecord() override = default;
};

// Registers and retires the classes of the module start: the protocol extension "OdDbDgnLSPE" and
// the linetype table iterator.
void odDbRegisterLinetypeClasses();
void odDbUnregisterLinetypeClasses();
