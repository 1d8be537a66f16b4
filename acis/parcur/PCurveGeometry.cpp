// The 2d geometry of pcurve records and curve records made from geometry-library curves.

#include <new>

#include "acis/geometry/AnalyticCurves.h"
#include "acis/intcurve/IntcurSubtypes.h"
#include "acis/parcur/ParCur.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/curves/OdGeLineSeg3d.h"

namespace ACIS {

// With curveIndex 0 the 2d spline comes from the record's own definition; otherwise it comes from
// the intcurve that m_curveRef points to. The result is false when the needed object is absent or
// of another type, or when the spline has no control points.
bool PCurve::getNurbCurve2d(OdGeNurbCurve2d& curve) const {
  if (curveIndex == 0) {
    Par_cur* parCur = dynamic_cast<Par_cur*>(m_definition->parCur());
    BS2_Curve* spline = parCur ? parCur->paramCurve() : nullptr;
    if (!spline || spline->numControlPoints() <= 0) return false;
    curve = spline->curve();
    if (m_definition->reversed()) reverseNurbCurve2d(curve);
    OdGeFlatMatrix shift;
    // The offsets move the curve in parameter space: with uOffset 2 and vOffset 0, the point (0.5,
    // 1) becomes (2.5, 1).
    shift.setToTranslation(OdGeFlatVector(m_definition->uOffset, m_definition->vOffset));
    curve.transformBy(shift);
    return true;
  }
  if (!m_curveRef.isResolved()) return false;
  Intcurve* intcurve = m_curveRef.as<Intcurve>();
  if (!intcurve) return false;
  bool first = false;
  // 1 and -1 select the first parameter curve, 2 and -2 the second; any other index fails.
  switch (curveIndex) {
    case 1:
    case -1: first = true; break;
    case 2:
    case -2: first = false; break;
    default: return false;
  }
  return intcurve->intcurve().getPcurveNurb(curve, first);
}

Intcurve::Intcurve(File* file, Exact_int_cur* subtype) : Curve(file), m_definition(file) {
  m_definition.setIntCur(subtype);
}

// Picks the record type from entityKind, which is also what makes the static casts valid. A circle
// is converted to an elliptical arc first and so becomes an Ellipse.
Curve* makeCurveFromGe(File* file, const OdGeCurve3d& curve) {
  Curve* made = nullptr;
  switch (curve.entityKind()) {
    case OdGe::kCircArc3d:
      made = new (std::nothrow) Ellipse(file, OdGeEllipArc3d(static_cast<const OdGeCircArc3d&>(curve)));
      break;
    case OdGe::kEllipArc3d: made = new (std::nothrow) Ellipse(file, static_cast<const OdGeEllipArc3d&>(curve)); break;
    case OdGe::kLineSeg3d: made = new (std::nothrow) Straight(file, static_cast<const OdGeLineSeg3d&>(curve)); break;
    case OdGe::kNurbCurve3d: {
      Exact_int_cur* exact = new (std::nothrow) Exact_int_cur(file, static_cast<const OdGeNurbCurve3d&>(curve));
      if (!exact) raise(ABError::kNotMade);
      made = new (std::nothrow) Intcurve(file, exact);
      break;
    }
    default: raise(ABError::kUnexpectedData);
  }
  // The nothrow allocations above give null on failure, so one test here covers every kind.
  if (!made) raise(ABError::kNotMade);
  return made;
}

}  // namespace ACIS
