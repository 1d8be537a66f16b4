#pragma once
// State that the libraries above the database keep in it or read of it: the attachment a referenced
// drawing holds for its host, the block snapshot of a layout switch, the threading mode, the
// reactor list and the host services. A view of the database's implementation.

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxObject.h"

class OdDbDatabase;
class OdDbDatabaseReactor;
class OdDbHostAppServices;

class OdDbDatabaseHostedState {
 public:
  // The view of a database; null for null.
  static OdDbDatabaseHostedState* of(const OdDbDatabase* database);

  // What a referenced drawing holds for the block of its host, and that block's id.
  OdRxObjectPtr& xrefHostBlock();
  OdDbObjectId& xrefHostBlockId();

  // The last entity of the paper space block a layout switch made current, that block and the
  // handle seed when it was taken, and a cached object.
  struct BlockSnapshot {
    OdDbObjectId lastEntityId;
    OdDbObjectId blockId;
    OdUInt64 handleSeed = 0;
    OdRxObjectPtr cached;
  };
  BlockSnapshot& blockSnapshot();

  // The mode integerDatabaseOp set (1: objects are opened from several threads).
  OdInt32 multiThreadingMode() const;
  void setMultiThreadingMode(OdInt32 mode);
  // Whether objects closed are kept until the deferred release (a threaded load's pass).
  bool deferredRelease() const;
  void setDeferredRelease(bool deferred);
  // The database reactors, in registration order.
  const OdArray<OdDbDatabaseReactor*>& databaseReactors() const;
  // The host services the database answers to; replacing them is not announced.
  OdDbHostAppServices* hostAppServices() const;
  void setHostAppServices(OdDbHostAppServices* services);

 protected:
  // Only the database's implementation is one.
  OdDbDatabaseHostedState() = default;
  ~OdDbDatabaseHostedState() = default;
  OdDbDatabaseHostedState(const OdDbDatabaseHostedState&) = delete;
  OdDbDatabaseHostedState& operator=(const OdDbDatabaseHostedState&) = delete;
};
