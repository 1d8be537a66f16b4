#pragma once
// The graphics system's extents accumulator (class "OdGsExtAccum"): every primitive goes on to an
// inner accumulator of the pipeline, and while asked it also notes the widest standard lineweight
// in force, so that a node learns both what it covers and how wide it draws.

#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/stages/OdGiExtAccum.h"
#include "gs/cache/OdGsLineweightTracker.h"

class OdGsExtAccum : public OdGiConveyorNodeImpl<OdGsExtAccum, OdGiExtAccum> {
  using Base = OdGiConveyorNodeImpl<OdGsExtAccum, OdGiExtAccum>;

 public:
  ODRX_DECLARE_MEMBERS(OdGsExtAccum);
  OdGsExtAccum();
  static OdRxObjectPtr pseudoConstructor();

  void bindConveyorContext(OdGiConveyorContext* context) override;
  void passSimplifierSettingA(const OdGiDeviation* deviation) override { m_inner->passSimplifierSettingA(deviation); }
  void passSimplifierSettingB(const OdArray<double>& values) override { m_inner->passSimplifierSettingB(values); }
  OdGiConveyorGeometry& accumulatorGeometry() override;
  bool accumulatedExtents(OdGeExtents3d& extents) const override { return m_inner->accumulatedExtents(extents); }
  // Also forgets the widest lineweight.
  void assignAccumulatedExtents(const OdGeExtents3d& extents) override;
  void addToAccumulatedExtents(const OdGeExtents3d& extents) override { m_inner->addToAccumulatedExtents(extents); }
  void storeDestination(OdGiConveyorGeometry& destination) override { Base::storeDestination(destination); }

  // While off (the start), drawing leaves the widest lineweight as it is.
  void trackLineweight(bool on);
  bool tracksLineweight() const { return m_track; }
  OdUInt32 maxLineweightIndex() const { return m_tracker.maxLineweightIndex(); }
  // The widest lineweight in 1/100 mm.
  int lineweightValue() const { return lineweightFromIndex(maxLineweightIndex()); }

  OdGiConveyorGeometry& feedTarget() { return accumulatorGeometry(); }

 private:
  OdGiExtAccumPtr m_inner;
  OdGsLineweightTracker m_tracker;
  bool m_track = false;
};

using OdGsExtAccumPtr = OdSmartPtr<OdGsExtAccum>;
