#include "text/OdTextLibrary.h"

#include "text/services/OdDbRootModule.h"

void odTextRegisterLibrary() { acquireRootModule(); }

void odTextUnregisterLibrary() { releaseRootModule(); }
