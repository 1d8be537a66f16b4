#include "geometry/nurbs/OdGeSplineEnt2d.h"

#include "geometry/nurbs/OdGeSplineEnt2dImpl.h"

OdGeSplineEnt2dImpl* OdGeSplineEnt2d::splineImpl() const { return static_cast<OdGeSplineEnt2dImpl*>(impl()); }
bool OdGeSplineEnt2d::isRational() const { return splineImpl()->isRational(); }
int OdGeSplineEnt2d::degree() const { return splineImpl()->degree(); }
int OdGeSplineEnt2d::numKnots() const { return splineImpl()->numKnots(); }
const OdGeKnotSequence* OdGeSplineEnt2d::knots() const { return splineImpl()->knots(); }
int OdGeSplineEnt2d::numControlPoints() const { return splineImpl()->numControlPoints(); }
double OdGeSplineEnt2d::startParam() const { return splineImpl()->startParam(); }
double OdGeSplineEnt2d::endParam() const { return splineImpl()->endParam(); }
double OdGeSplineEnt2d::knotAt(int index) const { return splineImpl()->knotAt(index); }
OdGeSplineEnt2d& OdGeSplineEnt2d::setKnotAt(int index, double value) {
  splineImpl()->setKnotAt(index, value);
  return *this;
}
OdGeFlatPoint OdGeSplineEnt2d::controlPointAt(int index) const { return splineImpl()->controlPointAt(index); }
OdGeSplineEnt2d& OdGeSplineEnt2d::setControlPointAt(int index, const OdGeFlatPoint& point) {
  splineImpl()->setControlPointAt(index, point);
  return *this;
}
