#pragma once
// The small records that blend surfaces hold inline: the boundary geometry of a vertex blend, the
// variable cross section of a blend, and the blend supports with their foot points.

#include "acis/file/AUXEnum.h"
#include "acis/geometry/CurveDef.h"
#include "acis/law/VarRadius.h"
#include "acis/spline/BSpline.h"

namespace ACIS {

class BdyGeom : public BASE_OBJECT, public NamedObjectFactory<BdyGeom> {
 public:
  explicit BdyGeom(File* file) : BASE_OBJECT(file) {}
  // Unless the version is 105 the flags and vector, then the value, then the kind's fields.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  AUXLogicalCross crossFlag;
  OdGeVector3d bdyVector{0, 0, 0};
  AUXLogicalSmooth smoothFlag1;
  AUXLogicalSmooth smoothFlag2;
  double bdyValue = 0.0;

 protected:
  virtual void readOwn(AUXStreamIn& in) = 0;
  virtual void writeOwn(AUXStreamOut& out) = 0;
  // The kind word: the long name from version 200, the digit below.
  std::string byVersion(int32_t version, const char* name, const char* digit) const {
    return version >= 200 ? name : digit;
  }
};

class BdyGeom_Plane : public BdyGeom {
 public:
  explicit BdyGeom_Plane(File* file) : BdyGeom(file) {}
  ~BdyGeom_Plane() override { delete planeCurve; }
  std::string kindName(int32_t version) const override { return byVersion(version, "plane", "1"); }

  OdGeVector3d planeNormal{0, 0, 0};
  double planeValue1 = 0.0;
  double planeValue2 = 0.0;
  CurveDef* planeCurve = nullptr;

 protected:
  void readOwn(AUXStreamIn& in) override;
  void writeOwn(AUXStreamOut& out) override;
};

class BdyGeom_PCurve : public BdyGeom {
 public:
  explicit BdyGeom_PCurve(File* file) : BdyGeom(file) {}
  ~BdyGeom_PCurve() override { delete supportSurface; }
  std::string kindName(int32_t version) const override { return byVersion(version, "pcurve", "0"); }

  SurfaceDef* supportSurface = nullptr;
  BS2_Curve pcurve;
  AUXLogicalReverse pcurveReversed;
  double pcurveValue = 0.0;

 protected:
  void readOwn(AUXStreamIn& in) override;
  void writeOwn(AUXStreamOut& out) override;
};

class BdyGeom_DegPoint : public BdyGeom {
 public:
  explicit BdyGeom_DegPoint(File* file) : BdyGeom(file) {}
  std::string kindName(int32_t version) const override { return byVersion(version, "deg", "3"); }

  OdGeVector3d degVector1{0, 0, 0};
  OdGeVector3d degVector2{0, 0, 0};
  OdGeVector3d degVector3{0, 0, 0};

 protected:
  void readOwn(AUXStreamIn& in) override;
  void writeOwn(AUXStreamOut& out) override;
};

class BdyGeom_Circle : public BdyGeom {
 public:
  explicit BdyGeom_Circle(File* file) : BdyGeom(file) {}
  ~BdyGeom_Circle() override { delete circleCurve; }
  std::string kindName(int32_t version) const override { return byVersion(version, "circle", "2"); }

  CurveDef* circleCurve = nullptr;
  Enum::SfType sfType;
  OdGePoint3d circleCentre;
  BS2_Curve pipeCurve;
  AUXLogicalReverse pipeReversed;
  double pipeValue = 0.0;
  OdGeVector3d twistVector1{0, 0, 0};
  OdGeVector3d twistVector2{0, 0, 0};
  int32_t circleLong1 = 0;
  int32_t circleLong2 = 0;
  int32_t circleLong3 = 0;
  double circleValue1 = 0.0;
  double circleValue2 = 0.0;
  AUXLogicalReverse circleReversed;

 protected:
  void readOwn(AUXStreamIn& in) override;
  void writeOwn(AUXStreamOut& out) override;
};

class Var_Cross_Section : public BASE_OBJECT {
 public:
  explicit Var_Cross_Section(File* file) : BASE_OBJECT(file) {}
  ~Var_Cross_Section() override { delete sectionRadius; }
  Var_Cross_Section(const Var_Cross_Section&) = delete;
  Var_Cross_Section& operator=(const Var_Cross_Section&) = delete;
  // The form, then the thumb weights or the radius the form has; writing a form other than
  // circular, thumb weights or rounded chamfer raises code 2.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  Enum::Cross_Section_Form form;
  double thumbWeight1 = 0.0;
  double thumbWeight2 = 0.0;
  AUXLogicalRadius hasRadius{true};
  Var_Radius* sectionRadius = nullptr;
};

class BlendSupport : public BASE_OBJECT, public NamedObjectFactory<BlendSupport> {
 public:
  explicit BlendSupport(File* file) : BASE_OBJECT(file) {}
  ~BlendSupport() override;
  BlendSupport(const BlendSupport&) = delete;
  BlendSupport& operator=(const BlendSupport&) = delete;
  // The surface, curve, first curve and point; from 21200 two more curves and a long between them.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // The point of the support nearest to the point given; false when the kind gives none.
  virtual bool footPoint(const OdGePoint3d& point, double unused, OdGePoint3d& foot) const;

  SurfaceDef* surface = nullptr;
  CurveDef* curve = nullptr;
  BS2_Curve supportCurve1;
  OdGePoint3d supportPoint;
  BS2_Curve supportCurve2;
  int32_t supportLong = 0;
  BS2_Curve supportCurve3;
  // Set by the owning blend, not read.
  double distance = 0.0;

 protected:
  std::string byVersion(int32_t version, const char* longName, const char* shortName) const {
    return version >= 21200 ? longName : shortName;
  }
};

class BlendSupport_sur : public BlendSupport {
 public:
  explicit BlendSupport_sur(File* file) : BlendSupport(file) {}
  std::string kindName(int32_t v) const override { return byVersion(v, "blend_support_surface", "blendsupsur"); }
  bool footPoint(const OdGePoint3d& point, double unused, OdGePoint3d& foot) const override;
};

class BlendSupport_cur : public BlendSupport {
 public:
  explicit BlendSupport_cur(File* file) : BlendSupport(file) {}
  std::string kindName(int32_t v) const override { return byVersion(v, "blend_support_curve", "blendsupcur"); }
  bool footPoint(const OdGePoint3d& point, double unused, OdGePoint3d& foot) const override;
};

class BlendSupport_zro : public BlendSupport {
 public:
  explicit BlendSupport_zro(File* file) : BlendSupport(file) {}
  std::string kindName(int32_t v) const override { return byVersion(v, "blend_support_zero_curve", "blendsupzro"); }
};

class BlendSupport_cos : public BlendSupport {
 public:
  explicit BlendSupport_cos(File* file) : BlendSupport(file) {}
  std::string kindName(int32_t v) const override { return byVersion(v, "blend_support_cos_curve", "blendsupcos"); }
};

class BlendSupport_pnt : public BlendSupport {
 public:
  explicit BlendSupport_pnt(File* file) : BlendSupport(file) {}
  std::string kindName(int32_t v) const override { return byVersion(v, "blend_support_point_curve", "blendsuppnt"); }
};

// A kind word (any case), then the boundary of that kind; code 6 for a word of no kind.
BdyGeom* readBdyGeomByKind(File* file, AUXStreamIn& in);
// A counted-string name (exact case), then the support of that kind; code 6 for another name.
BlendSupport* readBlendSupportByKind(File* file, AUXStreamIn& in);
// The support's name as a counted string, then its fields.
void writeBlendSupport(BlendSupport* support, AUXStreamOut& out);

}  // namespace ACIS
