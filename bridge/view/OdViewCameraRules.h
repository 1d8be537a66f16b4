#pragma once
// How a drawing object's stored view (target, direction, twist, pan) turns into the effective
// camera and back; shared by the view extensions.

#include "bridge/view/OdAbstractViewPE.h"

namespace odview {

inline bool withinTolerance(double value) { return value >= -1e-10 && value <= 1e-10; }

// The view's up vector: the arbitrary-axis frame's y axis of the direction turned by -twist.
OdGeVector3d upVectorFor(const OdGeVector3d& direction, double twist);
// The centre of the view: the stored target moved by the pan along the view's x and up axes.
OdGePoint3d effectiveTarget(const OdGePoint3d& storedTarget, const OdGeFlatPoint& centre, const OdGeVector3d& up,
                            const OdGeVector3d& direction);
// The twist that makes the x axis: the angle from it to the direction's perpendicular, in [0, 2 pi).
double twistFor(const OdGeVector3d& xAxis, const OdGeVector3d& direction);
// The whole camera of source into dest, dest's extension being destPE; with renderSettings the
// render mode and visual style first.
void transferView(const OdAbstractViewPE& destPE, OdRxObject* dest, const OdRxObject* source, bool renderSettings);

// Whether the object is a viewport entity or a view or viewport record whose file's saved view
// could not be used and was taken as the plan view when it was read.
bool viewTakenAsPlan(const OdRxObject* object);

// The object as T with a reference; OdError_NotThatKindOfClass for another class.
template <class T>
OdSmartPtr<T> requireKind(const OdRxObject* object) {
  return OdSmartPtr<T>(const_cast<OdRxObject*>(object));
}

}  // namespace odview
