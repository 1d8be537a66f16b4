#pragma once
// The entry function of the fileio library: registers the DWG and DXF loaders' run-time classes
// and installs their loader factory in the database; the exit undoes it in reverse order. The
// module table calls them after the layouts'.

void odDbRegisterFileIoLibrary();
void odDbUnregisterFileIoLibrary();
