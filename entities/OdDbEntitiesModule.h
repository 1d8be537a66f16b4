#pragma once
// Registration of the entity classes, called by the database module at its initialisation and
// removal (in reverse order) at its uninitialisation.

void odDbRegisterEntityClasses();
void odDbUnregisterEntityClasses();
