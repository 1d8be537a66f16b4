#pragma once
// Spline-surface sub-types of skinned surfaces (kept with their skin curves and path curves,
// evaluated through their approximation) and of helical sweeps of a straight segment, which build
// their own B-spline surface.

#include "acis/splsur/NetLoft.h"

namespace ACIS {

class SkinSurCurve : public NetSkinBaseCurve {
 public:
  SkinSurCurve() = default;
  ~SkinSurCurve() override;
  // Four coefficients and the parameter, the base curve, the direction, below 21200 the surface,
  // the trailing value, from 400 the law, from 600 the parameter-space curve.
  void read(File* file, AUXStreamIn& in) override;
  void write(File* file, AUXStreamOut& out) override;

  double curveParameter = 0.0;
  double coefficient1 = 0.0;
  double coefficient2 = 0.0;
  double coefficient3 = 0.0;
  double coefficient4 = 0.0;
  OdGeVector3d directionVector{0, 0, 0};
  double trailingValue = 0.0;
  LawDef* law = nullptr;
  PCurveDef* pcurve = nullptr;
};

class Skin_spl_sur : public TailFlagSplSur {
 public:
  explicit Skin_spl_sur(File* file) : TailFlagSplSur(file) {}
  ~Skin_spl_sur() override { clearCurves(); }
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "skin_spl_sur", "skinsur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  void clearCurves();

  AUXLogicalSkin2p1Surface skin2p1Surface;
  AUXLogicalArcLengthParameter arcLengthParameter;
  AUXLogicalPerpendicularOption perpendicularOption;
  OwnedCurves<SkinSurCurve> skinCurves;
  int32_t skinCurveCount = 0;
  std::vector<CurveDef*> pathCurves;
  int32_t pathCurveCount = 0;
};

class Helix_spl_line : public Spl_sur {
 public:
  explicit Helix_spl_line(File* file) : Spl_sur(file) {}
  ~Helix_spl_line() override;
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "helix_spl_line", "exactsur"); }
  int32_t defaultDataVersion() const override { return 21201; }
  // Its own layout without the base fields; below version 21200 written as an exact surface over
  // the surface it builds.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // The segment turned about the axis at 20 stations a turn (at least 10).
  bool buildBsplineSurface(BS3_Surface& surface) override;

  OdGeParamInterval helixRange{1e-12};
  OdGePoint3d axisPoint;
  OdGeVector3d radialVector{0, 0, 0};
  OdGeVector3d handVector{0, 0, 0};
  OdGeVector3d axisVector{0, 0, 0};
  double taper = 0.0;
  OdGeVector3d extraVector{0, 0, 0};
  SurfaceDef* firstSurface = nullptr;
  SurfaceDef* secondSurface = nullptr;
  BS2_Curve firstPcurve;
  BS2_Curve secondPcurve;
  OdGeVector3d profileCoefficients{0, 0, 0};
};

}  // namespace ACIS
