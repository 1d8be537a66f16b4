// The default model and paper layouts, the layouts of a new database, and the repair of the layout
// dictionary after a drawing is read.

#include <algorithm>
#include <utility>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "layouts/OdDbLayoutActivation.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbLayoutUpdater.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdDbViewport.h"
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

void odDbCreateDefaultLayout(OdDbDatabase* database, const OdDbObjectId& blockId, int tabOrder) {
  if (tabOrder == 0) {
    createModelLayout(database, blockId);
    return;
  }
  if (tabOrder == 1) attachLayoutUpdater(database);
  createPaperLayout(database, blockId, tabOrder);
}

namespace {

// A block name that begins with "*Paper_Space" in any case. A name whose first characters are all
// ASCII is compared as it stands; another is upper-cased first, as a character outside ASCII may
// have an ASCII capital.
bool isPaperSpaceName(const OdString& name) {
  static const char kPrefix[] = "*PAPER_SPACE";
  constexpr int kLength = sizeof(kPrefix) - 1;
  const OdChar* units = name.c_str();
  const int compared = std::min(name.getLength(), kLength);
  const auto upperCased = [&name] {
    OdString upper = name;
    upper.toUpperInPlace();
    return upper.substring(0, kLength) == OdString(OD_T("*PAPER_SPACE"));
  };
  for (int i = 0; i < compared; ++i) {
    const OdChar unit = units[i];
    if (unit >= 0x80) return upperCased();
    if ((unit >= u'a' && unit <= u'z' ? static_cast<OdChar>(unit - 32) : unit) == static_cast<OdChar>(kPrefix[i]))
      continue;
    // The rest may hold a character outside ASCII whose capital changes what the name begins with.
    for (int j = i + 1; j < compared; ++j)
      if (units[j] >= 0x80) return upperCased();
    return false;
  }
  return compared == kLength;
}

// The block table's blocks that may stand for a layout (either space, or a paper space block), in
// the table's order, each once, with the layout each names; found by a block or by the layout it
// names through indexes sorted once.
class LayoutBlocks {
 public:
  struct Block {
    OdDbObjectId id;
    OdDbObjectId layout;
    bool claimed = false;
  };

  explicit LayoutBlocks(OdDbDatabase* database) {
    OdDbObjectPtr object = database->idOfBlockTable().fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
    if (table.isNull()) return;
    const OdDbObjectId modelId = database->idOfModelSpace();
    const OdDbObjectId paperId = database->idOfPaperSpace();
    const OdRxClass* const blockClass = OdDbBlockTableRecord::desc();
    const OdRxClass* const recordClass = OdDbSymbolTableRecord::desc();
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
      // A record in memory is looked at where it lies; any other is opened.
      const OdDbObjectId current = it->currentId();
      OdDbObject* looked = current.stub() ? current.stub()->residentObjectForLook() : nullptr;
      const OdRxClass* cls = looked ? looked->classDescriptor() : nullptr;
      if (cls && cls->isDerivedFromClass(blockClass)) {
        const OdDbBlockTableRecordImpl* block =
            OdDbBlockTableRecordImpl::getImpl(static_cast<const OdDbBlockTableRecord*>(looked));
        add(modelId, paperId, OdDbObjectImpl::getImpl(looked)->m_id, block->nameValue(), block->m_layoutId);
        continue;
      }
      if (cls && cls->isDerivedFromClass(recordClass)) continue;
      OdDbSymbolTableRecordPtr record = it->openCurrent();
      OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(record.get());
      if (!block.isNull()) add(modelId, paperId, block->ownId(), block->recordName(), block->layoutId());
    }
    // A table that lists a block twice holds it once here.
    m_byBlock.reserve(m_blocks.size());
    for (std::size_t i = 0; i < m_blocks.size(); ++i) m_byBlock.emplace_back(m_blocks[i].id.stub(), i);
    std::sort(m_byBlock.begin(), m_byBlock.end());
    m_byBlock.erase(std::unique(m_byBlock.begin(), m_byBlock.end(),
                                [](const Place& x, const Place& y) { return x.first == y.first; }),
                    m_byBlock.end());
    m_byLayout.reserve(m_byBlock.size());
    for (const Place& place : m_byBlock) m_byLayout.emplace_back(m_blocks[place.second].layout.stub(), place.second);
    std::sort(m_byLayout.begin(), m_byLayout.end());
  }

  // A block of the table, kept when it may stand for a layout.
  void add(const OdDbObjectId& modelId, const OdDbObjectId& paperId, const OdDbObjectId& id, const OdString& name,
           const OdDbObjectId& layout) {
    if (id != modelId && id != paperId && !isPaperSpaceName(name)) return;
    m_blocks.push_back({id, layout});
  }

  // The block of the id, or null when it may stand for no layout.
  Block* find(const OdDbObjectId& id) {
    const auto it = std::lower_bound(m_byBlock.begin(), m_byBlock.end(), Place(id.stub(), 0));
    return it != m_byBlock.end() && it->first == id.stub() ? &m_blocks[it->second] : nullptr;
  }
  // The last block in the table's order that names the layout and is not claimed, or null.
  Block* lastUnclaimedNaming(const OdDbObjectId& layoutId) {
    const OdDbIdStub* stub = layoutId.stub();
    auto it = std::lower_bound(m_byLayout.begin(), m_byLayout.end(), Place(stub, 0));
    auto end = it;
    while (end != m_byLayout.end() && end->first == stub) ++end;
    for (; end != it; --end)
      if (!m_blocks[(end - 1)->second].claimed) return &m_blocks[(end - 1)->second];
    return nullptr;
  }

 private:
  // A block's stub, or the stub of the layout it names, with the block's place in the table.
  using Place = std::pair<const OdDbIdStub*, std::size_t>;
  std::vector<Block> m_blocks;
  std::vector<Place> m_byBlock;
  std::vector<Place> m_byLayout;
};

// A layout's viewport lists hold viewports: an id that names a record of another kind (a layout, a
// line) is dropped and named, what it named left as it is, and the viewports of the layout's block
// the lists then lack are put back in the block's order. A missing one the lists pass over.
void dropWrongKindViewports(OdDbDatabase* database, OdDbLayout* layout) {
  OdDbLayoutImpl* self = OdDbLayoutImpl::getImpl(layout);
  bool dropped = false;
  for (OdArray<OdDbObjectId>* list : {&self->m_viewportIds, &self->m_currentViewportIds}) {
    for (OdUInt32 i = list->size(); i-- > 0;) {
      const OdDbObjectId id = (*list)[i];
      if (id.isNull() || !odDbLinkNamesRecord(id)) continue;
      OdDbObjectPtr named = id.fetchObject(OdDb::kForRead, true);
      if (named.isNull() || !OdDbViewportPtr::cast(named).isNull()) continue;
      odDbNoteDroppedLink(database, OdString(OD_T("viewport link")), layout->ownId(), id);
      list->removeAt(i);
      dropped = true;
    }
  }
  if (!dropped || self->isModelLayout()) return;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(self->m_blockRecordId.fetchObject().get());
  if (block.isNull()) return;
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(true, true, false); !it->isAtEnd();
       it->stepOnce(true, true)) {
    const OdDbObjectId id = it->currentId();
    if (OdDbViewportPtr::cast(id.fetchObject()).isNull()) continue;
    for (OdArray<OdDbObjectId>* list : {&self->m_viewportIds, &self->m_currentViewportIds})
      if (std::find(list->begin(), list->end(), id) == list->end()) list->push_back(id);
  }
}

// The rebuild after the load of a file that keeps no lists (DXF). The layout's reader rebuilt them
// already, the viewport its record names (group 331) first: the rebuild keeps that one current, as
// it keeps a named one that the reader could not place yet.
void rebuildReadViewportLists(const OdDbLayout* layout) {
  OdDbLayoutImpl* self = OdDbLayoutImpl::getImpl(layout);
  OdArray<OdDbObjectId>& current = self->m_currentViewportIds;
  if (current.size() > 1 && current.size() == self->m_viewportIds.size()) {
    const OdDbObjectId first = current[0];
    current.clear();
    current.push_back(first);
  }
  OdDbLayoutImpl::rebuildViewportListsFromViewports(layout);
}

}  // namespace

void relinkLayoutsAndBlocks(OdDbDatabase* database) {
  // Without the layout class every entry would look foreign; leave the dictionary alone.
  if (!OdDbLayout::desc()) return;
  // A file that keeps no layout's list of viewports has them made from the viewports.
  const bool listsFromViewports = !OdDbDatabaseFiling::of(database)->loadKeepsLayoutViewportLists();
  OdDbObjectPtr object = database->idOfLayoutDictionary(true).fetchObjectOrThrow(OdDb::kForWrite);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());

  const OdDbObjectId modelId = database->idOfModelSpace();
  const OdDbObjectId paperId = database->idOfPaperSpace();
  std::vector<OdDbLayoutPtr> layouts;
  layouts.reserve(dictionary->entryCount());
  bool modelFound = false;
  bool paperFound = false;

  // The entries first: removing entries while walking would disturb the walk.
  std::vector<std::pair<OdString, OdDbObjectId>> entries;
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByName); !it->isDone(); it->advance())
    entries.emplace_back(it->entryName(), it->entryObjectId());

  // Each layout stands for one block: the block it names when that block names it back, else the
  // block it names when no other layout claims that block, else the last block that names it. A
  // layout whose link names no such block is left out, and an entry that names no layout, or one
  // that an earlier entry names, is dropped. Each search is a lookup.
  LayoutBlocks layoutBlocks(database);
  // The entries that name what an earlier entry names: a layout they name is named twice.
  std::vector<bool> namedBefore(entries.size(), false);
  {
    std::vector<std::pair<const OdDbIdStub*, std::size_t>> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) order.emplace_back(entries[i].second.stub(), i);
    std::sort(order.begin(), order.end());
    for (std::size_t i = 1; i < order.size(); ++i) namedBefore[order[i].second] = order[i].first == order[i - 1].first;
  }
  std::vector<OdDbLayoutPtr> candidates;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [name, entryId] = entries[i];
    OdDbObjectPtr entry;
    entryId.openObject(entry, OdDb::kForWrite);
    OdDbLayoutPtr layout = OdDbLayout::tryCast(entry.get());
    const bool twice = !layout.isNull() && namedBefore[i];
    if (layout.isNull() || twice) {
      if (!entry.isNull())
        odDbNoteDroppedLink(database, OD_T("entry \"") + name + OD_T("\""), dictionary->ownId(), entryId);
      dictionary->removeName(name);
      continue;
    }
    candidates.push_back(layout);
    LayoutBlocks::Block* block = layoutBlocks.find(layout->fetchBlockRecordId());
    if (block && block->layout == layout->ownId()) block->claimed = true;
  }
  for (const OdDbLayoutPtr& layout : candidates) {
    OdDbObjectId blockId = layout->fetchBlockRecordId();
    LayoutBlocks::Block* named = layoutBlocks.find(blockId);
    if (!named || named->layout != layout->ownId()) {
      LayoutBlocks::Block* found = named && !named->claimed ? named : nullptr;
      if (!found) {
        found = layoutBlocks.lastUnclaimedNaming(layout->ownId());
        odDbNoteDroppedLink(database, OdString(OD_T("block record link")), layout->ownId(), blockId);
        if (found) layout->assignBlockRecordId(found->id);
      }
      if (!found) {
        layout->setErasedState(true);
        continue;
      }
      found->claimed = true;
      blockId = found->id;
    }
    if (blockId == modelId)
      modelFound = true;
    else if (blockId == paperId)
      paperFound = true;
    OdDbObjectPtr blockObject;
    blockId.openObject(blockObject, OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(blockObject.get());
    if (block->layoutId() != layout->ownId()) {
      if (!block->layoutId().isNull())
        odDbNoteDroppedLink(database, OdString(OD_T("layout link")), blockId, block->layoutId());
      block->setLayoutId(layout->ownId());
    }
    block = nullptr;
    blockObject = nullptr;
    if (listsFromViewports) rebuildReadViewportLists(layout.get());
    dropWrongKindViewports(database, layout.get());
    layouts.push_back(layout);
  }
  candidates.clear();
  dictionary = nullptr;
  object = nullptr;

  if (!modelFound && !modelId.isNull()) layouts.push_back(createModelLayout(database, modelId));
  if (!paperFound && !paperId.isNull()) {
    OdDbLayoutPtr paper = createPaperLayout(database, paperId, 1);
    if (listsFromViewports)
      OdDbLayoutImpl::rebuildViewportListsFromViewports(paper.get());
    else if (database->loadedFileVersion() <= 23)
      OdDbLayoutImpl::rebuildViewportListsFromVxTable(paper.get(), database);
    layouts.push_back(paper);
  }

  // Sorted as the layouts they stand for, which the list holds meanwhile.
  std::vector<OdDbLayoutImpl*> order;
  order.reserve(layouts.size());
  for (const OdDbLayoutPtr& layout : layouts) order.push_back(OdDbLayoutImpl::getImpl(layout.get()));
  std::sort(order.begin(), order.end(),
            [](const OdDbLayoutImpl* a, const OdDbLayoutImpl* b) { return a->m_tabOrder < b->m_tabOrder; });
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->m_tabOrder = static_cast<OdInt32>(i);
  layouts.clear();
  attachLayoutUpdater(database);
}
