// The naming and adding of a symbol table record cloned into a table of another drawing, or of its
// own: duplicate names by the id mapping's duplicate-record mode, and the names of records that come
// with an external reference.
#include "database/tables/OdDbSymbolTableRecordImpl.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdMapping.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "runtime/errors/OdError.h"

namespace {

// The clone contexts and duplicate-record modes the naming tells apart.
constexpr int kContextBind = 3;
constexpr int kContextXref = 4;
constexpr int kContextXrefAsIs = 9;
constexpr int kModeReplace = 2;
constexpr int kModeXrefMangle = 3;
constexpr int kModeMangle = 4;
// Has no case of its own in addToTableWithDuplicateHandling, so a clash there falls to the default
// and the existing record is kept.
constexpr int kModeUnmangle = 5;

// Numbered names past this many are refused rather than tried for ever.
constexpr int kNumberBound = 10000000;

// Erased records are opened too, so the prefix for a cloned name can still be read from an erased
// block.
OdString recordNameOf(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, true);
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(object.heldObject());
  return record.isNull() ? OdString() : record->recordName();
}

// Gives the owner for a clone that yields to an existing record: the database itself instead of
// the table.
OdDbObjectId ownIdOfDestination(OdDbIdMapping& idMap) {
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!destination) throw OdError(eNoDatabase);
  return destination->ownId();
}

// A name made by the audit from a handle.
OdString generatedNameFor(const OdDbObjectId& id) {
  return odDbAuditGeneratedName(id.isNull() ? 0 : OdUInt64(id.handleValue()));
}

}  // namespace

// True means the clone is settled, false that its name was taken. What false leaves behind depends
// on the mode: the two mangling modes leave the pair and the clone as they were, so another name
// can be tried, while the others have already pointed the pair at the existing record.
bool OdDbSymbolTableRecordImpl::addToTableWithDuplicateHandling(OdDbIdMapPair& pair, OdDbSymbolTable* table,
                                                                OdDbIdMapping& idMap, OdDbSymbolTableRecord* clone) {
  // One retry after the audit's name replaced an empty one.
  for (int attempt = 0;; ++attempt) {
    try {
      table->addRecord(clone);
      return true;
    } catch (const OdError_DuplicateRecordName& error) {
      const OdDbObjectId existing = error.existingRecordId();
      switch (static_cast<int>(idMap.duplicateRecordMode())) {
        case kModeReplace:
          pair.value = existing;
          idMap.storePair(pair);
          // The swap puts the clone's content under the existing id, so references already held to
          // that id reach the new record. The pair therefore keeps the existing id as its value.
          clone->swapIdentityWith(existing, true, true);
          return false;
        case kModeXrefMangle:
        case kModeMangle: return false;  // the caller tries another name
        default:
          pair.value = existing;
          idMap.storePair(pair);
          clone->assignOwnerId(ownIdOfDestination(idMap));
          return false;
      }
    } catch (const OdError& error) {
      // Only the first empty name is mended. Any other error, or an empty name on the second try,
      // goes on to the caller.
      if (error.code() != eEmptyRecordName || attempt > 0) throw;
      hostServicesFor(m_pDatabase).warnCodeWithObjectPlain(eEmptyRecordName, pair.key);
      // A table that already has a nameless record takes that one in place of the clone. The
      // result is still true, which ends the numbering loop of attachToOwnerAfterCopy.
      const OdDbObjectId empty = table->lookupId(OdString());
      if (!empty.isNull()) {
        pair.value = empty;
        idMap.storePair(pair);
        clone->assignOwnerId(ownIdOfDestination(idMap));
        return true;
      }
      storeInOwnerRecord(OdDbObjectId());
      const bool xref = idMap.cloneContext() == kContextXref;
      // The clone's own handle is used if it has one, else the source's. For an external reference
      // the source's handle is used in every case, and the suffix marks the name.
      OdString name = generatedNameFor(!xref && !m_id.isNull() ? m_id : pair.key);
      if (xref) name += OD_T("_XREF");
      storeName(name);
    }
  }
}

bool OdDbSymbolTableRecordImpl::addCloneToTable(OdDbIdMapPair& pair, OdDbSymbolTable* table, OdDbIdMapping& idMap,
                                                OdDbSymbolTableRecord* clone) {
  const bool added = addToTableWithDuplicateHandling(pair, table, idMap, clone);
  // Opens the pair's value and not the clone, since duplicate handling may have redirected the
  // pair to an existing record, which then is the one to be marked resolved.
  OdDbObjectPtr value = pair.value.fetchObject(OdDb::kForWrite);
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(value.heldObject());
  if (!record.isNull()) {
    OdDbSymbolTableRecordImpl* impl = getImpl(record.heldObject());
    if (impl->flagBit(kDependent)) impl->setFlagBit(kResolved, true);
  }
  return added;
}

void OdDbSymbolTableRecordImpl::addXrefClone(OdDbIdMapPair& pair, OdDbSymbolTable* table, OdDbIdMapping& idMap,
                                             OdDbSymbolTableRecord* clone, const OdDbObjectId& xrefBlock) {
  // Copied first because storeName overwrites m_name, and each numbered name must be built from
  // the original.
  const OdString base = m_name;
  const OdString prefix = recordNameOf(xrefBlock);
  switch (idMap.cloneContext()) {
    case kContextBind:
      // Binding "DOOR" from block "PLAN" tries "PLAN$0$DOOR", then "PLAN$1$DOOR", until the table
      // accepts one. The duplicate-record mode plays no part here.
      for (int n = 0; n < kNumberBound; ++n) {
        OdString name;
        name.printFormatted(OD_T("%ls$%d$%ls"), prefix.c_str(), n, base.c_str());
        storeName(name);
        try {
          table->addRecord(clone);
          return;
        } catch (const OdError_DuplicateRecordName&) {
        }
      }
      throw OdError(eOutOfRange);
    case kContextXref:
      // The block is assigned before the record is added, so the table receives it with its
      // reference and its "PLAN|DOOR" style of name in place.
      assignXrefBlockId(xrefBlock, clone);
      storeName(prefix + OD_T('|') + base);
      addCloneToTable(pair, table, idMap, clone);
      return;
    case kContextXrefAsIs: addToTableWithDuplicateHandling(pair, table, idMap, clone); return;
    default: return;  // not added here
  }
}

// Gives an already placed clone the name of its source and records the outcome in the result
// mapping. Only the xref mangling mode numbers the name; in every other mode a clash makes the
// clone yield to the existing record.
void OdDbSymbolTableRecordImpl::nameCloneForMerge(OdDbIdMapPair& pair, OdDbIdMapping& idMap, OdDbIdMapping& result) {
  OdDbObjectPtr object = pair.key.fetchObjectOrThrow(OdDb::kForRead);
  OdDbSymbolTableRecordPtr source = OdDbSymbolTableRecord::castOrThrow(object.heldObject());
  const OdString name = source->recordName();
  // Only the name was needed, so both pointers are dropped and the source is not held during the
  // renames.
  source = nullptr;
  object = nullptr;
  bool duplicate = false;
  if (static_cast<int>(idMap.duplicateRecordMode()) == kModeXrefMangle) {
    OdDbObjectId xrefBlock;
    idMap.extraId(xrefBlock);
    const OdString prefix = recordNameOf(xrefBlock);
    for (int n = 0;; ++n) {
      if (n >= kNumberBound) throw OdError(eOutOfRange);
      OdString numbered;
      numbered.printFormatted(OD_T("%ls$%d$%ls"), prefix.c_str(), n, name.c_str());
      try {
        renameThroughTable(numbered);
        break;
      } catch (const OdError_DuplicateRecordName&) {
      }
    }
  } else {
    try {
      renameThroughTable(name);
    } catch (const OdError_DuplicateRecordName& error) {
      duplicate = true;
      pair.value = error.existingRecordId();
      idMap.storePair(pair);
      storeInOwnerRecord(ownIdOfDestination(idMap));
    }
  }
  // Keyed by the clone's id, not the source's. A clone 2F that kept its place gives (2F, 2F, 1,
  // 1); one that yielded to 1A gives (2F, 1A, 0, 1).
  result.storePair(OdDbIdMapPair(m_id, duplicate ? pair.value : m_id, duplicate ? 0 : 1, 1));
}

void OdDbSymbolTableRecord::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(owner);
  if (table.isNull()) {
    OdDbObject::attachToOwnerAfterCopy(idPair, owner, idMap);
    return;
  }
  requireWritable();
  OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(this);
  OdDbObjectId xrefBlock;
  idMap.extraId(xrefBlock);
  // A reference block in the mapping takes precedence: the clone context then decides the naming,
  // and the mode matters only if the name clashes.
  if (!xrefBlock.isNull()) {
    impl->addXrefClone(idPair, table.get(), idMap, this, xrefBlock);
    return;
  }
  const int mode = static_cast<int>(idMap.duplicateRecordMode());
  // Kept outside the loop so that each try composes from the original name and not from the one
  // tried before.
  const OdString base = impl->nameValue();
  if (mode == kModeMangle) {
    for (int n = 0; n < kNumberBound; ++n) {
      // A record that keeps its name is added as it is, once.
      const bool renamed = impl->composeCloneName(idMap.cloneContext(), mode, base, n, OdString());
      // Stops when the clone is settled, or when its name was left unchanged, since trying the
      // same name again would only clash again.
      if (impl->addToTableWithDuplicateHandling(idPair, table.get(), idMap, this) || !renamed) return;
    }
    throw OdError(eOutOfRange);
  }
  // The name is composed once, with number 0, and gets a single try; there is no numbering in this
  // mode.
  if (mode == kModeUnmangle) impl->composeCloneName(idMap.cloneContext(), mode, base, 0, OdString());
  impl->addToTableWithDuplicateHandling(idPair, table.get(), idMap, this);
}
