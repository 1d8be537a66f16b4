#pragma once

// Run-time classes of the R21 container, registered with the DWG loading module.
void odDbRegisterR21ContainerClasses();
void odDbUnregisterR21ContainerClasses();
