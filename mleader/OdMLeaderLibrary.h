#pragma once
// The entry functions of the library of multileaders and multileader styles: register its classes, and remove them
// again.

void odDbRegisterMLeaderLibrary();
void odDbUnregisterMLeaderLibrary();
