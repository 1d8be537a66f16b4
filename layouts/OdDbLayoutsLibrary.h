#pragma once
// The entry function of the layouts library: registers the plot settings base, the built-in rows
// of viewports and layouts and the other layout, viewport and plot classes, and installs what the
// database asks of layouts; the exit undoes it in reverse order. The module table calls them after
// the entities'.

void odDbRegisterLayoutsLibrary();
void odDbUnregisterLayoutsLibrary();
