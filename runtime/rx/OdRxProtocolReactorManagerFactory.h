#pragma once
// Makes and finds the reactor manager of a class.

#include "runtime/rx/OdRxProtocolReactorManager.h"

class OdRxProtocolReactorManagerFactory : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxProtocolReactorManagerFactory);

  // The manager attached to the class, made and attached on first request; no reference for
  // the caller (the class keeps it).
  virtual OdRxProtocolReactorManager* managerFor(OdRxClass* rxClass) = 0;
};

using OdRxProtocolReactorManagerFactoryPtr = OdSmartPtr<OdRxProtocolReactorManagerFactory>;

// A new factory, stored by start-up under "ProtocolReactorManager".
OdRxProtocolReactorManagerFactoryPtr newProtocolReactorManagerFactory();
