#include "entities/solid/OdSolidLibrary.h"

void odDbRegisterSolidLibrary() {}

void odDbUnregisterSolidLibrary() {}
