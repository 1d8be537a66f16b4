#include "entities/table/OdTableLibrary.h"

void odDbRegisterTableLibrary() {}

void odDbUnregisterTableLibrary() {}
