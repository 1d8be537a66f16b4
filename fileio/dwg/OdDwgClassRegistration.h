#pragma once
// Run-time classes of the DWG file layer, registered by the database module as it starts and
// removed as it stops. Registering twice raises OdError 312, removing unregistered classes 254.

// The object streams, and the DWG writers by name only (this system writes no DWG files).
void odDwgRegisterFileClasses();
void odDwgUnregisterFileClasses();
