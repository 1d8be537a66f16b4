#pragma once
// The dimension variables of a drawing header, one field per row of the dimension-variable table
// (database/OdDbDimensionVariables.h), named m_ and the variable's name, in the table's order.

#include "database/color/OdCmColor.h"
#include "database/header/OdDbDimensionVariables.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbAuditInfo;
class OdDbDatabase;
class OdDbObject;
class OdResBuf;

// The DXF group code of each dimension variable (the key of a per-entity override too), with its
// kind: G(identifier, accessor name, group code, kind); the accessor name is the identifier with an
// initial capital.
// clang-format off
#define ODDB_DIMENSION_GROUP_CODES(G)                                                                  \
  G(DIMADEC, Dimadec, 179, Int16) G(DIMALT, Dimalt, 170, Bool) G(DIMALTD, Dimaltd, 171, Int16)         \
  G(DIMALTF, Dimaltf, 143, Double) G(DIMALTRND, Dimaltrnd, 148, Double)                                \
  G(DIMALTTD, Dimalttd, 274, Int16) G(DIMALTTZ, Dimalttz, 286, Byte) G(DIMALTU, Dimaltu, 273, Int16)   \
  G(DIMALTZ, Dimaltz, 285, Byte) G(DIMAPOST, Dimapost, 4, String) G(DIMASZ, Dimasz, 41, Double)        \
  G(DIMATFIT, Dimatfit, 289, Int16) G(DIMAUNIT, Dimaunit, 275, Int16) G(DIMAZIN, Dimazin, 79, Int16)   \
  G(DIMBLK, Dimblk, 342, Id) G(DIMBLK1, Dimblk1, 343, Id) G(DIMBLK2, Dimblk2, 344, Id)                 \
  G(DIMCEN, Dimcen, 141, Double) G(DIMCLRD, Dimclrd, 176, Color) G(DIMCLRE, Dimclre, 177, Color)       \
  G(DIMCLRT, Dimclrt, 178, Color) G(DIMDEC, Dimdec, 271, Int16) G(DIMDLE, Dimdle, 46, Double)          \
  G(DIMDLI, Dimdli, 43, Double) G(DIMDSEP, Dimdsep, 278, Char) G(DIMEXE, Dimexe, 44, Double)           \
  G(DIMEXO, Dimexo, 42, Double) G(DIMFRAC, Dimfrac, 276, Int16) G(DIMGAP, Dimgap, 147, Double)         \
  G(DIMJUST, Dimjust, 280, Int16) G(DIMLDRBLK, Dimldrblk, 341, Id) G(DIMLFAC, Dimlfac, 144, Double)    \
  G(DIMLIM, Dimlim, 72, Bool) G(DIMLUNIT, Dimlunit, 277, Int16) G(DIMLWD, Dimlwd, 371, Int32)          \
  G(DIMLWE, Dimlwe, 372, Int32) G(DIMPOST, Dimpost, 3, String) G(DIMRND, Dimrnd, 45, Double)           \
  G(DIMSAH, Dimsah, 173, Bool) G(DIMSCALE, Dimscale, 40, Double) G(DIMSD1, Dimsd1, 281, Bool)          \
  G(DIMSD2, Dimsd2, 282, Bool) G(DIMSE1, Dimse1, 75, Bool) G(DIMSE2, Dimse2, 76, Bool)                 \
  G(DIMSOXD, Dimsoxd, 175, Bool) G(DIMTAD, Dimtad, 77, Int16) G(DIMTDEC, Dimtdec, 272, Int16)          \
  G(DIMTFAC, Dimtfac, 146, Double) G(DIMTIH, Dimtih, 73, Bool) G(DIMTIX, Dimtix, 174, Bool)            \
  G(DIMTM, Dimtm, 48, Double) G(DIMTMOVE, Dimtmove, 279, Int16) G(DIMTOFL, Dimtofl, 172, Bool)         \
  G(DIMTOH, Dimtoh, 74, Bool) G(DIMTOL, Dimtol, 71, Bool) G(DIMTOLJ, Dimtolj, 283, Byte)               \
  G(DIMTP, Dimtp, 47, Double) G(DIMTSZ, Dimtsz, 142, Double) G(DIMTVP, Dimtvp, 145, Double)            \
  G(DIMTXSTY, Dimtxsty, 340, Id) G(DIMTXT, Dimtxt, 140, Double) G(DIMTZIN, Dimtzin, 284, Byte)         \
  G(DIMUPT, Dimupt, 288, Bool) G(DIMZIN, Dimzin, 78, Byte) G(DIMFXL, Dimfxl, 49, Double)               \
  G(DIMFXLON, Dimfxlon, 290, Bool) G(DIMJOGANG, Dimjogang, 50, Double)                                 \
  G(DIMTFILL, Dimtfill, 69, Int16) G(DIMTFILLCLR, Dimtfillclr, 70, Color)                              \
  G(DIMARCSYM, Dimarcsym, 90, Int16) G(DIMLTYPE, Dimltype, 345, Id) G(DIMLTEX1, Dimltex1, 346, Id)     \
  G(DIMLTEX2, Dimltex2, 347, Id) G(DIMTXTDIRECTION, Dimtxtdirection, 294, Bool)                        \
  G(DIMMZF, Dimmzf, 297, Double) G(DIMMZS, Dimmzs, 298, String) G(DIMALTMZF, Dimaltmzf, 295, Double)   \
  G(DIMALTMZS, Dimaltmzs, 296, String)
// clang-format on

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

  // The override item of a value of each kind: 1070 integers (booleans as 0 or 1, colours as their
  // colour index), 1040 reals, 1000 texts, 1005 handles.
  static OdSmartPtr<OdResBuf> overrideItemBool(OdUInt8 value);
  static OdSmartPtr<OdResBuf> overrideItemByte(OdUInt8 value);
  static OdSmartPtr<OdResBuf> overrideItemInt16(OdInt16 value);
  static OdSmartPtr<OdResBuf> overrideItemChar(OdChar value);
  static OdSmartPtr<OdResBuf> overrideItemInt32(OdInt32 value);
  static OdSmartPtr<OdResBuf> overrideItemDouble(double value);
  static OdSmartPtr<OdResBuf> overrideItemString(const OdString& value);
  static OdSmartPtr<OdResBuf> overrideItemId(const OdDbObjectId& value);
  static OdSmartPtr<OdResBuf> overrideItemColor(const OdCmColor& value);

  // Checks every variable in table order and reports each bad value; when the audit fixes, the
  // value becomes the default of the drawing's measurement. The owner is the style record whose set
  // this is, or null for the drawing header. Never throws for a bad value.
  void auditVariables(OdDbAuditInfo* auditInfo, OdDbDatabase* database, const OdDbObject* owner);
  // The variables that name a record (a block, text style or linetype) and name one of another
  // kind: each taken as none, as its default is, and named as a link of the holder (a dimension
  // style record; null for the header); the count of them.
  int dropWrongKindRecords(OdDbDatabase* database, const OdDbObjectId& holder);

#define ODDB_DV_FIELD(X, id, kind, rule, i, m) OdDbHv##kind m_##id;
  ODDB_DIMENSION_TABLE(ODDB_DV_FIELD, 0)
#undef ODDB_DV_FIELD
};
