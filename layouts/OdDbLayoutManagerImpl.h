#pragma once
// The state of the layout manager and the senders of its notices. Each sender walks a snapshot of
// the reactor list and calls a reactor only while the live list still holds it: a reactor detached
// during the walk is skipped, one attached during it waits for the next notice.

#include "database/object/OdDbObjectId.h"
#include "layouts/OdDbLayoutManager.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;

class OdDbLayoutManagerImpl {
 public:
  // In order of attachment; each entry holds one reference.
  OdArray<OdDbLayoutManagerReactorPtr> m_reactors;

  void fireLayoutAdded(const OdString& name, const OdDbObjectId& id);
  void fireLayoutRemoving(const OdString& name, const OdDbObjectId& id);
  void fireLayoutRemoved(const OdString& name, const OdDbObjectId& id);
  void fireLayoutRemoveAborted(const OdString& name, const OdDbObjectId& id);
  void fireLayoutCopying(const OdString& name, const OdDbObjectId& id);
  void fireLayoutCopied(const OdString& name, const OdDbObjectId& id, const OdString& newName,
                        const OdDbObjectId& newId);
  void fireLayoutCopyAborted(const OdString& name, const OdDbObjectId& id);
  void fireLayoutNameChanging(const OdString& oldName, const OdString& newName, const OdDbObjectId& id);
  void fireLayoutNameChanged(const OdString& oldName, const OdString& newName, const OdDbObjectId& id);
  void fireLayoutNameChangeAborted(const OdString& oldName, const OdString& newName, const OdDbObjectId& id);
  void fireLayoutActivated(const OdString& name, const OdDbObjectId& id);
  void fireLayoutLeaving(const OdString& name, const OdDbObjectId& id);

  bool isAttached(const OdDbLayoutManagerReactor* reactor) const;

  // The manager implementation of the database's host services, or null.
  static OdDbLayoutManagerImpl* of(const OdDbDatabase* database);
};

// The activation notice of a layout being closed after it was made current: sent through the
// layout manager of the database's host services; nothing without one.
void odDbFireLayoutActivated(const OdDbDatabase* database, const OdString& name, const OdDbObjectId& layoutId);
