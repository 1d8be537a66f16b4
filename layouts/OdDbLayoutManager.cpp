#include "layouts/OdDbLayoutManager.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "layouts/OdDbLayoutManagerImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdDbLayoutManager, OdRxObject, OD_T("OdDbLayoutManager"), OdDbLayoutManager::pseudoConstructor, 0,
                    0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbLayoutManagerReactor, OdRxObject, OD_T("OdDbLayoutManagerReactor"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

// ---------------------------------------------------------------------------------------------
// Reactor: every notice does nothing.

void OdDbLayoutManagerReactor::noticeLayoutAdded(const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutRemoving(const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutRemoved(const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutRemoveAborted(const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutCopying(const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutCopied(const OdString&, const OdDbObjectId&, const OdString&,
                                                  const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutCopyAborted(const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutNameChanging(const OdString&, const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutNameChanged(const OdString&, const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutNameChangeAborted(const OdString&, const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutActivated(const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeReserved(const OdString&, const OdDbObjectId&) {}
void OdDbLayoutManagerReactor::noticeLayoutLeaving(const OdString&, const OdDbObjectId&) {}

// ---------------------------------------------------------------------------------------------
// Senders.

namespace {

// The snapshot shares the list's buffer; the live list copies its buffer only when it changes
// during the walk, so the snapshot keeps the reactors and order the walk began with.
template <class Call>
void walkReactors(const OdDbLayoutManagerImpl* impl, const Call& call) {
  const OdArray<OdDbLayoutManagerReactorPtr> snapshot = impl->m_reactors;
  for (unsigned i = 0; i < snapshot.size(); ++i) {
    OdDbLayoutManagerReactor* reactor = snapshot[i].get();
    if (reactor && impl->isAttached(reactor)) call(reactor);
  }
}

}  // namespace

bool OdDbLayoutManagerImpl::isAttached(const OdDbLayoutManagerReactor* reactor) const {
  for (unsigned i = 0; i < m_reactors.size(); ++i)
    if (m_reactors[i].get() == reactor) return true;
  return false;
}

void OdDbLayoutManagerImpl::fireLayoutAdded(const OdString& name, const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutAdded(name, id); });
}
void OdDbLayoutManagerImpl::fireLayoutRemoving(const OdString& name, const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutRemoving(name, id); });
}
void OdDbLayoutManagerImpl::fireLayoutRemoved(const OdString& name, const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutRemoved(name, id); });
}
void OdDbLayoutManagerImpl::fireLayoutRemoveAborted(const OdString& name, const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutRemoveAborted(name, id); });
}
void OdDbLayoutManagerImpl::fireLayoutCopying(const OdString& name, const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutCopying(name, id); });
}
void OdDbLayoutManagerImpl::fireLayoutCopied(const OdString& name, const OdDbObjectId& id, const OdString& newName,
                                             const OdDbObjectId& newId) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutCopied(name, id, newName, newId); });
}
void OdDbLayoutManagerImpl::fireLayoutCopyAborted(const OdString& name, const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutCopyAborted(name, id); });
}
void OdDbLayoutManagerImpl::fireLayoutNameChanging(const OdString& oldName, const OdString& newName,
                                                   const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutNameChanging(oldName, newName, id); });
}
void OdDbLayoutManagerImpl::fireLayoutNameChanged(const OdString& oldName, const OdString& newName,
                                                  const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutNameChanged(oldName, newName, id); });
}
void OdDbLayoutManagerImpl::fireLayoutNameChangeAborted(const OdString& oldName, const OdString& newName,
                                                        const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutNameChangeAborted(oldName, newName, id); });
}
void OdDbLayoutManagerImpl::fireLayoutActivated(const OdString& name, const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutActivated(name, id); });
}
void OdDbLayoutManagerImpl::fireLayoutLeaving(const OdString& name, const OdDbObjectId& id) {
  walkReactors(this, [&](OdDbLayoutManagerReactor* r) { r->noticeLayoutLeaving(name, id); });
}

OdDbLayoutManagerPtr odDbLayoutManagerOf(const OdDbDatabase* database) {
  OdDbHostAppServices* host = database ? database->appServices() : nullptr;
  if (!host) return OdDbLayoutManagerPtr();
  OdRxObjectPtr object;
  try {
    object = host->layoutManager();
  } catch (const OdError&) {
    // No manager class registered: nobody can listen.
    return OdDbLayoutManagerPtr();
  }
  if (object.isNull() || !OdDbLayoutManager::desc()) return OdDbLayoutManagerPtr();
  return OdDbLayoutManagerPtr::cast(object);
}

OdDbLayoutManagerImpl* OdDbLayoutManagerImpl::of(const OdDbDatabase* database) {
  OdDbLayoutManagerPtr manager = odDbLayoutManagerOf(database);
  // The host services hold the manager for their whole life.
  return manager.isNull() ? nullptr : manager->impl();
}

void odDbFireLayoutActivated(const OdDbDatabase* database, const OdString& name, const OdDbObjectId& layoutId) {
  OdDbLayoutManagerPtr manager = odDbLayoutManagerOf(database);
  if (!manager.isNull()) manager->impl()->fireLayoutActivated(name, layoutId);
}

// ---------------------------------------------------------------------------------------------
// Manager.

OdDbLayoutManager::OdDbLayoutManager() : m_pImpl(new OdDbLayoutManagerImpl()) {}
OdDbLayoutManager::~OdDbLayoutManager() { delete m_pImpl; }

OdRxObjectPtr OdDbLayoutManager::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdDbLayoutManager>::createObject());
}

namespace {
OdDbDatabase* requireDatabase(OdDbDatabase* database) {
  if (!database) throw OdError(eNoDatabase);
  return database;
}
}  // namespace

void OdDbLayoutManager::makeLayoutCurrent(OdDbDatabase* database, const OdDbObjectId& layoutId) {
  requireDatabase(database)->activateLayout(layoutId);
}

OdString OdDbLayoutManager::activeLayoutName(OdDbDatabase* database, bool allowModel) {
  return requireDatabase(database)->activeLayoutName(allowModel);
}

OdDbObjectId OdDbLayoutManager::currentSpaceBlockId(OdDbDatabase* database) {
  return requireDatabase(database)->currentSpaceId();
}

OdDbObjectId OdDbLayoutManager::findLayoutIdByName(OdDbDatabase* database, const OdString& name) {
  return requireDatabase(database)->findLayoutByName(name);
}

void OdDbLayoutManager::removeLayoutByName(OdDbDatabase* database, const OdString& name) {
  requireDatabase(database)->deleteLayoutByName(name);
}

OdDbObjectId OdDbLayoutManager::addLayout(OdDbDatabase* database, const OdString& name, OdDbObjectId* blockId) {
  return requireDatabase(database)->addLayout(name, blockId);
}

void OdDbLayoutManager::changeLayoutName(OdDbDatabase* database, const OdString& oldName, const OdString& newName) {
  requireDatabase(database)->changeLayoutName(oldName, newName);
}

void OdDbLayoutManager::unsupportedOperation() { throw OdError(eNotImplementedYet); }
void OdDbLayoutManager::unsupportedOperation2() { throw OdError(eNotImplementedYet); }

int OdDbLayoutManager::layoutCount(OdDbDatabase* database) { return requireDatabase(database)->layoutCount(); }

void OdDbLayoutManager::attachReactor(OdDbLayoutManagerReactor* reactor) {
  if (!reactor || m_pImpl->isAttached(reactor)) return;
  m_pImpl->m_reactors.append(OdDbLayoutManagerReactorPtr(reactor));
}

void OdDbLayoutManager::detachReactor(OdDbLayoutManagerReactor* reactor) {
  OdArray<OdDbLayoutManagerReactorPtr>& list = m_pImpl->m_reactors;
  for (unsigned i = 0; i < list.size(); ++i) {
    if (list[i].get() == reactor) {
      list.removeAt(i);
      return;
    }
  }
}
