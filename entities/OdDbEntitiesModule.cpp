#include "entities/OdDbEntitiesModule.h"

#include "entities/OdDbImage.h"
#include "entities/OdDbRasterImageDefReactor.h"
#include "entities/OdDbRasterVariables.h"

void odDbRegisterEntityClasses() {
  OdDbImage::rxInit();
  OdDbRasterImageDefReactor::rxInit();
  OdDbRasterVariables::rxInit();
}

void odDbUnregisterEntityClasses() {
  OdDbRasterVariables::rxUninit();
  OdDbRasterImageDefReactor::rxUninit();
  OdDbImage::rxUninit();
}
