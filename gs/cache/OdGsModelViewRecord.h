#pragma once
// What a model remembers of a view between updates: the view properties cached geometry may depend
// on, and the mask of those that changed since the view's last update.

#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/base/OdTypes.h"

class OdGsViewImpl;
class OdDbIdStub;

// Bits of view properties. A metafile's awareness mask and a record's changed mask use them.
enum OdGsViewPropBits : OdUInt32 {
  kVpViewportId = 0x1,
  kVpRegenKind = 0x2,
  kVpRenderStyle = 0x4,
  kVpWorldToEye = 0x8,
  // The deviation of kind 0; that of kind k is this shifted left by k.
  kVpDeviation = 0x40,
  kVpCameraPosition = 0x800,
  kVpCameraTarget = 0x1000,
  kVpCameraUp = 0x2000,
  kVpViewDirection = 0x4000,
  kVpVisibleWindow = 0x8000,
  kVpClipPlanes = 0x10000,
  kVpFrozenLayers = 0x20000,
  // A linetype pattern: laid at the view's pixel size, tessellated at its circle and curve
  // deviations and scaled by its linetype scale multiplier.
  kVpLinetype = 0x40000,
  // A model matrix was asked. It is no property of a view: no change of the view sets it.
  kVpModelMatrix = 0x200000,
  // Set by the drawing itself, not by a view: extents that depend on the view (kept out of the
  // container's) and what a filtered kind-3 play keeps.
  kVpExtentsExcluded = 0x400000,
  kVpKindThreeMarked = 0x800000,
  kVpSerial = 0x1000000,
  kVpEverything = 0x1FFFFFF
};

struct OdGsModelViewRecord {
  const OdGsViewImpl* view = nullptr;  // null: retired
  OdUInt32 validity = 0;  // bit 31 invalid; low 25 bits invalidations since the last update

  OdInt32 viewportId = 0;
  OdInt32 regenKind = 0;  // 0: never taken
  OdInt32 renderingStyle = 0;
  OdGeMatrix3d worldToEye;
  OdGePoint3d cameraPosition;
  OdGePoint3d cameraTarget;
  OdGeVector3d upVector;
  OdGeVector3d viewDirection;
  double window[4] = {0.0, 0.0, 0.0, 0.0};  // lower-left x, y, upper-right x, y in eye coordinates
  double deviations[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  double frontClip = 0.0;
  double backClip = 0.0;
  std::vector<OdDbIdStub*> frozenLayers;  // sorted
  double multiplier = 1.0;  // the view's linetype scale multiplier
  OdInt32 serial = 0;
  OdUInt32 changedMask = kVpEverything;  // written by the model at each update

  void takeFromView(const OdGsViewImpl& view);
  // The properties that differ; everything when either record was never taken.
  OdUInt32 differenceMask(const OdGsModelViewRecord& other) const;
};
