// The audit of a dimension variable set, shared by the drawing header and the dimension style
// records: one check per variable by the rule of its row, the replacement the default of the
// drawing's measurement.

#include "database/audit/HeaderVarAudit.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/audit/OdDbAuditController.h"
#include "database/audit/OdDbAuditSupport.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/header/OdDimensionInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"

namespace {

// The kinds of the dimension table, as types to pick a check by.
struct KindInt16 {};
// Empty tags: the macro in auditVariables pastes the kind column of a row onto "Kind" and passes
// such a value, so overload resolution picks the check while compiling. A new kind in the table
// needs a tag here and a check overload below.
struct KindByte {};
struct KindBool {};
struct KindDouble {};
struct KindChar {};
struct KindInt32 {};
struct KindString {};
struct KindId {};
struct KindColor {};

// "DIMADEC" as the report names it: "Dimadec".
OdString messageName(const char* id) {
  // The first character is kept and later capitals are lowered; digits and other characters pass
  // unchanged.
  OdString name;
  for (const char* c = id; *c; ++c) {
    const char ch = (c == id || *c < 'A' || *c > 'Z') ? *c : static_cast<char>(*c - 'A' + 'a');
    name += static_cast<OdChar>(ch);
  }
  return name;
}

// What one audit pass hands to its checks. The pointers are borrowed for the length of the call,
// and metric is true when the drawing's MEASUREMENT is not 0.
struct Walk {
  OdDbAuditInfo* audit;
  OdDbDatabase* db;
  const OdDbObject* owner;
  bool metric;

  HeaderVarAudit record(const char* id) const { return HeaderVarAudit(db, messageName(id), audit, owner); }
  template <class T>
  T pick(T imperial, T metricValue) const {
    // Both defaults must have the same type, as T is deduced from the two of them.
    return metric ? metricValue : imperial;
  }
};

// Only an integer range is checked; a row with another rule leaves the field as it is. The limits
// are stored in the rule in a wider form and narrowed here.
void check(const Walk& w, const char* id, KindInt16, const OdDbHvRule& rule, OdInt16& field, int i, int m) {
  if (rule.kind == OdDbHvRule::kIntRange)
    w.record(id).checkRange(field, static_cast<OdInt32>(rule.low), static_cast<OdInt32>(rule.high),
                            static_cast<OdInt16>(w.pick(i, m)));
}

void check(const Walk& w, const char* id, KindByte, const OdDbHvRule& rule, OdUInt8& field, int i, int m) {
  if (rule.kind != OdDbHvRule::kIntRange) return;
  // Compared unsigned: a byte is never below 0.
  const OdInt32 high = static_cast<OdInt32>(rule.high);
  // Compared as whole integers, so a stored 200 is 200 and not a negative number. With a range of
  // 0 to 8, 8 returns here and 9 goes on to be reported.
  if (field <= high && field >= static_cast<OdInt32>(rule.low)) return;
  w.record(id).requireByteRange(field, static_cast<OdInt32>(rule.low), high, static_cast<OdUInt8>(w.pick(i, m)));
}

// The range rule serves as a switch here: its low and high are not passed on, since checkBoolean
// gets the field and the default alone.
void check(const Walk& w, const char* id, KindBool, const OdDbHvRule& rule, OdUInt8& field, int i, int m) {
  if (rule.kind == OdDbHvRule::kIntRange) w.record(id).checkBoolean(field, static_cast<OdUInt8>(w.pick(i, m)));
}

void check(const Walk& w, const char* id, KindDouble, const OdDbHvRule& rule, double& field, double i, double m) {
  // The fallback is chosen before the switch because the four rules below share it.
  const double fallback = w.pick(i, m);
  switch (rule.kind) {
    case OdDbHvRule::kRealRange: w.record(id).checkRange(field, rule.low, rule.high, fallback); return;
    case OdDbHvRule::kToleratedRealRange:
      w.record(id).checkToleratedRange(field, rule.low, rule.high, fallback);
      return;
    case OdDbHvRule::kNotNegative: w.record(id).requireNonNegative(field, fallback); return;
    case OdDbHvRule::kPositive: w.record(id).checkPositive(field, fallback); return;
    // A row without one of these rules is left unchecked.
    default: return;
  }
}

void check(const Walk& w, const char* id, KindInt32, const OdDbHvRule& rule, OdInt32& field, int, int) {
  // The replacement is -2 whatever the measurement, so the table's two defaults are left unnamed.
  if (rule.kind == OdDbHvRule::kLineweight) w.record(id).checkLineweight(field, -2);
}

// Neither the rule nor the defaults of the row are used: a colour is checked the same way in all
// rows of this kind.
void check(const Walk& w, const char* id, KindColor, const OdDbHvRule&, OdCmColor& field, OdUInt32, OdUInt32) {
  w.record(id).checkColorIndex(field);
}

// The rule tells which table the link must lead to. No default is passed, as the table has no
// record to offer in its place.
void check(const Walk& w, const char* id, KindId, const OdDbHvRule& rule, OdDbObjectId& field, int, int) {
  switch (rule.kind) {
    case OdDbHvRule::kBlockRecordOrNull: w.record(id).checkBlockRef(field); return;
    case OdDbHvRule::kTextStyleRecordOrNull: w.record(id).checkTextStyleRef(field); return;
    case OdDbHvRule::kLinetypeRecordOrNull: w.record(id).checkLinetypeRef(field); return;
    default: return;
  }
}

// Characters and texts have no check.
void check(const Walk&, const char*, KindChar, const OdDbHvRule&, OdChar&, int, int) {}
// These empty overloads are needed all the same: the macro writes a call for each row, and a row
// without a matching overload would not compile.
void check(const Walk&, const char*, KindString, const OdDbHvRule&, OdString&, const OdChar*, const OdChar*) {}

}  // namespace

void OdDimensionInfo::auditVariables(OdDbAuditInfo* auditInfo, OdDbDatabase* database, const OdDbObject* owner) {
  if (!auditInfo || !database) return;
  const Walk walk{auditInfo, database, owner, database->impl()->header().MEASUREMENT != 0};
// If DIMADEC is a row of kind Int16, it becomes check(walk, "DIMADEC", KindInt16{}, rule,
// m_DIMADEC, i, m). The column id thus gives both the reported name and the member, so the two
// can't drift apart.
#define ODDB_DV_AUDIT(X, id, kind, rule, i, m) check(walk, #id, Kind##kind{}, rule, m_##id, i, m);
  ODDB_DIMENSION_TABLE(ODDB_DV_AUDIT, 0)
#undef ODDB_DV_AUDIT
}

namespace {

// Takes the rows that are not links and counts nothing. For KindId the plain function below fits
// equally well, and C++ then prefers it to the template.
template <class Kind, class Field>
int dropWrongKind(OdDbDatabase*, const OdDbObjectId&, const char*, Kind, const OdDbHvRule&, Field&) {
  return 0;
}

// Returns 1 when the link was cleared and 0 when it was left, so that the caller can add up the
// rows.
int dropWrongKind(OdDbDatabase* database, const OdDbObjectId& holder, const char* id, KindId, const OdDbHvRule& rule,
                  OdDbObjectId& field) {
  const OdChar* className = nullptr;
  switch (rule.kind) {
    case OdDbHvRule::kBlockRecordOrNull: className = OD_T("AcDbBlockTableRecord"); break;
    case OdDbHvRule::kTextStyleRecordOrNull: className = OD_T("AcDbTextStyleTableRecord"); break;
    case OdDbHvRule::kLinetypeRecordOrNull: className = OD_T("AcDbLinetypeTableRecord"); break;
    default: return 0;
  }
  if (!odDbLinkNamesRecord(field)) return 0;
  // Opened with erased objects allowed, so a link to an erased object of the wrong class is
  // dropped too.
  OdDbObjectPtr named = field.fetchObject(OdDb::kForRead, true);
  if (named.isNull() || !odDbEntryOfWrongKind(named.get(), className)) return 0;
  const OdString variable(id);
  // A null holder stands for the drawing header: DIMBLK is then noted as "header variable
  // $DIMBLK", and for a style record as "DIMBLK link". The note comes before the field is cleared
  // because it names the old link.
  odDbNoteDroppedLink(database, holder.isNull() ? OD_T("header variable $") + variable : variable + OD_T(" link"),
                      holder, field);
  field = OdDbObjectId();
  return 1;
}

}  // namespace

// Runs over the same table as auditVariables but looks at links alone, and returns how many were
// cleared.
int OdDimensionInfo::dropWrongKindRecords(OdDbDatabase* database, const OdDbObjectId& holder) {
  int dropped = 0;
#define ODDB_DV_DROP(X, id, kind, rule, i, m) \
  dropped += dropWrongKind(database, holder, #id, Kind##kind{}, rule, m_##id);
  ODDB_DIMENSION_TABLE(ODDB_DV_DROP, 0)
#undef ODDB_DV_DROP
  return dropped;
}

void OdDbDimStyleTableRecordImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableRecordImpl::auditImpl(auditInfo);
  if (!auditInfo || !m_pDatabase) return;
  // The audit works on the implementation, while its reports need the object itself, so the record
  // is opened by its own id.
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  if (object.isNull()) return;
  auditVariables(auditInfo, m_pDatabase, object.get());
  // A further test for style records, which the header's audit does not go through. It comes after
  // auditVariables and so sees the value that pass left behind. Negative factors are accepted
  // here.
  if (m_DIMLFAC != 0.0) return;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  auditInfo->countFoundErrors(1);
  auditInfo->reportObjectError(object.get(), host.formatCodeMessage(eMsgLs_526, OdString(OD_T("Dimlfac"))),
                               host.formatCodeMessage(eMsgNot0), host.formatCodeMessage(eMsgSetToG, 1.0));
  // The error is counted and reported in either case; the value changes only when the audit is
  // allowed to fix.
  if (!auditInfo->fixErrors()) return;
  auditInfo->countFixedErrors(1);
  m_DIMLFAC = 1.0;
}
