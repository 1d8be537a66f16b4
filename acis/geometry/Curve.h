#pragma once
// The record parts of curves (edge geometry), surfaces (face geometry) and parameter curves
// (coedge geometry in a face's parameter plane). Each curve and surface record embeds a definition.

#include "acis/geometry/CurveDef.h"

class OdGeNurbCurve2d;

namespace ACIS {

class Curve : public ENTITYPatTemplate {
 public:
  explicit Curve(File* file) : ENTITYPatTemplate(file) {}
  // The entity fields, the trailing long unless the short form is set, then the definition.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  virtual CurveDef* definition() const = 0;
  // 0 straight, 1 ellipse, 2 intcurve.
  virtual int curveKind() const = 0;

  int32_t trailingValue = 0;
};

class Surface : public ENTITYPatTemplate {
 public:
  explicit Surface(File* file) : ENTITYPatTemplate(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  virtual SurfaceDef* definition() const = 0;

  int32_t trailingValue = 0;

 protected:
  // The fields before the definition.
  AUXStreamIn& readHead(AUXStreamIn& in);
};

class PCurve : public ENTITYPatTemplate {
 public:
  explicit PCurve(File* file);
  ~PCurve() override;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "pcurve"; }
  void resolveReferences(bool collect) override;

  // The 2d curve: the definition's own, or a parameter curve of the intcurve referred to.
  bool getNurbCurve2d(OdGeNurbCurve2d& curve) const;

  PCurveDef& definition() { return *m_definition; }
  int32_t curveIndex = 0;
  AUXPointer& curveRef() { return m_curveRef; }
  int32_t trailingValue = 1;

 private:
  PCurveDef* m_definition;
  AUXPointer m_curveRef;
};

// Reverses a 2d NURBS curve in place: weights, points and knots end for end, knots negated.
void reverseNurbCurve2d(OdGeNurbCurve2d& curve);
// A new curve record for a line segment, circular or elliptical arc, or NURBS curve; code 2 for
// another kind.
Curve* makeCurveFromGe(File* file, const OdGeCurve3d& curve);

}  // namespace ACIS
