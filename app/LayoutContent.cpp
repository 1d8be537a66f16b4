#include "app/LayoutContent.h"

#include <algorithm>
#include <utility>

#include "app/AppText.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"

namespace {

bool layerShows(const OdDbObjectId& layerId) {
  if (layerId.isNull()) return true;
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecordPtr::cast(layerId.fetchObject(OdDb::kForRead).get());
  return layer.isNull() || (!layer->isOff() && !layer->isFrozen());
}

// The block's entities, viewports aside, that draw; and whether it holds a viewport other than
// the overall one.
bool blockDraws(const OdDbObjectId& blockId, const OdDbObjectId& overallViewportId, bool& otherViewports) {
  otherViewports = false;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(blockId.fetchObject(OdDb::kForRead).get());
  if (block.isNull()) return false;
  bool firstViewport = true;
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbEntityPtr entity = OdDbEntityPtr::cast(it->openCurrent(OdDb::kForRead).get());
    if (entity.isNull() || entity->effectiveVisibility() != 0) continue;
    if (!OdDbViewportPtr::cast(entity.get()).isNull()) {
      // The overall viewport is the paper itself; the first one stands for it when none is named.
      const bool overall = overallViewportId.isNull() ? firstViewport : it->currentId() == overallViewportId;
      firstViewport = false;
      if (!overall) otherViewports = true;
      continue;
    }
    if (layerShows(entity->fetchLayerId())) return true;
  }
  return false;
}

OdDbLayoutPtr layoutNamed(OdDbDatabase* database, const OdString& name) {
  OdDbDictionaryPtr layouts =
      OdDbDictionaryPtr::cast(database->idOfLayoutDictionary().fetchObject(OdDb::kForRead).get());
  if (layouts.isNull()) return OdDbLayoutPtr();
  return OdDbLayoutPtr::cast(layouts->entryId(name).fetchObject(OdDb::kForRead).get());
}

}  // namespace

bool layoutDrawsSomething(OdDbDatabase* database, const OdString& layoutName) {
  if (!database) return false;
  try {
    OdDbLayoutPtr layout = layoutNamed(database, layoutName);
    if (layout.isNull()) return false;
    const OdDbObjectId blockId = layout->fetchBlockRecordId();
    const OdDbObjectId modelId = database->idOfModelSpace();
    bool viewports = false;
    if (blockDraws(blockId, blockId == modelId ? OdDbObjectId() : layout->fetchOverallViewportId(), viewports))
      return true;
    if (!viewports || blockId == modelId) return false;
    bool unused = false;
    return blockDraws(modelId, OdDbObjectId(), unused);
  } catch (const OdError&) {
    // A layout that cannot be read is not called empty.
    return true;
  }
}

std::vector<OdString> layoutsInTabOrder(OdDbDatabase* database) {
  std::vector<std::pair<OdInt32, OdString>> found;
  if (!database) return {};
  try {
    OdDbDictionaryPtr layouts =
        OdDbDictionaryPtr::cast(database->idOfLayoutDictionary().fetchObject(OdDb::kForRead).get());
    if (layouts.isNull()) return {};
    for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
      OdDbLayoutPtr layout = OdDbLayoutPtr::cast(it->entryObjectId().fetchObject(OdDb::kForRead).get());
      found.emplace_back(layout.isNull() ? OdInt32(0x7FFFFFFF) : layout->fetchTabOrder(), it->entryName());
    }
  } catch (const OdError&) {
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<OdString> names;
  for (auto& entry : found) names.push_back(entry.second);
  return names;
}

std::string quotedLayoutList(const std::vector<OdString>& names) {
  std::string text;
  for (const OdString& name : names) text += (text.empty() ? "\"" : ", \"") + escapedText(narrowText(name)) + "\"";
  return text.empty() ? std::string("none") : text;
}

std::string drawsNothingNote(const OdString& layoutName, const std::vector<OdString>& layouts, bool dwfPages) {
  return "the layout \"" + escapedText(narrowText(layoutName)) + "\" draws nothing; " +
         (dwfPages ? "the DWF file's pages are " : "its layouts are ") + quotedLayoutList(layouts);
}

std::string dwfDrawsNothingText(const std::vector<OdString>& pages) {
  const std::string text = "The DWF file draws nothing: ";
  if (pages.empty()) return text + "none of its pages holds anything that is drawn";
  if (pages.size() == 1) return text + "its one page, " + quotedLayoutList(pages) + ", holds nothing that is drawn";
  return text + "none of its pages (" + quotedLayoutList(pages) + ") holds anything that is drawn";
}
