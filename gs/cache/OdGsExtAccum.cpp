/*
 * Gathers extents in an inner accumulator and, while tracking is on and a context is bound, leads
 * primitives through a lineweight tracker bound to that accumulator's geometry. Binding a context
 * and switching the tracking can both change the entry point. Each therefore points the sources at
 * feedTarget again once the new state is in place.
 */
#include "gs/cache/OdGsExtAccum.h"

#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdGsExtAccum, OdGiExtAccum, OD_T("OdGsExtAccum"), OdGsExtAccum::pseudoConstructor, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

OdGsExtAccum::OdGsExtAccum() : m_inner(odGiCreateStage<OdGiExtAccum>()) {
  m_tracker.bind(nullptr, &m_inner->accumulatorGeometry());
}

OdRxObjectPtr OdGsExtAccum::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGsExtAccum, OdGsExtAccum>::createObject());
}

void OdGsExtAccum::bindConveyorContext(OdGiConveyorContext* context) {
  m_inner->bindConveyorContext(context);
  Base::bindConveyorContext(context);
  m_tracker.bind(context, &m_inner->accumulatorGeometry());
  pointSourcesAt(feedTarget());
}

OdGiConveyorGeometry& OdGsExtAccum::accumulatorGeometry() {
  // The lineweight comes from the context's traits: without one there is nothing to note.
  if (m_track && conveyorContext()) return m_tracker;
  return m_inner->accumulatorGeometry();
}

void OdGsExtAccum::assignAccumulatedExtents(const OdGeExtents3d& extents) {
  m_inner->assignAccumulatedExtents(extents);
  m_tracker.reset();
}

void OdGsExtAccum::trackLineweight(bool on) {
  // An unchanged setting leaves the sources alone.
  if (on == m_track) return;
  m_track = on;
  pointSourcesAt(feedTarget());
}
