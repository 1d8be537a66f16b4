#pragma once
// The entry function of the graphics interface library: registers its run-time classes, and the
// exit that retires them. The module table calls them before the database's.

void odGiRegisterLibrary();
void odGiUnregisterLibrary();
