#pragma once
// The entry function of the graphics system library: registers its run-time classes, and the exit
// that retires them. The module table calls them after the graphics interface's.

void odGsRegisterLibrary();
void odGsUnregisterLibrary();
