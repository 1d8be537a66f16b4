#include "entities/OdDbEntitiesModule.h"

void odDbRegisterEntityClasses() {}

void odDbUnregisterEntityClasses() {}
