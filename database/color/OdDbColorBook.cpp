/*
 * Finds or makes the dictionary entry for a book colour and ties an entity to it. linkColorEntry
 * passes the entity's own colour to findOrCreateColorEntry, then opens the entry that comes back
 * and compares colours before it keeps the id.
 */
#include "database/color/OdDbColorBook.h"

#include "database/color/OdDbColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbEntityImpl.h"

OdDbObjectId findOrCreateColorEntry(OdDbDatabase* database, const OdString& combinedName,
                                    const OdCmRawColor* rawColor) {
  if (!database) return OdDbObjectId();
  // Without a raw colour the call is a pure lookup, and the dictionary is not asked to be made.
  const OdDbObjectId dictionaryId = database->idOfColorDictionary(rawColor != nullptr);
  if (dictionaryId.isNull()) return OdDbObjectId();
  OdDbObjectPtr object = dictionaryId.fetchObject(OdDb::kForRead);
  OdRxObject* asked = object.isNull() ? nullptr : object->queryInterface(OdDbDictionary::desc());
  if (!asked) return OdDbObjectId();
  OdDbDictionaryPtr dictionary(static_cast<OdDbDictionary*>(asked), kOdAdopt);
  const OdDbObjectId found = dictionary->entryId(combinedName);
  // The dictionary is opened for write only past this point, when a true colour has no entry yet.
  // An existing entry is returned whatever colour it holds.
  if (!found.isNull() || !rawColor || rawColor->colorMethod() != OdCmRawColor::kTrueColor) return found;

  dictionary = OdDbDictionaryPtr();
  object = dictionaryId.fetchObjectOrThrow(OdDb::kForWrite);
  dictionary = OdDbDictionaryPtr(object.get());
  OdCmColor color;
  color.setRawValue(rawColor->rawValue());
  color.setNamesFromBookText(combinedName);
  OdDbColorPtr entry = OdDbColor::newInstance();
  entry->setColor(color);
  return dictionary->putEntry(combinedName, entry.get());
}

void linkColorEntry(OdDbEntityImpl* entityImpl, const OdString& combinedName) {
  if (!entityImpl || combinedName.indexOfChar(OD_T('$')) < 0) return;
  const OdDbObjectId id = findOrCreateColorEntry(entityImpl->m_pDatabase, combinedName, &entityImpl->m_color);
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
  OdRxObject* asked = object.isNull() ? nullptr : object->queryInterface(OdDbColor::desc());
  OdDbColorPtr entry(static_cast<OdDbColor*>(asked), kOdAdopt);
  // The same text may already stand for another colour, so the raw words must match. If the entry
  // is missing, of another class or different, any earlier link is cleared.
  if (!entry.isNull() && entry->entityColor().rawValue() == entityImpl->m_color.rawValue())
    entityImpl->m_colorEntryId = id;
  else
    entityImpl->m_colorEntryId = OdDbObjectId();
}
