#pragma once
// The process-wide layout manager: it forwards layout operations to the database given and owns
// the list of layout manager reactors. The host services make it on first request through the
// registered class "OdDbLayoutManager" (OdDbHostAppServices::layoutManager).

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbLayout;
class OdDbLayoutManagerImpl;

// Hears of layouts being added, removed, copied, renamed, left and made current. A layout is
// passed by its name and its id. Every notice does nothing unless a reactor overrides it.
class OdDbLayoutManagerReactor : public OdRxObject {
 public:
  // Registered as "OdDbLayoutManagerReactor", without a constructor.
  ODRX_DECLARE_MEMBERS(OdDbLayoutManagerReactor);

  virtual void noticeLayoutAdded(const OdString& name, const OdDbObjectId& layoutId);
  virtual void noticeLayoutRemoving(const OdString& name, const OdDbObjectId& layoutId);
  virtual void noticeLayoutRemoved(const OdString& name, const OdDbObjectId& layoutId);
  virtual void noticeLayoutRemoveAborted(const OdString& name, const OdDbObjectId& layoutId);
  virtual void noticeLayoutCopying(const OdString& name, const OdDbObjectId& layoutId);
  virtual void noticeLayoutCopied(const OdString& name, const OdDbObjectId& layoutId, const OdString& newName,
                                  const OdDbObjectId& newId);
  virtual void noticeLayoutCopyAborted(const OdString& name, const OdDbObjectId& layoutId);
  virtual void noticeLayoutNameChanging(const OdString& oldName, const OdString& newName, const OdDbObjectId& layoutId);
  virtual void noticeLayoutNameChanged(const OdString& oldName, const OdString& newName, const OdDbObjectId& layoutId);
  virtual void noticeLayoutNameChangeAborted(const OdString& oldName, const OdString& newName,
                                             const OdDbObjectId& layoutId);
  virtual void noticeLayoutActivated(const OdString& name, const OdDbObjectId& layoutId);
  // Keeps its slot; nothing sends it.
  virtual void noticeReserved(const OdString& name, const OdDbObjectId& layoutId);
  virtual void noticeLayoutLeaving(const OdString& name, const OdDbObjectId& layoutId);

 protected:
  OdDbLayoutManagerReactor() = default;
  ~OdDbLayoutManagerReactor() override = default;
};

using OdDbLayoutManagerReactorPtr = OdSmartPtr<OdDbLayoutManagerReactor>;

class OdDbLayoutManager : public OdRxObject {
 public:
  // Registered as "OdDbLayoutManager" with pseudoConstructor.
  ODRX_DECLARE_MEMBERS(OdDbLayoutManager);
  static OdRxObjectPtr pseudoConstructor();

  // Forwarders to the database's layout operations; the manager's own state plays no part.
  virtual void makeLayoutCurrent(OdDbDatabase* database, const OdDbObjectId& layoutId);
  virtual OdString activeLayoutName(OdDbDatabase* database, bool allowModel);
  virtual OdDbObjectId currentSpaceBlockId(OdDbDatabase* database);
  virtual OdDbObjectId findLayoutIdByName(OdDbDatabase* database, const OdString& name);
  virtual void removeLayoutByName(OdDbDatabase* database, const OdString& name);
  virtual OdDbObjectId addLayout(OdDbDatabase* database, const OdString& name, OdDbObjectId* blockId = nullptr);
  virtual void changeLayoutName(OdDbDatabase* database, const OdString& oldName, const OdString& newName);
  // Copies a layout with its block into the database; the null id when the copy fails (no
  // exception). Tab order 0 keeps the copy's order as cloned.
  virtual OdDbObjectId copyLayout(OdDbDatabase* database, const OdDbLayout* source, const OdString& newName,
                                  int tabOrder);
  // Two slots that raise OdError 3.
  virtual void unsupportedOperation();
  virtual void unsupportedOperation2();
  virtual int layoutCount(OdDbDatabase* database);
  // Attaching a reactor already attached does nothing; detaching removes its first entry.
  virtual void attachReactor(OdDbLayoutManagerReactor* reactor);
  virtual void detachReactor(OdDbLayoutManagerReactor* reactor);

  OdDbLayoutManagerImpl* impl() const noexcept { return m_pImpl; }

 protected:
  OdDbLayoutManager();
  ~OdDbLayoutManager() override;

 private:
  OdDbLayoutManagerImpl* m_pImpl;
};

using OdDbLayoutManagerPtr = OdSmartPtr<OdDbLayoutManager>;

// The layout manager of the database's host services, or null when there are no services or no
// manager can be made.
OdDbLayoutManagerPtr odDbLayoutManagerOf(const OdDbDatabase* database);
