/*
 * Declares the helpers with which the linetype stage draws its dashes: scoped guards and width
 * evaluators. The guards put borrowed state back when their scope ends, the drawable traits in one
 * case and a plain variable in the other. An evaluator answers, for a parameter on a curve, the
 * vector from the centre line to one edge of a wide band; adding and subtracting it gives both
 * edges. The curve evaluators share one calculation in CurveWidthEvaluator, and derived classes
 * change the width or the tangent curve it uses through virtual methods.
 */
#pragma once
// Pieces the parts of the linetype stages share; not for outside use.

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/linetype/OdGiLinetyperImpl.h"

class OdGiCompositeCurve3d;

// Remembers the lineweight, fill mode and fill plane of the drawable traits; what it changes it
// announces to the context, and it puts the three back when it ends (announcing that too).
class LinetypeTraitsGuard {
 public:
  // Null traits make the guard inert: its setters return at once and nothing is restored. A null
  // context just means that no change is announced.
  LinetypeTraitsGuard(OdGiSubEntityTraits* traits, OdGiConveyorContext* context);
  ~LinetypeTraitsGuard();
  LinetypeTraitsGuard(const LinetypeTraitsGuard&) = delete;
  LinetypeTraitsGuard& operator=(const LinetypeTraitsGuard&) = delete;

  // Fill mode 2 and no fill plane.
  void setNoFill();
  void setLineweight(int lineweight);
  // Lineweight 0, fill mode 1 and the remembered fill plane.
  void setFilledOutline();

 private:
  void notify();

  OdGiSubEntityTraits* m_traits;
  OdGiConveyorContext* m_context;
  int m_lineweight = 0;
  OdInt32 m_fillMode = kGiFillNever;
  bool m_hasPlane = false;
  // Holds a plane only while m_hasPlane is true; otherwise a null plane is restored.
  OdGeVector3d m_plane;
  bool m_changed = false;
};

// Sets a value for its lifetime and puts the old one back.
template <class T>
class ValueGuard {
 public:
  // Guards on the same slot must end in the reverse order of their making, as nested scopes do, or
  // an outdated value is left behind.
  ValueGuard(T& slot, T value) : m_slot(slot), m_saved(slot) { slot = value; }
  ~ValueGuard() { m_slot = m_saved; }
  ValueGuard(const ValueGuard&) = delete;
  ValueGuard& operator=(const ValueGuard&) = delete;

 private:
  T& m_slot;
  T m_saved;
};

// The width evaluators of wide lightweight polylines.

class LineSegWidthEvaluator : public LinetypeWidthEvaluator {
 public:
  LineSegWidthEvaluator(double startWidth, double endWidth, const OdGeLineSeg3d& segment,
                        const OdGeMatrix3d* transform);
  OdGeVector3d halfWidthVectorAt(double parameter, const OdGePoint3d& point) override;

 private:
  double m_startWidth, m_endWidth;
  // Half a unit long before the transform, so multiplying by the full width gives the half-width
  // offset.
  OdGeVector3d m_halfSide;
};

class CircArcWidthEvaluator : public LinetypeWidthEvaluator {
 public:
  CircArcWidthEvaluator(double startWidth, double endWidth, const OdGeCircArc3d& arc, const OdGeMatrix3d* transform,
                        double parameterLength);
  OdGeVector3d halfWidthVectorAt(double parameter, const OdGePoint3d& point) override;

 private:
  double m_startWidth, m_endWidth;
  // The arc in the polyline's own plane, before the transform; points are brought back to it
  // through m_inverseTransform.
  OdGeCircArc3d m_arc;
  bool m_hasTransform;
  OdGeMatrix3d m_transform;
  double m_parameterLength;
  OdGeMatrix3d m_inverseTransform;
};

class CurveWidthEvaluator : public LinetypeWidthEvaluator {
 public:
  CurveWidthEvaluator(double width, const OdGeCurve3d& curve, const OdGeVector3d& normal,
                      const OdGeMatrix3d* transform);
  OdGeVector3d halfWidthVectorAt(double parameter, const OdGePoint3d& point) override;
  virtual double currentWidth() const { return m_width; }
  virtual const OdGeCurve3d& tangentCurve() const { return m_curve; }

 protected:
  double m_width;
  // A reference, not a copy, as are m_normal and the width lists of the derived classes, so all of
  // them must outlive the evaluator.
  const OdGeCurve3d& m_curve;
  bool m_hasTransform;
  OdGeMatrix3d m_transform;
  const OdGeVector3d& m_normal;
  OdGeVector3dArray m_derivatives;
  OdGeMatrix3d m_inverseTransform;
  OdGeVector3d m_localNormal;
};

class CurveVarWidthEvaluator : public CurveWidthEvaluator {
 public:
  CurveVarWidthEvaluator(const OdGeCurve3d& polyline, const OdGeDoubleArray& vertexWidths, const OdGeVector3d& normal,
                         const OdGeMatrix3d* transform)
      : CurveWidthEvaluator(0.0, polyline, normal, transform), m_vertexWidths(vertexWidths) {}
  OdGeVector3d halfWidthVectorAt(double parameter, const OdGePoint3d& point) override;
  double currentWidth() const override { return m_widthInForce; }

 private:
  const OdGeDoubleArray& m_vertexWidths;
  // Written by halfWidthVectorAt just before it calls the base method, which reads it back through
  // currentWidth. Before the first such call it is 0.
  double m_widthInForce = 0.0;
};

class CompositeCurveWidthEvaluatorBase : public CurveWidthEvaluator {
 public:
  CompositeCurveWidthEvaluatorBase(double width, const OdGiCompositeCurve3d& curve, const OdGeVector3d& normal,
                                   const OdGeMatrix3d* transform);
  const OdGeCurve3d& tangentCurve() const override;
  void setSubCurveIndex(OdInt32 index) { m_subCurveIndex = index; }

 protected:
  const OdGiCompositeCurve3d& m_composite;
  // Must name the sub-curve being cut before a vector is asked for, because the parameter passed
  // then counts along that sub-curve and not along the whole composite.
  OdInt32 m_subCurveIndex = 0;
};

class CompositeCurveVarWidthEvaluator : public CompositeCurveWidthEvaluatorBase {
 public:
  CompositeCurveVarWidthEvaluator(const OdGiCompositeCurve3d& curve, const OdGeDoubleArray& subCurveWidths,
                                  const OdGeVector3d& normal, const OdGeMatrix3d* transform)
      : CompositeCurveWidthEvaluatorBase(0.0, curve, normal, transform), m_subCurveWidths(subCurveWidths) {}
  double currentWidth() const override;

 private:
  const OdGeDoubleArray& m_subCurveWidths;
};
