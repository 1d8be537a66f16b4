#include "entities/mleader/OdMLeaderLibrary.h"

void odDbRegisterMLeaderLibrary() {}

void odDbUnregisterMLeaderLibrary() {}
