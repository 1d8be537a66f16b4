#pragma once
// The model-to-view stage (class "OdGiModelToViewProc"): brings geometry from the coordinates a
// drawable draws in to the device's output coordinates. It keeps the view's world-to-eye and
// eye-to-output matrices, the model transforms of nested drawables, the clip boundaries of clipped
// drawables, and the tessellation tolerances that belong to each coordinate system. Two entries
// (model and eye coordinates) end at one output.

#include "gi/conveyor/OdGiConveyorNode.h"
#include "runtime/containers/OdArray.h"

class OdGeMatrix3d;
class OdGiConveyorContext;
class OdGiDeviation;
class OdGiXform;
struct OdGePoint3d;
struct OdGeVector3d;
struct OdGiClipBoundary;

class OdGiModelToViewProc : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiModelToViewProc);

  // Virtual operations in their fixed order.
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual OdGiConveyorInput& modelEntry() = 0;
  virtual OdGiConveyorInput& eyeEntry() = 0;
  virtual OdGiConveyorOutput& outputSide() = 0;
  virtual void setEyeToOutputTransform(const OdGeMatrix3d& matrix) = 0;
  virtual const OdGeMatrix3d& eyeToOutputTransform() const = 0;
  // The eye frame in world coordinates.
  virtual void setEyeCoordinateSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                                      const OdGeVector3d& zAxis) = 0;
  virtual void setWorldToEyeTransform(const OdGeMatrix3d& matrix) = 0;
  virtual const OdGeMatrix3d& worldToEyeTransform() const = 0;
  virtual const OdGeMatrix3d& eyeToWorldTransform() const = 0;
  virtual const OdGeMatrix3d& modelToEyeTransform() const = 0;
  virtual const OdGeMatrix3d& eyeToModelTransform() const = 0;
  // A pushed matrix is applied inside the current top: the new top is top x matrix.
  virtual void pushModelTransform(const OdGeMatrix3d& matrix) = 0;
  // OdError 28 on an empty stack.
  virtual void popModelTransform() = 0;
  virtual const OdGeMatrix3d& modelToWorldTransform() const = 0;
  virtual const OdGeMatrix3d& worldToModelTransform() const = 0;
  virtual OdGiXform& modelEntryTransform() = 0;
  virtual const OdGiXform& modelEntryTransform() const = 0;
  virtual OdGiXform& eyeEntryTransform() = 0;
  virtual const OdGiXform& eyeEntryTransform() const = 0;
  // The second argument is not used.
  virtual void pushClipBoundaryWithExtra(const OdGiClipBoundary& boundary, const void* extra) = 0;
  virtual void pushClipBoundary(const OdGiClipBoundary& boundary) = 0;
  // OdError 4 when no boundary is pushed.
  virtual void popClipBoundary() = 0;
  virtual bool hasClipBoundary() const = 0;
  // The innermost boundary is known to hide everything.
  virtual bool clipsEverything() const = 0;
  // Per-kind values for every coordinate system; drops the sources.
  virtual void setDeviationValues(const OdArray<double>& values) = 0;
  virtual void setDeviationSource(const OdGiDeviation* deviation) = 0;
  virtual const OdGiDeviation* deviationSource() const = 0;
  virtual const OdGiDeviation& modelDeviation() const = 0;
  virtual const OdGiDeviation& eyeDeviation() const = 0;
};

using OdGiModelToViewProcPtr = OdSmartPtr<OdGiModelToViewProc>;
