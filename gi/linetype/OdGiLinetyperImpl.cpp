// The linetype stage: linetype set-up, the curve operations and the pieces they hand on.

#include "gi/linetype/OdGiLinetyperImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCachingCurve3d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/curves/OdGeOffsetCurve3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/linetype/OdGiCompositeCurve3d.h"
#include "gi/linetype/OdGiDgLinetyper.h"
#include "gi/linetype/OdGiLinetypeSupport.h"
#include "gi/stages/OdGiLinetypeApplierImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Splits incoming curves into dashes and dots by the current linetype and hands the pieces on, or
// lets geometry through whole when no pattern applies. setLinetype loads the pattern, scale and
// flags and prepares the applier. Those flags decide in feedTarget whether sources feed this stage
// or its destination, so changes to them are followed by repointSources. The curve methods first
// store the plane normal, extrusion and thin-dash setting in members, then call applyTo, which
// runs the applier with this object as receiver of the pieces. With the analytic modes off, curves
// go through the base simplifier instead.
ODRX_DEFINE_MEMBERS(OdGiLinetyper, OdGiConveyorNode, OD_T("OdGiLinetyper"), OdGiLinetyperImpl::pseudoConstructor, 0, 0,
                    0, OD_T(""), OD_T(""), 0)

OdRxObjectPtr OdGiLinetyperImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiLinetyperImpl, OdGiLinetyper>::createObject());
}

namespace {

// Shared by both instantiations of the stage. While it is null, receiveNurbsCurve takes its normal
// from the viewport transform instead.
OdGiViewProjectionQuery g_viewProjection = nullptr;

}  // namespace

// Returns the query that was installed before, so a caller can put it back after a temporary
// change. Passing null removes the hook.
OdGiViewProjectionQuery setLinetyperViewProjectionQuery(OdGiViewProjectionQuery query) {
  const OdGiViewProjectionQuery previous = g_viewProjection;
  g_viewProjection = query;
  return previous;
}

template <class I>
OdGiLinetyperImplT<I>::OdGiLinetyperImplT() {
  // One applier serves the stage for its whole life. setLinetype and the curve methods use it
  // without testing for null, so it has to exist before any of them runs.
  m_applier = OdGiLinetypeApplierPtr(odGiCreateThroughClass(OdGiLinetypeApplier::desc()));
}

template <class I>
OdGiLinetyperImplT<I>::~OdGiLinetyperImplT() = default;

template <class I>
void OdGiLinetyperImplT<I>::bindConveyorContext(OdGiConveyorContext* context) {
  NodeBase::bindConveyorContext(context);
  bindContext(context);
}

// Makes the same test as activeGeometry, and the two must stay in step. When the stage is disabled
// or passing through, sources are wired straight to the destination, so their geometry skips this
// object entirely.
template <class I>
OdGiConveyorGeometry& OdGiLinetyperImplT<I>::feedTarget() {
  if (isEnabled() && !inPassThrough()) return static_cast<OdGiConveyorGeometry&>(*this);
  return *this->m_destination;
}

template <class I>
OdGiConveyorGeometry* OdGiLinetyperImplT<I>::activeGeometry() {
  return (isEnabled() && !inPassThrough()) ? static_cast<OdGiConveyorGeometry*>(this) : nullptr;
}

// Only a real change of state rewires the sources; a repeated call returns before repointSources.
// disable mirrors this.
template <class I>
void OdGiLinetyperImplT<I>::enable() {
  if (!(m_nodeFlags & kGiLtDisabled)) return;
  m_nodeFlags &= ~OdUInt32(kGiLtDisabled);
  repointSources();
}

template <class I>
void OdGiLinetyperImplT<I>::disable() {
  if (m_nodeFlags & kGiLtDisabled) return;
  m_nodeFlags |= kGiLtDisabled;
  repointSources();
}

template <class I>
void OdGiLinetyperImplT<I>::enableCache() {
  if (m_nodeFlags & kGiLtCacheOn) return;
  m_nodeFlags |= kGiLtCacheOn;
  clearCache();
}

template <class I>
void OdGiLinetyperImplT<I>::disableCache() {
  if (!(m_nodeFlags & kGiLtCacheOn)) return;
  m_nodeFlags &= ~OdUInt32(kGiLtCacheOn);
  clearCache();
}

// Forgetting the last id makes the next setLinetype with a non-null id load again, even for the
// linetype that was current before. Without that, its early test would find nothing changed and
// keep the old pattern.
template <class I>
void OdGiLinetyperImplT<I>::clearCache() {
  m_linetypeCache.clear();
  m_givenScale = 1.0;
  m_lastLinetypeId = nullptr;
}

// New dashes make the stored length stale, so its valid flag is dropped. A record that supplies
// both must therefore set the dashes first and the length second, or the length is marked invalid
// again.
template <class I>
void OdGiLinetyperImplT<I>::traitsSetDashes(const OdGiLinetypeDashArray& dashes) {
  m_pattern.dashes = dashes;
  m_pattern.flags &= ~OdGiLinetypeDashes::kLengthValid;
  m_lastLinetypeId = nullptr;
}

template <class I>
void OdGiLinetyperImplT<I>::traitsSetPatternLength(double length) {
  m_pattern.length = length;
  // A length within 1e-10 of zero counts as not given: the number is stored but stays flagged
  // invalid.
  if (std::fabs(length) > 1e-10)
    m_pattern.flags |= OdGiLinetypeDashes::kLengthValid;
  else
    m_pattern.flags &= ~OdGiLinetypeDashes::kLengthValid;
}

// Gives a null pointer when there is no context or no drawing behind it. setLinetype treats that
// null as a continuous linetype.
template <class I>
OdSmartPtr<OdGiDrawable> OdGiLinetyperImplT<I>::openDrawable(OdDbIdStub* id) const {
  OdGiConveyorContext* c = context();
  OdGiContext* drawing = c ? c->contextOfDrawing() : nullptr;
  if (!drawing) return OdSmartPtr<OdGiDrawable>();
  return drawing->fetchDrawableForId(id);
}

// Works in two steps: the pattern is reloaded only if the id or scale differs from the last call,
// but the density test runs on every call apart from kGiLtDgnStyle linetypes, since the threshold
// can change alone. The returned flags describe the linetype.
template <class I>
OdUInt32 OdGiLinetyperImplT<I>::setLinetype(OdDbIdStub* linetypeId, double scale, double densityThreshold) {
  // Loading overwrites m_nodeFlags as a whole, so the two bits that belong to the stage and not to
  // the linetype are saved here and merged back after the load.
  const OdUInt32 kept = m_nodeFlags & (kGiLtDisabled | kGiLtCacheOn);
  const bool cache = (m_nodeFlags & kGiLtCacheOn) != 0;
  // Must be read before the flags change, as it is compared with the new state at the end.
  const bool wasPassThrough = inPassThrough();
  if (linetypeId != m_lastLinetypeId || scale != m_givenScale) {
    m_givenScale = m_effectiveScale = scale;
    // Opens the linetype: its record writes the pattern and may change the scale.
    const auto open = [&] {
      OdSmartPtr<OdGiDrawable> drawable = openDrawable(linetypeId);
      if (drawable.isNull()) {
        m_nodeFlags = kGiLtContinuous;
        m_pattern = OdGiLinetypeDashes();
        return;
      }
      m_nodeFlags = drawable->setDrawTraits(&m_linetypeFace);
      // An empty dash list is turned into continuous only when the record did not report by-block
      // or by-layer, since those have no dashes of their own to offer.
      if (!(m_nodeFlags & (kGiLtByBlock | kGiLtByLayer | kGiLtContinuous)) && m_pattern.dashes.isEmpty())
        m_nodeFlags |= kGiLtContinuous;
    };
    if (!cache) {
      open();
    } else {
      auto found = m_linetypeCache.find(linetypeId);
      if (found != m_linetypeCache.end()) {
        const LinetypeCacheEntry& entry = found->second;
        m_nodeFlags = entry.flags;
        // The cache is keyed by id alone, so an entry stores the record's own scaling as a ratio.
        // A linetype first loaded with scale 2 that ended at 5 has ratio 2.5; asked for later with
        // scale 4, it gets 10.
        if (std::fabs(entry.scaleRatio - 1.0) > 1e-10) m_effectiveScale = entry.scaleRatio * scale;
        if (!(m_nodeFlags & kGiLtDgnStyle)) {
          if (!(m_nodeFlags & kGiLtContinuous)) m_pattern = entry.pattern;
          // The stored pattern already went through assignPattern when the entry was made, so a
          // hit hands it over as it is with only the scale renewed.
          m_applier->assignPatternAsIs(entry.prepared, m_effectiveScale);
        }
      } else {
        open();
        LinetypeCacheEntry entry;
        entry.flags = m_nodeFlags;
        entry.scaleRatio = std::fabs(m_effectiveScale - m_givenScale) > 1e-10 ? m_effectiveScale / m_givenScale : 1.0;
        if (!(m_nodeFlags & kGiLtDgnStyle)) {
          if (!(m_nodeFlags & kGiLtContinuous)) entry.pattern = m_pattern;
          // The order matters: the applier prepares the pattern first, and the prepared form is
          // then read back into the entry for later hits.
          m_applier->assignPattern(m_pattern, m_effectiveScale);
          m_applier->pattern(entry.prepared);
        }
        m_linetypeCache.emplace(linetypeId, entry);
      }
    }
    m_nodeFlags = (m_nodeFlags & ~OdUInt32(kGiLtDisabled | kGiLtCacheOn)) | kept;
    // Has to follow the load, because traitsSetDashes clears this id while the record is writing
    // its pattern.
    m_lastLinetypeId = linetypeId;
  }
  if (m_nodeFlags & kGiLtDgnStyle) return m_nodeFlags;
  // A pattern too short to be seen is treated like a continuous line. With length 0.5, scale 2 and
  // threshold 1.5, 1.0 is below 1.5 and the flag is set; with threshold 0.8 it is cleared.
  if ((m_nodeFlags & kGiLtContinuous) || m_pattern.patternLength() * m_effectiveScale < densityThreshold)
    m_nodeFlags |= kGiLtTooDense;
  else
    m_nodeFlags &= ~OdUInt32(kGiLtTooDense);
  // With the cache on, the applier was already given its pattern during the load above. Without it
  // the work is put off to here, so a pattern that will not be used is not prepared.
  if (!cache && !inPassThrough()) m_applier->assignPattern(m_pattern, m_effectiveScale);
  // The stage was bypassed before and still is, so the sources already point at the right target
  // and rewiring is skipped.
  if (cache && wasPassThrough && inPassThrough()) return m_nodeFlags & ~OdUInt32(kGiLtDisabled | kGiLtCacheOn);
  repointSources();
  return m_nodeFlags & ~OdUInt32(kGiLtDisabled | kGiLtCacheOn);
}

// ---------------------------------------------------------------------------------------------
// Handing curves to the applier.

template <class I>
bool OdGiLinetyperImplT<I>::applyTo(const OdGeCurve3d& curve, int closure) {
  const OdGeCurve3d* saved = m_currentCurve;
  m_currentCurve = &curve;
  // Restores the previous curve on every way out, exceptions included. The destructor runs after
  // the applier has returned, so the curve stays current for all its callbacks.
  struct Restore {
    const OdGeCurve3d*& slot;
    const OdGeCurve3d* value;
    ~Restore() { slot = value; }
  } restore{m_currentCurve, saved};
  return m_applier->applyToCurve(curve, *this, closure);
}

// Fallback for a curve the applier declined: one dot at each end of its parameter range. The curve
// is made current for the two calls and the former one put back.
template <class I>
void OdGiLinetyperImplT<I>::dotsAtEnds(const OdGeCurve3d& curve) {
  OdGeParamInterval interval(1e-12);
  curve.getInterval(interval);
  const OdGeCurve3d* saved = m_currentCurve;
  m_currentCurve = &curve;
  takeDotAt(interval.lowerLimit());
  takeDotAt(interval.upperLimit());
  m_currentCurve = saved;
}

// A normal from the caller wins. Otherwise a normal already taken from the view is left alone, and
// only then is one computed from the points. If that fails, m_planeNormal keeps its old value, so
// m_normalUnknown must be checked before it is used.
template <class I>
void OdGiLinetyperImplT<I>::normalFromPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal) {
  if (normal) {
    m_planeNormal = *normal;
    m_normalUnknown = false;
  } else if (!m_normalFromView) {
    OdGeVector3d found;
    m_normalUnknown = computePointsNormal(points, count, &found, geDefaultTolerance) != 0;
    if (!m_normalUnknown) m_planeNormal = found;
  }
}

template <class I>
void OdGiLinetyperImplT<I>::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                            const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  // Fewer than two points give no length to dash, so single dots take this path too, as does the
  // degenerate case of receiveArcBy3Points.
  if (inPassThrough() || count < 2 || !points) {
    destination().receivePolyline(count, points, normal, extrusion, baseMarker);
    return;
  }
  LinetypeTraitsGuard guard(traitsSink(), context());
  if (traitsSink() && !extrusion) guard.setNoFill();
  m_currentExtrusion = extrusion;
  m_thinDashes = true;
  if (count == 2) {
    const double d = points[0].distanceTo(points[1]);
    const auto dots = [&] {
      destination().receivePolyline(1, points, normal, extrusion, -1);
      if (d >= 1e-10) destination().receivePolyline(1, points + 1, normal, extrusion, -1);
    };
    // A segment shorter than one full pattern is not divided. With pattern length 2 and a segment
    // of 1.5, it is drawn whole if the pattern has a visible dash, otherwise as dots at its ends.
    // Ends closer than 1e-10 give one dot.
    if (m_applier->scaledPatternLength() > d) {
      if (m_applier->hasVisibleDash())
        destination().receivePolyline(count, points, normal, extrusion, baseMarker);
      else
        dots();
      return;
    }
    // Created on first use and then reset for each two-point call, which avoids an allocation per
    // segment.
    if (!m_cachedLineSegment) m_cachedLineSegment = std::make_unique<OdGeLineSeg3d>();
    m_cachedLineSegment->setPointAndVector(points[0], points[1] - points[0]);
    if (normal) {
      m_planeNormal = *normal;
      m_normalUnknown = false;
    } else {
      m_normalUnknown = true;
    }
    if (!applyTo(*m_cachedLineSegment, m_closureMode)) dots();
    return;
  }
  const OdGePolyline3d polyline(count, points);
  normalFromPoints(count, points, normal);
  m_samplePoints.reserve(static_cast<OdUInt32>(count));
  m_segmentFrameIndex = -1;
  if (applyTo(polyline, m_closureMode)) return;
  // When the applier declines the polyline, closure mode 2 puts a dot at every parameter sampled
  // with zero deviation; the other modes mark only the two ends.
  if (m_closureMode != 2) {
    dotsAtEnds(polyline);
    return;
  }
  OdGeParamInterval interval(1e-12);
  polyline.getInterval(interval);
  OdGePoint3dArray samples;
  OdGeDoubleArray params;
  polyline.appendSamplesByDeviation(interval.lowerLimit(), interval.upperLimit(), 0.0, samples, &params);
  const OdGeCurve3d* saved = m_currentCurve;
  m_currentCurve = &polyline;
  for (double t : params) takeDotAt(t);
  m_currentCurve = saved;
}

// Sends each pair of neighbours as its own two-point polyline, so every segment is measured
// separately against the pattern length. Four points make three calls; none or one make no call.
template <class I>
void OdGiLinetyperImplT<I>::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  for (OdInt32 i = 0; i + 1 < count; ++i) receivePolyline(2, points + i, nullptr, nullptr, -1);
}

template <class I>
void OdGiLinetyperImplT<I>::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                           const OdGeVector3d* extrusion) {
  if (inPassThrough() || count <= 1 || !points) {
    destination().receivePolygon(count, points, normal, extrusion);
    return;
  }
  bool drawEdges = false, secondary = false;
  const bool filled = decideFillAndEdges(drawEdges, secondary);
  // A plain fill has no dashed outline, so the polygon goes on untouched. With the secondary flag
  // it is both filled and outlined below.
  if (filled && !secondary) {
    destination().receivePolygon(count, points, normal, extrusion);
    return;
  }
  OdGiSubEntityTraits* traits = traitsSink();
  OdGiConveyorContext* c = context();
  // The fill is drawn first in the secondary colour with lineweight 0. The original traits are put
  // back before the outline starts, and the context is notified after each change so that later
  // stages see the right values.
  if (secondary && traits) {
    const OdCmRawColor color = traits->currentTrueColor();
    const int lineweight = traits->currentLineWeight();
    traits->assignTrueColor(traits->currentSecondaryColor());
    traits->assignLineWeight(0);
    if (c) c->traitsChangedNotice();
    destination().receivePolygon(count, points, normal, extrusion);
    traits->assignTrueColor(color);
    traits->assignLineWeight(lineweight);
    if (c) c->traitsChangedNotice();
  }
  OdGePoint3dArray outline;
  outline.reserve(static_cast<OdUInt32>(count) + 1);
  for (OdInt32 i = 0; i < count; ++i) outline.append(points[i]);
  // The applier needs the closing edge as a real segment. A square given by 4 corners becomes 5
  // points, while one whose last point already equals the first is left alone, which avoids a
  // zero-length edge.
  if (count > 2 && !points[count - 1].isEqualTo(points[0])) outline.append(points[0]);
  LinetypeTraitsGuard guard(traits, c);
  if (traits && !extrusion) guard.setNoFill();
  m_currentExtrusion = extrusion;
  m_thinDashes = true;
  const OdGePolyline3d polyline(outline);
  normalFromPoints(static_cast<OdInt32>(outline.size()), outline.getPtr(), normal);
  m_segmentFrameIndex = -1;
  applyTo(polyline, 2);
}

template <class I>
void OdGiLinetyperImplT<I>::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                        const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                        const OdGiVertexData* vertexData) {
  // Edge data with its own linetypes is handled even if the current linetype is passing through.
  if (inPassThrough() && !(edges && edges->linetypes)) {
    destination().receiveMesh(rows, columns, vertices, edges, faces, vertexData);
    return;
  }
  OdGiSubEntityTraits* traits = traitsSink();
  // Edges are drawn one by one only in wireframe-like conditions: fill never, render style 0 and a
  // non-empty grid. A 3 by 4 grid loads 12 vertices. Everything else is handed on whole.
  if (traits && traits->currentFillMode() == kGiFillNever && renderStyle() == 0 && rows > 0 && columns > 0) {
    loadVertexArrays(rows * columns, vertices, vertexData);
    emitMeshEdgeLines(rows, columns, edges, faces);
    return;
  }
  destination().receiveMesh(rows, columns, vertices, edges, faces, vertexData);
}

template <class I>
void OdGiLinetyperImplT<I>::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                         const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                         const OdGiVertexData* vertexData) {
  if (inPassThrough() && !(edges && edges->linetypes)) {
    destination().receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
    return;
  }
  OdGiSubEntityTraits* traits = traitsSink();
  const bool secondary = traits && (traits->currentDrawFlags() & 0x8000);
  // The secondary flag brings the shell here whatever the fill mode: it is first drawn whole in
  // the secondary colour, then its edges are added in the restored traits.
  if (traits && ((traits->currentFillMode() == kGiFillNever && renderStyle() == 0) || secondary)) {
    if (secondary) {
      OdGiConveyorContext* c = context();
      const OdCmRawColor color = traits->currentTrueColor();
      const int lineweight = traits->currentLineWeight();
      traits->assignTrueColor(traits->currentSecondaryColor());
      traits->assignLineWeight(0);
      if (c) c->traitsChangedNotice();
      destination().receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
      traits->assignTrueColor(color);
      traits->assignLineWeight(lineweight);
      if (c) c->traitsChangedNotice();
    }
    loadVertexArrays(vertexCount, vertices, vertexData);
    emitShellEdges(faceListSize, faceList, edges, faces);
    return;
  }
  destination().receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
}

template <class I>
void OdGiLinetyperImplT<I>::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                          const OdGeVector3d* extrusion) {
  if (inPassThrough()) {
    destination().receiveCircle(center, radius, normal, extrusion);
    return;
  }
  if (!m_analyticArcs) {
    // Holds closure mode 1 for the length of the simplifier call, because receivePolyline passes
    // m_closureMode to the applier. The guard puts the old mode back on return.
    ValueGuard<OdInt32> closure(m_closureMode, 1);
    OdGiGeometrySimplifier::receiveCircle(center, radius, normal, extrusion);
    return;
  }
  LinetypeTraitsGuard guard(traitsSink(), context());
  if (traitsSink() && !extrusion) guard.setNoFill();
  const OdGeCircArc3d circle(center, normal, radius);
  m_planeNormal = normal;
  m_normalUnknown = false;
  m_currentExtrusion = extrusion;
  m_thinDashes = true;
  // The tolerance depends on the place and kind of curve, so it is set anew before each circle or
  // arc is applied.
  m_applier->assignStepTolerance(deviationForKind(kGiDeviationCircle, center));
  applyTo(circle, 0);
}

template <class I>
void OdGiLinetyperImplT<I>::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                                   const OdGePoint3d& third, const OdGeVector3d* extrusion) {
  if (inPassThrough()) {
    destination().receiveCircleBy3Points(first, second, third, extrusion);
    return;
  }
  if (!m_analyticArcs) {
    ValueGuard<OdInt32> closure(m_closureMode, 1);
    OdGiGeometrySimplifier::receiveCircleBy3Points(first, second, third, extrusion);
    return;
  }
  OdGeCircArc3d circle;
  int status = 0;
  circle.set(first, second, third, status);
  // Points that define no circle are drawn as the closed triangle through them, going back to the
  // first point.
  if (status != 0) {
    const OdGePoint3d loop[4] = {first, second, third, first};
    receivePolyline(4, loop, nullptr, extrusion, -1);
    return;
  }
  LinetypeTraitsGuard guard(traitsSink(), context());
  if (traitsSink() && !extrusion) guard.setNoFill();
  // The three-point set yields an arc from the first to the third point, as receiveArcBy3Points
  // relies on. Rebuilding from centre, normal and radius gives the full turn.
  const OdGeCircArc3d full(circle.center(), circle.normal(), circle.radius());
  m_planeNormal = full.normal();
  m_normalUnknown = false;
  m_currentExtrusion = extrusion;
  m_thinDashes = true;
  m_applier->assignStepTolerance(deviationForKind(kGiDeviationCircle, first));
  applyTo(full, 0);
}

template <class I>
void OdGiLinetyperImplT<I>::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                       const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                                       const OdGeVector3d* extrusion) {
  if (inPassThrough()) {
    destination().receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, extrusion);
    return;
  }
  // Made before the analytic test, so the changed traits also cover the simplifier's output.
  LinetypeTraitsGuard guard(traitsSink(), context());
  if (traitsSink() && !extrusion) guard.setNoFill();
  if (!m_analyticArcs) {
    OdGiGeometrySimplifier::receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, extrusion);
    return;
  }
  // Angles are counted from startVector, which is normalised because only its direction matters. A
  // sweep of pi/2 covers the quarter turn beginning there.
  const OdGeCircArc3d arc(center, normal, startVector.normal(), radius, 0.0, sweepAngle);
  m_planeNormal = normal;
  m_normalUnknown = false;
  m_currentExtrusion = extrusion;
  m_thinDashes = true;
  m_applier->assignStepTolerance(deviationForKind(kGiDeviationCircle, center));
  applyTo(arc, 0);
}

template <class I>
void OdGiLinetyperImplT<I>::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle,
                                                const OdGePoint3d& end, OdInt32 arcKind,
                                                const OdGeVector3d* extrusion) {
  if (inPassThrough()) {
    destination().receiveArcBy3Points(start, middle, end, arcKind, extrusion);
    return;
  }
  if (!m_analyticArcs) {
    OdGiGeometrySimplifier::receiveArcBy3Points(start, middle, end, arcKind, extrusion);
    return;
  }
  OdGeCircArc3d arc;
  int status = 0;
  arc.set(start, middle, end, status);
  if (status != 0) {
    // Points that define no arc leave a single dot at the start; with a count of 1,
    // receivePolyline passes it straight on.
    receivePolyline(1, &start, nullptr, extrusion, -1);
    return;
  }
  LinetypeTraitsGuard guard(traitsSink(), context());
  if (traitsSink() && !extrusion) guard.setNoFill();
  m_planeNormal = arc.normal();
  m_normalUnknown = false;
  m_currentExtrusion = extrusion;
  m_thinDashes = true;
  m_applier->assignStepTolerance(deviationForKind(kGiDeviationCircle, middle));
  applyTo(arc, 0);
}

template <class I>
void OdGiLinetyperImplT<I>::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints,
                                                 OdInt32 arcKind, const OdGeVector3d* extrusion) {
  if (inPassThrough()) {
    destination().receiveEllipticalArc(arc, endPoints, arcKind, extrusion);
    return;
  }
  if (!m_analyticCurves) {
    OdGiGeometrySimplifier::receiveEllipticalArc(arc, endPoints, arcKind, extrusion);
    return;
  }
  LinetypeTraitsGuard guard(traitsSink(), context());
  if (traitsSink() && !extrusion) guard.setNoFill();
  const OdGeCachingCurve3d caching(arc, deviationForKind(kGiDeviationCurve, arc.center()));
  m_planeNormal = arc.normal();
  m_normalUnknown = false;
  m_currentExtrusion = extrusion;
  m_thinDashes = true;
  applyTo(caching, 0);
}

template <class I>
void OdGiLinetyperImplT<I>::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  if (inPassThrough()) {
    destination().receiveNurbsCurve(curve);
    return;
  }
  if (!m_analyticCurves) {
    // The tessellation's points lie in no known plane: the view gives the normal, the graphics
    // view's projection when there is one, else the viewport's world-to-eye transform.
    bool fromView = false;
    OdGiConveyorContext* c = context();
    OdGeMatrix3d projection;
    if (const OdGsView* view = c ? c->activeGsView() : nullptr;
        view && g_viewProjection && g_viewProjection(*view, projection)) {
      m_planeNormal = projection.axisZ();
      m_normalUnknown = false;
      fromView = true;
    } else if (const OdGiViewport* viewport = c ? c->activeViewportInterface() : nullptr) {
      m_planeNormal = viewport->worldToEyeMatrix().axisZ();
      m_normalUnknown = false;
      fromView = true;
    }
    // While this is true, normalFromPoints keeps the view's normal instead of computing one from
    // the points. With neither a projection nor a viewport it stays false and the points decide.
    ValueGuard<bool> view(m_normalFromView, fromView);
    OdGiGeometrySimplifier::receiveNurbsCurve(curve);
    return;
  }
  LinetypeTraitsGuard guard(traitsSink(), context());
  if (traitsSink()) guard.setNoFill();
  // The deviation needs a position to be measured at. A curve without control points falls back to
  // a default point, so index 0 is not read.
  const OdGePoint3d first = curve.numControlPoints() > 0 ? curve.controlPointAt(0) : OdGePoint3d();
  const OdGeCachingCurve3d caching(curve, deviationForKind(kGiDeviationCurve, first));
  OdGePlane plane;
  // A curve that is not planar is still dashed, but with its normal marked unknown and
  // m_planeNormal left as it was.
  m_normalUnknown = !curve.liesInPlane(plane, geDefaultTolerance);
  if (!m_normalUnknown) m_planeNormal = plane.normal();
  m_currentExtrusion = nullptr;
  m_thinDashes = true;
  applyTo(caching, 0);
}

// Answers true when an abort was requested; without a context it answers false and work goes on.
template <class I>
bool OdGiLinetyperImplT<I>::segmentQuery() {
  OdGiConveyorContext* c = context();
  return c && c->isAbortRequested();
}

// The member templates are defined in this source file, so only the interfaces instantiated here
// can be linked from elsewhere. A further interface needs its own line.
template class OdGiLinetyperImplT<OdGiLinetyper>;
template class OdGiLinetyperImplT<OdGiDgLinetyper>;
