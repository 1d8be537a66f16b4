// Copying a layout with its block.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/core/OdDbObjectDuplication.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventReactor.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutManager.h"
#include "layouts/OdDbLayoutManagerImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Names the copy of the layout once the copies exist and before their references are translated,
// which a copy sends once, after its last (not deferred) call.
class OdCloneEventReactor : public OdRxEventReactor {
 public:
  void deepCloneTranslating(OdDbIdMapping& idMap) override {
    OdDbIdMapPair pair(m_sourceId);
    if (!idMap.lookUpPair(pair) || pair.value.isNull()) return;
    OdDbLayoutPtr copy = OdDbLayout::tryCast(pair.value.fetchObject(OdDb::kForWrite).get());
    if (copy.isNull()) return;
    // The copy is not in the layout dictionary yet: a name the dictionary holds is refused here.
    if (OdDbDatabase* database = copy->residentDatabase()) {
      OdDbDictionaryPtr layouts =
          OdDbDictionaryPtr::cast(database->idOfLayoutDictionary(false).fetchObject(OdDb::kForRead));
      if (!layouts.isNull() && layouts->hasName(m_newName)) throw OdError(eLayoutAlreadyExists);
    }
    copy->assignLayoutName(m_newName);
    if (m_tabOrder != 0) copy->assignTabOrder(static_cast<OdInt16>(m_tabOrder));
  }

  OdDbObjectId m_sourceId;
  OdString m_newName;
  OdInt32 m_tabOrder = 0;
};

// Attached to the event object for the life of the copy.
class ReactorAttachment {
 public:
  explicit ReactorAttachment(OdRxEventReactor* reactor) : m_events(findRxEventObject()), m_reactor(reactor) {
    if (!m_events.isNull()) m_events->addReactor(m_reactor);
  }
  ~ReactorAttachment() {
    if (!m_events.isNull()) m_events->removeReactor(m_reactor);
  }
  ReactorAttachment(const ReactorAttachment&) = delete;
  ReactorAttachment& operator=(const ReactorAttachment&) = delete;

 private:
  OdSmartPtr<OdRxEvent> m_events;
  OdRxEventReactor* m_reactor;
};

OdArray<OdDbObjectId> listOf(const OdDbObjectId& id) {
  OdArray<OdDbObjectId> ids;
  ids.push_back(id);
  return ids;
}

}  // namespace

OdDbObjectId OdDbLayoutManager::copyLayout(OdDbDatabase* database, const OdDbLayout* source, const OdString& newName,
                                           int tabOrder) {
  if (!source) return OdDbObjectId();
  const OdString sourceName = source->fetchLayoutName();
  const OdDbObjectId sourceId = source->ownId();
  m_pImpl->fireLayoutCopying(sourceName, sourceId);
  OdDbObjectId result;
  if (database) {
    OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
    map->setDestinationDatabase(database);
    // Into another drawing the source's paper space is copied like any other layout block, not
    // mapped onto the destination's.
    if (source->residentDatabase() != database)
      if (OdDbIdMappingImpl* impl = dynamic_cast<OdDbIdMappingImpl*>(map.get())) impl->setCloneContext(8);
    OdStaticRxObject<OdCloneEventReactor> reactor;
    reactor.m_sourceId = sourceId;
    reactor.m_newName = newName;
    reactor.m_tabOrder = tabOrder;
    {
      ReactorAttachment attached(&reactor);
      try {
        OdDbDatabase* origin = source->residentDatabase();
        const OdDbObjectId blockId = source->fetchBlockRecordId();
        if (origin == database) {
          odDbDuplicateObjects(database, listOf(blockId), database->idOfBlockTable(), *map, true);
          odDbDuplicateObjects(database, listOf(sourceId), source->recordedOwnerId(), *map, false);
        } else if (origin) {
          odDbDuplicateObjectsInto(origin, listOf(blockId), database->idOfBlockTable(), *map, 1, true);
          // A layout block copied into another drawing leaves its entities to its layout: they
          // join the copied block here.
          OdDbIdMapPair blockPair(blockId);
          if (map->lookUpPair(blockPair) && blockPair.flag1 && !blockPair.value.isNull()) {
            OdArray<OdDbObjectId> entities;
            OdDbBlockTableRecordPtr block =
                OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForRead).get());
            for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
              entities.push_back(it->currentId());
            block = nullptr;
            if (!entities.isEmpty()) odDbDuplicateObjectsInto(origin, entities, blockPair.value, *map, 1, true);
          }
          odDbDuplicateObjectsInto(origin, listOf(sourceId), database->idOfLayoutDictionary(true), *map, 4, false);
        }
        OdDbIdMapPair pair(sourceId);
        if (map->lookUpPair(pair) && pair.flag1) result = pair.value;
        // Entering the layout dictionary gave the copy the next tab; the order asked for wins.
        if (!result.isNull() && tabOrder != 0) {
          OdDbLayoutPtr copy = OdDbLayout::tryCast(result.fetchObject(OdDb::kForWrite).get());
          if (!copy.isNull()) copy->assignTabOrder(static_cast<OdInt16>(tabOrder));
        }
      } catch (...) {
        // A failed copy answers the null id, without an exception.
        result = OdDbObjectId();
      }
    }
  }
  if (!result.isNull())
    m_pImpl->fireLayoutCopied(sourceName, sourceId, newName, result);
  else
    m_pImpl->fireLayoutCopyAborted(sourceName, sourceId);
  return result;
}
