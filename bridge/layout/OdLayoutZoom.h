#pragma once
// Zoom to extents through a layout helper: the current (model) or overall (paper) view takes the
// view of its viewport object and is fitted to what that viewport shows.

#include "gs/OdGsDCRect.h"

class OdDbDatabase;
class OdGsDevice;

// OdError 21 when there is no viewport object to take the view from; exactFit fits with factor
// 1.0, else 1.02.
void zoomLayoutToExtents(const OdGsDCRect& outputRect, OdGsDevice* device, OdDbDatabase* database, bool exactFit);
