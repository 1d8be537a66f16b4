#pragma once
// The conveyor stage that turns curves drawn with a dashed linetype into their visible pieces:
// dashes, dots, wide dash outlines and linetype symbols. A curve under a continuous, ByLayer or
// ByBlock linetype, or one whose pattern is too small to show, passes unchanged; in that state the
// stage is skipped altogether. Created through the class "OdGiLinetyper".

#include "gi/conveyor/OdGiConveyorNode.h"
#include "runtime/containers/OdArray.h"

class OdGeMatrix3d;
class OdGiConveyorContext;
class OdGiDeviation;
class OdGsView;
class OdGiLinetypeTraits;
class OdDbIdStub;

// Bits of the word setLinetype answers (and the stage keeps).
enum OdGiLinetyperFlags : OdUInt32 {
  kGiLtByBlock = 0x8000,
  kGiLtByLayer = 0x10000,
  kGiLtContinuous = 0x20000,  // no dashes, or no linetype record
  kGiLtAlternateScale = 0x80000,  // the caller scales the linetype by the view's alternate multiplier
  kGiLtDgnStyle = 0x100000,  // a DGN line-style provider claimed the linetype
  kGiLtTooDense = 0x200000,  // the scaled pattern is shorter than the caller's threshold
  kGiLtDisabled = 0x400000,
  kGiLtCacheOn = 0x800000,
  kGiLtPassThrough = kGiLtByBlock | kGiLtByLayer | kGiLtContinuous | kGiLtTooDense
};

// The projection transform of a graphics view, which the graphics system installs: a curve that the
// stage tessellates without a plane of its own takes the z axis of it as its normal. Answers false
// for a view it does not know. Answers the query it replaces.
using OdGiViewProjectionQuery = bool (*)(const OdGsView& view, OdGeMatrix3d& projection);
OdGiViewProjectionQuery setLinetyperViewProjectionQuery(OdGiViewProjectionQuery query);

class OdGiLinetyper : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiLinetyper);

  // Virtual operations in their fixed order.
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual void setDeviationObject(const OdGiDeviation* deviation) = 0;
  // One value per deviation kind; drops a deviation object.
  virtual void setDeviationValues(const OdArray<double>& values) = 0;
  // Opens the linetype through the drawing context and answers the stage's flags (without the
  // disabled and cache bits).
  virtual OdUInt32 setLinetype(OdDbIdStub* linetypeId, double scale, double densityThreshold) = 0;
  // The face through which a linetype record writes its pattern.
  virtual OdGiLinetypeTraits& linetypeTraits() = 0;
  virtual void enable() = 0;
  virtual bool isEnabled() const = 0;
  virtual void disable() = 0;
  // Circles and circular arcs dashed on the exact curve instead of their tessellation.
  virtual void setAnalyticArcs(bool on) = 0;
  virtual bool analyticArcs() const = 0;
  // The same for elliptical arcs and NURBS curves.
  virtual void setAnalyticCurves(bool on) = 0;
  virtual bool analyticCurves() const = 0;
  // The geometry face while the stage works, else null.
  virtual OdGiConveyorGeometry* activeGeometry() = 0;
  virtual void enableCache() = 0;
  virtual void disableCache() = 0;
  virtual bool isCacheEnabled() const = 0;
  virtual void clearCache() = 0;
  // Stores the destination without re-pointing the sources.
  virtual void setDestinationGeometry(OdGiConveyorGeometry& destination) = 0;
};

using OdGiLinetyperPtr = OdSmartPtr<OdGiLinetyper>;
