#pragma once
// The dimension variables of a drawing header, one field per row of the dimension-variable table
// (database/OdDbDimensionVariables.h), named m_ and the variable's name, in the table's order.

#include "database/color/OdCmColor.h"
#include "database/header/OdDbDimensionVariables.h"
#include "runtime/OdString.h"

class OdDimensionInfo {
 public:
  OdDimensionInfo();
  virtual ~OdDimensionInfo();

  // Virtual operations in their fixed order.
  // Every field to its imperial (measurement 0) or metric (any other value) default.
  virtual void resetForMeasurement(OdInt32 measurement);

  // The legacy "DIMFIT" and "DIMUNIT" of old files, which map onto "DIMATFIT" and "DIMTMOVE", and
  // onto "DIMLUNIT" and "DIMFRAC". The two that apply a value store into the fields directly.
  void applyLegacyDimfit(OdInt16 dimfit);
  OdInt16 legacyDimfitValue() const;
  void applyLegacyDimunit(OdInt16 dimunit);
  OdInt16 legacyDimunitValue() const;

#define ODDB_DV_FIELD(X, id, kind, rule, i, m) OdDbHv##kind m_##id;
  ODDB_DIMENSION_TABLE(ODDB_DV_FIELD, 0)
#undef ODDB_DV_FIELD
};
