/*
 * Registers the solid library's classes in a fixed order and takes them out in the exact reverse
 * order, so a change to one function needs the matching change in the other.
 */
#include "solid/OdSolidLibrary.h"

#include "database/entity/OdDbEntityWithGrDataPE.h"
#include "database/object/OdDbClassRegistration.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "solid/OdDbSubDMesh.h"
#include "solid/OdDbSurface.h"
#include "solid/OdModelerService.h"

namespace {

constexpr OdDbBuiltinClass kSolidClasses[] = {ODDB_BUILTIN_CLASS(OdDbRegion), ODDB_BUILTIN_CLASS(OdDb3dSolid),
                                              ODDB_BUILTIN_CLASS(OdDbBody)};

}  // namespace

void odDbRegisterSolidLibrary() {
  odRegisterModelerClasses();
  registerBuiltinClasses(kSolidClasses);
  OdDbSubDMesh::rxInit();
  // The extension takes the mesh's class descriptor, so rxInit has to run first; on removal the
  // extension goes before rxUninit.
  odDbRegisterGrDataExtension(OdDbSubDMesh::desc());
  odRegisterSurfaceClasses();
}

void odDbUnregisterSolidLibrary() {
  odUnregisterSurfaceClasses();
  odDbUnregisterGrDataExtension(OdDbSubDMesh::desc());
  OdDbSubDMesh::rxUninit();
  unregisterBuiltinClasses(kSolidClasses);
  odUnregisterModelerClasses();
}
