// Entities whose record names no owner, a handle no record has, or the entity itself. The DXF reader
// places an entity in the block whose section holds it; here the block whose list holds it is its
// owner, and the host hears of each.
#include "fileio/dwg/OdDwgFileLoader.h"

#include <unordered_map>

#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdObjectHandle.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/rx/OdRxClass.h"

namespace {

const OdDbRepairKind kOwnerSettled{"1 entity whose owner is missing or itself is drawn in the block that holds it: ",
                                   " entities whose owner is missing or themselves are drawn in the block that holds "
                                   "them, the first ",
                                   OdDbRepairKind::Detail::kInParentheses, 40};
// Such an entity that no block's list holds either: nothing of the drawing reaches it (a recovery
// gives such entities to the model space).
const OdDbRepairKind kOwnerNowhere{"1 entity whose owner is missing or itself is in no block's list: ",
                                   " entities whose owner is missing or themselves are in no block's list, the first ",
                                   OdDbRepairKind::Detail::kInParentheses, 40};

}  // namespace

bool OdDwgFileLoader::settleEntityOwner(OdDbIdStub* stub, const OdDbObjectId& earlier, const OdDbObject* entity) {
  const OdDbObjectId owner = stub->ownerId();
  if (holdsEntity(owner, stub)) return false;
  // A block's BLOCK and ENDBLK belong to it through its record, which names them, whatever they
  // name: they are no entities of its list, and are never drawn.
  const OdRxClass* cls = entity->classDescriptor();
  if (cls && ((OdDbBlockBegin::desc() && cls->isDerivedFromClass(OdDbBlockBegin::desc())) ||
              (OdDbBlockEnd::desc() && cls->isDerivedFromClass(OdDbBlockEnd::desc())))) {
    if (owner.isNull()) stub->setOwnerId(earlier);
    return false;
  }
  OdString how;
  if (owner.isNull())
    how = OD_T("its record names no owner");
  else if (owner.stub() == stub)
    how = OD_T("its record names itself as its owner");
  else
    how = OdString(OD_T("its record names the missing handle ")) + handleToText(owner.stub()->handle());
  const OdString kind = entity->classDescriptor()->dxfName();
  if (holdsEntity(earlier, stub)) {
    stub->setOwnerId(earlier);
    odDbNoteRepair(m_database, kOwnerSettled, OdDbRepair{kind, handleToText(stub->handle()), how});
    return true;
  }
  stub->setOwnerId(OdDbObjectId());
  m_waitingOwners.push_back(WaitingOwner{stub, kind, how});
  return true;
}

void OdDwgFileLoader::settleWaitingOwners() {
  if (m_waitingOwners.empty() || !m_database) return;
  std::vector<WaitingOwner> waiting;
  waiting.swap(m_waitingOwners);
  std::unordered_map<const OdDbIdStub*, const WaitingOwner*> byStub;
  OdDbHostAppServices* host = m_database->appServices();
  for (const WaitingOwner& entry : waiting) {
    // Its owner's record, read after it, names it among its own (a block its BLOCK and ENDBLK).
    if (holdsEntity(entry.stub->ownerId(), entry.stub)) {
      if (host)
        odDbNoteRepair(m_database, kOwnerSettled,
                       OdDbRepair{entry.kind, handleToText(entry.stub->handle()), entry.how});
      continue;
    }
    byStub.emplace(entry.stub, &entry);
  }
  OdSmartPtr<OdDbSymbolTable> blocks = OdDbSymbolTable::tryCast(m_database->idOfBlockTable().fetchObject().get());
  if (!blocks.isNull()) {
    for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone() && !byStub.empty(); it->advance()) {
      const OdDbObjectId blockId = it->currentId();
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(blockId.fetchObject().get());
      if (block.isNull()) continue;
      for (OdDbObjectIteratorPtr entities = block->makeEntityIterator(true, false);
           !entities->isAtEnd() && !byStub.empty(); entities->stepOnce(true, false)) {
        const auto found = byStub.find(entities->currentId().stub());
        if (found == byStub.end()) continue;
        OdDbIdStub* stub = const_cast<OdDbIdStub*>(found->first);
        stub->setOwnerId(blockId);
        if (host)
          odDbNoteRepair(m_database, kOwnerSettled,
                         OdDbRepair{found->second->kind, handleToText(stub->handle()), found->second->how});
        byStub.erase(found);
      }
    }
  }
  // No block holds them: the host hears of each.
  for (const WaitingOwner& entry : waiting)
    if (host && byStub.count(entry.stub))
      odDbNoteRepair(m_database, kOwnerNowhere, OdDbRepair{entry.kind, handleToText(entry.stub->handle()), entry.how});
}
