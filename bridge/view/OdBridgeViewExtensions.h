#pragma once
// Registration of the view, viewport and plot data extensions and their attachment to the classes
// they serve; the database module's start calls the first, its shutdown the second.

void odBridgeRegisterViewExtensions();
void odBridgeUnregisterViewExtensions();

class OdGsView;
class OdDbViewport;

// Brings the graphics view of an overall viewport that is not a plan view back to one: looking
// down the z axis at the viewport's view centre (moved by its target) with the viewport's field
// size, and shaded as wireframe. Nothing happens for other viewports, plan ones, or a graphics view
// without a view extension; a viewport without one raises OdError_NotThatKindOfClass.
void resetOverallView(OdGsView* view, const OdDbViewport* viewport);
