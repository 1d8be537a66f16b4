/*
 * Registers and unregisters the run-time classes of regions, solids, bodies, meshes and surfaces,
 * the modeler's classes coming first in and last out.
 */
#include "entities/solid/OdSolidLibrary.h"

#include "database/object/OdDbClassRegistration.h"
#include "entities/solid/OdDb3dSolid.h"
#include "entities/solid/OdDbBody.h"
#include "entities/solid/OdDbRegion.h"
#include "entities/solid/OdDbSubDMesh.h"
#include "entities/solid/OdDbSurface.h"
#include "entities/solid/OdModelerService.h"

namespace {

constexpr OdDbBuiltinClass kSolidClasses[] = {ODDB_BUILTIN_CLASS(OdDbRegion), ODDB_BUILTIN_CLASS(OdDb3dSolid),
                                              ODDB_BUILTIN_CLASS(OdDbBody)};

}  // namespace

void odDbRegisterSolidLibrary() {
  odRegisterModelerClasses();
  registerBuiltinClasses(kSolidClasses);
  OdDbSubDMesh::rxInit();
  odRegisterSurfaceClasses();
}

void odDbUnregisterSolidLibrary() {
  // Runs the registration backwards, so a class goes before anything that was registered ahead of
  // it.
  odUnregisterSurfaceClasses();
  OdDbSubDMesh::rxUninit();
  unregisterBuiltinClasses(kSolidClasses);
  odUnregisterModelerClasses();
}
