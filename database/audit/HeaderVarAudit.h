#pragma once
// The audit of a drawing's header variables: one short-lived record per variable checks the stored
// value, reports a bad one as "Database header" / System Variable "NAME" and, when fixing, writes the
// default straight into the header's storage (no setter, no notice, no undo).

#include "database/object/OdDbObjectId.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdCmColor;
class OdDbAuditInfo;
class OdDbDatabase;
class OdDbHostAppServices;
class OdDbObject;

class HeaderVarAudit {
 public:
  // Without an owner the name text is 452 "Database header" and the value text 477 with the
  // variable's name; with one, describeObject of the owner and 526 with the name.
  HeaderVarAudit(OdDbDatabase* database, const OdString& variable, OdDbAuditInfo* auditInfo,
                 const OdDbObject* owner = nullptr);

  // One finding: counted, reported, and only when fixing repaired (counted fixed, default stored).
  template <class T>
  void reportAndFix(T& place, const T& fallback, const OdString& validation, const OdString& repair) {
    report(validation, repair);
    if (fixing()) {
      place = fallback;
      countFixed();
    }
  }

  // The report-and-fix of each width: real, 8-bit, 16-bit (the template serves 32-bit and ids).
  void reportAndFixDouble(double& place, double fallback, const OdString& validation, const OdString& repair) {
    reportAndFix(place, fallback, validation, repair);
  }
  void reportAndFixValue(OdUInt8& place, OdUInt8 fallback, const OdString& validation, const OdString& repair) {
    reportAndFix(place, fallback, validation, repair);
  }
  void reportAndFixShort(OdInt16& place, OdInt16 fallback, const OdString& validation, const OdString& repair) {
    reportAndFix(place, fallback, validation, repair);
  }

  // The value checks; each reports (and repairs) what it finds wrong and never throws.
  void checkBoolean(OdUInt8& place, OdUInt8 fallback);
  void checkRange(OdUInt8& place, OdInt32 low, OdInt32 high, OdUInt8 fallback);
  void checkRange(OdInt16& place, OdInt32 low, OdInt32 high, OdInt16 fallback);
  void checkRange(OdInt32& place, OdInt32 low, OdInt32 high, OdInt32 fallback);
  void checkRangeUnsigned(OdInt16& place, OdInt32 low, OdInt32 high, OdInt16 fallback);
  void checkRange(double& place, double low, double high, double fallback);
  void checkPositive(double& place, double fallback);
  void checkAtLeast(double& place, double bound, double fallback);
  void checkAtLeastAsPositive(double& place, double bound, double fallback);
  // The dimension variables' own: a real below 0 ("Not >=0"), a byte outside low..high.
  void requireNonNegative(double& place, double fallback) { checkAtLeast(place, 0.0, fallback); }
  void requireByteRange(OdUInt8& place, OdInt32 low, OdInt32 high, OdUInt8 fallback) {
    checkRange(place, low, high, fallback);
  }
  void checkPointDisplayMode(OdInt16& place, OdInt16 fallback);
  void checkLineweight(OdInt32& place, OdInt32 fallback);
  // A real outside low..high by more than 1e-10; the report names low..high.
  void checkToleratedRange(double& place, double low, double high, double fallback);
  // A colour by index outside 0..256: a line of its own for the index, then the variable's line;
  // one error, fixed to ByLayer.
  void checkColorIndex(OdCmColor& place);

  // The id checks; the fix value is looked up (or made) only when fixing.
  void checkLayer(OdDbObjectId& place);
  void checkDimStyle(OdDbObjectId& place);
  void checkMlineStyle(OdDbObjectId& place);
  void checkTextStyle(OdDbObjectId& place);
  void checkLinetype(OdDbObjectId& place);
  void checkUcs(OdDbObjectId& place);
  // An id of a style dictionary of the named objects dictionary whose object must be of the named
  // class; null passes; the fix is the null id.
  void checkDictionaryEntry(OdDbObjectId& place, const OdChar* dictionaryName, const OdChar* className);
  // The style dictionaries of the named objects dictionary, through checkDictionaryEntry.
  void checkMaterial(OdDbObjectId& place) { checkDictionaryEntry(place, OD_T("ACAD_MATERIAL"), OD_T("AcDbMaterial")); }
  void checkTableStyle(OdDbObjectId& place) {
    checkDictionaryEntry(place, OD_T("ACAD_TABLESTYLE"), OD_T("AcDbTableStyle"));
  }
  void checkMLeaderStyle(OdDbObjectId& place) {
    checkDictionaryEntry(place, OD_T("ACAD_MLEADERSTYLE"), OD_T("AcDbMLeaderStyle"));
  }
  void checkDetailViewStyle(OdDbObjectId& place) {
    checkDictionaryEntry(place, OD_T("ACAD_DETAILVIEWSTYLE"), OD_T("AcDbDetailViewStyle"));
  }
  void checkSectionViewStyle(OdDbObjectId& place) {
    checkDictionaryEntry(place, OD_T("ACAD_SECTIONVIEWSTYLE"), OD_T("AcDbSectionViewStyle"));
  }
  void checkVisualStyle(OdDbObjectId& place) {
    checkDictionaryEntry(place, OD_T("ACAD_VISUALSTYLE"), OD_T("AcDbVisualStyle"));
  }

  // The references of a dimension variable set, each passing when null: a block record (fixed to
  // null), a text style that is no shape file (fixed to "Standard"), a linetype (fixed to ByLayer).
  void checkBlockRef(OdDbObjectId& place);
  void checkTextStyleRef(OdDbObjectId& place);
  void checkLinetypeRef(OdDbObjectId& place);

  // The report texts of the record.
  const OdString& nameText() const { return m_nameText; }
  const OdString& valueText() const { return m_valueText; }

 private:
  void report(const OdString& validation, const OdString& repair);
  void countFixed();
  bool fixing() const;
  OdDbHostAppServices& host() const;
  // A bad id: reported with the repair text; when fixing the fix value is asked for and stored.
  template <class FixValue>
  void reportBadId(OdDbObjectId& place, const OdString& validation, const OdString& repair, FixValue&& fixValue);

  OdString m_variable;
  OdDbDatabase* m_db;
  OdDbAuditInfo* m_audit;
  OdString m_nameText;
  OdString m_valueText;
};

// The whole header audit of a database (the database implementation's audit).
void auditDatabaseHeader(OdDbDatabase* database, OdDbAuditInfo* auditInfo);
