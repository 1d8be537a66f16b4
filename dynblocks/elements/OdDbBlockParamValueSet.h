#pragma once
// The values a distance or angle property may take: bounds, an increment grid counted from the
// definition value, or a list. Kept inside its parameter's record.

#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/base/OdTypes.h"

class OdDbDwgFiler;
class OdDbDxfFiler;

class OdDbBlockParamValueSet {
 public:
  enum Flags : OdInt32 { kMinimum = 1, kMaximum = 2, kIncrement = 4, kList = 8 };

  double clampValue(double value, double reference) const;
  // OdError-free: a list count no record can hold gives eInvalidInput and leaves the list empty.
  OdResult readDwgRecord(OdDbDwgFiler* filer);
  void writeDwgRecord(OdDbDwgFiler* filer) const;
  void readDxfRecord(OdDbDxfFiler* filer, int flagsCode, int baseCode, int countCode, int nameCode);
  void writeDxfRecord(OdDbDxfFiler* filer, int flagsCode, int baseCode, int countCode, int nameCode) const;
  bool isValueAllowed(double value, double tolerance) const;
  bool hasValueList() const { return (flags & kList) != 0; }
  // The list with the value added when it is not there, ascending.
  OdArray<double> allowedValuesIncluding(double value) const;

  OdInt32 flags = 0;
  double minimum = 0.0;
  double maximum = 0.0;
  double increment = 0.0;
  OdArray<double> values;
};
