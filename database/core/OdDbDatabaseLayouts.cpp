// The layout operations of the database: the spaces and finding layouts here, the changes through
// the layouts library's hooks.

#include "database/core/OdDbDatabase.h"

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "runtime/errors/OdError.h"

// Answers questions about model space, paper space and layouts from the block table and the layout
// dictionary, and passes changes on to the layout hooks. A space is a block whose record holds the
// id of its layout, while the layout's name is only its key in the dictionary, so finding a name
// from a space takes both. This helper opens the dictionary for the lookups: it returns null when
// there is none and create is false, but throws when the id leads to an object of another class.
OdDbDictionaryPtr odDbOpenLayoutDictionary(OdDbDatabase* database, bool create, OdDb::OpenMode mode) {
  const OdDbObjectId id = database->idOfLayoutDictionary(create);
  if (id.isNull()) return OdDbDictionaryPtr();
  OdDbObjectPtr object = id.fetchObjectOrThrow(mode);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

// ---------------------------------------------------------------------------------------------
// Spaces.

OdDbObjectId OdDbDatabase::idOfModelSpace() const {
  // The stored id wins; the block table is asked only when it is null. Without a block table the
  // result is a null id, not an error.
  if (!m_pDbImpl->m_modelSpaceId.isNull()) return m_pDbImpl->m_modelSpaceId;
  OdDbObjectPtr object = idOfBlockTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  return table.isNull() ? OdDbObjectId() : OdDbBlockTableImpl::getImpl(table.get())->modelSpaceId();
}

// Has no stored id to try first, so each call goes to the block table.
OdDbObjectId OdDbDatabase::idOfPaperSpace() const {
  OdDbObjectPtr object = idOfBlockTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  return table.isNull() ? OdDbObjectId() : OdDbBlockTableImpl::getImpl(table.get())->paperSpaceId();
}

// TILEMODE on means model space is current, off means paper space.
OdDbObjectId OdDbDatabase::currentSpaceId() const { return getTILEMODE() ? idOfModelSpace() : idOfPaperSpace(); }

OdDbObjectId OdDbDatabase::layoutIdOfCurrentSpace() const {
  // Unlike the lookups above, this throws when the space's block cannot be opened.
  OdDbObjectPtr object = currentSpaceId().fetchObjectOrThrow(OdDb::kForRead);
  return OdDbBlockTableRecord::castOrThrow(object.get())->layoutId();
}

// ---------------------------------------------------------------------------------------------
// Finding.

OdDbObjectId OdDbDatabase::findLayoutByName(const OdString& name) {
  OdDbDictionaryPtr dictionary = odDbOpenLayoutDictionary(this, false, OdDb::kForRead);
  return dictionary.isNull() ? OdDbObjectId() : dictionary->entryId(name);
}

OdString OdDbDatabase::activeLayoutName(bool allowModel) {
  // With allowModel false the answer is the paper space layout, even while model space is current.
  const OdDbObjectId blockId = allowModel ? currentSpaceId() : idOfPaperSpace();
  const OdDbObjectId layoutId =
      OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForRead).get())->layoutId();
  OdDbDictionaryPtr dictionary = odDbOpenLayoutDictionary(this, false, OdDb::kForRead);
  if (dictionary.isNull() || layoutId.isNull()) return OdString();
  // The dictionary is keyed by name, so going from id to name means walking the entries until the
  // id matches. An id that no entry holds gives an empty string.
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
    if (it->entryObjectId() == layoutId) return it->entryName();
  return OdString();
}

int OdDbDatabase::layoutCount() {
  // Passing true asks for the dictionary to be created if it is missing, so merely counting can
  // change the database. The lookups by name pass false.
  OdDbDictionaryPtr dictionary = odDbOpenLayoutDictionary(this, true, OdDb::kForRead);
  return dictionary.isNull() ? 0 : static_cast<int>(dictionary->entryCount());
}

// ---------------------------------------------------------------------------------------------
// Changes.

void OdDbDatabase::activateLayoutByName(const OdString& name) {
  // The name is resolved here, so an unknown one throws before the hook is reached and the active
  // layout stays as it was.
  const OdDbObjectId id = findLayoutByName(name);
  if (id.isNull()) throw OdError(eSettingActiveLayoutFailed);
  activateLayout(id);
}

void OdDbDatabase::activateLayout(const OdDbObjectId& layoutId) { odDbLayoutHooks().activateLayout(this, layoutId); }

// The blockId pointer goes to the hook as given; nothing is written through it here.
OdDbObjectId OdDbDatabase::addLayout(const OdString& name, OdDbObjectId* blockId) {
  return odDbLayoutHooks().addLayout(this, name, blockId);
}

void OdDbDatabase::changeLayoutName(const OdString& oldName, const OdString& newName) {
  odDbLayoutHooks().changeLayoutName(this, oldName, newName);
}

void OdDbDatabase::deleteLayoutByName(const OdString& name) { odDbLayoutHooks().deleteLayoutByName(this, name); }

void OdDbDatabase::relinkLayoutsAndBlocks() { odDbLayoutHooks().relinkLayoutsAndBlocks(this); }
