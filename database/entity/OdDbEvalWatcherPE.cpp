#include "database/entity/OdDbEvalWatcherPE.h"

ODRX_DEFINE_RTTI(OdDbEvalWatcherPE, OdRxObject, OD_T("OdDbEvalWatcherPE"))

void OdDbEvalWatcherPE::modified(OdDbObject*, const OdDbObject*) {}
void OdDbEvalWatcherPE::secondNotice(OdDbObject*, int) {}
void OdDbEvalWatcherPE::thirdNotice(OdDbObject*, const OdDbObject*, int) {}
void OdDbEvalWatcherPE::fourthNotice(OdDbObject*, const OdDbObject*, bool) {}
void OdDbEvalWatcherPE::watchedObjectClosed(OdDbObject*) {}

OdDbEvalWatcherPEPtr OdDbEvalWatcherPE::forObject(const OdRxObject* object) {
  if (!object || !desc()) return OdDbEvalWatcherPEPtr();
  // The interface query walks the class and its parents for an attached extension.
  return OdDbEvalWatcherPEPtr::cast(object);
}
