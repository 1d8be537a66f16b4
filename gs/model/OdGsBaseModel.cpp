#include "gs/model/OdGsBaseModel.h"

#include <algorithm>

#include "gs/view/OdGsViewImpl.h"
#include "runtime/OdError.h"

ODRX_DEFINE_RTTI(OdGsBaseModel, OdGsModel, OD_T("OdGsBaseModel"))

OdGsBaseModel::~OdGsBaseModel() = default;

void OdGsBaseModel::addViewReference(OdGsViewImpl* view) {
  auto it = std::find_if(m_views.begin(), m_views.end(), [view](const Counted& c) { return c.view == view; });
  if (it != m_views.end())
    ++it->uses;
  else
    m_views.push_back(Counted{view, 1});
  localViewportId(view);
}

void OdGsBaseModel::removeViewReference(OdGsViewImpl* view) {
  auto it = std::find_if(m_views.begin(), m_views.end(), [view](const Counted& c) { return c.view == view; });
  if (it == m_views.end()) return;
  if (--it->uses == 0) {
    m_views.erase(it);
    // The view no longer shows anything of this model: its id and record go back.
    releaseLocalViewportId(view);
  }
}

OdGsViewImpl* OdGsBaseModel::viewAt(int index) const {
  if (index < 0 || std::size_t(index) >= m_views.size()) throw OdError_InvalidIndex();
  return m_views[std::size_t(index)].view;
}

OdGsBaseVectorizeDevice* OdGsBaseModel::firstViewDevice() const {
  return m_views.empty() ? nullptr : m_views.front().view->owningDevice();
}

OdInt32 OdGsBaseModel::localViewportId(const OdGsViewImpl* view) {
  auto it = std::find(m_localIds.begin(), m_localIds.end(), view);
  if (it != m_localIds.end()) return OdInt32(it - m_localIds.begin());
  auto freeSlot = std::find(m_localIds.begin(), m_localIds.end(), nullptr);
  if (freeSlot != m_localIds.end()) {
    *freeSlot = view;
    return OdInt32(freeSlot - m_localIds.begin());
  }
  m_localIds.push_back(view);
  return OdInt32(m_localIds.size() - 1);
}

void OdGsBaseModel::releaseLocalViewportId(const OdGsViewImpl* view) {
  auto it = std::find(m_localIds.begin(), m_localIds.end(), view);
  if (it == m_localIds.end()) return;
  const std::size_t id = std::size_t(it - m_localIds.begin());
  *it = nullptr;
  if (id < m_records.size()) m_records[id] = OdGsModelViewRecord();
}

void OdGsBaseModel::refreshViewRecord(const OdGsViewImpl* view) {
  const std::size_t id = std::size_t(localViewportId(view));
  if (m_records.size() <= id) m_records.resize(id + 1);
  OdGsModelViewRecord& record = m_records[id];
  if (!record.view) {
    record.view = view;
    record.validity = kEverything;
    return;
  }
  record.validity = 0;
}

bool OdGsBaseModel::hasViewRecord(OdInt32 localId) const {
  return localId >= 0 && std::size_t(localId) < m_records.size() && m_records[std::size_t(localId)].view;
}

bool OdGsBaseModel::isViewRecordInvalid(const OdGsViewImpl* view) {
  const OdInt32 id = localViewportId(view);
  if (!hasViewRecord(id)) return true;
  return (m_records[std::size_t(id)].validity & kRecordInvalid) != 0;
}

void OdGsBaseModel::clearViewRecordMark(const OdGsViewImpl* view) {
  const std::size_t id = std::size_t(localViewportId(view));
  if (id < m_records.size()) m_records[id].validity &= ~kRecordInvalid;
}

void OdGsBaseModel::invalidateViewCaches(const OdGsViewImpl* view, OdUInt32 mask) {
  const std::size_t id = std::size_t(localViewportId(view));
  if (id >= m_records.size()) return;
  if (mask == kEverything) {
    if (id + 1 == m_records.size())
      m_records.pop_back();
    else
      m_records[id].view = nullptr;
  } else {
    m_records[id].validity |= mask;
  }
}

void OdGsBaseModel::invalidateForView(OdGsViewImpl* view) {
  if (view) {
    invalidateViewCaches(view, kEverything);
    return;
  }
  for (const Counted& c : m_views) invalidateViewCaches(c.view, kEverything);
}

void OdGsBaseModel::invalidateByScope(int scope) {
  switch (scope) {
    case 0:
    case 3:
    case 4:
      return;
    case 1:
    case 2:
      m_records.clear();
      return;
    default:
      throw OdError(eInvalidInput);
  }
}

void OdGsBaseModel::noteModified(OdGiDrawable* drawable, OdGiDrawable* parent) {
  (void)drawable;
  (void)parent;
}
