#pragma once
// The edges of an ACIS model as polylines, for drawing a solid while no modeler is loaded.

#include "solid/OdSolidWires.h"

class OdStreamBuf;

// Reads the model from the stream and appends one polyline wire per edge (in world coordinates,
// the body's transformation applied); false when the model does not parse.
bool modelEdgeWires(OdStreamBuf* model, bool shortForm, wrWireArray& wires);
