// The classes of annotation scaling that the database library registers, in their order.

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbEntity.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/entity/OdDbObjectContextManager.h"
#include "runtime/rx/OdRxRegistrationPair.h"
#include "runtime/rx/RxInit.h"

namespace {

// The records that only carry the annotative setting. Every entity answers through the entity
// extension: an entity of a kind the libraries above do not name can still be recomposed from
// per-scale copies of an older file, and so hold context data.
void attachStyleExtensions() {
  odDbAttachAnnotativePE(OdDbEntity::desc(), &odDbAnnotativeEntityPE());
  for (OdRxClass* kind :
       {OdDbDimStyleTableRecord::desc(), OdDbTextStyleTableRecord::desc(), OdDbBlockTableRecord::desc()})
    odDbAttachAnnotativePE(kind, &odDbAnnotativeStylePE());
}

void detachStyleExtensions() {
  for (OdRxClass* kind :
       {OdDbBlockTableRecord::desc(), OdDbTextStyleTableRecord::desc(), OdDbDimStyleTableRecord::desc()})
    odDbDetachAnnotativePE(kind);
  odDbDetachAnnotativePE(OdDbEntity::desc());
}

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
    ODRX_CLASS_REGISTRATION(OdDbAnnotativeObjectPE),
    ODRX_CLASS_REGISTRATION(OdDbPaperOrientationPE),
    {attachStyleExtensions, detachStyleExtensions},
    {odDbRegisterObjectContextInterfaces, odDbUnregisterObjectContextInterfaces},
};

}  // namespace

void odDbRegisterAnnotationClasses() { runRegistrations(kAnnotationClasses); }

void odDbUnregisterAnnotationClasses() { runUnregistrations(kAnnotationClasses); }
