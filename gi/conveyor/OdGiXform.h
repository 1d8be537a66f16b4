#pragma once
// The transform stage: multiplies every primitive by one 4x4 matrix (class "OdGiXform"), and the
// translation stage it hands pure translations to (class "OdGiTranslationXform", through the
// abstract "OdGiXformOptimizer").

#include "gi/conveyor/OdGiConveyorNode.h"

class OdGeMatrix3d;
class OdGiConveyorContext;
struct OdGeVector3d;

class OdGiXform : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiXform);

  // Stores and classifies the matrix; re-points the sources when the feed target changes.
  virtual void loadMatrix(const OdGeMatrix3d& matrix) = 0;
  virtual void loadedMatrix(OdGeMatrix3d& matrix) const = 0;
  // Set: polyline and polygon points leave the stage with z = 0.
  virtual void setOptionByte(OdUInt8 option) = 0;
  virtual OdUInt8 optionByte() const = 0;
  // Then the generic stage operations.
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
};
using OdGiXformPtr = OdSmartPtr<OdGiXform>;

class OdGiXformOptimizer : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiXformOptimizer);
};
using OdGiXformOptimizerPtr = OdSmartPtr<OdGiXformOptimizer>;

class OdGiTranslationXform : public OdGiXformOptimizer {
 public:
  ODRX_DECLARE_MEMBERS(OdGiTranslationXform);

  // Stand-alone: the matrix's translation column; active when it is not negligible.
  virtual void loadMatrix(const OdGeMatrix3d& matrix) = 0;
  virtual void loadedMatrix(OdGeMatrix3d& matrix) const = 0;
  // Serves the transform stage as its inner stage (null: stops serving).
  virtual void attachToTransform(OdGiXform* owner) = 0;
  // With an owner, takes over the owner's destination; answers this stage's receiver.
  virtual OdGiConveyorGeometry& feedReceiver() = 0;
  virtual void assignTranslation(const OdGeVector3d& translation) = 0;
  virtual void setTranslation(const OdGeVector3d& translation) = 0;
  virtual OdGeVector3d translation() const = 0;
  virtual OdGeVector3d translationVector() const = 0;
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
};
using OdGiTranslationXformPtr = OdSmartPtr<OdGiTranslationXform>;
