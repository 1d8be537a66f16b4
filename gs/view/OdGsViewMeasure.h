#pragma once
// Measuring what a view shows: the world box of drawables, and that box in a view's eye frame.

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"

class OdGiContext;
class OdGiDrawable;

namespace odview {

// Grows world by what the drawable draws through the context; false when it drew nothing.
bool measureDrawable(OdGiContext* context, const OdGiDrawable* drawable, OdGeExtents3d& world);
// Grows eye by what the drawable draws, each point taken into the eye frame as it is drawn: the
// tight box of a view that looks at the world at a slant.
bool measureDrawableInEye(OdGiContext* context, const OdGiDrawable* drawable, const OdGeMatrix3d& worldToEye,
                          OdGeExtents3d& eye);
// Whether the transform takes the world axes onto the eye axes, so that the eye box of a world box
// is as tight as the world box.
bool keepsAxes(const OdGeMatrix3d& worldToEye);
// The world box in the eye frame, as a box when its edges stay parallel to the axes.
void eyeBoxOf(const OdGeExtents3d& world, const OdGeMatrix3d& worldToEye, OdGeBoundBlock3d& box);

}  // namespace odview
