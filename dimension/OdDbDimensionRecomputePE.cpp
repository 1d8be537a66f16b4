/*
 * Finds the recompute extension by climbing from the object's own class to its ancestors; the
 * nearest class with one attached wins.
 */
#include "dimension/OdDbDimensionRecomputePE.h"

#include "runtime/errors/OdError.h"

ODRX_DEFINE_RTTI(OdDbDimensionRecomputePE, OdRxObject, OD_T("OdDbDimensionRecomputePE"))

OdDbDimensionRecomputePEPtr OdDbDimensionRecomputePE::forObject(const OdRxObject* object) {
  // An unregistered protocol class counts as no extension.
  if (!object || !desc()) return OdDbDimensionRecomputePEPtr();
  for (const OdRxClass* cls = object->classDescriptor(); cls; cls = cls->parentClass()) {
    if (!cls->hasExtensions()) continue;
    OdRxObjectPtr extension = cls->extensionFor(desc());
    if (extension.isNull()) continue;
    OdRxClass* found = extension->classDescriptor();
    // The static cast below relies on this check.
    if (!found || !found->isDerivedFromClass(desc())) throw OdError_NotThatKindOfClass(found, desc());
    return OdDbDimensionRecomputePEPtr(static_cast<OdDbDimensionRecomputePE*>(extension.get()));
  }
  return OdDbDimensionRecomputePEPtr();
}
