#pragma once
// The model section stage (class "OdGiModelSection"): cuts geometry with a section prism whose
// axis may point anywhere. Geometry is turned into a section space whose z axis is the section
// normal, clipped there by an ortho clipper and turned back.

#include "gi/conveyor/OdGiConveyorNode.h"

class OdGeMatrix3d;
class OdGiConveyorContext;
struct OdGiClipBoundary;

class OdGiModelSection : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiModelSection);

  // Virtual operations in their fixed order.
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  // Null changes nothing.
  virtual void setSection(const OdGiClipBoundary* section) = 0;
  virtual void setSectionTransform(const OdGeMatrix3d& matrix) = 0;
  // Only reports: whoever wires the stage decides whether it is in the chain.
  virtual bool isEnabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
};

using OdGiModelSectionPtr = OdSmartPtr<OdGiModelSection>;
