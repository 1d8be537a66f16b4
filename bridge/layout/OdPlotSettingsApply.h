#pragma once
// The plot settings of the drawing's current layout applied to a layout helper: the camera of its
// view placed on the plotted area, scale, centring, origin and rotation worked out, and the
// device's output rectangle set to where the area lands on the paper, in points.

#include "gs/OdGsDCRect.h"

class OdDbDatabase;
class OdGsDevice;

// plotArea receives the printable part of the sheet that the drawing covers, in points. OdError 5
// for a custom scale with denominator 0 and for a fit into a field without width or height.
void applyPlotSettings(OdGsDCRect& plotArea, OdGsDevice* device, OdDbDatabase* database);
