// A block record copied into another database: overlaid and external references map onto what
// the destination has of them; other blocks are copied.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/blocks/OdDbPlaceholderBlock.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/tables/OdDbSymbolTable.h"
#include "runtime/errors/OdError.h"

namespace {
using Impl = OdDbBlockTableRecordImpl;
}  // namespace

// Returns the one placeholder block of the database, made on first use and remembered in the
// database. If the remembered block has been erased, a new one is made and takes its place.
OdDbObjectId odDbPlaceholderBlockId(OdDbDatabase* database) {
  if (!database) throw OdError(eNoDatabase);
  OdDbDatabaseImpl* impl = database->impl();
  if (!impl->m_placeholderBlockId.isNull() && !impl->m_placeholderBlockId.isErasedOrMissing())
    return impl->m_placeholderBlockId;
  OdDbSymbolTablePtr blocks =
      OdDbSymbolTable::castOrThrow(database->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("*U")));
  impl->m_placeholderBlockId = blocks->addRecord(block.get());
  return impl->m_placeholderBlockId;
}

// Returns the new copy, or null when no copy is made because the block is already mapped or is
// mapped here to a block of the destination. In the latter case the pair is stored first, so that
// references to this block can be translated.
OdDbObjectPtr OdDbBlockTableRecord::makeWblockCopyDefault(OdDbIdMapping& idMap) const {
  const Impl* self = static_cast<const Impl*>(requireReadable());
  {
    OdDbIdMapPair known(ownId());
    // A pair without a target still counts as handled when its flag1 is set.
    if (idMap.lookUpPair(known) && (!known.value.isNull() || known.flag1)) return OdDbObjectPtr();
  }
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!destination) throw OdError(eNoDatabase);
  const bool overlaid = self->flagBit(Impl::kOverlaid);
  const bool reference = overlaid || self->flagBit(Impl::kExternalReference);
  OdDbObjectId blockId;
  idMap.extraId(blockId);
  // Only an overlaid reference takes this way out; an ordinary external reference goes on to the
  // name lookup.
  if (!blockId.isNull() && overlaid) {
    idMap.storePair(OdDbIdMapPair(ownId(), odDbPlaceholderBlockId(destination), 1, 1));
    return OdDbObjectPtr();
  }
  // True when the block table of the source is itself in the map as cloned. It stays false for a
  // record outside a database.
  bool tableCloned = false;
  if (OdDbDatabase* origin = residentDatabase()) {
    OdDbIdMapPair tablePair(origin->idOfBlockTable());
    tableCloned = idMap.lookUpPair(tablePair) && tablePair.flag1;
  }
  // A reference whose name the destination already has is mapped to that block instead of being
  // copied a second time. This is skipped when the whole table is cloned, and ordinary blocks
  // never take this path.
  if (!tableCloned && reference) {
    OdDbSymbolTablePtr blocks =
        OdDbSymbolTable::tryCast(destination->idOfBlockTable().fetchObject(OdDb::kForRead).get());
    const OdDbObjectId same = blocks.isNull() ? OdDbObjectId() : blocks->lookupId(self->baseName());
    if (!same.isNull() && same.databasePtr() == destination) {
      idMap.storePair(OdDbIdMapPair(ownId(), same, 0, 1));
      return OdDbObjectPtr();
    }
  }
  OdDbObjectPtr copy = OdDbSymbolTableRecord::makeWblockCopyDefault(idMap);
  OdDbBlockTableRecordPtr clone = OdDbBlockTableRecord::tryCast(copy.get());
  // The base class may return null or an object of another class; either is passed on untouched.
  if (clone.isNull()) return copy;
  Impl* cloneImpl = Impl::getImpl(clone.get());
  // A copied reference has not loaded its drawing in the destination.
  if (reference && !cloneImpl->stateBit(Impl::kStateUnloaded) && cloneImpl->flagBit(Impl::kXrefResolved)) {
    cloneImpl->setFlagBit(Impl::kXrefResolved, false);
    cloneImpl->setStateBit(Impl::kStateLoadFailed, false);
  }
  // With the whole table cloned, the copy keeps the numbered name of its source.
  if (tableCloned) cloneImpl->m_numberedName = self->m_numberedName;
  return copy;
}
