#pragma once
// The layer state manager of one database. The database makes one and keeps it for its life;
// nothing else reads or changes it yet.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbDatabase;
class OdDbLayerStateManagerImpl;
class OdDbLayerStateManager;
using OdDbLayerStateManagerPtr = OdSmartPtr<OdDbLayerStateManager>;

class OdDbLayerStateManager : public OdRxObject {
 public:
  // Registered at module start as "OdDbLayerStateManager".
  ODRX_DECLARE_MEMBERS(OdDbLayerStateManager);

  // The constructor function of the class: a manager bound to no database.
  static OdRxObjectPtr pseudoConstructor();
  // A new manager bound to the database (not counted: the database holds the manager).
  static OdDbLayerStateManagerPtr createFor(OdDbDatabase* database);

  OdDbDatabase* database() const;
  OdDbLayerStateManagerImpl* impl() const noexcept { return m_pImpl; }

 protected:
  OdDbLayerStateManager();
  ~OdDbLayerStateManager() override;

 private:
  OdDbLayerStateManagerImpl* m_pImpl;
};
