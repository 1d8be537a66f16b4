// Public spline and NURBS handles: forwarders to the implementation.
#include "geometry/nurbs/OdGeNurbCurve3d.h"

#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/nurbs/OdGeSplineEnt3d.h"
#include "geometry/nurbs/OdGe_NurbCurve3dImpl.h"

OdGeSplineEnt3dImpl* OdGeSplineEnt3d::splineImpl() const { return static_cast<OdGeSplineEnt3dImpl*>(impl()); }
bool OdGeSplineEnt3d::isRational() const { return splineImpl()->isRational(); }
int OdGeSplineEnt3d::degree() const { return splineImpl()->degree(); }
int OdGeSplineEnt3d::order() const { return splineImpl()->order(); }
int OdGeSplineEnt3d::numKnots() const { return splineImpl()->numKnots(); }
const OdGeKnotSequence* OdGeSplineEnt3d::knots() const { return splineImpl()->knots(); }
int OdGeSplineEnt3d::numControlPoints() const { return splineImpl()->numControlPoints(); }
int OdGeSplineEnt3d::continuityAtKnot(int index, const OdGeTolerance& tol) const {
  return splineImpl()->continuityAtKnot(index, tol);
}
double OdGeSplineEnt3d::startParam() const { return splineImpl()->startParam(); }
double OdGeSplineEnt3d::endParam() const { return splineImpl()->endParam(); }
OdGePoint3d OdGeSplineEnt3d::startPoint() const { return splineImpl()->startPoint(); }
OdGePoint3d OdGeSplineEnt3d::endPoint() const { return splineImpl()->endPoint(); }
bool OdGeSplineEnt3d::hasFitData() const { return splineImpl()->hasFitData(); }
double OdGeSplineEnt3d::knotAt(int index) const { return splineImpl()->knotAt(index); }
OdGeSplineEnt3d& OdGeSplineEnt3d::setKnotAt(int index, double value) {
  splineImpl()->setKnotAt(index, value);
  return *this;
}
OdGePoint3d OdGeSplineEnt3d::controlPointAt(int index) const { return splineImpl()->controlPointAt(index); }

OdGe_NurbCurve3dImpl* OdGeNurbCurve3d::nurbImpl() const { return static_cast<OdGe_NurbCurve3dImpl*>(impl()); }
OdGeNurbCurve3d::OdGeNurbCurve3d() { attachImpl(new OdGe_NurbCurve3dImpl(3)); }
OdGeNurbCurve3d::OdGeNurbCurve3d(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                                 const OdGeDoubleArray& weights, bool periodic) {
  attachImpl(new OdGe_NurbCurve3dImpl(3, degree, knots, controlPoints, weights, periodic));
}
OdGeNurbCurve3d::OdGeNurbCurve3d(const OdGeLineSeg3d& segment) { attachImpl(new OdGe_NurbCurve3dImpl(3, segment)); }
OdGeNurbCurve3d::OdGeNurbCurve3d(const OdGeEllipArc3d& arc, int minSegments) {
  attachImpl(new OdGe_NurbCurve3dImpl(3, arc, minSegments));
}
OdGeNurbCurve3d::OdGeNurbCurve3d(const OdGeNurbCurve3d& other) : OdGeSplineEnt3d() {
  attachImpl(new OdGe_NurbCurve3dImpl(*other.nurbImpl()));
}
OdGeNurbCurve3d& OdGeNurbCurve3d::operator=(const OdGeNurbCurve3d& other) {
  if (this == &other) return *this;
  if (m_pImpl && m_pImpl->entityKind() == OdGe::kNurbCurve3d && other.impl()->entityKind() == OdGe::kNurbCurve3d)
    *static_cast<OdGe_NurbCurve3dImpl*>(m_pImpl) = *other.nurbImpl();
  else
    OdGeEntity3d::operator=(other);
  return *this;
}

OdGeNurbCurve3d& OdGeNurbCurve3d::set(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                                      const OdGeDoubleArray& weights, bool periodic) {
  nurbImpl()->setDefinitionData(degree, knots, controlPoints, weights, periodic);
  return *this;
}
void OdGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotSequence& knots,
                                        OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights) const {
  nurbImpl()->getDefinitionData(degree, rational, periodic, knots, controlPoints, weights);
}
OdGeNurbCurve3d& OdGeNurbCurve3d::setControlPointAt(int index, const OdGePoint3d& point) {
  nurbImpl()->setControlPointAt(index, point);
  return *this;
}
int OdGeNurbCurve3d::numWeights() const { return nurbImpl()->numWeights(); }
double OdGeNurbCurve3d::weightAt(int index) const { return nurbImpl()->weightAt(index); }
bool OdGeNurbCurve3d::evalMode() const { return nurbImpl()->evalMode(); }
OdGeNurbCurve3d& OdGeNurbCurve3d::setEvalMode(bool mode) {
  nurbImpl()->setEvalMode(mode);
  return *this;
}

int OdGeNurbCurve3d::numFitPoints() const { return nurbImpl()->numFitPoints(); }
bool OdGeNurbCurve3d::getFitPointAt(int index, OdGePoint3d& point) const {
  return nurbImpl()->getFitPointAt(index, point);
}
bool OdGeNurbCurve3d::getFitTolerance(OdGeTolerance& tol) const { return nurbImpl()->getFitTolerance(tol); }
bool OdGeNurbCurve3d::getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent, bool& startDefined,
                                     bool& endDefined) const {
  return nurbImpl()->getFitTangents(startTangent, endTangent, startDefined, endDefined);
}
bool OdGeNurbCurve3d::getFitKnotParameterization(int& knotParam) const {
  return nurbImpl()->getFitKnotParameterization(knotParam);
}
bool OdGeNurbCurve3d::getFitData(OdGePoint3dArray& fitPoints, OdGeTolerance& tol, bool& tangentsExist,
                                 OdGeVector3d& startTangent, OdGeVector3d& endTangent, int& knotParam) const {
  return nurbImpl()->getFitData(fitPoints, tol, tangentsExist, startTangent, endTangent, knotParam);
}
OdGeNurbCurve3d& OdGeNurbCurve3d::setFitData(const OdGePoint3dArray& fitPoints, const OdGeVector3d& startTangent,
                                             const OdGeVector3d& endTangent, int knotParam,
                                             const OdGeTolerance& fitTol) {
  nurbImpl()->setFitData(fitPoints, startTangent, endTangent, knotParam, fitTol);
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::setFitData(int degree, const OdGePoint3dArray& fitPoints,
                                             const OdGeTolerance& fitTol) {
  nurbImpl()->setFitData(degree, fitPoints, fitTol);
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::setFitData(const OdGeKnotSequence& fitKnots, const OdGePoint3dArray& fitPoints,
                                             const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                             const OdGeTolerance& fitTol, bool periodic) {
  nurbImpl()->setFitData(fitKnots, fitPoints, startTangent, endTangent, fitTol, periodic);
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::setFitDataAndKnots(const OdGePoint3dArray& fitPoints,
                                                     const OdGeKnotSequence& fitKnots, const OdGeVector3d& startTangent,
                                                     const OdGeVector3d& endTangent, const OdGeTolerance& fitTol,
                                                     bool periodic) {
  return setFitData(fitKnots, fitPoints, startTangent, endTangent, fitTol, periodic);
}
OdGePoint3d OdGeNurbCurve3d::forwardDerivEval(double param, int numDerivatives, OdGeVector3dArray& derivatives) const {
  return evalPoint(param, numDerivatives, derivatives);
}
bool OdGeNurbCurve3d::setFitPointAt(int index, const OdGePoint3d& point) {
  return nurbImpl()->setFitPointAt(index, point);
}
bool OdGeNurbCurve3d::addFitPointAt(int index, const OdGePoint3d& point) {
  return nurbImpl()->addFitPointAt(index, point);
}
bool OdGeNurbCurve3d::deleteFitPointAt(int index) { return nurbImpl()->deleteFitPointAt(index); }
bool OdGeNurbCurve3d::setFitTolerance(const OdGeTolerance& fitTol) { return nurbImpl()->setFitTolerance(fitTol); }
bool OdGeNurbCurve3d::setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                     bool startDefined, bool endDefined) {
  return nurbImpl()->setFitTangents(startTangent, endTangent, startDefined, endDefined);
}
bool OdGeNurbCurve3d::setFitKnotParameterization(int knotParam) {
  return nurbImpl()->setFitKnotParameterization(knotParam);
}
bool OdGeNurbCurve3d::purgeFitData() { return nurbImpl()->purgeFitData(); }
bool OdGeNurbCurve3d::buildFitData(int knotParam) { return nurbImpl()->buildFitData(knotParam); }

OdGeNurbCurve3d& OdGeNurbCurve3d::makeClosed() {
  nurbImpl()->makeClosed();
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::makePeriodic() {
  nurbImpl()->makePeriodic();
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::convertToPeriodic() {
  nurbImpl()->convertToPeriodic();
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::hardTrimByParams(double from, double to) {
  nurbImpl()->hardTrimByParams(from, to);
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::elevateDegree(int amount) {
  nurbImpl()->elevateDegree(amount);
  return *this;
}
void OdGeNurbCurve3d::getSplitCurves(double param, OdGeNurbCurve3d*& first, OdGeNurbCurve3d*& second) const {
  first = second = nullptr;
  OdGeCurve3dImpl* head = nullptr;
  OdGeCurve3dImpl* tail = nullptr;
  nurbImpl()->getSplitCurves(param, head, tail);
  OdGeCurve3dImpl* parts[2] = {head, tail};
  OdGeNurbCurve3d** out[2] = {&first, &second};
  for (int k = 0; k < 2; ++k) {
    if (!parts[k]) continue;
    auto* handle = new OdGeNurbCurve3d();
    handle->attachImpl(parts[k]);
    *out[k] = handle;
  }
}

OdGeNurbCurve3d& OdGeNurbCurve3d::setKnotAt(int index, double value) {
  nurbImpl()->setKnotAt(index, value);
  return *this;
}
bool OdGeNurbCurve3d::addControlPointAt(double param, const OdGePoint3d& point, double weight) {
  return nurbImpl()->addControlPointAt(param, point, weight);
}
bool OdGeNurbCurve3d::deleteControlPointAt(int index) { return nurbImpl()->deleteControlPointAt(index); }
OdGeNurbCurve3d& OdGeNurbCurve3d::addKnot(double value) {
  nurbImpl()->addKnot(value);
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::insertKnot(double value) {
  nurbImpl()->insertKnot(value);
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::setWeightAt(int index, double weight) {
  nurbImpl()->setWeightAt(index, weight);
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::joinWith(const OdGeNurbCurve3d& other) {
  nurbImpl()->joinWith(*other.nurbImpl());
  return *this;
}
OdGeNurbCurve3d& OdGeNurbCurve3d::makeRational(double weight) {
  nurbImpl()->makeRational(weight);
  return *this;
}
