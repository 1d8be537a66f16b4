#include "gs/model/OdGsBaseModelLocalIds.h"

#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdGsBaseModelLocalIds, OdRxObject, OD_T("OdGsBaseModelLocalIds"))

OdInt32 OdSlotManager::takeSlot() {
  if (!m_freeIds.isEmpty()) {
    const OdInt32 id = m_freeIds.last();
    m_freeIds.removeAt(m_freeIds.length() - 1);
    return id;
  }
  return m_nextId++;
}

void OdSlotManager::giveBackSlot(OdInt32 id) {
  // Freed ids below the top are not merged back when the top drops.
  if (id + 1 == m_nextId)
    --m_nextId;
  else
    m_freeIds.append(id);
}

OdGsBaseModelLocalIdsPtr OdGsBaseModelLocalIdsImpl::createObject() {
  OdGsBaseModelLocalIdsPtr made = OdRxObjectImpl<OdGsBaseModelLocalIdsImpl, OdGsBaseModelLocalIds>::createObject();
  // Before the graphics classes are registered the static type is all there is to ask.
  if (OdGsBaseModelLocalIds::desc()) {
    OdRxObject* asked = made->queryInterface(OdGsBaseModelLocalIds::desc());
    if (!asked) throw OdError_NotThatKindOfClass(made->classDescriptor(), OdGsBaseModelLocalIds::desc());
    asked->releaseReference();
  }
  return made;
}

void OdGsBaseModelLocalIdsImpl::releaseViewId(const OdGsViewImpl* view) {
  auto it = m_ids.find(view);
  if (it == m_ids.end()) return;
  const OdInt32 id = it->second;
  const int sharing = viewsWithId(id);
  m_ids.erase(it);
  if (sharing == 1) giveBackSlot(id);
}

void OdGsBaseModelLocalIdsImpl::setViewId(const OdGsViewImpl* view, OdInt32 id) { m_ids[view] = id; }

OdInt32 OdGsBaseModelLocalIdsImpl::viewIdOf(const OdGsViewImpl* view) const {
  auto it = m_ids.find(view);
  return it == m_ids.end() ? -1 : it->second;
}

OdInt32 OdGsBaseModelLocalIdsImpl::acquireViewId(const OdGsViewImpl* view) {
  OdInt32 id = -1;
  // The view itself counts as the same view: asked again, it keeps its id and no slot is spent.
  for (const auto& [other, otherId] : m_ids)
    if (other->isSameViewAs(view) || view->isSameViewAs(other)) {
      id = otherId;
      break;
    }
  if (id < 0) id = takeSlot();
  m_ids[view] = id;
  view->holdLocalIds(this);
  return id;
}

OdInt32 OdGsBaseModelLocalIdsImpl::maxViewId() const { return m_nextId > 0 ? m_nextId - 1 : 0; }

int OdGsBaseModelLocalIdsImpl::viewsWithId(OdInt32 id) const {
  int count = 0;
  for (const auto& entry : m_ids)
    if (entry.second == id) ++count;
  return count;
}
