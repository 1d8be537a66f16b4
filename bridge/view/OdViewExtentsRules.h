#pragma once
// What a drawing object's view shows, measured in a view's eye frame.

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gs/view/OdGsViewMeasure.h"

class OdGiContext;
class OdGiDrawable;
class OdDbObject;

namespace odview {

// The paper rectangles of the layout's other viewports, in the eye frame toEye, added to box when
// viewport is its overall viewport (true: box holds the answer).
bool addOtherViewports(const OdGeMatrix3d& toEye, const OdDbObject* viewport, OdGeBoundBlock3d& box);
// What a viewport entity or viewport record shows, with the other viewports of an overall one, as
// its computeExtentsWithViewports measures it but in the eye frame toEye: the box of a view that
// looks along the same axes from elsewhere. False for other objects.
bool measureViewportIn(const OdDbObject* viewport, const OdGeMatrix3d& toEye, OdGeBoundBlock3d& box);

}  // namespace odview
