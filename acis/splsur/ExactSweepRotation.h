#pragma once
// Spline-surface sub-types of surfaces known through their approximation (exact), swept surfaces
// and surfaces of revolution. A surface of revolution builds its own B-spline surface and a
// geometry-library view that evaluates it from its profile and axis.

#include "acis/geometry/CurveDef.h"
#include "acis/law/LawDef.h"
#include "acis/nurbs/ABcNurbs.h"
#include "acis/spline/SplSur.h"

namespace ACIS {

// The name from version 21200, the old name below.
inline std::string splNameByVersion(int32_t version, const char* name, const char* oldName) {
  return version >= 21200 ? name : oldName;
}

// Deletes the held definition and reads the next inline one in its place.
void readInlineCurve(CurveDef*& held, File* file, AUXStreamIn& in);
// The definition's kind word and fields; code 6 without one.
void writeInlineCurve(CurveDef* curve, AUXStreamOut& out);
void readInlineSurface(SurfaceDef*& held, File* file, AUXStreamIn& in);
void writeInlineSurface(SurfaceDef* surface, AUXStreamOut& out);

class Exact_spl_sur : public Spl_sur {
 public:
  explicit Exact_spl_sur(File* file) : Spl_sur(file) {}
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "exact_spl_sur", "exactsur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  AUXLogicalTF exactFlag;
  OdGeParamInterval exactURange{1e-12};
  OdGeParamInterval exactVRange{1e-12};
  Enum::ExactSplSurExtendType extendType;
};

// The sub-types that write the tail flag from version 21500.
class TailFlagSplSur : public Spl_sur {
 public:
  explicit TailFlagSplSur(File* file) : Spl_sur(file) {}
  void readTailFields(AUXStreamIn& in) override { readTailFlag(in); }
  void writeTailFields(AUXStreamOut& out) override { writeTailFlag(out); }
};

class Sweep_spl_sur : public TailFlagSplSur {
 public:
  explicit Sweep_spl_sur(File* file) : TailFlagSplSur(file), law1(file), law2(file), law3(file) {}
  ~Sweep_spl_sur() override;
  std::string subtypeName(int32_t v) const override;
  // Its own fields, then the base fields; below version 400 written as an exact surface.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  AUXLogicalNormal firstNormalFlag;
  CurveDef* firstCurve = nullptr;
  CurveDef* secondCurve = nullptr;
  bool ownsFirstCurve = false;
  bool ownsSecondCurve = false;
  AUXLogicalNormal secondNormalFlag;
  OdGeVector3d sweepVector{0, 0, 1};
  OdGeVector3d extraVector{0, 0, 0};
  OdGePoint3d sweepOrigin;
  OdGeVector3d frameX{1, 0, 0};
  OdGeVector3d frameY{0, 1, 0};
  OdGeVector3d frameZ{0, 0, 1};
  double sweepStart = 0.0;
  double sweepEnd = 1.0;
  double value1 = 0.0;
  double value2 = 1.0;
  double value3 = 0.0;
  double value4 = 1.0;
  LawDef law1;
  LawDef law2;
  LawDef law3;

 private:
  void dropCurves();
};

class Sweep_sur : public TailFlagSplSur {
 public:
  explicit Sweep_sur(File* file) : TailFlagSplSur(file) {}
  ~Sweep_sur() override { clearSweep(); }
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "sweep_sur", "exactsur"); }
  int32_t defaultDataVersion() const override { return 21201; }
  // Its own fields, then the base fields; below version 21200 written as an exact surface.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  AUXLogicalNotOnXY onXyFlag;
  int32_t count1 = 0;
  CurveDef* curve1 = nullptr;
  OdGeParamInterval range1{1e-12};
  AUXLogicalIsPlanar planarFlag;
  OdGePoint3d planeRoot;
  OdGeVector3d planeNormal{0, 0, 0};
  OdGePoint3d root2;
  OdGeVector3d axis2X{0, 0, 0};
  OdGeVector3d axis2Y{0, 0, 0};
  OdGeVector3d axis2Z{0, 0, 0};
  int32_t count2 = 0;
  AUXLogicalHasZ hasZFlag;
  CurveDef* curve2 = nullptr;
  OdGeParamInterval range2{1e-12};
  double value1 = 0.0;
  AUXLogicalHasScale hasScaleFlag;
  AUXLogicalHasRail hasRailFlag;
  CurveDef* curve3 = nullptr;
  OdGeParamInterval range3{1e-12};
  int32_t count3 = 0;
  int32_t count4 = 0;
  double values[6] = {0, 0, 0, 0, 0, 0};
  AUXLogicalPeriodic periodicFlag;
  AUXLogicalYesXScaling xScalingFlag;
  AUXLogicalYesYScaling yScalingFlag;

 private:
  void clearSweep();
};

class Rot_spl_sur : public TailFlagSplSur {
 public:
  explicit Rot_spl_sur(File* file) : TailFlagSplSur(file) {}
  ~Rot_spl_sur() override { delete profile; }
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "rot_spl_sur", "rotsur"); }
  // The profile and axis, then from version 500 the base fields, below it the ranges and the
  // discontinuities.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  OdGeSurface* exactGeSurface() override;
  bool buildBsplineSurface(BS3_Surface& surface) override;

  CurveDef* profile = nullptr;
  OdGePoint3d axisRoot;
  OdGeVector3d axisDirection{0, 0, 0};
};

// The NURBS curve of an inline curve definition over a range as the builders take it: an ellipse
// over its angles bounded by the range, a line between its points, else the definition's B-spline
// curve; false when there is none.
bool profileNurbs(const CurveDef* curve, const OdGeParamInterval& range, ABc_NURBSCurve& out);

}  // namespace ACIS
