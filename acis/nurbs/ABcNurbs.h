#pragma once
// A small NURBS toolkit for the geometry the model describes only procedurally: homogeneous
// points, knot vectors, NURBS curves (with the rational quadratic form of elliptical arcs) and
// NURBS surfaces built from curves (extrusions, translations, revolutions). Results leave it as
// geometry-library NURBS curves and surfaces.

#include <cstddef>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeParamInterval.h"

class OdGeEllipArc3d;
class OdGeNurbCurve3d;
class OdGeNurbSurface;

namespace ACIS {

class AUXpPoint {
 public:
  AUXpPoint() = default;
  AUXpPoint(double wx_, double wy_, double wz_, double w_) : wx(wx_), wy(wy_), wz(wz_), w(w_) {}
  virtual ~AUXpPoint() = default;
  AUXpPoint(const AUXpPoint&) = default;
  AUXpPoint& operator=(const AUXpPoint&) = default;

  static AUXpPoint fromPoint(const OdGePoint3d& p, double weight) {
    return AUXpPoint(p.x * weight, p.y * weight, p.z * weight, weight);
  }
  static AUXpPoint fromValues(double a, double b, double c, double d) { return AUXpPoint(a, b, c, d); }
  AUXpPoint assign(const AUXpPoint& other) {
    *this = other;
    return *this;
  }
  void addTo(const AUXpPoint& other) {
    wx += other.wx;
    wy += other.wy;
    wz += other.wz;
    w += other.w;
  }
  static AUXpPoint sum(const AUXpPoint& a, const AUXpPoint& b) {
    return AUXpPoint(a.wx + b.wx, a.wy + b.wy, a.wz + b.wz, a.w + b.w);
  }
  static AUXpPoint scaled(double f, const AUXpPoint& p) { return AUXpPoint(f * p.wx, f * p.wy, f * p.wz, f * p.w); }
  void toPoint(OdGePoint3d& p) const { p.set(wx / w, wy / w, wz / w); }
  OdGePoint3d point() const { return OdGePoint3d(wx / w, wy / w, wz / w); }
  // The full product with the 4 x 4 matrix, its fourth row included.
  static AUXpPoint transformed(const OdGeMatrix3d& m, const AUXpPoint& p);

  double wx = 0.0;
  double wy = 0.0;
  double wz = 0.0;
  double w = 1.0;
};

class ABc_KnotVector {
 public:
  ABc_KnotVector() = default;
  ABc_KnotVector(const ABc_KnotVector& other) = default;
  ABc_KnotVector& operator=(const ABc_KnotVector& other) = default;

  // n (last control point index) and k (order), both at least 1; otherwise no values are kept.
  void setup(int n, int k, const double* values);
  int lastIndex() const { return m_lastIndex; }
  int order() const { return m_order; }
  const double* values() const { return m_values.empty() ? nullptr : m_values.data(); }
  double* values() { return m_values.empty() ? nullptr : m_values.data(); }
  int knotCount() const { return static_cast<int>(m_values.size()); }
  // -9999 outside the vector.
  double knotAt(int index) const;
  double startParam() const;
  double endParam() const;
  int findSpan(double x) const;
  int multiplicityAt(int index) const;
  // The k basis functions at x; the span, or -1.
  int basisAt(double x, double* out) const;
  // Rows 0 to d of the basis functions and their derivatives (rows[j][0..k-1]); the span or -1.
  int basisDerivativesAt(double x, int d, std::vector<std::vector<double>>& rows) const;
  void mapToRange(double a, double b);
  static ABc_KnotVector withInsertedKnot(const ABc_KnotVector& source, double x, int span);
  void reverse();

 private:
  int m_lastIndex = 0;
  int m_order = 0;
  std::vector<double> m_values;
};

class ABc_NURBSCurve {
 public:
  ABc_NURBSCurve() = default;
  virtual ~ABc_NURBSCurve() = default;
  ABc_NURBSCurve(const ABc_NURBSCurve& other) = default;
  ABc_NURBSCurve& operator=(const ABc_NURBSCurve& other) = default;

  static ABc_NURBSCurve fromGeCurve(const OdGeNurbCurve3d& curve);
  // Order 2 between the points, knots from the interval when it is bounded, else 0 0 1 1.
  static ABc_NURBSCurve line(const OdGePoint3d& start, const OdGePoint3d& end, const OdGeParamInterval* interval);
  static ABc_NURBSCurve withInsertedKnot(const ABc_NURBSCurve& source, double x, int span);
  // The same curve with every interior knot's multiplicity a multiple of the degree.
  static ABc_NURBSCurve toBezierSegments(const ABc_NURBSCurve& curve);

  void allocate();
  void copyControlPoints(const AUXpPoint* points);
  bool controlPointAt(int index, OdGePoint3d& point) const;
  const double* knotValues() const { return m_hasKnots ? m_knots.values() : nullptr; }
  int knotCount() const { return m_hasKnots ? m_knots.knotCount() : 0; }
  int order() const { return m_hasKnots ? m_knots.order() : 0; }
  double startParam() const { return m_hasKnots ? m_knots.startParam() : 0.0; }
  double endParam() const { return m_hasKnots ? m_knots.endParam() : 0.0; }
  void flags(int& out) const { out = propertyFlags; }
  bool isClosed() const;
  bool homogeneousDerivatives(double x, int d, AUXpPoint* points, double* weights) const;
  bool derivatives(double x, int d, OdGeVector3d* out) const;
  OdGeVector3d unitTangentAt(double x) const;
  bool homogeneousPointAt(double x, AUXpPoint& out) const;
  bool pointAt(double x, OdGePoint3d& out) const;
  bool reverse();
  void toGeCurve(OdGeNurbCurve3d& target) const;

  int numControlPoints() const { return static_cast<int>(controlPoints.size()); }
  const ABc_KnotVector* knots() const { return m_hasKnots ? &m_knots : nullptr; }
  void setKnots(const ABc_KnotVector& knots) {
    m_knots = knots;
    m_hasKnots = true;
  }
  void clear() {
    controlPoints.clear();
    m_hasKnots = false;
    m_knots = ABc_KnotVector();
  }

  std::vector<AUXpPoint> controlPoints;
  int propertyFlags = 0;

 protected:
  ABc_KnotVector m_knots;
  bool m_hasKnots = false;
};

class ABc_NURBSEllipse : public ABc_NURBSCurve {
 public:
  // Mode 1 maps the knots to the angles, 2 to the range when upper > lower, else [0, 1].
  ABc_NURBSEllipse(const OdGeEllipArc3d& arc, double startAngle, double endAngle, int mode = 1, double rangeLower = 0.0,
                   double rangeUpper = 1.0, int minimumSegments = 1);

  double startAngle = 0.0;
  double segmentSweep = 0.0;
  int segmentCount = 1;
};

class ABc_NURBSSurface {
 public:
  ABc_NURBSSurface() = default;
  virtual ~ABc_NURBSSurface() = default;

  // Points u fastest; orders are knot count less point count.
  static ABc_NURBSSurface fromData(const AUXpPoint* points, int numU, int numV, const double* uKnots, int uCount,
                                   const double* vKnots, int vCount);
  static ABc_NURBSSurface extrudeAlongV(const OdGeVector3d& a, const OdGeVector3d& b, double lower, double upper,
                                        const ABc_NURBSCurve& curve);
  static ABc_NURBSSurface extrudeAlongU(const ABc_NURBSCurve& curve, const OdGeVector3d& a, const OdGeVector3d& b,
                                        double lower, double upper);
  static ABc_NURBSSurface translational(const ABc_NURBSCurve& c, const ABc_NURBSCurve& d, const OdGePoint3d& origin);
  static ABc_NURBSSurface revolve(const OdGePoint3d& origin, const OdGeVector3d& axis, const ABc_NURBSCurve& profile,
                                  double profileLower, double profileUpper, double startAngle, double endAngle);

  void allocate();
  AUXpPoint& at(int i, int j) { return controlPoints[static_cast<size_t>(i + j * numU)]; }
  const AUXpPoint& at(int i, int j) const { return controlPoints[static_cast<size_t>(i + j * numU)]; }
  void toGeSurface(OdGeNurbSurface& target) const;

  std::vector<AUXpPoint> controlPoints;
  int numU = 0;
  int numV = 0;
  ABc_KnotVector uKnots;
  ABc_KnotVector vKnots;
  int uFlags = 0;
  int vFlags = 0;
};

int quadrantCount(double angle);
void splitAlongAxis(const OdGeVector3d& u, const OdGeVector3d& v, OdGeVector3d& parallel, OdGeVector3d& perpendicular);
OdGeVector3d anyPerpendicular(const OdGeVector3d& v);
void frameFromAxis(OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z);
void radialScaleMatrix(const OdGeVector3d& axis, double factor, OdGeMatrix3d& matrix, const OdGePoint3d& centre);
void mergeParamRange(const OdGeParamInterval& interval, double& lower, double& upper, bool& reversed);

}  // namespace ACIS
