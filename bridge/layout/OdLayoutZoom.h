#pragma once
// Zoom to extents through a layout helper: the current (model) or overall (paper) view takes the
// view of its viewport object and is fitted to what that viewport shows. A paper layout whose
// current viewport is a floating one has that viewport fitted instead, and its sheet kept as saved.

#include "gs/OdGsDCRect.h"

class OdDbDatabase;
class OdGsDevice;

// OdError 21 when there is no viewport object to take the view from; exactFit fits with factor
// 1.0, else 1.02.
void zoomLayoutToExtents(const OdGsDCRect& outputRect, OdGsDevice* device, OdDbDatabase* database, bool exactFit);

// Whether the viewport object the zoom takes its view from held a saved view that could not be
// used, which its read took as the plan view: a picture of the saved view shows the extents then.
bool layoutViewTakenAsPlan(OdGsDevice* device, OdDbDatabase* database);

// Each floating viewport of the current paper layout whose saved view was taken as the plan view
// is fitted to what it shows (in memory), so that the views made for it show the extents.
void fitViewportsTakenAsPlan(OdDbDatabase* database);
