#pragma once
// Run-time classes of the DWG file layer, registered by the library's entry function and removed at
// its exit. Registering twice raises OdError 312, removing unregistered classes 254.

// The DWG writers by name only (this system writes no DWG files).
void odDwgRegisterFileClasses();
void odDwgUnregisterFileClasses();
