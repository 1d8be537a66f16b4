#pragma once
// Registration of the run-time classes of the paged DWG container with the module.

void odDbRegisterR18ContainerClasses();
void odDbUnregisterR18ContainerClasses();
