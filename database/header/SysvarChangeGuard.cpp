#include "database/header/SysvarChangeGuard.h"

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/header/OdError_InvalidSysvarValue.h"

OdDbDatabase* SysvarChangeGuard::requireDatabase() const {
  OdDbDatabase* database = m_database ? m_database : m_newId.databasePtr();
  if (!database) throw makeInvalidSysvarError(m_name);
  return database;
}

void SysvarChangeGuard::requireRecordInTable(const OdDbObjectId& tableId, bool nullAllowed) const {
  if (nullAllowed && m_newId.isNull()) return;
  OdDbObjectPtr object = tableId.fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(object);
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbSymbolTable::desc());
  if (!table->containsId(m_newId)) throw makeInvalidSysvarError(m_name);
}

void SysvarChangeGuard::requireLayerRecord() const { requireRecordInTable(requireDatabase()->idOfLayerTable(), false); }

void SysvarChangeGuard::requireLinetypeRecord() const {
  requireRecordInTable(requireDatabase()->idOfLinetypeTable(), false);
}

void SysvarChangeGuard::requireDimStyleRecord() const {
  requireRecordInTable(requireDatabase()->idOfDimStyleTable(), false);
}

void SysvarChangeGuard::requireUcsRecord() const {
  if (m_newId.isNull()) return;
  requireRecordInTable(requireDatabase()->idOfUcsTable(), false);
}

void SysvarChangeGuard::requireTextStyleRecord(bool nullAllowed) const {
  requireRecordInTable(requireDatabase()->idOfTextStyleTable(), nullAllowed);
}

void SysvarChangeGuard::requireBlockRecord() const {
  if (m_newId.isNull()) return;
  requireRecordInTable(requireDatabase()->idOfBlockTable(), false);
}

void SysvarChangeGuard::requireDictionaryEntry(const OdDbObjectId& dictionaryId) const {
  OdDbObjectPtr object = dictionaryId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  if (m_newId.isNull() || !dictionary->hasId(m_newId)) throw makeInvalidSysvarError(m_name);
}

void SysvarChangeGuard::requireMlineStyleEntry() const {
  requireDictionaryEntry(requireDatabase()->idOfMlineStyleDictionary(true));
}

void SysvarChangeGuard::requireLayoutEntry() const {
  requireDictionaryEntry(requireDatabase()->idOfLayoutDictionary(true));
}

void SysvarChangeGuard::requirePlotStyleNameEntry() const {
  if (m_newId.isNull()) return;
  requireDictionaryEntry(requireDatabase()->idOfPlotStyleNameDictionary(true));
}

void SysvarChangeGuard::requireTableStyleEntry() const {
  requireDictionaryEntry(requireDatabase()->idOfTableStyleDictionary(true));
}

void SysvarChangeGuard::requireMLeaderStyleEntry() const {
  requireDictionaryEntry(requireDatabase()->idOfMLeaderStyleDictionary(true));
}

void SysvarChangeGuard::requireVisualStyleEntry() const {
  if (m_newId.isNull()) return;
  requireDictionaryEntry(requireDatabase()->idOfVisualStyleDictionary(true));
}

void SysvarChangeGuard::requireMaterialEntry() const {
  if (m_newId.isNull()) return;
  requireDictionaryEntry(requireDatabase()->idOfMaterialDictionary(true));
}

void SysvarChangeGuard::requireDetailViewStyleEntry() const {
  requireDictionaryEntry(requireDatabase()->idOfDetailViewStyleDictionary(true));
}

void SysvarChangeGuard::requireSectionViewStyleEntry() const {
  requireDictionaryEntry(requireDatabase()->idOfSectionViewStyleDictionary(true));
}

void checkRealSysvarRange(const SysvarChangeGuard& guard, double value, double low, double high) {
  // Written so that a NaN passes, as the real rules of the header do.
  if (value < low || value > high) throw makeSysvarRangeErrorReal(guard.name(), low, high);
}

void checkLineweightSysvar(const SysvarChangeGuard& guard, OdInt32 value) {
  static const OdInt32 kWeights[] = {-3, -2, -1, 0,  5,  9,  13,  15,  18,  20,  25,  30,  35, 40,
                                     50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  for (OdInt32 weight : kWeights)
    if (weight == value) return;
  throw makeInvalidSysvarError(guard.name());
}
