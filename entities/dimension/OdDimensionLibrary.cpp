/*
 * Leaves registering and unregistering with empty bodies, so either call does nothing.
 */
#include "entities/dimension/OdDimensionLibrary.h"

void odDbRegisterDimensionLibrary() {}

void odDbUnregisterDimensionLibrary() {}
