#pragma once
// The entry functions of the library of tables, table styles, table content and data links: register its classes, and
// remove them again.

void odDbRegisterTableLibrary();
void odDbUnregisterTableLibrary();
