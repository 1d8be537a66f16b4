// The layout operations of the database that the layouts library installs: making current, adding,
// renaming and deleting layouts.

#include "layouts/OdDbLayoutActivation.h"

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbLayoutManagerImpl.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "runtime/errors/OdError.h"

namespace {

OdDbLayoutPtr castLayout(const OdDbObjectPtr& object) {
  OdDbLayoutPtr layout = OdDbLayout::tryCast(object.get());
  if (layout.isNull())
    throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->classDescriptor(), OdDbLayout::desc());
  return layout;
}

OdDbLayoutPtr openLayout(const OdDbObjectId& id, OdDb::OpenMode mode) {
  return castLayout(id.fetchObjectOrThrow(mode));
}

OdDbBlockTableRecordPtr openBlock(const OdDbObjectId& id, OdDb::OpenMode mode) {
  return OdDbBlockTableRecord::castOrThrow(id.fetchObjectOrThrow(mode).get());
}

OdDbLayoutManagerImpl* managerOf(const OdDbDatabase* database) { return OdDbLayoutManagerImpl::of(database); }

void makePaperSpaceBlock(OdDbDatabase* database, const OdDbObjectId& blockId) {
  OdDbObjectPtr object = database->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTable::desc());
  OdDbBlockTableImpl::switchPaperSpace(table.get(), blockId);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Making a layout current.

void activateLayout(OdDbDatabase* database, const OdDbObjectId& layoutId) {
  OdDbDatabaseHeaderState* impl = OdDbDatabaseHeaderState::of(database);
  const OdDbObjectId oldId = database->layoutIdOfCurrentSpace();
  if (oldId == layoutId) return;
  const bool oldAvailable = !oldId.isNull() && oldId.objectAvailable();
  if (oldAvailable) {
    OdDbLayoutPtr old = openLayout(oldId, OdDb::kForRead);
    if (OdDbLayoutManagerImpl* manager = managerOf(database)) manager->fireLayoutLeaving(old->fetchLayoutName(), oldId);
  }

  OdDbLayoutPtr layout = openLayout(layoutId, OdDb::kForRead);
  OdDbLayoutImpl* layoutImpl = OdDbLayoutImpl::refreshViewportLists(layout.get());
  const OdDbObjectId blockId = layout->fetchBlockRecordId();
  const OdDbObjectId paperId = database->idOfPaperSpace();
  const bool toModel = blockId == database->idOfModelSpace();
  const bool swapPaper = !toModel && blockId != paperId;

  database->recordLayoutSwitch(oldId, blockId == paperId ? OdDbObjectId() : paperId);
  if (swapPaper) makePaperSpaceBlock(database, blockId);

  const OdUInt8 tilemode = toModel ? 1 : 0;
  if (impl->header().TILEMODE != tilemode) {
    const OdString name(OD_T("TILEMODE"));
    impl->notifyHeaderVarWillChange(database, name);
    impl->notifyWillChange_TILEMODE(database);
    OdSmartPtr<OdRxEventImpl> events = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
    if (!events.isNull()) events->notifySysvarAboutToChange(database, name);
    impl->header().TILEMODE = tilemode;
    layoutImpl->m_pendingFlags |= OdDbLayoutImpl::kAnnounceTilemode;
  }

  if (oldAvailable && !database->changedByUndo()) {
    OdDbLayoutPtr old = openLayout(oldId, OdDb::kForRead);
    const bool headerValue = database->getPSLTSCALE() != 0;
    if (old->fetchPsltscale() != headerValue) {
      old->upgradeToWrite();
      old->assignPsltscale(headerValue);
    }
  }

  layoutImpl->applyToDatabase();

  if (swapPaper) {
    OdDbBlockTableRecordPtr block = openBlock(blockId, OdDb::kForRead);
    OdDbObjectIteratorPtr it = block->makeEntityIterator(false, true, false);
    OdDbDatabaseHostedState::BlockSnapshot& snapshot = OdDbDatabaseHostedState::of(database)->blockSnapshot();
    if (!it->isAtEnd()) snapshot.lastEntityId = it->currentId();
    snapshot.blockId = blockId;
    snapshot.handleSeed = database->handseedRange();
    snapshot.cached = nullptr;
  }
  // Releasing the layout closes it: its close hook announces TILEMODE and the switch.
  layout = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Adding.

OdDbPlotSettingsValidatorPtr plotValidatorOf(OdDbDatabase* database) {
  OdDbHostAppServices* host = database->appServices();
  OdRxObjectPtr holder = host ? host->settingsValidatorForPlots() : OdRxObjectPtr();
  if (holder.isNull() || !OdDbPlotSettingsValidator::desc()) return OdDbPlotSettingsValidatorPtr();
  return OdDbPlotSettingsValidatorPtr::cast(holder);
}

OdDbLayoutPtr makeBoundLayout(OdDbDatabase* database, const OdString& name, const OdDbObjectId& blockId) {
  OdDbLayoutPtr layout = OdDbLayout::createObject();
  if (!isValidLayoutName(name, database)) throw OdError(eInvalidLayoutName);
  layout->assignLayoutName(name);
  if (database->getMEASUREMENT() == 1) {
    if (OdDbPlotSettingsValidatorPtr validator = plotValidatorOf(database))
      validator->assignPaperUnits(layout.get(), 1);
    else
      OdDbLayoutImpl::getImpl(layout.get())->m_paperUnits = 1;
  }
  layout->bindToDatabase(database, blockId);
  if (OdDbLayoutManagerImpl* manager = managerOf(database))
    manager->fireLayoutAdded(layout->fetchLayoutName(), layout->ownId());
  return layout;
}

OdDbObjectId addLayout(OdDbDatabase* database, const OdString& name, OdDbObjectId* blockId) {
  OdDbObjectPtr object = database->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(object.get());
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTable::desc());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("*Paper_Space")));
  const OdDbObjectId newBlockId = table->addRecord(block.get());
  block = nullptr;
  table = nullptr;
  object = nullptr;
  OdDbLayoutPtr layout;
  try {
    layout = makeBoundLayout(database, name, newBlockId);
  } catch (...) {
    // A refused layout leaves no orphan block behind.
    OdDbObjectPtr orphan = newBlockId.fetchObject(OdDb::kForWrite);
    if (!orphan.isNull()) orphan->setErasedState(true);
    throw;
  }
  if (blockId) *blockId = newBlockId;
  return layout->ownId();
}

// ---------------------------------------------------------------------------------------------
// Renaming.

void changeLayoutName(OdDbDatabase* database, const OdString& oldName, const OdString& newName) {
  const OdDbObjectId id = database->findLayoutByName(oldName);
  OdDbLayoutManagerImpl* manager = managerOf(database);
  if (manager) manager->fireLayoutNameChanging(oldName, newName, id);
  try {
    if (id.isNull()) throw OdError(eInvalidKey);
    OdDbLayoutPtr layout = openLayout(id, OdDb::kForWrite);
    layout->assignLayoutName(newName);
  } catch (...) {
    if (manager) manager->fireLayoutNameChangeAborted(oldName, newName, id);
    throw;
  }
  if (manager) manager->fireLayoutNameChanged(oldName, newName, id);
}

// ---------------------------------------------------------------------------------------------
// Deleting.

void deleteLayoutByName(OdDbDatabase* database, const OdString& name) {
  const OdDbObjectId id = database->findLayoutByName(name);
  if (id.isNull() || id.isErasedOrMissing()) throw OdError_InvalidKey();
  OdDbLayoutManagerImpl* manager = managerOf(database);
  if (manager) manager->fireLayoutRemoving(name, id);

  OdDbLayoutPtr layout = openLayout(id, OdDb::kForWrite);
  const OdDbObjectId blockId = layout->fetchBlockRecordId();
  if (blockId == database->idOfModelSpace()) {
    if (manager) manager->fireLayoutRemoveAborted(name, id);
    throw OdError(eModelSpaceLayoutCanTBeDeleted);
  }

  OdDbDictionaryPtr dictionary = odDbOpenLayoutDictionary(database, true, OdDb::kForRead);
  if (blockId == database->idOfPaperSpace()) {
    const OdDbObjectId modelLayoutId = openBlock(database->idOfModelSpace(), OdDb::kForRead)->layoutId();
    OdDbObjectId replacement;
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone();
         it->advance()) {
      const OdDbObjectId entry = it->entryObjectId();
      if (entry != modelLayoutId && entry != id) replacement = entry;
    }
    if (replacement.isNull()) {
      if (manager) manager->fireLayoutRemoveAborted(name, id);
      throw OdError(eLastPaperSpaceLayoutCanTBeDeleted);
    }
    if (database->getTILEMODE() == 0) {
      // The layout being deleted is current: let the replacement take over.
      layout = nullptr;
      database->activateLayout(replacement);
      layout = openLayout(id, OdDb::kForWrite);
    } else {
      OdDbLayoutPtr next = openLayout(replacement, OdDb::kForRead);
      if (next->fetchBlockRecordId() != database->idOfPaperSpace()) {
        makePaperSpaceBlock(database, next->fetchBlockRecordId());
        OdDbLayoutImpl::getImpl(next.get())->applyToDatabase();
      }
    }
  }

  OdDbBlockTableRecordPtr block = openBlock(blockId, OdDb::kForWrite);
  const OdInt32 tabOrder = layout->fetchTabOrder();
  layout->setErasedState(true);
  block->setErasedState(true);
  layout = nullptr;
  block = nullptr;
  if (manager) manager->fireLayoutRemoved(name, id);

  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    OdDbLayoutPtr other = OdDbLayout::tryCast(it->entryObjectId().fetchObject(OdDb::kForRead).get());
    if (other.isNull() || other->fetchTabOrder() <= tabOrder) continue;
    other->upgradeToWrite();
    other->assignTabOrder(static_cast<OdInt16>(other->fetchTabOrder() - 1));
  }
}
