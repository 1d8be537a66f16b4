#pragma once
// The entry functions of the library of 3D solids, regions, bodies, surfaces and subdivision meshes: register its
// classes, and remove them again.

void odDbRegisterSolidLibrary();
void odDbUnregisterSolidLibrary();
