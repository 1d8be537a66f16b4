/*
 * Checks symbol names unit by unit against allowed ranges and position-dependent exceptions, and
 * finds the ids of a database's standard styles. The text and dimension style ids are kept in the
 * database's cached ids and looked up only while those are null; the multiline style is looked up
 * on each call.
 */
#include "layouts/OdDbSymbolNameCheck.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "runtime/errors/OdError.h"

namespace {

// Mask bits are 1 for the first unit, 2 for a middle one and 4 for the last, and the same times 8
// for extended names. Mask 2 admits a blank inside a name; mask 16 admits a bar inside extended
// names only.
constexpr OdSymbolNameClassRule kRules[] = {{u' ', 2}, {u'|', 16}};

constexpr int kCheckedLength = 4096;

OdDbDictionaryPtr openDictionary(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

OdDbSymbolTablePtr openTable(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
  return OdDbSymbolTable::castOrThrow(object.get());
}

}  // namespace

OdSymbolNameTable<OdSymbolNameClassRule> standardNameClassRules() {
  return {kRules, int(sizeof(kRules) / sizeof(kRules[0]))};
}

int firstInvalidNameCharacter(const OdString& text, bool extended, OdSymbolNameTable<OdSymbolNameRange> ranges,
                              OdSymbolNameTable<OdSymbolNameClassRule> rules) {
  const int length = text.getLength();
  if (length == 0) return 0;
  const int checked = length < kCheckedLength ? length : kCheckedLength;
  for (int i = 0; i < checked; ++i) {
    const OdChar c = text.codeUnitAt(i);
    bool allowed = false;
    for (int r = 0; r < ranges.count && !allowed; ++r) allowed = c >= ranges.rows[r].first && c <= ranges.rows[r].last;
    if (!allowed) {
      // First wins over last, so a one-unit text counts as first and a lone blank gets nothing
      // from its rule. In extended "A|B" the bar has position 2 | 16 = 18, which meets mask 16.
      OdUInt32 position = (i == 0) ? 1 : (i == length - 1 ? 4 : 2);
      if (extended) position |= position << 3;  // 9, 36, 18
      for (int r = 0; r < rules.count && !allowed; ++r)
        allowed = c == rules.rows[r].character && (rules.rows[r].mask & position) != 0;
    }
    if (!allowed) return i;
  }
  return -1;
}

OdResult checkSymbolName(const OdString& name, OdDbDatabase*, bool extended) {
  return firstInvalidNameCharacter(name, extended) == -1 ? eOk : eInvalidInput;
}

OdDbObjectId standardMlineStyleId(OdDbDatabase* database) {
  OdDbDictionaryPtr styles = openDictionary(database->idOfMlineStyleDictionary());
  // An empty dictionary is an error of its own, raised before the name is looked up.
  if (styles->entryCount() == 0) throw OdError(static_cast<OdResult>(2));
  return styles->entryId(OdString(OD_T("Standard")));
}

OdDbObjectId standardTextStyleId(OdDbDatabase* database) {
  // A reference into the cache, so the assignment below stores the id for later calls.
  OdDbObjectId& cached = OdDbDatabaseCachedIds::of(database)->standardTextStyleId();
  if (cached.isNull()) cached = openTable(database->idOfTextStyleTable())->lookupId(OdString(OD_T("Standard")));
  return cached;
}

OdDbObjectId defaultDimStyleId(OdDbDatabase* database) {
  OdDbObjectId& cached = OdDbDatabaseCachedIds::of(database)->standardDimStyleId();
  if (cached.isNull()) {
    // MEASUREMENT is read only while the cache is empty; changing it later does not alter an id
    // already stored.
    const OdChar* name = database->getMEASUREMENT() != 0 ? OD_T("ISO-25") : OD_T("Standard");
    cached = openTable(database->idOfDimStyleTable())->lookupId(OdString(name));
  }
  return cached;
}
