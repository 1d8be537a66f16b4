#include "geometry/nurbs/OdGeNurbCurve2d.h"

#include "geometry/curves/OdGeLinearEnt2d.h"
#include "geometry/curves/OdGeLinearEnt2dImpl.h"
#include "geometry/nurbs/OdGe_NurbCurve2dImpl.h"

OdGe_NurbCurve2dImpl* OdGeNurbCurve2d::nurbImpl() const { return static_cast<OdGe_NurbCurve2dImpl*>(impl()); }

OdGeNurbCurve2d::OdGeNurbCurve2d() { attachImpl(new OdGe_NurbCurve2dImpl()); }
OdGeNurbCurve2d::OdGeNurbCurve2d(int degree, const OdGeKnotSequence& knots, const OdGeFlatPointArray& controlPoints,
                                 const OdGeDoubleArray& weights, bool periodic) {
  attachImpl(new OdGe_NurbCurve2dImpl(degree, knots, controlPoints, weights, periodic));
}
OdGeNurbCurve2d::OdGeNurbCurve2d(const OdGeNurbCurve2d& other) : OdGeSplineEnt2d() {
  attachImpl(new OdGe_NurbCurve2dImpl(*other.nurbImpl()));
}
OdGeNurbCurve2d& OdGeNurbCurve2d::operator=(const OdGeNurbCurve2d& other) {
  if (this == &other) return *this;
  if (m_pImpl && m_pImpl->entityKind() == OdGe::kNurbCurve2d && other.impl()->entityKind() == OdGe::kNurbCurve2d)
    *nurbImpl() = *other.nurbImpl();
  else
    OdGeEntity2d::operator=(other);
  return *this;
}

OdGeNurbCurve2d& OdGeNurbCurve2d::setFromDefinition(int degree, const OdGeKnotSequence& knots,
                                                    const OdGeFlatPointArray& controlPoints,
                                                    const OdGeDoubleArray& weights, bool periodic) {
  nurbImpl()->setDefinition(degree, knots, controlPoints, weights, periodic);
  return *this;
}
OdGeNurbCurve2d& OdGeNurbCurve2d::set(int degree, const OdGeKnotSequence& knots,
                                      const OdGeFlatPointArray& controlPoints, const OdGeDoubleArray& weights,
                                      bool periodic) {
  return setFromDefinition(degree, knots, controlPoints, weights, periodic);
}
void OdGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotSequence& knots,
                                        OdGeFlatPointArray& controlPoints, OdGeDoubleArray& weights) const {
  nurbImpl()->getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
}
double OdGeNurbCurve2d::weightAt(int index) const { return nurbImpl()->weightAt(index); }
int OdGeNurbCurve2d::numFitPoints() const { return nurbImpl()->numFitPoints(); }
bool OdGeNurbCurve2d::getFitPointAt(int index, OdGeFlatPoint& point) const {
  return nurbImpl()->getFitPointAt(index, point);
}
OdGeNurbCurve2d& OdGeNurbCurve2d::joinWith(const OdGeNurbCurve2d& other) {
  nurbImpl()->joinWith(*other.nurbImpl());
  return *this;
}
OdGeNurbCurve2d& OdGeNurbCurve2d::makeClosed() {
  nurbImpl()->makeClosed();
  return *this;
}
OdGeNurbCurve2d& OdGeNurbCurve2d::makePeriodic() {
  nurbImpl()->makePeriodic();
  return *this;
}
void OdGeNurbCurve2d::getSplitCurves(double param, OdGeNurbCurve2d*& first, OdGeNurbCurve2d*& second) const {
  first = second = nullptr;
  OdGeCurve2dImpl* head = nullptr;
  OdGeCurve2dImpl* tail = nullptr;
  nurbImpl()->getSplitCurves(param, head, tail);
  OdGeCurve2dImpl* parts[2] = {head, tail};
  OdGeNurbCurve2d** out[2] = {&first, &second};
  for (int k = 0; k < 2; ++k) {
    if (!parts[k]) continue;
    auto* handle = new OdGeNurbCurve2d();
    handle->attachImpl(parts[k]);
    *out[k] = handle;
  }
}
bool OdGeNurbCurve2d::intersectWith(const OdGeLinearEnt2d& line, OdGeFlatPointArray& points, OdGeDoubleArray* params,
                                    const OdGeTolerance& tol) const {
  return nurbImpl()->intersectWith(static_cast<const OdGeLinearEnt2dImpl*>(line.impl()), points, params, tol);
}
