#pragma once
// Spline-surface sub-types of subsets of other surfaces, sums of two curves, vertex blends and
// blends between two supports (with the rolling-ball and variable-radius forms), and the
// geometry-library view of a blend support used by the rolling-ball builder.

#include "acis/blend/BlendGeometry.h"
#include "acis/splsur/ExactSweepRotation.h"
#include "geometry/surfaces/OdIGeExternalSurface.h"

namespace ACIS {

class Sub_spl_sur : public Spl_sur {
 public:
  explicit Sub_spl_sur(File* file) : Spl_sur(file) {}
  ~Sub_spl_sur() override { delete baseSurface; }
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "sub_spl_sur", "subsur"); }
  // The ranges and the surface; no base fields.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  bool buildBsplineSurface(BS3_Surface& surface) override;

  SurfaceDef* baseSurface = nullptr;
};

class Sum_spl_sur : public TailFlagSplSur {
 public:
  explicit Sum_spl_sur(File* file) : TailFlagSplSur(file) {}
  ~Sum_spl_sur() override;
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "sum_spl_sur", "sumsur"); }
  // The curves and the origin, then from version 500 the base fields, below it the ranges and the
  // discontinuities.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  bool buildBsplineSurface(BS3_Surface& surface) override;

  CurveDef* curve1 = nullptr;
  CurveDef* curve2 = nullptr;
  OdGePoint3d sumOrigin;
};

class Vbl_spl_sur : public Spl_sur {
 public:
  explicit Vbl_spl_sur(File* file) : Spl_sur(file) {}
  ~Vbl_spl_sur() override { clearBoundaries(); }
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "VBL_SURF", "vertexblendsur"); }
  // The boundaries, the long, the fit tolerance.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  bool buildBsplineSurface(BS3_Surface&) override { return false; }
  void clearBoundaries();

  OdArray<BdyGeom*> boundaries;
  int32_t vblValue = 0;
};

class Blend_spl_sur : public Spl_sur {
 public:
  explicit Blend_spl_sur(File* file) : Spl_sur(file), crossSection(file) {}
  ~Blend_spl_sur() override { clearBlend(); }
  std::string subtypeName(int32_t) const override { return "spl_sur"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  // At version 400 or below the ranges are completed first.
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  void completeRanges();

  BlendSupport* support1 = nullptr;
  BlendSupport* support2 = nullptr;
  CurveDef* spine = nullptr;
  double offset1 = 0.0;
  double offset2 = 0.0;
  Enum::RadiusCount radiusCount{-1};
  Var_Radius* radius1 = nullptr;
  Var_Radius* radius2 = nullptr;
  Var_Cross_Section crossSection;
  OdGeParamInterval sectionRange{1e-12};
  int32_t uClosed = 0;
  int32_t vClosed = 0;
  OdGeParamInterval legalRange{1e-12};
  int32_t blendLong1 = 0;
  double blendDouble1 = 0.0;
  double blendDouble2 = 0.0;
  int32_t blendLong2 = 0;
  int32_t tailLong1 = 0;
  int32_t tailLong2 = 0;
  int32_t tailLong3 = 0;

 private:
  void clearBlend();
};

class Rb_Blend_spl_sur : public Blend_spl_sur {
 public:
  explicit Rb_Blend_spl_sur(File* file) : Blend_spl_sur(file) {}
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "rb_blend_spl_sur", "rbblnsur"); }
  // The rolling-ball surface along the spine between the two supports.
  bool buildBsplineSurface(BS3_Surface& surface) override;
};

class Var_blend_spl_sur : public Blend_spl_sur {
 public:
  explicit Var_blend_spl_sur(File* file) : Blend_spl_sur(file) {}
  ~Var_blend_spl_sur() override { delete spineCurve; }
  std::string subtypeName(int32_t) const override { return "varblendsplsur"; }
  // The blend fields, then the spine curve, the convexity, from 400 the envelope, from 21200 the
  // range and two 2d curves.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  CurveDef* spineCurve = nullptr;
  AUXLogicalConvex convexity{true};
  AUXLogicalEnvelope envelope{true};
  OdGeParamInterval blendRange{1e-12};
  BS2_Curve leftCurve;
  BS2_Curve rightCurve;
};

class Srf_srf_v_bl_spl_sur : public Var_blend_spl_sur {
 public:
  explicit Srf_srf_v_bl_spl_sur(File* file) : Var_blend_spl_sur(file) {}
  std::string subtypeName(int32_t v) const override {
    return splNameByVersion(v, "srf_srf_v_bl_spl_sur", "srfsrfblndsur");
  }
};

// The view of a blend support: it answers only its foot points.
class blendSupportExternalImpl : public OdIGeExternalSurface {
 public:
  blendSupportExternalImpl() = default;
  blendSupportExternalImpl(const blendSupportExternalImpl&) = delete;

  int externalKind() const override { return 0; }
  bool isPlane() const override;
  bool isSphere() const override;
  bool isCylinder() const override;
  bool isCone() const override;
  bool isEllipCylinder() const override;
  bool isEllipCone() const override;
  bool isTorus() const override;
  bool isOwnerOfSurface() const override;
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol) const override;
  bool isClosedInV(const OdGeTolerance& tol) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const override;
  bool normalIsReversed() const override { return m_normalReversed; }
  bool isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const override;
  double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const override;
  void flipNormal() override { m_normalReversed = !m_normalReversed; }
  void getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result, const OdGeTolerance& tol) const override;
  OdUInt32 entityKind() const override;
  bool matchesKind(OdUInt32 kind) const override { return kind == entityKind(); }
  bool footPointOf(const OdGePoint3d& point, OdGePoint3d& foot, const OdGeTolerance& tol) const override;

  bool isNurbs() const override { return false; }
  bool isDefined() const override { return m_support != nullptr; }
  bool getSurface(OdGeSurface*& surface) const override;
  OdIGeExternalSurface& operator=(const OdIGeExternalSurface& other) override;
  // A geometry-library surface is not a support: not implemented.
  void set(OdGeSurface* surface, int unused, bool owner) override;
  void makeOwner() override;
  OdIGeExternalSurface* clone() const override;

  // Views the support; asking for ownership reports not implemented.
  void setSupport(BlendSupport* support, bool owns);
  BlendSupport* support() const { return m_support; }

 private:
  BlendSupport* m_support = nullptr;
  bool m_ownsSupport = false;
  bool m_normalReversed = false;
};

}  // namespace ACIS
