#pragma once
// The spline's state: the curve, its flags and knot parameterization code, and the planarity kept
// until the geometry changes.

#include "database/entity/OdDbEntityImpl.h"
#include "entities/curves/OdDbSpline.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/math/OdGeVector3d.h"

// What a record or a caller gives before the curve is made of it.
struct OdDbSplineDefinition {
  int degree = 3;
  bool rational = false;
  bool periodic = false;
  bool closed = false;
  double knotTolerance = 1e-7;
  double fitTolerance = 1e-10;
  OdGeDoubleArray knots;
  OdGePoint3dArray controlPoints;
  OdGeDoubleArray weights;
  OdGePoint3dArray fitPoints;
  OdGeVector3d startTangent, endTangent;  // zero: not given
};

// The control definition a curve holds, as writers and copies take it.
struct OdDbSplineNurbs {
  explicit OdDbSplineNurbs(const OdGeNurbCurve3d& curve) {
    curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
    weighted = rational && weights.size() == points.size();
  }
  int degree = 0;
  bool rational = false, periodic = false;
  bool weighted = false;  // rational with a weight for every control point
  OdGeKnotSequence knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
};

class OdDbSplineImpl : public OdDbEntityImpl {
 public:
  // Status values.
  enum : OdUInt8 { kEndsMeet = 1, kPlanar = 2, kLinearOrStale = 4 };

  OdDbSplineImpl();
  static OdDbSplineImpl* getImpl(const OdDbSpline* spline) {
    return static_cast<OdDbSplineImpl*>(OdDbObjectImpl::getImpl(spline));
  }

  // Every change of the geometry calls this; the planarity is worked out again when asked.
  void markPlanarityStale() { m_status = static_cast<OdUInt8>((m_status & ~kPlanar) | kLinearOrStale); }
  void updatePlanarity();
  bool isPlanar() {
    updatePlanarity();
    return (m_status & kPlanar) != 0;
  }
  bool isLinear() {
    updatePlanarity();
    return (m_status & (kPlanar | kLinearOrStale)) == (kPlanar | kLinearOrStale);
  }
  // The defining end points (fit points, else control points) lie within 1e-6; 147 with neither.
  bool isClosedByEnds() const;
  double knotTolerance() const;
  // The curve of the definition (fit points win over control points); false, curve untouched, for
  // a definition no curve can have. Marks the planarity stale.
  bool assignDefinition(const OdDbSplineDefinition& d);
  // A closed fit definition as a smooth closed curve, after the fit data are set: through the
  // control points and knots the file gives with them (control, when they make a curve), else the
  // periodic cubic through the fit points. Open or control-only definitions are left alone.
  void closeFitCurve(const OdDbSplineDefinition& d, const OdDbSplineDefinition& control);
  // Fit points read or given: a point beyond 1e31 or a step beyond 1e16 answers false; a repeat of
  // the last point within 1e-10 is dropped.
  static bool appendFitPoint(OdGePoint3dArray& points, const OdGePoint3d& p);

  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  void auditImpl(OdDbAuditInfo* auditInfo) override;

  OdGeNurbCurve3d m_curve;
  OdUInt8 m_status = kPlanar;
  OdUInt32 m_flags = 0;
  OdInt32 m_knotParam = 0;
  double m_controlTolerance = 1e-10;
  // The curve keeps knot values only: the tolerance they were given with is kept here.
  double m_knotTolerance = 1e-9;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
};
