#pragma once
// The entry functions of the external references library: register its classes (and the clone
// filers copying asks for), and remove them again. Its loader is installed apart, by the
// engine's table (odDbInstallXrefLoader).

void odDbRegisterXrefLibrary();
void odDbUnregisterXrefLibrary();
