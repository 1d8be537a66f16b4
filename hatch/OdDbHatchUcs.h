#pragma once
// The UCS in which a hatch of a drawing places its pattern lines: that of the drawing's current view
// (the active viewport record in model space, the current viewport of the current layout otherwise).
// The views are read through their viewport extensions, which the drawing bridge owns: it installs
// the query at its initialisation.

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbDatabase;

struct OdDbHatchUcsFrame {
  OdGePoint3d origin;
  OdGeVector3d xAxis = OdGeVector3d(1.0, 0.0, 0.0);
  OdGeVector3d yAxis = OdGeVector3d(0.0, 1.0, 0.0);
  double elevation = 0.0;
};

// Answers false when the current layout does not open (the pattern is then placed in the world);
// raises what opening the current view raises, and OdError_NotThatKindOfClass for a view without a
// viewport extension.
using OdDbHatchUcsQuery = bool (*)(OdDbDatabase& database, OdDbHatchUcsFrame& frame);
// Answers the query it replaces; null removes it.
OdDbHatchUcsQuery odDbSetHatchUcsQuery(OdDbHatchUcsQuery query);
