// The header-variable audit: the checks of one variable, the walk over the header table, and the
// checks of the plot style name, DIMLFAC, the layout dictionary and the variable dictionary.

#include "database/audit/HeaderVarAudit.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "database/audit/OdDbAuditSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/header/SysvarChangeGuard.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "runtime/errors/OdError.h"

namespace {

// Gives the null id when the table does not open or the object is not a symbol table, so a repair
// that looks up a record here can end with a null reference.
OdDbObjectId recordOfTable(const OdDbObjectId& tableId, const OdChar* name) {
  OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(tableId.fetchObject(OdDb::kForRead));
  return table.isNull() ? OdDbObjectId() : table->lookupId(OdString(name));
}

// The entry's object opened as the class, or OdError when it is not one.
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<T> cast = OdSmartPtr<T>::cast(object);
  if (cast.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return cast;
}

// The values checkLineweight accepts: by default (-3), by block (-2), by layer (-1), then the
// standard widths in hundredths of a millimetre.
constexpr OdInt32 kLineweights[] = {-3, -2, -1, 0,  5,  9,  13,  15,  18,  20,  25,  30,  35, 40,
                                    50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

}  // namespace

// The two texts made here head every finding of this record. With an owner they name that object;
// without one they name the database header and the system variable.
HeaderVarAudit::HeaderVarAudit(OdDbDatabase* database, const OdString& variable, OdDbAuditInfo* auditInfo,
                               const OdDbObject* owner)
    : m_variable(variable), m_db(database), m_audit(auditInfo) {
  if (owner) {
    m_nameText = describeObject(owner);
    m_valueText = host().formatCodeMessage(eMsgLs_526, variable);
  } else {
    m_nameText = host().formatCodeMessage(eMsgDatabaseHeader);
    m_valueText = host().formatCodeMessage(eMsgSystemVariableLs, variable);
  }
}

OdDbHostAppServices& HeaderVarAudit::host() const { return hostServicesFor(m_db); }

// False without an audit object, so a true answer also guarantees that m_audit can be
// dereferenced.
bool HeaderVarAudit::fixing() const { return m_audit && m_audit->isFixing(); }

// Counts one found error whether or not repairs are on. Without an audit object the finding is
// dropped silently.
void HeaderVarAudit::report(const OdString& validation, const OdString& repair) {
  if (!m_audit) return;
  m_audit->countFoundErrors(1);
  m_audit->reportNamedError(m_nameText, m_valueText, validation, repair);
}

// Does not test m_audit itself; reportBadId and checkColorIndex call it only after fixing() has
// returned true.
void HeaderVarAudit::countFixed() { m_audit->countFixedErrors(1); }

// Any byte other than 0 and 1, such as 2, is a finding, and the fallback decides whether the
// repair text says false or true.
void HeaderVarAudit::checkBoolean(OdUInt8& place, OdUInt8 fallback) {
  if (place == 0 || place == 1) return;
  reportAndFix(place, fallback, host().formatCodeMessage(eMsgInvalid),
               host().formatCodeMessage(fallback == 0 ? eMsgSetToFalse : eMsgSetToTrue));
}

namespace {

// Both bounds are inclusive. The value comes separately from place because the caller chooses the
// type it is compared in, and the signedness of that type decides how a set top bit is read.
template <class T, class Compared>
void checkIntegerRange(HeaderVarAudit& audit, OdDbHostAppServices& host, T& place, Compared value, Compared low,
                       Compared high, T fallback) {
  if (value >= low && value <= high) return;
  audit.reportAndFix(place, fallback, host.formatCodeMessage(eMsgNotDD, static_cast<int>(low), static_cast<int>(high)),
                     host.formatCodeMessage(eMsgSetToD, static_cast<int>(fallback)));
}

}  // namespace

// The byte is read as signed: a stored 200 is compared as -56 and fails a range of 0 to 100, while
// a stored 246 is compared as -10 and can satisfy a negative lower bound.
void HeaderVarAudit::checkRange(OdUInt8& place, OdInt32 low, OdInt32 high, OdUInt8 fallback) {
  checkIntegerRange(*this, host(), place, static_cast<OdInt32>(static_cast<OdInt8>(place)), low, high, fallback);
}

void HeaderVarAudit::checkRange(OdInt16& place, OdInt32 low, OdInt32 high, OdInt16 fallback) {
  checkIntegerRange(*this, host(), place, static_cast<OdInt32>(place), low, high, fallback);
}

void HeaderVarAudit::checkRange(OdInt32& place, OdInt32 low, OdInt32 high, OdInt32 fallback) {
  checkIntegerRange(*this, host(), place, place, low, high, fallback);
}

// The 16 bits are read as unsigned, so a stored -1 is compared as 65535. The bounds are converted
// too, so low must not be negative: it would become a huge number and the range would accept
// nothing sensible.
void HeaderVarAudit::checkRangeUnsigned(OdInt16& place, OdInt32 low, OdInt32 high, OdInt16 fallback) {
  checkIntegerRange(*this, host(), place, static_cast<OdUInt32>(static_cast<OdUInt16>(place)),
                    static_cast<OdUInt32>(low), static_cast<OdUInt32>(high), fallback);
}

// The real comparisons are written so that a NaN passes.
void HeaderVarAudit::checkRange(double& place, double low, double high, double fallback) {
  if (!(place < low || place > high)) return;
  reportAndFix(place, fallback, host().formatCodeMessage(eMsgNotGG, low, high),
               host().formatCodeMessage(eMsgSetToG, fallback));
}

// Zero is refused along with the negative values; checkAtLeast with the bound 0 is the check that
// lets it pass.
void HeaderVarAudit::checkPositive(double& place, double fallback) {
  if (!(place <= 0.0)) return;
  reportAndFix(place, fallback, host().formatCodeMessage(eMsgNot0), host().formatCodeMessage(eMsgSetToG, fallback));
}

void HeaderVarAudit::checkAtLeast(double& place, double bound, double fallback) {
  if (!(place < bound)) return;
  reportAndFix(place, fallback, host().formatCodeMessage(eMsgNot0_489), host().formatCodeMessage(eMsgSetToG, fallback));
}

// The same test as checkAtLeast, reported with the message that checkPositive uses.
void HeaderVarAudit::checkAtLeastAsPositive(double& place, double bound, double fallback) {
  if (!(place < bound)) return;
  reportAndFix(place, fallback, host().formatCodeMessage(eMsgNot0), host().formatCodeMessage(eMsgSetToG, fallback));
}

void HeaderVarAudit::checkPointDisplayMode(OdInt16& place, OdInt16 fallback) {
  // The bits 32 and 64 are flags that may be added to a figure from 0 to 4: 35 leaves 3 and 100
  // leaves 4, both accepted, while 5 is refused. The unsigned cast turns a negative value into a
  // large one, so a single comparison covers both ends.
  const OdUInt32 mode = static_cast<OdUInt32>(static_cast<OdInt32>(place) & ~(32 | 64));
  if (mode <= 4) return;
  reportAndFix(place, fallback, host().formatCodeMessage(eMsgInvalid),
               host().formatCodeMessage(eMsgSetToD, static_cast<int>(fallback)));
}

// Only exact matches count: 14 is a finding although it lies between the accepted 13 and 15.
void HeaderVarAudit::checkLineweight(OdInt32& place, OdInt32 fallback) {
  for (OdInt32 allowed : kLineweights)
    if (place == allowed) return;
  reportAndFix(place, fallback, host().formatCodeMessage(eMsgInvalid),
               host().formatCodeMessage(eMsgSetToD, static_cast<int>(fallback)));
}

// A value that misses a bound by no more than 1e-10 passes and stays as it is, so rounding noise
// is no finding. The message shows the bounds without this margin.
void HeaderVarAudit::checkToleratedRange(double& place, double low, double high, double fallback) {
  if (!(place < low - 1e-10 || place > high + 1e-10)) return;
  reportAndFix(place, fallback, host().formatCodeMessage(eMsgNotGG, low, high),
               host().formatCodeMessage(eMsgSetToG, fallback));
}

void HeaderVarAudit::checkColorIndex(OdCmColor& place) {
  // Only an index colour has a number to check; other kinds of colour are accepted as they are.
  if (!place.isIndexColor()) return;
  const OdInt16 index = place.colorIndexValue();
  // 0 and 256 are the index forms of ByBlock and ByLayer, so both ends of the range are legal.
  if (index >= 0 && index <= 256) return;
  if (!m_audit) return;
  m_audit->countFoundErrors(1);
  // One finding takes two report lines, first the colour with its repair and then the variable it
  // belongs to. That is why the count is raised by hand once instead of through report(), which
  // would count each line.
  m_audit->reportNamedError(OdString(), host().formatCodeMessage(eMsgColorIndexD, static_cast<int>(index)),
                            host().formatCodeMessage(eMsgNot1255ByBlockOrByLayer),
                            host().formatCodeMessage(eMsgSetToByLayer));
  m_audit->reportNamedError(m_nameText, m_valueText, OdString(), OdString());
  if (!fixing()) return;
  // Stores the colour that the repair text above announces as ByLayer.
  place = OdCmColor::constructWithMethod(0xC0);
  countFixed();
}

// The replacement comes as a callable that runs only when repairs are on, because finding it can
// open tables or even add an object to the drawing, as checkMlineStyle does. A mere check must not
// change anything.
template <class FixValue>
void HeaderVarAudit::reportBadId(OdDbObjectId& place, const OdString& validation, const OdString& repair,
                                 FixValue&& fixValue) {
  report(validation, repair);
  if (!fixing()) return;
  place = fixValue();
  countFixed();
}

namespace {

// Runs the test of an id; any OdError counts as a bad id.
template <class Test>
bool passes(Test&& test) {
  // Only OdError is turned into a failed test; an exception of another type passes through to the
  // caller.
  try {
    return test();
  } catch (const OdError&) {
    return false;
  }
}

// A record of the table that the guard's requirement names, opening as the record class.
template <class Record>
bool isRecordOf(const OdString& variable, OdDbDatabase* db, const OdDbObjectId& id,
                void (SysvarChangeGuard::*require)() const) {
  // The guard's requirement returns nothing, so it can refuse the id only by throwing, which
  // passes() turns into false. Being in the right table is not enough: the object must also open
  // as the record class.
  return passes([&] {
    (SysvarChangeGuard(variable, db, id).*require)();
    return !openAs<Record>(id).isNull();
  });
}

}  // namespace

// Has no early return for a null id, unlike checkBlockRef and checkUcs. A refused id is replaced
// by the database's layer "0".
void HeaderVarAudit::checkLayer(OdDbObjectId& place) {
  if (isRecordOf<OdDbLayerTableRecord>(m_variable, m_db, place, &SysvarChangeGuard::requireLayerRecord)) return;
  reportBadId(place, host().formatCodeMessage(eMsgInvalid), OdString(OD_T("0")),
              [&] { return odDbEntityLookups::layerZero(m_db); });
}

void HeaderVarAudit::checkDimStyle(OdDbObjectId& place) {
  if (isRecordOf<OdDbDimStyleTableRecord>(m_variable, m_db, place, &SysvarChangeGuard::requireDimStyleRecord)) return;
  // MEASUREMENT is read at the time of the check: nonzero makes "ISO-25" the replacement, zero
  // makes it "Standard".
  const bool metric = m_db->impl()->header().MEASUREMENT != 0;
  const OdChar* standard = metric ? OD_T("ISO-25") : OD_T("Standard");
  reportBadId(place, host().formatCodeMessage(eMsgInvalid), OdString(standard), [&] {
    OdDbObjectId found = recordOfTable(m_db->idOfDimStyleTable(), standard);
    // A metric drawing without "ISO-25" falls back on "Standard".
    if (found.isNull() && metric) found = recordOfTable(m_db->idOfDimStyleTable(), OD_T("Standard"));
    // When no style was found, the null id of the lookup becomes the new value.
    return found;
  });
}

void HeaderVarAudit::checkMlineStyle(OdDbObjectId& place) {
  const OdDbObjectId id = place;
  // Multiline styles are dictionary entries rather than symbol table records, so membership is
  // tested against this dictionary, and the same id serves the repair below.
  const OdDbObjectId dictionaryId = m_db->idOfMlineStyleDictionary(false);
  const bool good = passes([&] {
    SysvarChangeGuard(m_variable, m_db, id).requireDictionaryEntry(dictionaryId);
    return !openAs<OdDbMlineStyle>(id).isNull();
  });
  if (good) return;
  reportBadId(place, host().formatCodeMessage(eMsgInvalid), OdString(OD_T("Standard")), [&] {
    // Opened for write because "Standard" may have to be added.
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForWrite));
    if (dictionary.isNull()) return OdDbObjectId();
    const OdString standard(OD_T("Standard"));
    const OdDbObjectId found = dictionary->entryId(standard);
    // An entry whose object is erased or missing would only swap one bad reference for another, so
    // a new default style is then stored under the same name.
    if (!found.isNull() && !found.isErasedOrMissing()) return found;
    OdDbMlineStylePtr style = makeDefaultMlineStyle(odDbEntityLookups::byLayerLinetype(m_db));
    return dictionary->putEntry(standard, style.get());
  });
}

// An empty validation means that nothing has been found so far. The inner handler turns the
// guard's own refusal into the "not in table" message, while any other OdError reaches the outer
// handler and is reported with its own description.
void HeaderVarAudit::checkTextStyle(OdDbObjectId& place) {
  const OdDbObjectId id = place;
  OdString validation;
  try {
    SysvarChangeGuard guard(m_variable, m_db, id);
    try {
      guard.requireTextStyleRecord(false);
    } catch (const OdError_InvalidSysvarValue&) {
      validation = host().formatCodeMessage(eMsgIsNotInTable);
    }
    if (validation.isEmpty()) {
      OdSmartPtr<OdDbTextStyleTableRecord> style = openAs<OdDbTextStyleTableRecord>(id);
      // The one exit for a good id: the record is in the table, opens as a text style and is not a
      // shape file.
      if (!style->isShapeFile()) return;
      validation = host().formatCodeMessage(eMsgIsShapeFile);
    }
  } catch (const OdError& error) {
    validation = error.fullDescription();
  }
  reportBadId(place, validation, OdString(OD_T("Standard")),
              [&] { return recordOfTable(m_db->idOfTextStyleTable(), OD_T("Standard")); });
}

void HeaderVarAudit::checkLinetype(OdDbObjectId& place) {
  if (isRecordOf<OdDbLinetypeTableRecord>(m_variable, m_db, place, &SysvarChangeGuard::requireLinetypeRecord)) return;
  reportBadId(place, host().formatCodeMessage(eMsgInvalid), OdString(OD_T("ByLayer")),
              [&] { return odDbEntityLookups::byLayerLinetype(m_db); });
}

void HeaderVarAudit::checkBlockRef(OdDbObjectId& place) {
  // A null block reference is a legal value here, so it is accepted before the guard sees it, and
  // null is also what a bad reference is reset to.
  if (place.isNull()) return;
  if (isRecordOf<OdDbBlockTableRecord>(m_variable, m_db, place, &SysvarChangeGuard::requireBlockRecord)) return;
  reportBadId(place, host().formatCodeMessage(eMsgInvalid), host().formatCodeMessage(eMsgSetToNull),
              [] { return OdDbObjectId(); });
}

// The optional counterpart of checkTextStyle: null is accepted, and the style is opened before its
// table membership is tested.
void HeaderVarAudit::checkTextStyleRef(OdDbObjectId& place) {
  const OdDbObjectId id = place;
  if (id.isNull()) return;
  OdString validation;
  try {
    // An id that does not open as a text style is reported by its error and checked no further.
    if (openAs<OdDbTextStyleTableRecord>(id)->isShapeFile()) validation = host().formatCodeMessage(eMsgIsShapeFile);
    // Runs even after the shape file test has failed, so an id that fails both is reported as not
    // in the table.
    if (!passes([&] {
          SysvarChangeGuard(m_variable, m_db, id).requireTextStyleRecord(false);
          return true;
        }))
      validation = host().formatCodeMessage(eMsgIsNotInTable);
  } catch (const OdError& error) {
    validation = error.fullDescription();
  }
  if (validation.isEmpty()) return;
  reportBadId(place, validation, OdString(OD_T("Standard")),
              [&] { return recordOfTable(m_db->idOfTextStyleTable(), OD_T("Standard")); });
}

void HeaderVarAudit::checkLinetypeRef(OdDbObjectId& place) {
  if (place.isNull()) return;
  checkLinetype(place);
}

// Null is accepted, and a reference that fails is cleared to null rather than pointed at another
// record.
void HeaderVarAudit::checkUcs(OdDbObjectId& place) {
  if (place.isNull()) return;
  if (isRecordOf<OdDbUCSTableRecord>(m_variable, m_db, place, &SysvarChangeGuard::requireUcsRecord)) return;
  reportBadId(place, host().formatCodeMessage(eMsgInvalid), host().formatCodeMessage(eMsgSetToNull),
              [] { return OdDbObjectId(); });
}

// The id must be an entry of the dictionary found under dictionaryName in the named objects
// dictionary, and its object must be of the class with the given name. Null is accepted without a
// check.
void HeaderVarAudit::checkDictionaryEntry(OdDbObjectId& place, const OdChar* dictionaryName, const OdChar* className) {
  const OdDbObjectId id = place;
  if (id.isNull()) return;
  const bool good = passes([&] {
    OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
    // Without a named objects dictionary no entry can be confirmed, so the id counts as bad.
    if (named.isNull()) return false;
    SysvarChangeGuard(m_variable, m_db, id).requireDictionaryEntry(named->entryId(OdString(dictionaryName)));
    return odDbIsOfNamedClass(id.fetchObjectOrThrow(OdDb::kForRead).get(), className);
  });
  if (good) return;
  reportBadId(place, host().formatCodeMessage(eMsgInvalid), host().formatCodeMessage(eMsgSetToNull),
              [] { return OdDbObjectId(); });
}

// -------------------------------------------------------------------------------------------------
// The walk over the header table.

namespace {

struct HeaderAuditContext {
  OdDbDatabase* db;
  OdDbAuditInfo* audit;
  // Selects the metric default of a row over the imperial one as the repair value.
  bool metric;
};

// Drops one leading underscore, so a field _ABC is matched and reported as ABC. The names are
// stringized field identifiers, and C++ lets none of those begin with a digit.
const char* variableName(const char* identifier) { return identifier[0] == '_' ? identifier + 1 : identifier; }

bool named(const char* name, std::initializer_list<const char*> names) {
  for (const char* candidate : names)
    if (std::strcmp(name, candidate) == 0) return true;
  return false;
}

HeaderVarAudit recordFor(const HeaderAuditContext& c, const char* name) {
  return HeaderVarAudit(c.db, OdString(name), c.audit);
}

// Each row is checked by its setter's rule, with the exceptions the audit makes: TILEMODE and
// PSTYLEMODE are checked as booleans without a setter rule, TEXTSIZE and CELTSCALE accept 0, four
// 16-bit variables compare unsigned, and CEPSNID has a check of its own after the walk.
void auditRow(const HeaderAuditContext& c, const char* id, OdDbHeaderKind kind, const OdDbHvRule& rule, OdUInt8& field,
              int imperial, int metric) {
  const char* name = variableName(id);
  const OdUInt8 fallback = static_cast<OdUInt8>(c.metric ? metric : imperial);
  if (kind == OdDbHeaderKind::kBool) {
    // A boolean row with neither an integer range rule nor one of these two names is not checked
    // at all.
    if (rule.kind == OdDbHvRule::kIntRange || named(name, {"TILEMODE", "PSTYLEMODE"}))
      recordFor(c, name).checkBoolean(field, fallback);
  } else if (rule.kind == OdDbHvRule::kIntRange) {
    recordFor(c, name).checkRange(field, static_cast<OdInt32>(rule.low), static_cast<OdInt32>(rule.high), fallback);
  }
}

// The type of the header field selects the overload. For 16-bit fields only the point mode and
// integer range rules lead to a check; a row with any other rule passes unexamined.
void auditRow(const HeaderAuditContext& c, const char* id, OdDbHeaderKind, const OdDbHvRule& rule, OdInt16& field,
              int imperial, int metric) {
  const char* name = variableName(id);
  const OdInt16 fallback = static_cast<OdInt16>(c.metric ? metric : imperial);
  if (rule.kind == OdDbHvRule::kPointMode) {
    recordFor(c, name).checkPointDisplayMode(field, fallback);
  } else if (rule.kind == OdDbHvRule::kIntRange) {
    const OdInt32 low = static_cast<OdInt32>(rule.low), high = static_cast<OdInt32>(rule.high);
    if (named(name, {"TSTACKALIGN", "TSTACKSIZE", "ISOLINES", "TEXTQLTY"}))
      recordFor(c, name).checkRangeUnsigned(field, low, high, fallback);
    else
      recordFor(c, name).checkRange(field, low, high, fallback);
  }
}

// Lineweights have a rule of their own because their legal values are a list with gaps, which a
// lower and an upper bound cannot express.
void auditRow(const HeaderAuditContext& c, const char* id, OdDbHeaderKind, const OdDbHvRule& rule, OdInt32& field,
              OdInt32 imperial, OdInt32 metric) {
  const char* name = variableName(id);
  const OdInt32 fallback = c.metric ? metric : imperial;
  if (rule.kind == OdDbHvRule::kLineweight)
    recordFor(c, name).checkLineweight(field, fallback);
  else if (rule.kind == OdDbHvRule::kIntRange)
    recordFor(c, name).checkRange(field, static_cast<OdInt32>(rule.low), static_cast<OdInt32>(rule.high), fallback);
}

void auditRow(const HeaderAuditContext& c, const char* id, OdDbHeaderKind, const OdDbHvRule& rule, double& field,
              double imperial, double metric) {
  const char* name = variableName(id);
  const double fallback = c.metric ? metric : imperial;
  // Tested before the rule is looked at, so 0 passes for these two whatever their table row says.
  if (named(name, {"TEXTSIZE", "CELTSCALE"})) {
    recordFor(c, name).checkAtLeastAsPositive(field, 0.0, fallback);
    return;
  }
  switch (rule.kind) {
    case OdDbHvRule::kPositive: recordFor(c, name).checkPositive(field, fallback); break;
    case OdDbHvRule::kNotNegative: recordFor(c, name).checkAtLeast(field, 0.0, fallback); break;
    case OdDbHvRule::kRealRange: recordFor(c, name).checkRange(field, rule.low, rule.high, fallback); break;
    default: break;
  }
}

// The two default columns are ignored: an object id has no constant default, so each check finds
// its own replacement in the database.
void auditRow(const HeaderAuditContext& c, const char* id, OdDbHeaderKind, const OdDbHvRule& rule, OdDbObjectId& field,
              int, int) {
  const char* name = variableName(id);
  HeaderVarAudit record = recordFor(c, name);
  switch (rule.kind) {
    case OdDbHvRule::kLayerRecord: record.checkLayer(field); break;
    case OdDbHvRule::kLinetypeRecord: record.checkLinetype(field); break;
    case OdDbHvRule::kDimStyleRecord: record.checkDimStyle(field); break;
    case OdDbHvRule::kUcsRecord: record.checkUcs(field); break;
    case OdDbHvRule::kTextStyleRecord: record.checkTextStyle(field); break;
    case OdDbHvRule::kMlineStyleEntry: record.checkMlineStyle(field); break;
    case OdDbHvRule::kTableStyleEntry: record.checkTableStyle(field); break;
    case OdDbHvRule::kMLeaderStyleEntry: record.checkMLeaderStyle(field); break;
    case OdDbHvRule::kVisualStyleEntry: record.checkVisualStyle(field); break;
    case OdDbHvRule::kMaterialEntry: record.checkMaterial(field); break;
    case OdDbHvRule::kDetailViewStyleEntry: record.checkDetailViewStyle(field); break;
    case OdDbHvRule::kSectionViewStyleEntry: record.checkSectionViewStyle(field); break;
    default: break;  // CEPSNID: after the walk
  }
}

// Values without a check.
template <class Field, class A, class B>
void auditRow(const HeaderAuditContext&, const char*, OdDbHeaderKind, const OdDbHvRule&, Field&, const A&, const B&) {
  // Stops the build when a row of a checked type lands here. A double row whose default is written
  // 0 instead of 0.0 would do so: the template takes the int exactly, while the double overload
  // needs a conversion.
  static_assert(!std::is_same_v<Field, OdUInt8> && !std::is_same_v<Field, OdInt16> && !std::is_same_v<Field, OdInt32> &&
                    !std::is_same_v<Field, double> && !std::is_same_v<Field, OdDbObjectId>,
                "every row of a checked kind reaches its overload");
}

// The findings after the walk, counted together at the end.
class HeaderFindings {
 public:
  HeaderFindings(OdDbDatabase* db, OdDbAuditInfo* audit) : m_db(db), m_audit(audit) {}
  // Adds the totals when the object leaves scope, so they are counted on an early return or an
  // exception as well. With repairs on, every finding is also counted as fixed, so code that
  // reports one must carry out its repair.
  ~HeaderFindings() {
    if (m_count == 0 || !m_audit) return;
    m_audit->countFoundErrors(m_count);
    if (m_audit->isFixing()) m_audit->countFixedErrors(m_count);
  }
  // A copy would add the same findings to the audit a second time from its own destructor.
  HeaderFindings(const HeaderFindings&) = delete;
  HeaderFindings& operator=(const HeaderFindings&) = delete;

  // Uses m_audit without a test; auditDatabaseHeader has already returned when there is no audit
  // object.
  void report(const OdString& name, const OdString& value, const OdString& validation, const OdString& repair) {
    ++m_count;
    m_audit->reportNamedError(name, value, validation, repair);
  }
  OdDbHostAppServices& host() const { return hostServicesFor(m_db); }

 private:
  OdDbDatabase* m_db;
  OdDbAuditInfo* m_audit;
  int m_count = 0;
};

void auditPlotStyleName(OdDbDatabase* db, OdDbHeaderVariables& header, HeaderFindings& findings, bool fixing) {
  // The id is examined only for this type; with any other value CEPSNID is left alone.
  if (header.CEPSNTYPE != 3) return;
  const OdDbObjectId id = header.CEPSNID;
  bool good = false;
  try {
    if (!id.fetchObject(OdDb::kForRead).isNull()) {
      OdDbDictionaryPtr names =
          OdDbDictionaryPtr::cast(db->idOfPlotStyleNameDictionary(false).fetchObject(OdDb::kForRead));
      // Opening is not enough: the id must also be listed in the plot style name dictionary. An
      // OdError on the way counts as a bad id too.
      good = !names.isNull() && names->hasId(id);
    }
  } catch (const OdError&) {
    good = false;
  }
  if (good) return;
  OdDbHostAppServices& host = findings.host();
  findings.report(host.formatCodeMessage(eMsgDatabaseHeader),
                  host.formatCodeMessage(eMsgSystemVariableLs, OdString(OD_T("PlotStyleNameId"))),
                  host.formatCodeMessage(eMsgInvalid), OdString(OD_T("ByLayer")));
  if (!fixing) return;
  // The type is reset with the id, since leaving 3 beside a null id would make the next audit
  // examine that null id.
  header.CEPSNTYPE = 0;
  header.CEPSNID = OdDbObjectId();
}

void auditDimlfac(OdDbDatabaseImpl* impl, HeaderFindings& findings, bool fixing) {
  const double value = impl->m_DIMLFAC;
  // The first comparison is true only for NaN, the others catch values within 1e-7 of zero. A
  // negative factor such as -2 is accepted, although the message used speaks of zero.
  if (!(value != value || (value >= -1e-7 && value <= 1e-7))) return;
  OdDbHostAppServices& host = findings.host();
  findings.report(host.formatCodeMessage(eMsgDatabaseHeader),
                  host.formatCodeMessage(eMsgSystemVariableLs, OdString(OD_T("Dimlfac"))),
                  host.formatCodeMessage(eMsgNot0), host.formatCodeMessage(eMsgSetToG, 1.0));
  if (fixing) impl->m_DIMLFAC = 1.0;
}

// A dictionary entry of the named objects dictionary, opened in the mode; null when it is absent.
OdDbObjectPtr namedEntry(OdDbDictionary* named, const OdChar* name, OdDb::OpenMode mode) {
  const OdDbObjectId id = named->entryId(OdString(name));
  return id.isNull() ? OdDbObjectPtr() : id.fetchObject(mode);
}

void auditLayouts(OdDbDictionary* named, HeaderFindings& findings, bool fixing) {
  // Write access is asked for only when repairs are on, so a plain check opens the dictionary and
  // its layouts for read.
  const OdDb::OpenMode mode = fixing ? OdDb::kForWrite : OdDb::kForRead;
  OdDbObjectPtr object = namedEntry(named, OD_T("ACAD_LAYOUT"), mode);
  if (object.isNull()) return;
  OdDbDictionaryPtr layouts = OdDbDictionaryPtr::cast(object);
  if (layouts.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  OdDbHostAppServices& host = findings.host();
  const OdString name = host.formatCodeMessage(eMsgLsDictionary, OdString(OD_T("ACAD_LAYOUT")));
  const OdString invalid = host.formatCodeMessage(eMsgInvalid);
  const OdString removed = host.formatCodeMessage(eMsgRemoved);

  // The ids first: entries are removed while they are examined.
  std::vector<OdDbObjectId> entries;
  for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
    entries.push_back(it->entryObjectId());
  for (const OdDbObjectId& layoutId : entries) {
    OdDbObjectPtr layout = layoutId.fetchObject(mode);
    // An entry that does not open is treated like one of the wrong class: it is reported and, when
    // repairing, taken out of the dictionary. The checks after this can rely on a real layout.
    if (layout.isNull() || !odDbIsOfNamedClass(layout.get(), OD_T("AcDbLayout"))) {
      findings.report(name, host.formatCodeMessage(eMsgLayoutIdLs, describeObjectId(layoutId)), invalid, removed);
      if (fixing) layouts->removeId(layoutId);
      continue;
    }
    // The layout names its block here, and further down the block must name the layout in return.
    // A layout whose block record does not open has nothing to belong to and loses its entry.
    const OdDbObjectId blockId = odDbBlockRecordReferencedBy(layout.get());
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(blockId.fetchObject(OdDb::kForRead).get());
    if (block.isNull()) {
      findings.report(
          name, host.formatCodeMessage(eMsgLayoutLsAssociatedWithInvalidBlockTableRecord, describeObjectId(layoutId)),
          invalid, removed);
      if (fixing) layouts->removeId(layoutId);
      continue;
    }
    // This id hides the dictionary parameter of the same name for the rest of the loop body.
    const OdDbObjectId named = block->layoutId();
    if (named == layoutId) continue;
    // The block belongs to another layout of the dictionary: this entry is the stray one.
    const bool other = !named.isNull() && layouts->hasId(named) &&
                       odDbIsOfNamedClass(named.fetchObject(OdDb::kForRead).get(), OD_T("AcDbLayout"));
    findings.report(name,
                    host.formatCodeMessage(eMsgLayoutLsAssociatedWithBlockTableRecordLsThatDoes,
                                           describeObjectId(layoutId), describeObjectId(blockId)),
                    invalid, other ? removed : host.formatCodeMessage(eMsgRepaired));
    if (!fixing) continue;
    // Suppose layouts A and B both refer to a block that names neither. With repairs on, A comes
    // first and the block is set to name A; when B is reached, the block names a listed layout
    // other than B, so the entry of B is removed. The order of the entries thus decides which
    // layout keeps the block.
    if (other) {
      layouts->removeId(layoutId);
    } else {
      // The block was opened for read above, so it must be upgraded before its layout id is
      // changed.
      block->upgradeToWrite();
      block->setLayoutId(layoutId);
    }
  }
}

void auditVariableDictionary(OdDbDictionary* named, HeaderFindings& findings, bool fixing) {
  const OdString key(OD_T("AcDbVariableDictionary"));
  OdDbObjectPtr entry = namedEntry(named, OD_T("AcDbVariableDictionary"), OdDb::kForRead);
  // An absent entry is fine, and so is one that is a dictionary; only an object of another class
  // under this name is a finding.
  if (entry.isNull() || !OdDbDictionaryPtr::cast(entry).isNull()) return;
  OdDbHostAppServices& host = findings.host();
  findings.report(host.formatCodeMessage(eMsgLsDictionary, key),
                  host.formatCodeMessage(eMsgInvalidClassTypeOfLs, describeObject(entry.get())),
                  host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRemoved));
  // Changes only the parent dictionary, which auditDatabaseHeader opens for write when repairs are
  // on; that is why the entry itself is opened for read.
  if (fixing) named->removeName(key);
}

}  // namespace

void auditDatabaseHeader(OdDbDatabase* database, OdDbAuditInfo* auditInfo) {
  if (!database || !auditInfo) return;
  const bool fixing = auditInfo->isFixing();
  OdDbDatabaseImpl* impl = database->impl();
  OdDbHeaderVariables& header = impl->header();
  // The defaults follow MEASUREMENT as it was before any repair.
  const HeaderAuditContext context{database, auditInfo, header.MEASUREMENT != 0};
// Turns each row of the header table into one auditRow call. The type of header.id picks the
// overload at compile time, and the access, code and c columns are not used.
#define ODDB_HV_AUDIT_ROW(X, id, kind, access, code, rule, c, i, m) \
  auditRow(context, #id, OdDbHeaderKind::k##kind, rule, header.id, i, m);
  ODDB_HEADER_TABLE(ODDB_HV_AUDIT_ROW, 0)
#undef ODDB_HV_AUDIT_ROW
  // The current UCS orthographic references are kept beside the table.
  HeaderVarAudit(database, OdString(OD_T("CurUcsOrthoRefId")), auditInfo).checkUcs(impl->m_ucsOrthoRef);
  HeaderVarAudit(database, OdString(OD_T("CurPUcsOrthoRefId")), auditInfo).checkUcs(impl->m_pucsOrthoRef);
  impl->auditVariables(auditInfo, database, nullptr);

  // Created after the walk because the records above count their own findings. It lives to the end
  // of the function, so its totals are added after the last check has run.
  HeaderFindings findings(database, auditInfo);
  auditPlotStyleName(database, header, findings, fixing);
  auditDimlfac(impl, findings, fixing);
  OdDbObjectPtr object = database->idOfNamedObjectsDictionary().fetchObject(fixing ? OdDb::kForWrite : OdDb::kForRead);
  // Without a named objects dictionary the two dictionary checks are skipped, but the plot style
  // and DIMLFAC findings are still counted as findings goes out of scope.
  if (object.isNull()) return;
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(object);
  if (named.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  auditLayouts(named.get(), findings, fixing);
  auditVariableDictionary(named.get(), findings, fixing);
}

void OdDbDatabaseImpl::auditImpl(OdDbAuditInfo* auditInfo) { auditDatabaseHeader(m_pDatabase, auditInfo); }
