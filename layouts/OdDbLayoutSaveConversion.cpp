/*
 * Converts layout and viewport data to the form that older formats keep, and carries a VX record's
 * on or off state back to a viewport. The rebuild collects the paper-space viewports, passes them
 * with a separate chain order to rebuildVxRecords, and stores the returned record ids on the
 * viewports and in the database's cached ids. Emptying the layout dictionary works from a copied
 * list of ids and erases a layout's block before its entry goes. Handles to layouts are let go
 * before the objects tied to them are changed.
 */
#include "layouts/OdDbLayoutSaveConversion.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbVXTableRebuild.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// Null when the drawing has no paper space or it has no layout: there is nothing to rebuild from.
OdDbLayoutPtr openLayoutOf(const OdDbObjectId& blockId) {
  OdDbObjectPtr blockObject = blockId.fetchObject(OdDb::kForRead);
  if (blockObject.isNull()) return OdDbLayoutPtr();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(blockObject.get());
  // A missing block or layout gives a null pointer, which the caller takes as nothing to do. An
  // object of the wrong class throws instead, so a bad link is not mistaken for a drawing without
  // paper space.
  if (block.isNull()) throw OdError_NotThatKindOfClass(blockObject->classDescriptor(), OdDbBlockTableRecord::desc());
  OdDbObjectPtr layoutObject = block->layoutId().fetchObject(OdDb::kForRead);
  if (layoutObject.isNull()) return OdDbLayoutPtr();
  OdDbLayoutPtr layout = OdDbLayout::tryCast(layoutObject.get());
  if (layout.isNull()) throw OdError_NotThatKindOfClass(layoutObject->classDescriptor(), OdDbLayout::desc());
  return layout;
}

}  // namespace

void odDbRebuildVxTable(OdDbDatabase* database) {
  if (!database) throw OdError(eNoDatabase);
  OdDbLayoutPtr layout = openLayoutOf(database->idOfPaperSpace());
  if (layout.isNull()) return;
  OdArray<OdDbVXViewportEntry> walk;
  for (OdDbObjectIteratorPtr it = layout->newViewportIterator(); !it->isAtEnd(); it->stepOnce(true, true)) {
    OdDbViewportPtr viewport = OdDbViewportPtr::cast(it->currentId().fetchObject(OdDb::kForRead));
    if (viewport.isNull()) continue;
    // The position in this list is what later pairs a viewport with its record, so anything that
    // is no viewport is skipped before it takes a place.
    walk.append(OdDbVXViewportEntry{viewport->ownId(), viewport->isOnAndVisible()});
  }
  OdArray<OdDbObjectId> chainOrder;
  for (OdDbObjectIteratorPtr it = layout->newCurrentFirstViewportIterator(); !it->isAtEnd(); it->stepOnce(true, true))
    chainOrder.append(it->currentId());
  // The layout is released here because its viewports are opened for writing below.
  layout = nullptr;
  const OdDbVXRebuildResult result = rebuildVxRecords(database, walk, chainOrder);
  // Entry i of the walk owns record id i, and the shorter list sets the end. With three viewports
  // and two record ids, the third viewport keeps the header id it had.
  for (OdUInt32 i = 0; i < walk.length() && i < result.recordIds.length(); ++i) {
    OdDbViewportPtr viewport = OdDbViewportPtr::cast(walk[i].viewportId.fetchObject(OdDb::kForWrite));
    if (viewport.isNull()) continue;
    // The next line assigns the field directly on the implementation object, so write access is
    // demanded here first.
    viewport->requireWritable();
    OdDbViewportImpl::getImpl(viewport.get())->m_viewportHeaderId = result.recordIds[i];
  }
  OdDbDatabaseCachedIds::of(database)->currentVxRecordId() = result.firstRecordId;
}

void odDbSwitchViewportByVxRecord(const OdDbObjectId& viewportId, bool on) {
  // A record that names no viewport leaves the viewports as the file has them.
  if (viewportId.isNull()) return;
  OdDbViewportPtr viewport = OdDbViewportPtr::cast(viewportId.fetchObject(OdDb::kForWrite).get());
  if (viewport.isNull()) return;
  if (on)
    viewport->switchOn();
  else
    viewport->switchOff();
}

void odDbTakeLayoutsOutForOldDxf(OdDbDatabase* database) {
  if (!database) return;
  OdDbDictionaryPtr layouts = odDbOpenLayoutDictionary(database, false, OdDb::kForWrite);
  if (layouts.isNull()) return;
  const OdDbObjectId modelSpace = database->idOfModelSpace();
  const OdDbObjectId paperSpace = database->idOfPaperSpace();
  // The names first: removing entries while iterating would move the iterator.
  OdArray<OdDbObjectId> entries;
  for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(); !it->isDone(); it->advance())
    entries.append(it->entryObjectId());
  for (const OdDbObjectId& id : entries) {
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead, true);
    OdDbLayoutPtr layout = OdDbLayout::tryCast(object.get());
    if (layout.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbLayout::desc());
    const OdDbObjectId blockId = layout->fetchBlockRecordId();
    // Both handles are dropped so that no read access to the layout remains while its block is
    // erased and its entry removed.
    layout = nullptr;
    object = nullptr;
    // With Model, a Layout1 on the current paper space and a Layout2 on another block, all three
    // entries leave the dictionary but only the block of Layout2 is erased.
    if (!blockId.isNull() && blockId != modelSpace && blockId != paperSpace) {
      OdDbObjectPtr block = blockId.fetchObject(OdDb::kForWrite);
      if (!block.isNull()) block->setErasedState(true);
    }
    layouts->removeId(id);
  }
}
