#pragma once
// The par_cur sub-types of pcurves: an explicit 2d B-spline on a surface, the same with a law, or
// one of the two parameter curves of an intcurve. Each answers its 2d curve and its surface.

#include "acis/intcurve/Intcurve.h"
#include "acis/law/LawDef.h"

namespace ACIS {

class Par_cur : public SUBTYPE_OBJECT {
 public:
  explicit Par_cur(File* file) : SUBTYPE_OBJECT(file) {}
  virtual BS2_Curve* paramCurve() = 0;
  virtual SurfaceDef* surface() = 0;
};

class Exp_par_cur : public Par_cur {
 public:
  explicit Exp_par_cur(File* file) : Par_cur(file) {}
  ~Exp_par_cur() override { delete m_surface; }
  std::string subtypeName(int32_t v) const override { return v >= 21200 ? "exp_par_cur" : "exppc"; }
  // The 2d curve, the fit tolerance, the surface.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  BS2_Curve* paramCurve() override { return &m_paramCurve; }
  SurfaceDef* surface() override { return m_surface; }
  virtual BS2_Curve* paramCurvePtr() { return &m_paramCurve; }
  virtual void setSurface(SurfaceDef* surface);
  virtual void setFitTolerance(double tolerance) { fitTolerance = tolerance; }

  double fitTolerance = 0.0;

 protected:
  BS2_Curve m_paramCurve;
  SurfaceDef* m_surface = nullptr;
};

class Law_par_cur : public Exp_par_cur {
 public:
  explicit Law_par_cur(File* file) : Exp_par_cur(file), law(file) {}
  std::string subtypeName(int32_t v) const override { return v >= 21200 ? "law_par_cur" : "lawpc"; }
  // The explicit fields, the law, the lower and upper bound of its range.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  LawDef law;
  OdGeParamInterval lawRange{1e-12};
};

class Imp_par_cur : public Par_cur {
 public:
  explicit Imp_par_cur(File* file) : Par_cur(file), intcurve(file) {}
  std::string subtypeName(int32_t v) const override { return v >= 21200 ? "imp_par_cur" : "imppc"; }
  // The intcurve definition's fields, then the side.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  BS2_Curve* paramCurve() override;
  SurfaceDef* surface() override;

  IntcurveDef intcurve;
  AUXLogicalSurf surfaceSide{true};
};

}  // namespace ACIS
