#include "modeler/render/wrFaceTable.h"

#include <utility>

#include "acis/file/ModelFailure.h"
#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "modeler/brep/OdBrTraverser.h"
#include "runtime/errors/OdError.h"

namespace {

bool coedgeCurveFits(const OdBrLoopEdgeTraverser& along, const OdGeSurface& surface) {
  std::unique_ptr<OdGeCurve2d> pc(along.parameterCurveCopy());
  if (!pc) return false;
  const OdBrEdge edge = along.currentEdge();
  OdBrVertex a, b;
  if (!edge.startVertex(a) || !edge.endVertex(b)) return false;
  OdGePoint3d e0 = a.position(), e1 = b.position();
  if (!along.usesEdgeForwards()) std::swap(e0, e1);
  OdGeParamInterval range(1e-12);
  pc->getInterval(range);
  if (!range.hasBothBounds()) return false;
  const OdGePoint3d q0 = surface.evalPoint(pc->evalPoint(range.lowerLimit()));
  const OdGePoint3d q1 = surface.evalPoint(pc->evalPoint(range.upperLimit()));
  const bool forward = e0.distanceTo(q0) <= 0.5 && e1.distanceTo(q1) <= 0.5;
  const bool backward = e0.distanceTo(q1) <= 0.5 && e1.distanceTo(q0) <= 0.5;
  return forward || backward;
}

}  // namespace

bool wrFaceParamCurvesOk(const OdBrFace& face, const OdGeSurface& surface) {
  OdBrFaceLoopTraverser loops;
  if (loops.attachToFace(face) != 0) return true;
  for (; !loops.atEnd(); loops.advance()) {
    OdBrLoopEdgeTraverser along;
    if (along.attachToLoop(loops.currentLoop()) != 0) continue;
    for (; !along.atEnd(); along.advance())
      if (!ACIS::orIfDamaged(false, [&] { return coedgeCurveFits(along, surface); })) return false;
  }
  return true;
}

void wrFaceTable::build(const OdBrBrep& brep, const wrRenderSettings* settings) {
  OdBrBrepFaceTraverser faces;
  if (faces.attachToBrep(brep) != 0) return;
  size_t count = 0;
  for (; !faces.atEnd(); faces.advance()) ++count;
  if (count == 0) return;
  m_entries.clear();
  m_entries.resize(count);
  faces.rewindWalk();
  for (size_t i = 0; !faces.atEnd() && i < count; faces.advance(), ++i) {
    const OdBrFace face = faces.currentFace();
    std::unique_ptr<wrSurface> surface = wrMakeFaceSurface(face);
    if (!surface) continue;
    ACIS::ranUndamaged([&] { surface->reversed = !face.agreesWithSurface(); });
    surface->orientedToSurface = !surface->reversed;
    surface->isolineMode = false;
    surface->settings = settings;
    wrFaceEntry& entry = m_entries[i];
    entry.hasParamCurves = wrFaceParamCurvesOk(face, surface->geSurface());
    entry.face = face;
    entry.surface = std::move(surface);
  }
}

bool wrFaceTable::findFace(const OdBrFace& face, OdInt32& index) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].face.isUnbound()) continue;
    if (m_entries[i].face.sameElementAs(face)) {
      index = static_cast<OdInt32>(i);
      return true;
    }
  }
  return false;
}

const wrFaceEntry& wrFaceTable::at(size_t index) const {
  if (index >= m_entries.size()) throw OdError(eInvalidIndex);
  return m_entries[index];
}
