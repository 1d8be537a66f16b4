#pragma once
// The entry functions of the library of dimensions, leaders, feature control frames, dimension associativity and
// breaks: register its classes, and remove them again.

void odDbRegisterDimensionLibrary();
void odDbUnregisterDimensionLibrary();
