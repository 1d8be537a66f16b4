#pragma once
// The entry functions of the library of external references, copying between databases, filters, indexes, sections and underlays: register its classes, and remove them again.

void odDbRegisterXrefLibrary();
void odDbUnregisterXrefLibrary();
