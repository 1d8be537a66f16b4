#pragma once
// The entry function of the database library: registers its run-time classes, services and system
// variables in one ordered list; the exit removes them in reverse order. The module table calls
// them after the graphics libraries' and before the entities'.

void odDbRegisterDatabaseLibrary();
void odDbUnregisterDatabaseLibrary();
