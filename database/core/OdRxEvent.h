#pragma once
// The event broadcaster's interface, published under "OdRxEvent": application-level notices reach
// every attached event reactor through it.

#include "runtime/rx/OdRxClass.h"

class OdRxEventReactor;

class OdRxEvent : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxEvent);

  // Virtual operations in their fixed order, after those of OdRxObject.
  // Attaches the reactor (holding a reference) unless it is attached already.
  virtual void addReactor(OdRxEventReactor* reactor) = 0;
  // Detaches the first equal entry; nothing when it is not attached.
  virtual void removeReactor(OdRxEventReactor* reactor) = 0;
};

// The broadcaster registered under "OdRxEvent" in the system registry; null when none is registered
// (or the run time is not started) or the object found is not a broadcaster.
OdSmartPtr<OdRxEvent> findRxEventObject();
