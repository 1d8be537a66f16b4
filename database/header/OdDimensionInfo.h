#pragma once
// The dimension variables of a drawing header, one field per row of the dimension-variable table
// (database/OdDbDimensionVariables.h), named m_ and the variable's name, in the table's order.

#include "database/color/OdCmColor.h"
#include "database/header/OdDbDimensionVariables.h"
#include "runtime/OdSmartPtr.h"
#include "runtime/OdString.h"

class OdDbAuditInfo;
class OdDbDatabase;
class OdDbObject;
class OdResBuf;

// The DXF group code of each dimension variable (the key of a per-entity override too), with its
// kind: G(identifier, group code, kind).
#define ODDB_DIMENSION_GROUP_CODES(G)                                                                    \
  G(DIMADEC, 179, Int16) G(DIMALT, 170, Bool) G(DIMALTD, 171, Int16) G(DIMALTF, 143, Double)             \
  G(DIMALTRND, 148, Double) G(DIMALTTD, 274, Int16) G(DIMALTTZ, 286, Byte) G(DIMALTU, 273, Int16)        \
  G(DIMALTZ, 285, Byte) G(DIMAPOST, 4, String) G(DIMASZ, 41, Double) G(DIMATFIT, 289, Int16)             \
  G(DIMAUNIT, 275, Int16) G(DIMAZIN, 79, Int16) G(DIMBLK, 342, Id) G(DIMBLK1, 343, Id)                   \
  G(DIMBLK2, 344, Id) G(DIMCEN, 141, Double) G(DIMCLRD, 176, Color) G(DIMCLRE, 177, Color)               \
  G(DIMCLRT, 178, Color) G(DIMDEC, 271, Int16) G(DIMDLE, 46, Double) G(DIMDLI, 43, Double)               \
  G(DIMDSEP, 278, Char) G(DIMEXE, 44, Double) G(DIMEXO, 42, Double) G(DIMFRAC, 276, Int16)               \
  G(DIMGAP, 147, Double) G(DIMJUST, 280, Int16) G(DIMLDRBLK, 341, Id) G(DIMLFAC, 144, Double)            \
  G(DIMLIM, 72, Bool) G(DIMLUNIT, 277, Int16) G(DIMLWD, 371, Int32) G(DIMLWE, 372, Int32)                \
  G(DIMPOST, 3, String) G(DIMRND, 45, Double) G(DIMSAH, 173, Bool) G(DIMSCALE, 40, Double)               \
  G(DIMSD1, 281, Bool) G(DIMSD2, 282, Bool) G(DIMSE1, 75, Bool) G(DIMSE2, 76, Bool)                      \
  G(DIMSOXD, 175, Bool) G(DIMTAD, 77, Int16) G(DIMTDEC, 272, Int16) G(DIMTFAC, 146, Double)              \
  G(DIMTIH, 73, Bool) G(DIMTIX, 174, Bool) G(DIMTM, 48, Double) G(DIMTMOVE, 279, Int16)                  \
  G(DIMTOFL, 172, Bool) G(DIMTOH, 74, Bool) G(DIMTOL, 71, Bool) G(DIMTOLJ, 283, Byte)                    \
  G(DIMTP, 47, Double) G(DIMTSZ, 142, Double) G(DIMTVP, 145, Double) G(DIMTXSTY, 340, Id)                \
  G(DIMTXT, 140, Double) G(DIMTZIN, 284, Byte) G(DIMUPT, 288, Bool) G(DIMZIN, 78, Byte)                  \
  G(DIMFXL, 49, Double) G(DIMFXLON, 290, Bool) G(DIMJOGANG, 50, Double) G(DIMTFILL, 69, Int16)           \
  G(DIMTFILLCLR, 70, Color) G(DIMARCSYM, 90, Int16) G(DIMLTYPE, 345, Id) G(DIMLTEX1, 346, Id)            \
  G(DIMLTEX2, 347, Id) G(DIMTXTDIRECTION, 294, Bool) G(DIMMZF, 297, Double) G(DIMMZS, 298, String)       \
  G(DIMALTMZF, 295, Double) G(DIMALTMZS, 296, String)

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

  // Stores the value into the variable of the group code, with no range check; ids are resolved in
  // the database, and the arrow names of codes 5, 6 and 7 become the ids of their blocks in
  // DIMBLK, DIMBLK1 and DIMBLK2. Other codes change nothing. A null value is OdError_InvalidResBuf;
  // a value of the wrong kind throws from its reader, and the variable keeps its value.
  void setByGroupCode(OdInt16 groupCode, const OdResBuf* value, OdDbDatabase* database);
  // The variable's value under its override type (1070 integers, booleans and colour indexes,
  // 1040 reals, 1000 texts, 1005 handles); null for a code of no variable, 5, 6 and 7 included.
  OdSmartPtr<OdResBuf> valueByGroupCode(OdInt16 groupCode) const;

  // Checks every variable in table order and reports each bad value; when the audit fixes, the
  // value becomes the default of the drawing's measurement. The owner is the style record whose set
  // this is, or null for the drawing header. Never throws for a bad value.
  void auditVariables(OdDbAuditInfo* auditInfo, OdDbDatabase* database, const OdDbObject* owner);

#define ODDB_DV_FIELD(X, id, kind, rule, i, m) OdDbHv##kind m_##id;
  ODDB_DIMENSION_TABLE(ODDB_DV_FIELD, 0)
#undef ODDB_DV_FIELD
};
