#pragma once
// Spline-surface sub-types described by the curves they were built from: a net of curves in two
// directions, the closed loft and the loft. They keep their construction curves (shared with the
// skin surface) and are evaluated only through their approximation.

#include <vector>

#include "acis/splsur/ExactSweepRotation.h"

namespace ACIS {

// One section of a construction curve: its curve, from version 21200 a kind with either a value
// grid or two values and a range, and optionally a support surface with the curve in its
// parameter space.
class NetSkinSection {
 public:
  NetSkinSection() = default;
  ~NetSkinSection() { clear(); }
  NetSkinSection(const NetSkinSection&) = delete;
  NetSkinSection& operator=(const NetSkinSection&) = delete;
  void read(File* file, AUXStreamIn& in);
  void write(File* file, AUXStreamOut& out);
  void clear();

  int32_t count = 1;
  CurveDef* curve = nullptr;
  SurfaceDef* supportSurface = nullptr;
  BS2_Curve supportPcurve;
  AUXLogicalTF sectionFlag;
  int32_t sectionKind = 211;
  int32_t gridRows = 0;
  int32_t gridColumns = 0;
  OdGeDoubleArray gridValues;
  double firstValue = 0.0;
  double secondValue = 0.0;
  double rangeStart = 0.0;
  double rangeEnd = 0.0;
  int32_t hasSupportSurface = 0;
};

class NetSkinBaseCurve {
 public:
  NetSkinBaseCurve() = default;
  NetSkinBaseCurve(const NetSkinBaseCurve&) = delete;
  NetSkinBaseCurve& operator=(const NetSkinBaseCurve&) = delete;
  // From version 21200 the sections, the curve, the B-spline curves and from 21500 the tag; below
  // it one section.
  virtual void read(File* file, AUXStreamIn& in);
  virtual void write(File* file, AUXStreamOut& out);
  virtual ~NetSkinBaseCurve() { clear(); }
  void clear();

  std::vector<NetSkinSection*> sections;
  CurveDef* curve = nullptr;
  int32_t curveTag = -1;
  std::vector<BS3_Curve*> bsplineCurves;
  SurfaceDef* surface = nullptr;
};

class NetSplineCurveU : public NetSkinBaseCurve {
 public:
  void read(File* file, AUXStreamIn& in) override;
  void write(File* file, AUXStreamOut& out) override;

  double parameter = 0.0;
};

// From version 20800 to 21199 it carries a surface definition after the curve.
class NetSplineCurveV : public NetSplineCurveU {
 public:
  void read(File* file, AUXStreamIn& in) override;
  void write(File* file, AUXStreamOut& out) override;
};

// A list of construction curves that owns them.
template <class T>
class OwnedCurves {
 public:
  OwnedCurves() = default;
  OwnedCurves(const OwnedCurves&) = delete;
  OwnedCurves& operator=(const OwnedCurves&) = delete;
  ~OwnedCurves() { clear(); }
  void clear() {
    for (T* curve : m_items) delete curve;
    m_items.clear();
  }
  T* append() {
    m_items.push_back(new T());
    return m_items.back();
  }
  size_t size() const { return m_items.size(); }
  T& operator[](size_t index) { return *m_items.at(index); }

 private:
  std::vector<T*> m_items;
};

class Net_spl_sur : public TailFlagSplSur {
 public:
  explicit Net_spl_sur(File* file);
  ~Net_spl_sur() override;
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "net_spl_sur", "netsur"); }
  // The u and v curves, their intersections, the values, from 700 the laws, then the base fields.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  OwnedCurves<NetSplineCurveU> uCurves;
  OwnedCurves<NetSplineCurveV> vCurves;
  // The pair of v curve i and u curve j stands at i * nU + j.
  std::vector<std::pair<double, double>> intersectionParams;
  LawDef* laws[4] = {nullptr, nullptr, nullptr, nullptr};
  OdGeDoubleArray uCurveValues;
  int32_t netMode = 1;
  OdGeVector3dArray intersectionVectors;
};

class Cl_loft_spl_sur : public Spl_sur {
 public:
  explicit Cl_loft_spl_sur(File* file) : Spl_sur(file) {}
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "cl_loft_spl_sur", "exactsur"); }
  int32_t defaultDataVersion() const override { return 21201; }
  // The base fields, then the guide, the sections and the path; below 21200 written as an exact
  // surface.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  NetSkinBaseCurve guide;
  int32_t sectionCount = 0;
  OwnedCurves<NetSkinBaseCurve> sectionCurves;
  OdGeDoubleArray sectionParams;
  AUXLogicalTF firstLogical;
  AUXLogicalTF secondLogical;
  int32_t pathKind = 0;
  OdGeParamInterval pathRange{1e-12};
  BS3_Curve pathCurve;
  OdGeVector3d pathVector{0, 0, 0};
  AUXLogicalTF leadLogical;
  int32_t extraCount = 0;
  AUXLogicalTF thirdLogical;
  AUXLogicalTF fourthLogical;
};

class Loft_spl_sur : public TailFlagSplSur {
 public:
  explicit Loft_spl_sur(File* file) : TailFlagSplSur(file) {}
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "loft_spl_sur", "exactsur"); }
  int32_t defaultDataVersion() const override { return 21201; }
  // The two curve lists, the ranges, the logicals and the count, then the base fields; below 21200
  // written as an exact surface.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  OdGeDoubleArray firstParams;
  OdGeDoubleArray secondParams;
  OwnedCurves<NetSkinBaseCurve> firstCurves;
  OwnedCurves<NetSkinBaseCurve> secondCurves;
  int32_t loftCount = 0;
  OdGeParamInterval firstRange{1e-12};
  OdGeParamInterval secondRange{1e-12};
  AUXLogicalTF loftLogicals[4];
  int32_t loftVersionValue = 0;
};

}  // namespace ACIS
