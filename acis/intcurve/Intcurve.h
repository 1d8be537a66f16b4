#pragma once
// Intersection curves: procedural curves defined by how they were made and evaluated through a
// B-spline approximation. The definition holds a reversed flag and an int_cur sub-type; the int_cur
// base holds the fields every sub-type writes first and completes an approximation stored only as
// a summary from a surface and a parameter curve.

#include <memory>

#include "acis/geometry/Curve.h"
#include "acis/spline/BSpline.h"
#include "acis/spline/Discontinuity.h"
#include "acis/subtype/SubtypeObject.h"

namespace ACIS {

class Int_cur : public SUBTYPE_OBJECT {
 public:
  explicit Int_cur(File* file);
  ~Int_cur() override;
  Int_cur(const Int_cur&) = delete;
  Int_cur& operator=(const Int_cur&) = delete;
  // The base fields every sub-type writes first.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  virtual void readDataVersion(AUXStreamIn& in, int32_t defaultVersion);
  virtual void writeDataVersion(AUXStreamOut& out);
  // A new empty approximation, given through the pointer; the level becomes full.
  virtual void newApproximation(BS3_Curve** curve);
  virtual void setApproximation(BS3_Curve* curve, bool owns);
  virtual void setSurface1(SurfaceDef* surface, bool owns);
  virtual void setSurface2(SurfaceDef* surface, bool owns);
  virtual double paramOf(const OdGePoint3d& point);
  virtual double paramSpan();
  // The approximation (completed first from a summary), or null when it has no curve.
  virtual BS3_Curve* approximation();

  bool isClosed();
  void setNoApproximation(const OdGeParamInterval& range, const Enum::Bs_BigForm& curveForm);
  // Fills the approximation (or the evaluation curve) of a summary from a surface and a parameter
  // curve; false when neither surface gives it.
  bool makeFullApproximation();

  BS3_Curve* approxCurve() const { return m_approxCurve; }
  bool ownsApproxCurve() const { return m_ownsApproxCurve; }
  SurfaceDef* surface1() const { return m_surface1; }
  SurfaceDef* surface2() const { return m_surface2; }
  const OdGeCurve3d* evaluationCurve() const { return m_evaluationCurve.get(); }

  Enum::Save_Approx_Level approxLevel{2};
  int32_t dataVersion = 21500;
  Summary_BS3_Curve summary;
  double fitTolerance = 0.0;
  OdGeParamInterval paramRange{1e-12};
  Enum::Bs_BigForm form;
  BS2_Curve pcurve1;
  BS2_Curve pcurve2;
  OdGeParamInterval safeRange{1e-12};
  Discontinuity_info discontinuities;
  int32_t extensionValue = 0;

 protected:
  // Deletes what is owned and restores the fields the constructor sets.
  void clearBase();
  SurfaceDef* m_surface1 = nullptr;
  bool m_ownsSurface1 = true;
  SurfaceDef* m_surface2 = nullptr;
  bool m_ownsSurface2 = true;

 private:
  bool isoCurveMethod(const BS2_Curve& pcurve, const OdGeNurbSurface& surface);
  bool surfaceCurveMethod(const OdGeSurface& surface, const BS2_Curve& pcurve);
  bool fromSurface(SurfaceDef* surface, BS2_Curve& pcurve, bool boundedRanges);

  std::unique_ptr<OdGeCurve3d> m_evaluationCurve;
  BS3_Curve* m_approxCurve;
  bool m_ownsApproxCurve = true;
};

class Exact_int_cur;

class IntcurveDef : public CurveDef {
 public:
  explicit IntcurveDef(File* file) : CurveDef(file) {}
  ~IntcurveDef() override;
  std::string kindName(int32_t) const override { return "intcurve"; }
  // The reversed flag, the int_cur sub-type (code 6 below version 103), then the range.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  OdGePoint3d evalPoint(double) const override { raise(ABError::kNotImplemented); }
  double startParam() const override;
  double endParam() const override;
  AUXLogical isClosed() const override;
  double period() const override;
  double paramOf(const OdGePoint3d& point) const override;
  bool getNurbCurve(OdGeNurbCurve3d& curve, const OdGeParamInterval& range) const override;
  const OdGeNurbCurve3d* nurbCurve() const override;
  OdGeCurve3d* newGeCurve(const OdGeParamInterval& range) const override;
  // Code 6 when a sub-type is set already.
  virtual void setIntCur(SUBTYPE_OBJECT* subtype);
  virtual SUBTYPE_OBJECT* intCur() const { return m_intCur; }

  bool surfacesAndPcurves(BS2_Curve*& pcurve1, SurfaceDef*& surface1, BS2_Curve*& pcurve2, SurfaceDef*& surface2) const;
  bool getPcurveNurb(OdGeNurbCurve2d& curve, bool first) const;
  Int_cur* intCurObject() const { return dynamic_cast<Int_cur*>(m_intCur); }
  AUXLogicalReverse& reversed() { return m_reversed; }
  const AUXLogicalReverse& reversed() const { return m_reversed; }

 private:
  Int_cur* requireIntCur() const;
  const OdGeNurbCurve3d* approximationCurve() const;

  AUXLogicalReverse m_reversed;
  SUBTYPE_OBJECT* m_intCur = nullptr;
  mutable OdGeNurbCurve3d* m_reversedNurbCurve = nullptr;
};

class Intcurve : public Curve {
 public:
  explicit Intcurve(File* file) : Curve(file), m_definition(file) {}
  Intcurve(File* file, Exact_int_cur* subtype);
  std::string recordTypeName(int32_t) const override { return "intcurve-curve"; }
  CurveDef* definition() const override { return const_cast<IntcurveDef*>(&m_definition); }
  int curveKind() const override { return 2; }
  IntcurveDef& intcurve() { return m_definition; }

 private:
  IntcurveDef m_definition;
};

}  // namespace ACIS
