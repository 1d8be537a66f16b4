#pragma once
// Run-time classes of the DWG object streams, registered by the database library's entry function
// and removed at its exit. Registering twice raises OdError 312, removing unregistered classes 254.

void odDwgRegisterStreamClasses();
void odDwgUnregisterStreamClasses();
