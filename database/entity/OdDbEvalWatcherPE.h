#pragma once
// What an object that follows another (a dimension its style, a leader its annotation) hears of it:
// a protocol extension attached to the follower's class, found through that class.

#include "runtime/rx/OdRxClass.h"

class OdDbObject;

class OdDbEvalWatcherPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbEvalWatcherPE);

  // Own operations, in their fixed order; each does nothing here.
  // The followed object was modified.
  virtual void modified(OdDbObject* watcher, const OdDbObject* notifier);
  virtual void secondNotice(OdDbObject* object, int value);
  virtual void thirdNotice(OdDbObject* object, const OdDbObject* notifier, int value);
  // The followed object was erased (or unerased).
  virtual void fourthNotice(OdDbObject* object, const OdDbObject* notifier, bool erasing);
  // An associative object that follows its boundary objects (a hatch) was closed new or changed.
  virtual void watchedObjectClosed(OdDbObject* object);

  // The extension attached to the object's class; null when there is none.
  static OdSmartPtr<OdDbEvalWatcherPE> forObject(const OdRxObject* object);
};

using OdDbEvalWatcherPEPtr = OdSmartPtr<OdDbEvalWatcherPE>;

// The watcher extension of the object's class; null when there is none.
OdDbEvalWatcherPEPtr watcherFor(const OdRxObject* object);
// The watcher hears that the object it follows changed (its first own operation), and the value
// hook (its second); nothing when the watcher's class has no extension.
void notifyWatcherChanged(OdDbObject* watcher, const OdDbObject* watched);
void notifyWatcherHook(OdDbObject* watcher, int value);
