/*
 * Places temporary drawables into the views of a device and keeps two indexes of them in step.
 * m_entries goes from a drawable to its (viewport, mode, sub-mode) placements; m_slots goes from
 * mode, viewport and sub-mode back to the entries through raw pointers. Placing and removing must
 * therefore update both sides, and an entry is erased once its last placement is gone. A mode's
 * model is made on the first placement that reaches an existing view and released when the mode
 * has no viewport left. Calls with an empty viewport list work on the viewports of the device.
 */
#include "gs/device/OdGsTransientManagerImpl.h"

#include <algorithm>
#include <climits>
#include <set>

#include "gi/interfaces/OdGiDrawable.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

bool validMode(int mode) { return mode >= 0 && mode < OdGsTransientManagerImpl::kModeCount; }

bool listed(const OdGiViewportIdList& ids, OdUInt32 id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

OdGiTransientManagerPtr createTransientManager(OdGsBaseVectorizeDevice* device) {
  return OdGiTransientManagerPtr(OdRxObjectImpl<OdGsTransientManagerImpl>::createObject(device).get());
}

OdGsTransientManagerImpl::~OdGsTransientManagerImpl() {
  // The views keep their own references to what is attached to them.
  m_entries.clear();
  // The slots still hold raw pointers to the entries cleared above. Resetting a slot only discards
  // those pointers, it never follows them.
  for (int mode = kModeCount; mode-- > 0;) m_slots[mode] = TransientModeSlot();
}

OdInt32 OdGsTransientManagerImpl::drawingOrderClassForMode(int mode) {
  // Modes 0 to 3 map to the same number, 4 and 5 map to 5 and 6, so no mode gets class 4. A mode
  // out of range falls back to class 0.
  static const OdInt32 kClasses[kModeCount] = {0, 1, 2, 3, 5, 6};
  return validMode(mode) ? kClasses[mode] : 0;
}

OdGsBaseModel* OdGsTransientManagerImpl::modeModel(int mode) const {
  return validMode(mode) ? m_slots[mode].model.get() : nullptr;
}

// An explicit list is returned as given, duplicates included. An empty one becomes the distinct
// viewport ids of the device's views; without a device it stays empty and the callers' loops do
// nothing.
OdGiViewportIdList OdGsTransientManagerImpl::resolveViewportIds(const OdGiViewportIdList& viewports) const {
  if (!viewports.empty() || !m_device) return viewports;
  OdGiViewportIdList ids;
  for (int i = 0; i < m_device->viewCount(); ++i) {
    const OdUInt32 id = static_cast<OdUInt32>(m_device->viewByIndex(i)->viewportId());
    // A viewport id of -1 reads as 0xFFFFFFFF after the cast and is left out, as is an id already
    // collected from another view.
    if (id != 0xFFFFFFFFu && !listed(ids, id)) ids.push_back(id);
  }
  return ids;
}

OdGsViewImpl* OdGsTransientManagerImpl::findViewByViewportId(OdUInt32 id) const {
  if (!m_device) return nullptr;
  // Searched from the last view to the first, so when two views share an id the later one is
  // found.
  for (int i = m_device->viewCount(); i-- > 0;) {
    OdGsViewImpl* view = m_device->viewByIndex(i);
    if (static_cast<OdUInt32>(view->viewportId()) == id) return view;
  }
  return nullptr;
}

// Returns false only for a null drawable or a mode out of range. A viewport without a view is
// still recorded, but nothing is attached for it.
bool OdGsTransientManagerImpl::placeTransient(OdGiDrawable* drawable, int mode, int subMode,
                                              const OdGiViewportIdList& viewports) {
  if (!drawable || !validMode(mode)) return false;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  // The slots keep the address of this entry. That works because a std::map does not move its
  // elements when others are inserted or erased.
  TransientEntry& entry = m_entries[drawable];
  if (entry.drawable.isNull()) entry.drawable = drawable;
  TransientModeSlot& slot = m_slots[mode];
  for (OdUInt32 v : ids) {
    const TransientPlacement placement{v, mode, subMode};
    // Placing the same drawable twice with equal viewport, mode and sub-mode changes nothing the
    // second time.
    if (std::find(entry.placements.begin(), entry.placements.end(), placement) != entry.placements.end()) continue;
    TransientViewportList& list = slot.viewports[v];
    list.viewport = v;
    auto found = list.subModes.find(subMode);
    OdGiDrawable* anchor = nullptr;
    if (found == list.subModes.end()) {
      found = list.subModes.emplace(subMode, TransientSubModeList{subMode, {}}).first;
      // The sub-mode is new to this viewport, so the front entry of the next higher sub-mode
      // becomes the anchor. With 10 and 30 present, a first placement at 20 is moved before the
      // front entry of 30.
      auto next = std::next(found);
      if (next != list.subModes.end() && !next->second.entries.empty())
        anchor = next->second.entries.front()->drawable.get();
    }
    found->second.entries.push_back(&entry);
    entry.placements.push_back(placement);
    OdGsViewImpl* view = findViewByViewportId(v);
    if (!view) continue;
    // The model is shared by all viewports of the mode, and its drawing order class must be set
    // before the first drawable is attached with it.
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

// Takes one placement out of the slots and the view. The entry's own placement list is left to the
// caller, which erases the element afterwards.
void OdGsTransientManagerImpl::dropPlacement(TransientEntry& entry, const TransientPlacement& placement) {
  TransientModeSlot& slot = m_slots[placement.mode];
  auto vp = slot.viewports.find(placement.viewport);
  if (vp != slot.viewports.end()) {
    auto& subModes = vp->second.subModes;
    auto sub = subModes.find(placement.subMode);
    if (sub != subModes.end()) {
      std::vector<TransientEntry*>& entries = sub->second.entries;
      auto it = std::find(entries.begin(), entries.end(), &entry);
      if (it != entries.end()) entries.erase(it);
      if (entries.empty()) subModes.erase(sub);
    }
    // Empty levels are removed from the inside out: sub-mode, then viewport, then the mode's
    // model. The emptiness of slot.viewports is what decides whether the model is kept.
    if (subModes.empty()) slot.viewports.erase(vp);
  }
  if (slot.viewports.empty()) slot.model = nullptr;
  if (OdGsViewImpl* view = findViewByViewportId(placement.viewport)) view->detachDrawable(entry.drawable.get());
}

// Removes the drawable from the listed viewports in all modes and sub-modes. A drawable that was
// never placed counts as removed and gives true.
bool OdGsTransientManagerImpl::removeTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) {
  if (!drawable) return false;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  auto found = m_entries.find(drawable);
  if (found == m_entries.end()) return true;
  TransientEntry& entry = found->second;
  // Walked backwards so that erasing element i does not shift the elements still to be visited.
  for (std::size_t i = entry.placements.size(); i-- > 0;) {
    const TransientPlacement placement = entry.placements[i];
    if (!listed(ids, placement.viewport)) continue;
    dropPlacement(entry, placement);
    entry.placements.erase(entry.placements.begin() + std::ptrdiff_t(i));
  }
  if (entry.placements.empty()) m_entries.erase(found);
  return true;
}

bool OdGsTransientManagerImpl::removeTransientsOfMode(int mode, int subMode, const OdGiViewportIdList& viewports) {
  if (!validMode(mode)) return false;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  TransientModeSlot& slot = m_slots[mode];
  for (OdUInt32 v : ids) {
    auto vp = slot.viewports.find(v);
    if (vp == slot.viewports.end()) continue;
    auto& subModes = vp->second.subModes;
    auto sub = subModes.find(subMode);
    if (sub == subModes.end()) continue;
    OdGsViewImpl* view = sub->second.entries.empty() ? nullptr : findViewByViewportId(v);
    // Copied because erasing the sub-mode on the next line destroys the list being walked.
    const std::vector<TransientEntry*> entries = sub->second.entries;
    subModes.erase(sub);
    for (TransientEntry* entry : entries) {
      if (view) view->detachDrawable(entry->drawable.get());
      const TransientPlacement triple{v, mode, subMode};
      auto it = std::find(entry->placements.begin(), entry->placements.end(), triple);
      if (it != entry->placements.end()) entry->placements.erase(it);
      // The entry is destroyed here, so the pointer must not be used after this statement.
      if (entry->placements.empty()) m_entries.erase(entry->drawable.get());
    }
    if (subModes.empty()) slot.viewports.erase(vp);
  }
  if (slot.viewports.empty()) slot.model = nullptr;
  return true;
}

// Tells each model that shows the drawable in a listed viewport about the change, once per model.
// A placement whose mode has no model gets its whole view invalidated instead.
void OdGsTransientManagerImpl::refreshTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) {
  if (!drawable) return;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  auto found = m_entries.find(drawable);
  if (found == m_entries.end()) return;
  std::vector<OdGsBaseModel*> models;
  std::set<OdUInt32> invalid;
  for (const TransientPlacement& p : found->second.placements) {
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

// Gives the lowest unused sub-mode from start up, or -1 past INT_MAX. With 3, 4 and 6 in use and
// start 3, the candidate rises to 5, meets 6 and stops, giving 5. The count runs in long long so
// that INT_MAX + 1 can be told apart.
int OdGsTransientManagerImpl::firstFreeSubModeIn(const TransientModeSlot& slot, OdUInt32 viewport,
                                                 long long start) const {
  if (start > INT_MAX) return -1;
  auto vp = slot.viewports.find(viewport);
  if (vp == slot.viewports.end()) return static_cast<int>(start);
  // The sub-mode lists are ordered: walk them from the start value up.
  long long candidate = start;
  const auto& subModes = vp->second.subModes;
  for (auto it = subModes.lower_bound(static_cast<int>(start)); it != subModes.end(); ++it) {
    if (it->first != candidate) break;
    ++candidate;
  }
  return candidate > INT_MAX ? -1 : static_cast<int>(candidate);
}

// Finds one value free in all viewports from position i on by repeating passes until none raises
// it. With {0, 1} used in one viewport and {2} in another, the first pass goes 0, 2, 3 and the
// second confirms 3.
int OdGsTransientManagerImpl::commonFreeSubMode(const TransientModeSlot& slot, const OdGiViewportIdList& ids,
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

// Returns 1 when the wanted sub-mode is free in all the viewports and leaves it as it is, 2 when
// it was taken and subMode now holds a replacement, and 0 for a bad mode or when no common value
// is left.
int OdGsTransientManagerImpl::findFreeSubMode(int mode, int& subMode, const OdGiViewportIdList& viewports) {
  if (!validMode(mode)) return 0;
  const OdGiViewportIdList ids = resolveViewportIds(viewports);
  const TransientModeSlot& slot = m_slots[mode];
  for (OdUInt32 v : ids) {
    auto vp = slot.viewports.find(v);
    if (vp == slot.viewports.end() || vp->second.subModes.find(subMode) == vp->second.subModes.end()) continue;
    // The replacement is searched from 0, not from the wanted value, so it can be lower than what
    // was asked for.
    const int free = commonFreeSubMode(slot, ids, 0, 0);
    if (free < 0) return 0;
    subMode = free;
    return 2;
  }
  return 1;
}

bool OdGsTransientManagerImpl::refreshInAllViewportsA(OdRxObject* first, OdGiDrawable* drawable) {
  refreshInAllViewports(first, drawable);
  return true;
}

bool OdGsTransientManagerImpl::refreshInAllViewportsB(OdRxObject* first, OdGiDrawable* drawable) {
  refreshInAllViewports(first, drawable);
  return true;
}

void OdGsTransientManagerImpl::refreshInAllViewports(OdRxObject* first, OdGiDrawable* drawable) {
  (void)first;  // not used: every viewport is refreshed
  // The empty list is resolved to the viewports of the device's current views.
  refreshTransient(drawable, OdGiViewportIdList());
}
