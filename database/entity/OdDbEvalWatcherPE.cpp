/*
 * Gives the watcher notices empty default bodies and routes a notice to the extension found
 * through the follower's class. Both notify functions look the extension up on each call and pass
 * the watcher along, so the extension is told which object it acts for.
 */
#include "database/entity/OdDbEvalWatcherPE.h"

#include "database/object/OdDbObject.h"

ODRX_DEFINE_RTTI(OdDbEvalWatcherPE, OdRxObject, OD_T("OdDbEvalWatcherPE"))

void OdDbEvalWatcherPE::modified(OdDbObject*, const OdDbObject*) {}
void OdDbEvalWatcherPE::secondNotice(OdDbObject*, int) {}
void OdDbEvalWatcherPE::thirdNotice(OdDbObject*, const OdDbObject*, int) {}
void OdDbEvalWatcherPE::fourthNotice(OdDbObject*, const OdDbObject*, bool) {}
void OdDbEvalWatcherPE::watchedObjectClosed(OdDbObject*) {}

OdDbEvalWatcherPEPtr watcherFor(const OdRxObject* object) { return OdDbEvalWatcherPE::forObject(object); }

void notifyWatcherChanged(OdDbObject* watcher, const OdDbObject* watched) {
  OdDbEvalWatcherPEPtr extension = watcherFor(watcher);
  if (!extension.isNull()) extension->modified(watcher, watched);
}

void notifyWatcherHook(OdDbObject* watcher, int value) {
  OdDbEvalWatcherPEPtr extension = watcherFor(watcher);
  if (!extension.isNull()) extension->secondNotice(watcher, value);
}

OdDbEvalWatcherPEPtr OdDbEvalWatcherPE::forObject(const OdRxObject* object) {
  // Before the extension class is registered desc() is null, and the answer is then a null
  // pointer, which the notify functions treat as no watcher.
  if (!object || !desc()) return OdDbEvalWatcherPEPtr();
  // The interface query walks the class and its parents for an attached extension.
  return OdDbEvalWatcherPEPtr::cast(object);
}
