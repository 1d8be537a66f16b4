#pragma once
// Registration of the view, viewport and plot data extensions and their attachment to the classes
// they serve; the database module's start calls the first, its shutdown the second.

void odBridgeRegisterViewExtensions();
void odBridgeUnregisterViewExtensions();
