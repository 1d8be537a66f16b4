/*
 * Connects the spline surface definition to the B-spline surface of its sub-type. The sub-type
 * comes from the stream or from setSplSur, and the geometry queries go through splineSubtype to
 * reach it. They report null or false when the sub-type or its surface is missing.
 */
#include "acis/geometry/SplineSurface.h"

#include "acis/spline/SplSur.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"

namespace ACIS {

AUXStreamIn& SplineDef::readFrom(AUXStreamIn& in) {
  if (in.version() >= 103) in.readLogical(m_reversed);
  m_splSur = makeSubtypeByName(m_file, in);
  return SurfaceDef::readFrom(in);
}

AUXStreamOut& SplineDef::writeTo(AUXStreamOut& out) {
  if (out.version() >= 103) out.writeLogical(m_reversed);
  writeSubtype(m_splSur, out);
  return SurfaceDef::writeTo(out);
}

void SplineDef::setSplSur(SUBTYPE_OBJECT* subtype) {
  // A sub-type can be set once; a second call raises instead of replacing the first.
  if (m_splSur) raise(ABError::kInconsistent);
  m_splSur = subtype;
}

// Gives null both for no sub-type and for one of another class, so callers need one test.
Spl_sur* SplineDef::splineSubtype() const { return dynamic_cast<Spl_sur*>(m_splSur); }

const OdGeNurbSurface* SplineDef::nurbSurfacePtr() const {
  Spl_sur* s = splineSubtype();
  BS3_Surface* b = s ? s->bsplineSurface() : nullptr;
  return b;
}

OdGeSurface* SplineDef::newGeSurface() {
  Spl_sur* s = splineSubtype();
  if (!s) return nullptr;
  // An exact surface is preferred; the B-spline is used when there is none.
  if (OdGeSurface* exact = s->exactGeSurface()) return exact;
  BS3_Surface* b = s->bsplineSurface();
  if (!b) return nullptr;
  m_nurbSurface = *b;
  std::unique_ptr<ABSurface_ExternalImpl> view(new ABSurface_ExternalImpl());
  // The view owns a copy, so the surface handed out outlives the definition safely.
  view->set(&m_nurbSurface, 0, true);
  m_externalView = std::move(view);
  return new OdGeExternalBoundedSurface(static_cast<OdIGeExtSurface*>(m_externalView.get()), OdGe::kExternalInterface,
                                        true);
}

// Both ranges are ignored: the result is the whole surface, not a trimmed part.
bool SplineDef::getNurbSurface(OdGeNurbSurface& surface, const OdGeParamInterval&, const OdGeParamInterval&) {
  Spl_sur* s = splineSubtype();
  BS3_Surface* b = s ? s->bsplineSurface() : nullptr;
  if (!b) return false;
  surface = *b;
  return true;
}

AUXStreamIn& Spline::readFrom(AUXStreamIn& in) {
  readHead(in);
  // This long must be consumed though it is unused, or the definition would start reading one
  // field early.
  if (in.version() < 103) in.longValue();
  return m_definition.readFrom(in);
}

}  // namespace ACIS
