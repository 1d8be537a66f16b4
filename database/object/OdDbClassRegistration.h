#pragma once
// Registration of the built-in database classes (OdDbClassTable.h) into the current database
// module's class map (OdDbDwgClassMap) and the class dictionary. The module's initialisation
// registers the abstract roots and the other bases first, then calls registerDatabaseClasses;
// its shutdown calls unregisterDatabaseClasses before it retires those bases.

// Fills the map entry of every built class in ascending type order, sets the class's descriptor
// pointer to it and stores it in the class dictionary under its name (replacing what was there).
// OdError 254 when no database module's map exists, or, from the first class on, when the run
// time has no class dictionary. Registering again is not refused.
void registerDatabaseClasses();
// Takes every registered built class out of the class dictionary and clears its descriptor
// pointer. The entries keep their values until the map goes.
void unregisterDatabaseClasses();
