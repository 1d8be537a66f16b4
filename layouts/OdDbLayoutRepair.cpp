// The default model and paper layouts, the layouts of a new database, and the repair of the layout
// dictionary after a drawing is read.

#include <algorithm>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/core/OdDbHostAppServices.h"
#include "layouts/OdDbLayoutActivation.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbLayoutUpdater.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "runtime/errors/OdError.h"

namespace {

void setFlag(OdUInt16& flags, OdUInt16 bit, bool on) {
  flags = on ? static_cast<OdUInt16>(flags | bit) : static_cast<OdUInt16>(flags & ~bit);
}

}  // namespace

OdDbLayoutPtr createModelLayout(OdDbDatabase* database, const OdDbObjectId& modelSpaceId) {
  OdDbLayoutPtr layout = makeBoundLayout(database, OdString(OD_T("Model")), modelSpaceId);
  layout->assignTabOrder(0);
  layout->assignModelType(true);
  OdDbLayoutImpl* self = OdDbLayoutImpl::getImpl(layout.get());
  if (OdDbPlotSettingsValidatorPtr validator = plotValidatorOf(database)) {
    validator->assignStandardScaleIndex(layout.get(), 0);
    validator->assignPlotType(layout.get(), 0);
    validator->assignPlotDevice(layout.get(), OdString(OD_T("None")), OdString());
  } else {
    // Without a validator the same settings go in directly.
    self->m_standardScaleType = 0;
    self->m_plotType = 0;
    self->m_deviceName = OdString(OD_T("none_device"));
    self->m_canonicalMediaName = OdString();
  }
  self->m_limitsMax = database->getLIMMAX();
  self->m_extentsMin = database->getEXTMIN();
  self->m_extentsMax = database->getEXTMAX();
  self->m_insertionBase = database->getINSBASE();
  setFlag(self->m_layoutFlags, OdDbLayoutImpl::kLimcheck, database->getLIMCHECK() != 0);
  return layout;
}

OdDbLayoutPtr createPaperLayout(OdDbDatabase* database, const OdDbObjectId& paperBlockId, int tabOrder) {
  OdString name;
  if (OdDbHostAppServices* host = database->appServices())
    name = host->formatCodeMessage(eMsgLayoutD, tabOrder);
  else
    name.printFormatted(OD_T("Layout%d"), tabOrder);
  OdDbLayoutPtr layout = makeBoundLayout(database, name, paperBlockId);
  layout->assignTabOrder(static_cast<OdInt16>(tabOrder));
  if (tabOrder == 1) {
    OdDbLayoutImpl* self = OdDbLayoutImpl::getImpl(layout.get());
    self->m_limitsMax = database->getPLIMMAX();
    self->m_extentsMin = database->getPEXTMIN();
    self->m_extentsMax = database->getPEXTMAX();
    self->m_insertionBase = database->getPINSBASE();
    setFlag(self->m_layoutFlags, OdDbLayoutImpl::kPsltscale, database->getPSLTSCALE() != 0);
    setFlag(self->m_layoutFlags, OdDbLayoutImpl::kLimcheck, database->getPLIMCHECK() != 0);
  }
  return layout;
}

void odDbCreateDefaultLayouts(OdDbDatabase* database, const OdDbObjectId& secondPaperBlockId) {
  createPaperLayout(database, database->idOfPaperSpace(), 1);
  createModelLayout(database, database->idOfModelSpace());
  if (!secondPaperBlockId.isNull()) createPaperLayout(database, secondPaperBlockId, 2);
  attachLayoutUpdater(database);
}

void relinkLayoutsAndBlocks(OdDbDatabase* database) {
  // Without the layout class every entry would look foreign; leave the dictionary alone.
  if (!OdDbLayout::desc()) return;
  const bool readByDxf = database->dxfLoadState() == 1;
  OdDbObjectPtr object = database->idOfLayoutDictionary(true).fetchObjectOrThrow(OdDb::kForWrite);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());

  const OdDbObjectId modelId = database->idOfModelSpace();
  const OdDbObjectId paperId = database->idOfPaperSpace();
  std::vector<OdDbLayoutPtr> layouts;
  layouts.reserve(dictionary->entryCount());
  bool modelFound = false;
  bool paperFound = false;

  // The ids first: removing entries while walking would disturb the walk.
  std::vector<OdDbObjectId> entries;
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByName); !it->isDone(); it->advance())
    entries.push_back(it->entryObjectId());

  for (const OdDbObjectId& entryId : entries) {
    OdDbObjectPtr entry;
    entryId.openObject(entry, OdDb::kForWrite);
    OdDbLayoutPtr layout = OdDbLayout::tryCast(entry.get());
    if (layout.isNull()) {
      dictionary->removeId(entryId);
      continue;
    }
    const OdDbObjectId blockId = layout->fetchBlockRecordId();
    if (!blockId.isNull() && blockId == modelId)
      modelFound = true;
    else if (!blockId.isNull() && blockId == paperId)
      paperFound = true;
    OdDbObjectPtr blockObject;
    blockId.openObject(blockObject, OdDb::kForWrite);
    if (blockObject.isNull()) {
      layout->setErasedState(true);
      continue;
    }
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(blockObject.get());
    if (block->layoutId() != layout->ownId()) block->setLayoutId(layout->ownId());
    block = nullptr;
    blockObject = nullptr;
    if (readByDxf) OdDbLayoutImpl::rebuildViewportListsFromViewports(layout.get());
    layouts.push_back(layout);
  }
  dictionary = nullptr;
  object = nullptr;

  if (!modelFound && !modelId.isNull()) layouts.push_back(createModelLayout(database, modelId));
  if (!paperFound && !paperId.isNull()) {
    OdDbLayoutPtr paper = createPaperLayout(database, paperId, 1);
    if (readByDxf)
      OdDbLayoutImpl::rebuildViewportListsFromViewports(paper.get());
    else if (database->loadedFileVersion() <= 23)
      OdDbLayoutImpl::rebuildViewportListsFromVxTable(paper.get(), database);
    layouts.push_back(paper);
  }

  std::sort(layouts.begin(), layouts.end(), [](const OdDbLayoutPtr& a, const OdDbLayoutPtr& b) {
    return OdDbLayoutImpl::getImpl(a.get())->m_tabOrder < OdDbLayoutImpl::getImpl(b.get())->m_tabOrder;
  });
  for (std::size_t i = 0; i < layouts.size(); ++i)
    OdDbLayoutImpl::getImpl(layouts[i].get())->m_tabOrder = static_cast<OdInt32>(i);
  layouts.clear();
  attachLayoutUpdater(database);
}
