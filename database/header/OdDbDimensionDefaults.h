#pragma once
// Small shared operations of the header-variable code: the default of each dimension variable by its
// DIMSTYLE group code, for imperial (measurement 0) or metric (any other value) drawings, and a guard
// that ends a suspension of undo recording.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbObject;

// The default providers, one per distinct default.
namespace OdDbDimDefaults {
double altUnitsFactor(OdInt32 measurement);  // DIMALTF
OdInt16 altDecimalPlaces(OdInt32 measurement);  // DIMALTD, DIMALTTD
OdInt16 constantTwo();  // DIMALTU, DIMLUNIT
OdInt16 constantThree();  // DIMATFIT
OdInt16 constantZero();  // DIMTFILL, DIMAZIN, DIMARCSYM, DIMADEC, DIMAUNIT, ...
double centreMarkSize(OdInt32 measurement);  // DIMCEN
OdCmColor colorByBlock();  // DIMTFILLCLR, DIMCLRD, DIMCLRE, DIMCLRT
OdInt16 decimalPlaces(OdInt32 measurement);  // DIMDEC, DIMTDEC
double dimLineIncrement(OdInt32 measurement);  // DIMDLI
OdInt16 decimalSeparator(OdInt32 measurement);  // DIMDSEP
double extLineExtension(OdInt32 measurement);  // DIMEXE
double extLineOffset(OdInt32 measurement);  // DIMEXO
double textGap(OdInt32 measurement);  // DIMGAP
OdInt16 textAboveLine(OdInt32 measurement);  // DIMTAD
double arrowAndTextSize(OdInt32 measurement);  // DIMASZ, DIMTXT
OdString emptyText();  // DIMPOST, DIMAPOST, DIMALTMZS, DIMMZS
OdDbObjectId noObject();  // DIMTXSTY, DIMLDRBLK, DIMBLK, DIMBLK1, DIMBLK2, ...
}  // namespace OdDbDimDefaults

// The default of the dimension variable of a DIMSTYLE group code, by the provider of that variable.
struct OdDbDimVarDefault {
  enum Kind { kNone, kReal, kInt16, kColor, kText, kId } kind = kNone;
  double real = 0.0;
  OdInt16 int16 = 0;
  OdCmColor color;
  OdString text;
  OdDbObjectId id;
};
// Kind kNone for a group code without a provider.
OdDbDimVarDefault dimensionVariableDefault(int groupCode, OdInt32 measurement);

// Holds an object whose undo recording is suspended (no reference) and ends the suspension on
// release, or at the end of its scope when not released before.
class OdDbUndoSuppressionGuard {
 public:
  // Suspends undo recording of the object; null holds nothing.
  explicit OdDbUndoSuppressionGuard(OdDbObject* object);
  ~OdDbUndoSuppressionGuard();
  OdDbUndoSuppressionGuard(const OdDbUndoSuppressionGuard&) = delete;
  OdDbUndoSuppressionGuard& operator=(const OdDbUndoSuppressionGuard&) = delete;
  // Lowers the object's suppression count by one; afterwards the guard holds nothing.
  void release();

 private:
  OdDbObject* m_object;
};
