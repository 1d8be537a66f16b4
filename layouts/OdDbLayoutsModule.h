#pragma once
// Registration of the layout, viewport and plot classes that are not rows of the built-in class
// table, called by the database module at its initialisation and removal (in reverse order) at its
// uninitialisation.

void odDbRegisterLayoutClasses();
void odDbUnregisterLayoutClasses();
