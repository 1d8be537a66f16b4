#include "xref/OdXrefLibrary.h"

void odDbRegisterXrefLibrary() {}

void odDbUnregisterXrefLibrary() {}
