#include "layouts/OdDbLayoutsModule.h"

void odDbRegisterLayoutClasses() {}

void odDbUnregisterLayoutClasses() {}
