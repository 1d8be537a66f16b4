#pragma once
// The entry functions of the library of hatches and MPolygons: register its classes, and remove them again.

void odDbRegisterHatchLibrary();
void odDbUnregisterHatchLibrary();
