#pragma once
// What the plot settings validator reads of the object a plot is taken from (the active viewport
// record of the model layout, a sheet's overall viewport, a named view): its view through the view
// extension of the drawing-to-graphics bridge, which lies above this library and installs the
// reader. Without a reader the validator works the view out of the object's own fields and knows
// no extents.

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbObject;

struct OdDbPlotView {
  OdGePoint3d position;
  OdGeVector3d direction;
  double fieldWidth = 0.0;
  double fieldHeight = 0.0;
  OdGeMatrix3d worldToEye;
};

struct OdDbPlotViewReader {
  // The object's view; throws as the view extension does (an object without one: its class error).
  void (*readView)(const OdDbObject* source, OdDbPlotView& view) = nullptr;
  // The extents of what the object's view shows, in its eye frame; false when it reports none.
  bool (*viewExtents)(const OdDbObject* source, OdGeExtents3d& eyeBox) = nullptr;
};

// A reader of null functions removes it.
void odDbInstallPlotViewReader(const OdDbPlotViewReader& reader);
const OdDbPlotViewReader& odDbPlotViewReader();
