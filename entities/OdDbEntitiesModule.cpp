/*
 * Registers the raster image classes and then the context data classes, and unregisters them the
 * opposite way round; a class added to one list needs its mirrored place in the other.
 */
#include "entities/OdDbEntitiesModule.h"

#include "database/entity/OdDbContextDataObject.h"

#include "entities/OdDbImage.h"
#include "entities/OdDbRasterImageDefReactor.h"
#include "entities/OdDbRasterVariables.h"

void odDbRegisterEntityClasses() {
  OdDbImage::rxInit();
  OdDbRasterImageDefReactor::rxInit();
  OdDbRasterVariables::rxInit();
  odDbRegisterContextDataClasses();
}

void odDbUnregisterEntityClasses() {
  odDbUnregisterContextDataClasses();
  OdDbRasterVariables::rxUninit();
  OdDbRasterImageDefReactor::rxUninit();
  OdDbImage::rxUninit();
}
