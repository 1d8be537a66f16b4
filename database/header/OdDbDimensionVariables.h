#pragma once
// The dimension variables of the drawing header, written once: name, kind, validation rule and the
// imperial and metric defaults. A dimension variable's constructed value is its imperial default and
// its undo code is 274 plus its row position. The fields of OdDimensionInfo, their reset, the
// accessor pairs of the database (getter, then setter), their undo records and the name list are
// all derived from this table; the reactor notices follow ODDB_DIMENSION_VARIABLE_NOTICES, which a
// test compares with it.
//
// DV(X, identifier, kind, rule, imperial, metric). Kinds are those of the header-variable table
// plus Char (a 16-bit character code). X is passed through to DV untouched.
//
// Kinds in this table: Int16; Byte (an unsigned byte); Bool (any byte is stored as given unless the
// rule says 0 or 1); Double; Char; Int32 (the lineweights); String; Id; Color (the default names a
// colour method).

#include "database/header/OdDbHeaderVariables.h"
#include "platform/Turn.h"

namespace OdDbHv {
inline constexpr double kLargest = 1.7976931348623157e+308;
inline constexpr double kSmallestNormal = 2.2250738585072014e-308;
inline constexpr double kQuarterPi = 0.7853981633974483;
inline constexpr OdUInt32 kByBlockColor = 0xC1000000u;  // colour of method 193
// 5 to 90 degrees; the check allows 1e-10 beyond each end.
constexpr OdDbHvRule jogAngle() { return {OdDbHvRule::kToleratedRealRange, 0.08726646259971647, std::numbers::pi / 2}; }
}  // namespace OdDbHv

// clang-format off
#define ODDB_DIMENSION_TABLE(DV, X)                                                          \
  DV(X, DIMADEC, Int16, OdDbHv::integer(0, 8), 0, 0)                                         \
  DV(X, DIMALT, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMALTD, Int16, OdDbHv::integer(0, 8), 2, 3)                                         \
  DV(X, DIMALTF, Double, OdDbHv::real(OdDbHv::kSmallestNormal, OdDbHv::kLargest), 25.4, 0.03937007874016) \
  DV(X, DIMALTRND, Double, OdDbHv::real(0.0, OdDbHv::kLargest), 0.0, 0.0)                    \
  DV(X, DIMALTTD, Int16, OdDbHv::integer(0, 8), 2, 3)                                        \
  DV(X, DIMALTTZ, Byte, OdDbHv::integer(0, 15), 0, 0)                                        \
  DV(X, DIMALTU, Int16, OdDbHv::integer(1, 8), 2, 2)                                         \
  DV(X, DIMALTZ, Byte, OdDbHv::integer(0, 15), 0, 0)                                         \
  DV(X, DIMAPOST, String, OdDbHv::any(), OD_T(""), OD_T(""))                                 \
  DV(X, DIMASZ, Double, OdDbHv::real(0.0, OdDbHv::kLargest), 0.18, 2.5)                      \
  DV(X, DIMATFIT, Int16, OdDbHv::integer(0, 3), 3, 3)                                        \
  DV(X, DIMAUNIT, Int16, OdDbHv::integer(0, 4), 0, 0)                                        \
  DV(X, DIMAZIN, Int16, OdDbHv::integer(0, 3), 0, 0)                                         \
  DV(X, DIMBLK, Id, OdDbHv::guard(OdDbHvRule::kBlockRecordOrNull), OdDbHv::kNull, OdDbHv::kNull) \
  DV(X, DIMBLK1, Id, OdDbHv::guard(OdDbHvRule::kBlockRecordOrNull), OdDbHv::kNull, OdDbHv::kNull) \
  DV(X, DIMBLK2, Id, OdDbHv::guard(OdDbHvRule::kBlockRecordOrNull), OdDbHv::kNull, OdDbHv::kNull) \
  DV(X, DIMCEN, Double, OdDbHv::any(), 0.09, 2.5)                                            \
  DV(X, DIMCLRD, Color, OdDbHv::any(), OdDbHv::kByBlockColor, OdDbHv::kByBlockColor)         \
  DV(X, DIMCLRE, Color, OdDbHv::any(), OdDbHv::kByBlockColor, OdDbHv::kByBlockColor)         \
  DV(X, DIMCLRT, Color, OdDbHv::any(), OdDbHv::kByBlockColor, OdDbHv::kByBlockColor)         \
  DV(X, DIMDEC, Int16, OdDbHv::integer(0, 8), 4, 2)                                          \
  DV(X, DIMDLE, Double, OdDbHv::real(0.0, OdDbHv::kLargest), 0.0, 0.0)                       \
  DV(X, DIMDLI, Double, OdDbHv::notNegative(), 0.38, 3.75)                                   \
  DV(X, DIMDSEP, Char, OdDbHv::any(), 46, 44)                                                \
  DV(X, DIMEXE, Double, OdDbHv::notNegative(), 0.18, 1.25)                                   \
  DV(X, DIMEXO, Double, OdDbHv::notNegative(), 0.0625, 0.625)                                \
  DV(X, DIMFRAC, Int16, OdDbHv::integer(0, 2), 0, 0)                                         \
  DV(X, DIMGAP, Double, OdDbHv::any(), 0.09, 0.625)                                          \
  DV(X, DIMJUST, Int16, OdDbHv::integer(0, 4), 0, 0)                                         \
  DV(X, DIMLDRBLK, Id, OdDbHv::guard(OdDbHvRule::kBlockRecordOrNull), OdDbHv::kNull, OdDbHv::kNull) \
  DV(X, DIMLFAC, Double, OdDbHv::any(), 1.0, 1.0)                                            \
  DV(X, DIMLIM, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMLUNIT, Int16, OdDbHv::integer(1, 6), 2, 2)                                        \
  DV(X, DIMLWD, Int32, OdDbHv::lineweight(), -2, -2)                                         \
  DV(X, DIMLWE, Int32, OdDbHv::lineweight(), -2, -2)                                         \
  DV(X, DIMPOST, String, OdDbHv::any(), OD_T(""), OD_T(""))                                  \
  DV(X, DIMRND, Double, OdDbHv::notNegative(), 0.0, 0.0)                                     \
  DV(X, DIMSAH, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMSCALE, Double, OdDbHv::notNegative(), 1.0, 1.0)                                   \
  DV(X, DIMSD1, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMSD2, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMSE1, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMSE2, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMSOXD, Bool, OdDbHv::any(), 0, 0)                                                  \
  DV(X, DIMTAD, Int16, OdDbHv::integer(0, 4), 0, 1)                                          \
  DV(X, DIMTDEC, Int16, OdDbHv::integer(0, 8), 4, 2)                                         \
  DV(X, DIMTFAC, Double, OdDbHv::positive(), 1.0, 1.0)                                       \
  DV(X, DIMTIH, Bool, OdDbHv::any(), 1, 0)                                                   \
  DV(X, DIMTIX, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMTM, Double, OdDbHv::any(), 0.0, 0.0)                                              \
  DV(X, DIMTMOVE, Int16, OdDbHv::integer(0, 2), 0, 0)                                        \
  DV(X, DIMTOFL, Bool, OdDbHv::any(), 0, 1)                                                  \
  DV(X, DIMTOH, Bool, OdDbHv::any(), 1, 0)                                                   \
  DV(X, DIMTOL, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMTOLJ, Byte, OdDbHv::integer(0, 2), 1, 0)                                          \
  DV(X, DIMTP, Double, OdDbHv::any(), 0.0, 0.0)                                              \
  DV(X, DIMTSZ, Double, OdDbHv::notNegative(), 0.0, 0.0)                                     \
  DV(X, DIMTVP, Double, OdDbHv::any(), 0.0, 0.0)                                             \
  DV(X, DIMTXSTY, Id, OdDbHv::guard(OdDbHvRule::kTextStyleRecordOrNull), OdDbHv::kNull, OdDbHv::kNull) \
  DV(X, DIMTXT, Double, OdDbHv::positive(), 0.18, 2.5)                                       \
  DV(X, DIMTZIN, Byte, OdDbHv::integer(0, 15), 0, 8)                                         \
  DV(X, DIMUPT, Bool, OdDbHv::any(), 0, 0)                                                   \
  DV(X, DIMZIN, Byte, OdDbHv::integer(0, 15), 0, 8)                                          \
  DV(X, DIMFXL, Double, OdDbHv::any(), 1.0, 1.0)                                             \
  DV(X, DIMFXLON, Bool, OdDbHv::integer(0, 1), 0, 0)                                         \
  DV(X, DIMJOGANG, Double, OdDbHv::jogAngle(), OdDbHv::kQuarterPi, OdDbHv::kQuarterPi)       \
  DV(X, DIMTFILL, Int16, OdDbHv::integer(0, 2), 0, 0)                                        \
  DV(X, DIMTFILLCLR, Color, OdDbHv::any(), OdDbHv::kByBlockColor, OdDbHv::kByBlockColor)     \
  DV(X, DIMARCSYM, Int16, OdDbHv::integer(0, 2), 0, 0)                                       \
  DV(X, DIMLTYPE, Id, OdDbHv::guard(OdDbHvRule::kLinetypeRecordOrNull), OdDbHv::kNull, OdDbHv::kNull) \
  DV(X, DIMLTEX1, Id, OdDbHv::guard(OdDbHvRule::kLinetypeRecordOrNull), OdDbHv::kNull, OdDbHv::kNull) \
  DV(X, DIMLTEX2, Id, OdDbHv::guard(OdDbHvRule::kLinetypeRecordOrNull), OdDbHv::kNull, OdDbHv::kNull) \
  DV(X, DIMTXTDIRECTION, Bool, OdDbHv::integer(0, 1), 0, 0)                                  \
  DV(X, DIMMZF, Double, OdDbHv::any(), 100.0, 100.0)                                         \
  DV(X, DIMMZS, String, OdDbHv::any(), OD_T(""), OD_T(""))                                   \
  DV(X, DIMALTMZF, Double, OdDbHv::any(), 100.0, 100.0)                                      \
  DV(X, DIMALTMZS, String, OdDbHv::any(), OD_T(""), OD_T(""))
// clang-format on

// The undo code of the first row; each following row has one more.
inline constexpr int kOdDbFirstDimensionUndoCode = 274;

// Accessor declarations for OdDbDatabase: a getter and then a setter per row.
#define ODDB_DV_DECLARE_ACCESSORS(X, id, kind, rule, i, m) \
  virtual OdDbHv##kind get##id() const;                    \
  virtual void set##id(OdDbHvArg##kind value);

// The rows in table order; each row's undo code is its own.
const OdDbHeaderVariableInfo* dimensionVariableInfo(int& count);

// The position of each row: kDimRow_DIMADEC is 0.
enum OdDbDimensionRow : int {
#define ODDB_DV_ROW_INDEX(X, id, kind, rule, i, m) kDimRow_##id,
  ODDB_DIMENSION_TABLE(ODDB_DV_ROW_INDEX, 0)
#undef ODDB_DV_ROW_INDEX
      kDimRowCount
};
// The row at a position; OdError_InvalidIndex outside the table.
const OdDbHeaderVariableInfo& dimensionVariableRow(int row);
// The row of a name in upper case (compared exactly), or null.
const OdDbHeaderVariableInfo* findDimensionVariable(const char* name);

class OdDimensionInfo;
class OdDbDatabase;
class OdDbDatabaseImpl;
class OdDbDwgFiler;
class OdDbUndoFiler;

// The check of a row's setter rule, as the database setters run it; the error carries the name. Texts,
// colours and characters pass unchecked.
#define ODDB_DV_DECLARE_VALIDATE(T)                                                                                \
  void odDbValidateDimensionValue(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase* database, \
                                  T value);
ODDB_DV_DECLARE_VALIDATE(OdInt16)
ODDB_DV_DECLARE_VALIDATE(OdUInt8)
ODDB_DV_DECLARE_VALIDATE(OdInt32)
ODDB_DV_DECLARE_VALIDATE(double)
ODDB_DV_DECLARE_VALIDATE(OdChar)
ODDB_DV_DECLARE_VALIDATE(const OdString&)
ODDB_DV_DECLARE_VALIDATE(const OdDbObjectId&)
ODDB_DV_DECLARE_VALIDATE(const OdCmColor&)
#undef ODDB_DV_DECLARE_VALIDATE

// Stores the imperial (measurement 0) or metric (any other value) column into the fields.
void odDbStoreDimensionDefaults(OdDimensionInfo& info, OdInt32 measurement);
// The variables of the set that hold a number that is not finite, each named ("DIMASZ") with the
// default of the measurement it takes ("0.18"), in the table's order. Applied, each takes that
// default.
void odDbTakeNotFiniteDimensionVariables(OdDimensionInfo& info, OdInt32 measurement, bool apply,
                                         OdArray<OdString>& names, OdArray<OdString>& taken);

// For the undo codes of the dimension variables (274 to 351), "TEXTSTYLE" (8), "TEXTSIZE" (9) and
// "CANNOSCALE" (136): reads the old value that follows the code and gives it to the variable's
// setter; true then. False for any other code.
bool odDbApplyDimensionUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler, OdInt16 code);

// Steps of a variable setter that the text, dimension and annotation-scale setters share.
// The variable's own notification operation (OdDbDatabaseImpl::notifyWillChange_DIMADEC, ...).
using OdDbVariableNotice = void (OdDbDatabaseImpl::*)(OdDbDatabase*);
// The generic notice, the variable's own notice and the event object's notice, each reactor list
// taken as a snapshot. The event object, when there is one, must be an OdRxEventImpl.
void odDbNotifyVariableWillChange(OdDbDatabase* database, const OdString& name, OdDbVariableNotice own);
void odDbNotifyVariableChanged(OdDbDatabase* database, const OdString& name, OdDbVariableNotice own);
// After the write check: the recorder to append the record to while undo is recording, else null.
OdDbUndoFiler* odDbVariableUndoRecorder(OdDbDatabase* database);
