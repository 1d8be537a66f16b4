#pragma once
// The entry function of the entities library: registers the entity classes (the frame base, the
// built-in rows of the entities, the other entity classes) and installs what the database asks of
// them; the exit undoes it in reverse order. The module table calls them after the database's.

void odDbRegisterEntitiesLibrary();
void odDbUnregisterEntitiesLibrary();
