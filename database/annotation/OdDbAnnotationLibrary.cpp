// The classes of annotation scaling that the database library registers, in their order.

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbObjectContextManager.h"
#include "runtime/rx/OdRxRegistrationPair.h"
#include "runtime/rx/RxInit.h"

namespace {

constexpr OdRxRegistrationPair kAnnotationClasses[] = {
    ODRX_CLASS_REGISTRATION(OdDbObjectContext),
    ODRX_CLASS_REGISTRATION(OdDbAnnotationScale),
    ODRX_CLASS_REGISTRATION(OdDbAnnotationScaleView),
    {odDbRegisterContextDataClasses, odDbUnregisterContextDataClasses},
    ODRX_CLASS_REGISTRATION(OdDbObjectContextManager),
    ODRX_CLASS_REGISTRATION(OdDbObjectContextCollection),
    ODRX_CLASS_REGISTRATION(OdDbObjectContextCollectionIterator),
    ODRX_CLASS_REGISTRATION(OdDbAnnotationScaleCollection),
    ODRX_CLASS_REGISTRATION(OdDbAnnotationScaleViewCollection),
    ODRX_CLASS_REGISTRATION(OdDbAnnotationScaleCollectionIterator),
    ODRX_CLASS_REGISTRATION(OdDbAnnotationScaleViewCollectionIterator),
};

}  // namespace

void odDbRegisterAnnotationClasses() { runRegistrations(kAnnotationClasses); }

void odDbUnregisterAnnotationClasses() { runUnregistrations(kAnnotationClasses); }
