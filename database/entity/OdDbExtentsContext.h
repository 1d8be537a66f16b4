#pragma once
// The drawing context an entity is measured in when its extents are found by drawing it: one bound
// to the entity's drawing, which the drawing-to-graphics bridge makes (text measured in the
// drawing's fonts). Without the bridge an entity is measured in the context of no drawing.

#include "runtime/containers/OdSmartPtr.h"

class OdDbDatabase;
class OdGiContext;

using OdDbExtentsContextFactory = OdSmartPtr<OdGiContext> (*)(OdDbDatabase* database);

// Null removes the factory.
void odDbInstallExtentsContextFactory(OdDbExtentsContextFactory factory);
// A context for the database from the installed factory; null while none is installed.
OdSmartPtr<OdGiContext> odDbExtentsContextFor(OdDbDatabase* database);
