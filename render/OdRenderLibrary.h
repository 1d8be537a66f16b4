#pragma once
// The entry functions of the library of the rendering objects stored in a drawing: register its classes, and remove
// them again.

void odDbRegisterRenderLibrary();
void odDbUnregisterRenderLibrary();
