#pragma once
// The entry function of the drawing-to-graphics bridge: registers the drawing contexts and attaches
// the protocol extensions to the database's classes; the exit undoes it in reverse order. The
// module table calls them after the loaders'.

void odBridgeRegisterLibrary();
void odBridgeUnregisterLibrary();
