// The DGN-style linetype stage: its linetype entries, their cache, the wiring of its symbol stages
// and the curves it must not split segment by segment.

#include "gi/linetype/OdGiDgLinetyperImpl.h"

#include <cmath>

#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/linetype/OdGiLinetypeSupport.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Resolves a linetype id into an entry of components and recorded symbols, and sets the pattern
// walker up to draw with it. setLinetype is the centre: it lets the linetype's drawable fill the
// current entry through the traits face, or takes the entry from the cache, judges whether the
// pattern is too dense, and hands definition and scale to the walker. The curve operations forward
// to the base stage with segment mode switched off, and the functions at the end answer the
// walker's questions about normal and scale. m_currentEntry ties these together, as the traits
// face reads and writes whatever it points to, so it must be set before a drawable is asked for
// its traits.
ODRX_DEFINE_RTTI(OdGiDgLinetypeTraits, OdGiDrawableTraits, OD_T("OdGiDgLinetypeTraits"))
ODRX_DEFINE_MEMBERS(OdGiDgLinetyper, OdGiLinetyper, OD_T("OdGiDgLinetyper"), OdGiDgLinetyperImpl::pseudoConstructor, 0,
                    0, 0, OD_T(""), OD_T(""), 0)

OdRxObjectPtr OdGiDgLinetyperImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiDgLinetyperImpl, OdGiDgLinetyper>::createObject());
}

OdGiDgLinetyperImpl::OdGiDgLinetyperImpl() {
  // The transform stage places symbols; the clipper cuts the ones a dash's cut reaches (its
  // boundary is a plain outline, no Z limits).
  m_symbolTransform = odGiCreateStage<OdGiXform>();
  // Symbols have two ways in: m_directSymbolEntry feeds the transform straight, while
  // m_clippedSymbolEntry goes through the clipper first. Both end in the transform, so a symbol is
  // clipped before it is transformed.
  m_symbolClipper = odGiCreateStage<OdGiOrthoPrismIntersector>();
  m_symbolTransform->inputSide().attachSource(m_directSymbolEntry);
  m_symbolTransform->inputSide().attachSource(m_symbolClipper->outputSide());
  m_symbolClipper->inputSide().attachSource(m_clippedSymbolEntry);
  OdSmartPtr<OdGiLinetypeApplier> applier =
      OdRxObjectImpl<OdGiDgLinetypeApplierImpl, OdGiLinetypeApplier>::createObject();
  // m_dgApplier is a plain pointer to the object that m_applier owns, kept for the calls the
  // general applier type lacks. The walker in turn holds this stage as a plain pointer.
  m_dgApplier = static_cast<OdGiDgLinetypeApplierImpl*>(applier.get());
  m_dgApplier->setStrokeTaker(this);
  m_applier = applier;
}

OdGiDgLinetyperImpl::~OdGiDgLinetyperImpl() {
  // The links are undone before the stages are released, so that neither stage goes away while
  // still attached to a source.
  m_symbolClipper->inputSide().detachSource(m_clippedSymbolEntry);
  m_symbolTransform->inputSide().detachSource(m_symbolClipper->outputSide());
  m_symbolTransform->inputSide().detachSource(m_directSymbolEntry);
  m_symbolClipper = nullptr;
  m_symbolTransform = nullptr;
  m_entryCache.clear();
}

void OdGiDgLinetyperImpl::bindConveyorContext(OdGiConveyorContext* context) {
  Base::bindConveyorContext(context);
  // The clipper is an inner stage that this object created, so context and deviation have to be
  // passed on to it here and in the two setters below.
  m_symbolClipper->bindConveyorContext(context);
}

void OdGiDgLinetyperImpl::setDeviationObject(const OdGiDeviation* deviation) {
  Base::setDeviationObject(deviation);
  m_symbolClipper->attachDeviation(deviation);
}

void OdGiDgLinetyperImpl::setDeviationValues(const OdArray<double>& values) {
  Base::setDeviationValues(values);
  m_symbolClipper->assignDeviationValues(values);
}

void OdGiDgLinetyperImpl::clearCache() {
  Base::clearCache();
  m_entryCache.clear();
  m_defaultEntry = DgLinetypeEntry();
  // The current entry may have been one of the cached ones just destroyed, so the pointer returns
  // to the emptied default entry.
  m_currentEntry = &m_defaultEntry;
}

double OdGiDgLinetyperImpl::viewportScale() const {
  OdGiConveyorContext* c = context();
  const OdGiViewport* viewport = c ? c->activeViewportInterface() : nullptr;
  return viewport ? viewport->modelToEyeMatrix().largestAxisScale() : 1.0;
}

void OdGiDgLinetyperImpl::prepareEntry(DgLinetypeEntry& entry) {
  if (entry.definition.components.isEmpty())
    entry.flags |= 1u;
  else
    entry.flags &= ~1u;
  // Relies on m_nodeFlags holding the drawable's answer already. A continuous linetype or one
  // without components draws no symbols, so none are recorded.
  if ((m_nodeFlags & kGiLtContinuous) || (entry.flags & 1u)) return;
  for (const DgLinetypeComponent& component : entry.definition.components)
    for (const DgStroke& stroke : component.strokes)
      if (stroke.symbolId) entry.definition.symbols[stroke.symbolId] = OdSmartPtr<OdGiDrawable>();
  // The map holds each symbol id once, however many strokes share it, so one recording serves them
  // all.
  if (!entry.definition.symbols.empty()) recordSymbols(entry);
}

OdUInt32 OdGiDgLinetyperImpl::setLinetype(OdDbIdStub* linetypeId, double scale, double densityThreshold) {
  const double s = scale * viewportScale();
  const bool cache = (m_nodeFlags & kGiLtCacheOn) != 0;
  const bool wasPassThrough = inPassThrough();
  // The scale counts as well as the id: the same linetype under a changed viewport scale has to
  // pass through here again to renew m_effectiveScale.
  if (linetypeId != m_lastLinetypeId || s != m_givenScale) {
    // These two bits belong to the stage and not to the linetype. They are set aside because
    // m_nodeFlags is overwritten below, and are merged back afterwards.
    const OdUInt32 kept = m_nodeFlags & (kGiLtDisabled | kGiLtCacheOn);
    m_effectiveScale = m_givenScale = s;
    // The provider fills the entry through the traits face, then the entry is prepared.
    const auto open = [&](DgLinetypeEntry& entry) {
      entry = DgLinetypeEntry();
      m_currentEntry = &entry;
      OdSmartPtr<OdGiDrawable> drawable = openDrawable(linetypeId);
      if (drawable.isNull()) {
        // Without a drawable the entry stays empty and the linetype is treated as continuous.
        m_nodeFlags = kGiLtContinuous;
      } else {
        m_nodeFlags = drawable->setDrawTraits(&m_dgTraitsFace);
        prepareEntry(entry);
        // A linetype without components has nothing to repeat and becomes continuous, unless it is
        // by block or by layer.
        if (!(m_nodeFlags & (kGiLtByBlock | kGiLtByLayer | kGiLtContinuous)) && (entry.flags & 1u))
          m_nodeFlags |= kGiLtContinuous;
        // The drawable may have changed the scale through the traits face. Keeping the ratio lets
        // a cached entry follow later scales: given 2 and changed to 6 the ratio is 3, so a later
        // 4 yields 12.
        entry.definition.scaleRatio =
            std::fabs(m_effectiveScale - m_givenScale) > 1e-10 ? m_effectiveScale / m_givenScale : 1.0;
      }
      entry.definition.storedNodeFlags = m_nodeFlags;
    };
    if (!cache) {
      open(m_defaultEntry);
    } else {
      auto found = m_entryCache.find(linetypeId);
      if (found == m_entryCache.end()) {
        // Map elements keep their address when others are added, so m_currentEntry stays valid
        // while the cache grows.
        found = m_entryCache.emplace(linetypeId, DgLinetypeEntry()).first;
        open(found->second);
      } else {
        // A hit does not ask the drawable again, so its flags and its change of scale are restored
        // from what the first opening stored.
        m_nodeFlags = found->second.definition.storedNodeFlags;
        if (std::fabs(found->second.definition.scaleRatio - 1.0) > 1e-10)
          m_effectiveScale = found->second.definition.scaleRatio * s;
        m_currentEntry = &found->second;
      }
    }
    m_nodeFlags = (m_nodeFlags & ~OdUInt32(kGiLtDisabled | kGiLtCacheOn)) | kept;
    m_lastLinetypeId = linetypeId;
  }
  // Judged on each call, even for an unchanged linetype, since the threshold may differ. A pattern
  // of 0.5 at scale 2 measures 1 and is too dense for a threshold of 1.5. Without a pattern length
  // there is nothing to measure, and the continuous flag alone decides.
  const double length = m_currentEntry->definition.patternLength;
  const bool dense = std::fabs(length) > 1e-10
                         ? ((m_nodeFlags & kGiLtContinuous) || length * m_effectiveScale < densityThreshold)
                         : (m_nodeFlags & kGiLtContinuous) != 0;
  if (dense)
    m_nodeFlags |= kGiLtTooDense;
  else
    m_nodeFlags &= ~OdUInt32(kGiLtTooDense);
  if (!inPassThrough()) m_dgApplier->setDefinition(&m_currentEntry->definition, m_effectiveScale);
  const OdUInt32 answer = m_nodeFlags & ~OdUInt32(kGiLtDisabled | kGiLtCacheOn);
  // With the cache on, a stage that passed geometry through before and still does so needs no
  // rewiring.
  if (cache && wasPassThrough && inPassThrough()) return answer;
  repointSources();
  return answer;
}

// The previous value is restored even if the operation throws, and nested calls leave the flag as
// they found it. A walk made meanwhile runs its pattern over the whole curve and places no symbols
// at vertices, since the walker tests the same flag for both.
template <class F>
void OdGiDgLinetyperImpl::withoutSegmentMode(F operation) {
  struct Restore {
    OdGiDgLinetypeApplierImpl& applier;
    bool saved;
    ~Restore() { applier.setSegmentModeAllowed(saved); }
  } restore{*m_dgApplier, m_dgApplier->segmentModeAllowed()};
  m_dgApplier->setSegmentModeAllowed(false);
  operation();
}

void OdGiDgLinetyperImpl::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                         const OdGeVector3d* extrusion) {
  withoutSegmentMode([&] { Base::receivePolygon(count, points, normal, extrusion); });
}

void OdGiDgLinetyperImpl::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                                 const OdGePoint3d& third, const OdGeVector3d* extrusion) {
  withoutSegmentMode([&] { Base::receiveCircleBy3Points(first, second, third, extrusion); });
}

void OdGiDgLinetyperImpl::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                        const OdGeVector3d* extrusion) {
  withoutSegmentMode([&] { Base::receiveCircle(center, radius, normal, extrusion); });
}

void OdGiDgLinetyperImpl::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle,
                                              const OdGePoint3d& end, OdInt32 arcKind, const OdGeVector3d* extrusion) {
  withoutSegmentMode([&] { Base::receiveArcBy3Points(start, middle, end, arcKind, extrusion); });
}

void OdGiDgLinetyperImpl::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                     const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                                     const OdGeVector3d* extrusion) {
  withoutSegmentMode([&] { Base::receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, extrusion); });
}

void OdGiDgLinetyperImpl::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                                               const OdGeVector3d* extrusion) {
  withoutSegmentMode([&] { Base::receiveEllipticalArc(arc, endPoints, arcKind, extrusion); });
}

void OdGiDgLinetyperImpl::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  withoutSegmentMode([&] { Base::receiveNurbsCurve(curve); });
}

void OdGiDgLinetyperImpl::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                            OdUInt32 firstSegment, OdUInt32 segmentCount) {
  if (inPassThrough()) {
    // With no pattern to apply, the polyline goes on whole, so the next stage receives it
    // undivided.
    destination().receiveLwPolyline(polyline, transform, firstSegment, segmentCount);
    return;
  }
  // Decomposed by the simplifier: its pieces come back through this stage's operations. An arc
  // segment keeps the whole polyline from being split segment by segment.
  const OdUInt32 vertices = polyline.vertexCount();
  // A closed loop has as many segments as vertices, an open one has one fewer: four vertices give
  // 4 or 3. The zero case is separate because the unsigned subtraction would wrap round.
  const OdUInt32 checked = polyline.isClosedLoop() ? vertices : (vertices > 0 ? vertices - 1 : 0);
  bool arcs = false;
  for (OdUInt32 i = 0; i < checked && !arcs; ++i) arcs = polyline.segmentKind(i) == OdGiPolyline::kArc;
  if (arcs)
    withoutSegmentMode(
        [&] { OdGiGeometrySimplifier::receiveLwPolyline(polyline, transform, firstSegment, segmentCount); });
  else
    OdGiGeometrySimplifier::receiveLwPolyline(polyline, transform, firstSegment, segmentCount);
}

// ---------------------------------------------------------------------------------------------
// Taker services.

bool OdGiDgLinetyperImpl::fetchPlaneNormal(OdGeVector3d& normal) const {
  // The normal is copied out even when unknown, and true means unknown, not success. The walker
  // can ignore the answer because it calls orientNormal first.
  normal = m_planeNormal;
  return m_normalUnknown;
}

void OdGiDgLinetyperImpl::orientNormal() {
  if (m_normalUnknown) {
    m_planeNormal = OdGeVector3d(0, 0, 1);
    m_normalUnknown = false;
  }
  // Turning a downward normal up keeps a component's offset on the same side of the travel
  // whichever way the plane faced. A normal with z near zero is left as it is.
  if (m_planeNormal.z < -1e-10) m_planeNormal = -m_planeNormal;
}

double OdGiDgLinetyperImpl::componentScale(bool) {
  // The view's own scale multipliers are the graphics system's; the viewport's scale is here.
  return m_effectiveScale / viewportScale();
}
