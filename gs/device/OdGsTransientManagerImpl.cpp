#include "gs/device/OdGsTransientManagerImpl.h"

#include <algorithm>
#include <climits>
#include <set>

#include "gi/interfaces/OdGiDrawable.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

bool validMode(int mode) { return mode >= 0 && mode < OdGsTransientManagerImpl::kModeCount; }

bool listed(const OdGiViewportIdList& ids, OdUInt32 id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

OdGiTransientManagerPtr createTransientManager(OdGsBaseVectorizeDevice* device) {
  return OdGiTransientManagerPtr(OdRxObjectImpl<OdGsTransientManagerImpl>::createObject(device).get());
}

OdGsTransientManagerImpl::~OdGsTransientManagerImpl() {
  // The views keep their own references to what is attached to them.
  m_entries.clear();
  for (int mode = kModeCount; mode-- > 0;) m_slots[mode] = ModeSlot();
}

OdInt32 OdGsTransientManagerImpl::drawingOrderClassForMode(int mode) {
  static const OdInt32 kClasses[kModeCount] = {0, 1, 2, 3, 5, 6};
  return validMode(mode) ? kClasses[mode] : 0;
}

OdGsBaseModel* OdGsTransientManagerImpl::modeModel(int mode) const {
  return validMode(mode) ? m_slots[mode].model.get() : nullptr;
}

OdGiViewportIdList OdGsTransientManagerImpl::resolveViewportIds(const OdGiViewportIdList& viewports) const {
  if (!viewports.empty() || !m_device) return viewports;
  OdGiViewportIdList ids;
  for (int i = 0; i < m_device->viewCount(); ++i) {
    const OdUInt32 id = static_cast<OdUInt32>(m_device->viewByIndex(i)->viewportId());
    if (id != 0xFFFFFFFFu && !listed(ids, id)) ids.push_back(id);
  }
  return ids;
}

OdGsViewImpl* OdGsTransientManagerImpl::findViewByViewportId(OdUInt32 id) const {
  if (!m_device) return nullptr;
  for (int i = m_device->viewCount(); i-- > 0;) {
    OdGsViewImpl* view = m_device->viewByIndex(i);
    if (static_cast<OdUInt32>(view->viewportId()) == id) return view;
  }
  return nullptr;
}

bool OdGsTransientManagerImpl::placeTransient(OdGiDrawable* drawable, int mode, int subMode,
                                              const OdGiViewportIdList& viewports) {
  if (!drawable || !validMode(mode)) return false;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  Entry& entry = m_entries[drawable];
  if (entry.drawable.isNull()) entry.drawable = drawable;
  ModeSlot& slot = m_slots[mode];
  for (OdUInt32 v : ids) {
    const Placement placement{v, mode, subMode};
    if (std::find(entry.placements.begin(), entry.placements.end(), placement) != entry.placements.end())
      continue;
    SubModeLists& lists = slot.viewports[v];
    auto found = lists.find(subMode);
    OdGiDrawable* anchor = nullptr;
    if (found == lists.end()) {
      found = lists.emplace(subMode, std::vector<Entry*>()).first;
      auto next = std::next(found);
      if (next != lists.end() && !next->second.empty()) anchor = next->second.front()->drawable.get();
    }
    found->second.push_back(&entry);
    entry.placements.push_back(placement);
    OdGsViewImpl* view = findViewByViewportId(v);
    if (!view) continue;
    if (slot.model.isNull()) {
      slot.model = m_device->makeModel();
      if (!slot.model.isNull()) slot.model->assignDrawingOrderClass(drawingOrderClassForMode(mode));
    }
    view->attachDrawable(drawable, slot.model.get());
    // A lower sub-mode draws before a higher one in the same view and mode.
    if (anchor) view->moveRootDrawableBefore(drawable, anchor, slot.model.get());
  }
  return true;
}

void OdGsTransientManagerImpl::dropPlacement(Entry& entry, const Placement& placement) {
  ModeSlot& slot = m_slots[placement.mode];
  auto vp = slot.viewports.find(placement.viewport);
  if (vp != slot.viewports.end()) {
    auto sub = vp->second.find(placement.subMode);
    if (sub != vp->second.end()) {
      auto it = std::find(sub->second.begin(), sub->second.end(), &entry);
      if (it != sub->second.end()) sub->second.erase(it);
      if (sub->second.empty()) vp->second.erase(sub);
    }
    if (vp->second.empty()) slot.viewports.erase(vp);
  }
  if (slot.viewports.empty()) slot.model = nullptr;
  if (OdGsViewImpl* view = findViewByViewportId(placement.viewport))
    view->detachDrawable(entry.drawable.get());
}

bool OdGsTransientManagerImpl::removeTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) {
  if (!drawable) return false;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  auto found = m_entries.find(drawable);
  if (found == m_entries.end()) return true;
  Entry& entry = found->second;
  for (std::size_t i = entry.placements.size(); i-- > 0;) {
    const Placement placement = entry.placements[i];
    if (!listed(ids, placement.viewport)) continue;
    dropPlacement(entry, placement);
    entry.placements.erase(entry.placements.begin() + std::ptrdiff_t(i));
  }
  if (entry.placements.empty()) m_entries.erase(found);
  return true;
}

bool OdGsTransientManagerImpl::removeTransientsOfMode(int mode, int subMode,
                                                      const OdGiViewportIdList& viewports) {
  if (!validMode(mode)) return false;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  ModeSlot& slot = m_slots[mode];
  for (OdUInt32 v : ids) {
    auto vp = slot.viewports.find(v);
    if (vp == slot.viewports.end()) continue;
    auto sub = vp->second.find(subMode);
    if (sub == vp->second.end()) continue;
    OdGsViewImpl* view = sub->second.empty() ? nullptr : findViewByViewportId(v);
    const std::vector<Entry*> entries = sub->second;
    vp->second.erase(sub);
    for (Entry* entry : entries) {
      if (view) view->detachDrawable(entry->drawable.get());
      const Placement triple{v, mode, subMode};
      auto it = std::find(entry->placements.begin(), entry->placements.end(), triple);
      if (it != entry->placements.end()) entry->placements.erase(it);
      if (entry->placements.empty()) m_entries.erase(entry->drawable.get());
    }
    if (vp->second.empty()) slot.viewports.erase(vp);
  }
  if (slot.viewports.empty()) slot.model = nullptr;
  return true;
}

void OdGsTransientManagerImpl::refreshTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) {
  if (!drawable) return;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  auto found = m_entries.find(drawable);
  if (found == m_entries.end()) return;
  std::vector<OdGsBaseModel*> models;
  std::set<OdUInt32> invalid;
  for (const Placement& p : found->second.placements) {
    if (!listed(ids, p.viewport)) continue;
    OdGsBaseModel* model = m_slots[p.mode].model.get();
    if (!model) {
      invalid.insert(p.viewport);
    } else if (std::find(models.begin(), models.end(), model) == models.end()) {
      models.push_back(model);
    }
  }
  for (OdGsBaseModel* model : models) model->noteModified(drawable, nullptr);
  for (OdUInt32 v : invalid)
    if (OdGsViewImpl* view = findViewByViewportId(v)) view->invalidateWholeView();
}

int OdGsTransientManagerImpl::firstFreeSubModeIn(const ModeSlot& slot, OdUInt32 viewport,
                                                 long long start) const {
  if (start > INT_MAX) return -1;
  auto vp = slot.viewports.find(viewport);
  if (vp == slot.viewports.end()) return static_cast<int>(start);
  // The sub-mode lists are ordered: walk them from the start value up.
  long long candidate = start;
  for (auto it = vp->second.lower_bound(static_cast<int>(start)); it != vp->second.end(); ++it) {
    if (it->first != candidate) break;
    ++candidate;
  }
  return candidate > INT_MAX ? -1 : static_cast<int>(candidate);
}

int OdGsTransientManagerImpl::commonFreeSubMode(const ModeSlot& slot, const OdGiViewportIdList& ids,
                                                std::size_t i, long long start) const {
  // Iterative over the positions: the list may be long, and each step only raises the value.
  long long c = start;
  for (;;) {
    bool agreed = true;
    for (std::size_t k = i; k < ids.size(); ++k) {
      const int free = firstFreeSubModeIn(slot, ids[k], c);
      if (free < 0) return -1;
      if (free != c) {
        c = free;
        agreed = false;
      }
    }
    if (agreed) return static_cast<int>(c);
  }
}

int OdGsTransientManagerImpl::findFreeSubMode(int mode, int& subMode, const OdGiViewportIdList& viewports) {
  if (!validMode(mode)) return 0;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  const ModeSlot& slot = m_slots[mode];
  for (OdUInt32 v : ids) {
    auto vp = slot.viewports.find(v);
    if (vp == slot.viewports.end() || vp->second.find(subMode) == vp->second.end()) continue;
    const int free = commonFreeSubMode(slot, ids, 0, 0);
    if (free < 0) return 0;
    subMode = free;
    return 2;
  }
  return 1;
}
