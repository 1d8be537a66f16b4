#include "layouts/OdDbSymbolNameCheck.h"

#include "database/OdDbDatabase.h"
#include "database/OdDbDatabaseImpl.h"
#include "database/OdDbDictionary.h"
#include "database/OdDbSymbolTable.h"
#include "runtime/OdError.h"

namespace {

constexpr OdSymbolNameRange kRanges[] = {
    {0x21, 0x21},     {0x23, 0x29},     {0x2B, 0x2B},     {0x2D, 0x2E},     {0x30, 0x39},
    {0x40, 0x5B},     {0x5D, 0x5F},     {0x61, 0x7B},     {0x7D, 0x7E},     {0xA0, 0x5FF},
    {0x604, 0x6DC},   {0x6DE, 0x70E},   {0x710, 0x17B3},  {0x17B6, 0x200A}, {0x2010, 0x2029},
    {0x202F, 0x205F}, {0x2065, 0x2069}, {0x2070, 0x2070}, {0x2072, 0x207E}, {0x2080, 0x208F},
    {0x2095, 0x2101}, {0x2103, 0x2106}, {0x2108, 0x2109}, {0x2114, 0x2114}, {0x2116, 0x2118},
    {0x211E, 0x2123}, {0x2125, 0x2125}, {0x2127, 0x2127}, {0x2129, 0x2129}, {0x212E, 0x212E},
    {0x213A, 0x213B}, {0x2140, 0x2144}, {0x214A, 0x214D}, {0x214F, 0x217F}, {0x2189, 0x2BFF},
    {0x2C2F, 0x2C2F}, {0x2C5F, 0x2C5F}, {0x2C70, 0x2C70}, {0x2C7E, 0x2C7F}, {0x2CE5, 0x2CFF},
    {0x2D26, 0x2D2F}, {0x2D66, 0x2D6E}, {0x2D70, 0x2D7F}, {0x2D97, 0x2D9F}, {0x2DA7, 0x2DA7},
    {0x2DAF, 0x2DAF}, {0x2DB7, 0x2DB7}, {0x2DBF, 0x2DBF}, {0x2DC7, 0x2DC7}, {0x2DCF, 0x2DCF},
    {0x2DD7, 0x2DD7}, {0x2DDF, 0xD7FF}, {0xE000, 0xFEFE}, {0xFF00, 0xFFF8}, {0xFFFC, 0xFFFF},
};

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

OdSymbolNameTable<OdSymbolNameRange> standardNameRanges() {
  return {kRanges, int(sizeof(kRanges) / sizeof(kRanges[0]))};
}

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
    for (int r = 0; r < ranges.count && !allowed; ++r)
      allowed = c >= ranges.rows[r].first && c <= ranges.rows[r].last;
    if (!allowed) {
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
  if (styles->entryCount() == 0) throw OdError(static_cast<OdResult>(2));
  return styles->entryId(OdString(OD_T("Standard")));
}

OdDbObjectId standardTextStyleId(OdDbDatabase* database) {
  OdDbObjectId& cached = OdDbDatabaseImpl::getImpl(database)->m_standardStyleIds[0];
  if (cached.isNull()) cached = openTable(database->idOfTextStyleTable())->lookupId(OdString(OD_T("Standard")));
  return cached;
}

OdDbObjectId defaultDimStyleId(OdDbDatabase* database) {
  OdDbObjectId& cached = OdDbDatabaseImpl::getImpl(database)->m_standardStyleIds[1];
  if (cached.isNull()) {
    const OdChar* name = database->getMEASUREMENT() != 0 ? OD_T("ISO-25") : OD_T("Standard");
    cached = openTable(database->idOfDimStyleTable())->lookupId(OdString(name));
  }
  return cached;
}
