#pragma once
// A named text value kept in the "AcDbVariableDictionary" dictionary of the named objects
// dictionary under the variable's name, with typed conversions to and from the text.

#include "database/object/OdDbObject.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/strings/OdString.h"

class OdDbDictionaryVar;
using OdDbDictionaryVarPtr = OdSmartPtr<OdDbDictionaryVar>;

class OdDbDictionaryVar : public OdDbObject {
 public:
  // Registered at module start as "AcDbDictionaryVar".
  ODRX_DECLARE_MEMBERS(OdDbDictionaryVar);

  explicit OdDbDictionaryVar(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // A new variable through the registered class: OdError 254 when it is not registered.
  static OdDbDictionaryVarPtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  OdString value() const;
  void setValue(const OdString& value);

  // The readers answer false, leaving the output as it was, when there is nothing to read.
  // The leading decimal integer (0 without digits); false only for an empty value.
  bool valueAsInt(int& out) const;
  // The integer reading, nonzero meaning true; its result is returned.
  bool valueAsBool(bool& out) const;
  // The leading real number; false only for an empty value.
  bool valueAsDouble(double& out) const;
  // x and y, each a leading real number followed by one separator.
  bool valueAsPoint2d(OdGeFlatPoint& out) const;

  void setValueFromInt(int value);
  void setValueFromBool(bool value);
  // Six decimals. A magnitude of 1e100 or more is refused with the invalid-value error naming
  // the variable, and the value stays.
  void setValueFromDouble(double value);
  // "x;y", each with six decimals; refused as above when either coordinate is too large.
  void setValueFromPoint2d(const OdGeFlatPoint& value);

 protected:
  ~OdDbDictionaryVar() override = default;
};
