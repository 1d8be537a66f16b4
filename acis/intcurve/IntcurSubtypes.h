/*
 * Declares the sub-types that share the Int_cur base and differ in the extra data they hold and in
 * the stream name they answer for a version. Those with data of their own override readFrom and
 * writeTo as a pair, so a field added to one must be added to the other at the same place. The
 * approximation, surfaces and parameter curves stay in the base, where approximation() hands the
 * curve out. Base curves and sub-laws are held by raw pointer and released in the destructors.
 */
#pragma once
// The int_cur sub-types: how each intcurve was made, stored after the int_cur base fields and kept
// for the round trip. A helix rebuilds its approximation; an exact curve is made from a NURBS curve.

#include <vector>

#include "acis/intcurve/Intcurve.h"
#include "acis/law/LawDef.h"

namespace ACIS {

// The name from version 21200, the old name below.
inline std::string nameByVersion(int32_t version, const char* name, const char* oldName) {
  // The new name starts at 21200 itself: for an Exact_int_cur, 21200 gives "exact_int_cur" and
  // 21199 gives "exactcur". The old names follow no common pattern, so each class spells out both.
  return version >= 21200 ? name : oldName;
}

class Exact_int_cur : public Int_cur {
 public:
  explicit Exact_int_cur(File* file) : Int_cur(file) {}
  // The curve becomes the owned approximation.
  Exact_int_cur(File* file, const OdGeNurbCurve3d& curve);
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "exact_int_cur", "exactcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  // With only a tolerance given the interval has no bounds: 1e-12 is the tolerance, not a limit.
  // The other intervals in these classes start the same way.
  OdGeParamInterval exactRange{1e-12};
  Enum::IntCurveExtendType startExtension{4};
  Enum::IntCurveExtendType endExtension{4};
};

// Adds no fields and overrides neither stream method, so the base layout is its entire layout and
// only the name sets it apart.
class Int_int_cur : public Int_cur {
 public:
  explicit Int_int_cur(File* file) : Int_cur(file) {}
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "int_int_cur", "surfintcur"); }
};

class Offset_int_cur : public Int_cur {
 public:
  // Both laws need the file when they are constructed, so they are set here and not by
  // initializers at their declarations.
  explicit Offset_int_cur(File* file) : Int_cur(file), offsetLaw1(file), offsetLaw2(file) {}
  // Deleting null is harmless, so an object that never got a base curve needs no test. Int_cur
  // forbids copying, which keeps two objects from deleting the same curve.
  ~Offset_int_cur() override { delete baseCurve; }
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "offset_int_cur", "offsetintcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  // Owned by this object. Code that puts another curve here must delete the previous one first, as
  // plain assignment would leak it.
  CurveDef* baseCurve = nullptr;
  double offsetValue1 = 0.0;
  double offsetValue2 = 0.0;
  OdGeVector3d offsetVector{0, 0, 0};
  LawDef offsetLaw1;
  LawDef offsetLaw2;
  double lawValue1 = 0.0;
  double lawValue2 = 0.0;
};

class Law_int_cur : public Int_cur {
 public:
  explicit Law_int_cur(File* file) : Int_cur(file), law(file) {}
  // The vector frees only its array of pointers, not the laws behind them, so the destructor has
  // to go through clearSubLaws.
  ~Law_int_cur() override { clearSubLaws(); }
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "law_int_cur", "lawintcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  void clearSubLaws();

  double lawStart = 0.0;
  double lawEnd = 0.0;
  LawDef law;
  // Independent of subLaws.size(): changing the vector does not change this count, so both must be
  // updated together.
  int32_t subLawCount = 0;
  std::vector<LawDef*> subLaws;
};

class Subset_int_cur : public Int_cur {
 public:
  explicit Subset_int_cur(File* file) : Int_cur(file) {}
  ~Subset_int_cur() override { delete baseCurve; }
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "subset_int_cur", "subsetintcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  Enum::CurveExtensionType extension;
  // Owned, under the same rule as the base curve of Offset_int_cur.
  CurveDef* baseCurve = nullptr;
};

class Blend_int_cur : public Int_cur {
 public:
  explicit Blend_int_cur(File* file) : Int_cur(file) {}
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "blend_int_cur", "bldcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  AUXLogicalSurf surfaceSide;
};

class Surf_int_cur : public Int_cur {
 public:
  explicit Surf_int_cur(File* file) : Int_cur(file) {}
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "surf_int_cur", "surfcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  AUXLogicalSurf surfaceSide;
};

class Par_int_cur : public Int_cur {
 public:
  explicit Par_int_cur(File* file) : Int_cur(file) {}
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "par_int_cur", "parcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  // Given true explicitly, while Blend_int_cur and Surf_int_cur leave their surfaceSide to the
  // type's default.
  AUXLogicalSurf surfaceSide{true};
  AUXLogicalTF parFlag;
};

class Off_int_cur : public Int_cur {
 public:
  explicit Off_int_cur(File* file) : Int_cur(file) {}
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "off_int_cur", "offintcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  double offsetValue1 = 0.0;
  double offsetValue2 = 0.0;
};

// A cast to this type matches Para_silh_int_cur but not Persp_silh_int_cur, which derives from
// Int_cur directly. It adds no name, field or stream method of its own.
class Silh_int_cur : public Int_cur {
 public:
  explicit Silh_int_cur(File* file) : Int_cur(file) {}
};

class Persp_silh_int_cur : public Int_cur {
 public:
  explicit Persp_silh_int_cur(File* file) : Int_cur(file) {}
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "persp_silh_int_cur", "perspsil"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  OdGePoint3d eyePosition;
};

class Para_silh_int_cur : public Silh_int_cur {
 public:
  explicit Para_silh_int_cur(File* file) : Silh_int_cur(file) {}
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "para_silh_int_cur", "parasil"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  OdGeVector3d viewVector{0, 0, 0};
  double silhouetteValue = 0.0;
};

class Off_surf_int_cur : public Int_cur {
 public:
  explicit Off_surf_int_cur(File* file) : Int_cur(file) {}
  ~Off_surf_int_cur() override { delete baseCurve; }
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "off_surf_int_cur", "offsurfintcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  OdGeParamInterval range1{1e-12};
  OdGeParamInterval range2{1e-12};
  // Owned and deleted by the destructor; null until a curve is put here.
  CurveDef* baseCurve = nullptr;
  OdGeParamInterval range3{1e-12};
  double value1 = 0.0;
  double value2 = 0.0;
  double value3 = 1.0;
};

class Proj_int_cur : public Int_cur {
 public:
  explicit Proj_int_cur(File* file) : Int_cur(file) {}
  ~Proj_int_cur() override { delete baseCurve; }
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "proj_int_cur", "projcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  CurveDef* baseCurve = nullptr;
  AUXLogicalSurf surfaceSide;
};

class Spring_int_cur : public Int_cur {
 public:
  explicit Spring_int_cur(File* file) : Int_cur(file) {}
  std::string subtypeName(int32_t v) const override { return nameByVersion(v, "spring_int_cur", "blndsprngcur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  Enum::LeftRightEdge edgeSide{1};
};

class Helix_int_cur : public Int_cur {
 public:
  explicit Helix_int_cur(File* file) : Int_cur(file) {}
  std::string subtypeName(int32_t v) const override;
  // Its own layout in place of the base fields; reading rebuilds the approximation.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // Bypasses the base version, so there is no completion from a summary and no null answer for a
  // curve marked "nullbs": callers get the stored object as it is. Base methods such as paramOf
  // and isClosed reach the helix curve through this override.
  BS3_Curve* approximation() override { return approxCurve(); }
  // This getter and those below copy the value out, so changing the caller's variable does not
  // change the helix.
  virtual void rootPoint(OdGePoint3d& point) const { point = m_rootPoint; }
  virtual void majorAxis(OdGeVector3d& axis) const { axis = m_majorAxis; }
  virtual void minorAxis(OdGeVector3d& axis) const { axis = m_minorAxis; }
  virtual void pitchVector(OdGeVector3d& pitch) const { pitch = m_pitchVector; }
  virtual double taper() const { return m_taper; }
  virtual void getRange(OdGeParamInterval& range) const { range = m_helixRange; }

  // Takes the six private values together, so that range, root, axes, pitch and taper always
  // describe one helix. axisDirection is not among them and is set separately.
  void setHelix(const OdGeParamInterval& range, const OdGePoint3d& root, const OdGeVector3d& major,
                const OdGeVector3d& minor, const OdGeVector3d& pitch, double taper);
  // The degree-3 B-spline through points sampled along the helix.
  void buildApproximation();
  OdGeVector3d axisDirection{0, 0, 1};

 private:
  OdGeParamInterval m_helixRange{1e-12};
  OdGePoint3d m_rootPoint;
  // The default axes are perpendicular unit vectors, X for major and Y for minor, and the default
  // pitch runs along Z, their cross product. The range stays unbounded until it is set.
  OdGeVector3d m_majorAxis{1, 0, 0};
  OdGeVector3d m_minorAxis{0, 1, 0};
  OdGeVector3d m_pitchVector{0, 0, 1};
  double m_taper = 0.0;
};

// The law curve that stands for a helix in versions that have no helix; registered nowhere, the
// caller deletes it.
Law_int_cur* makeHelixLawCurve(const Helix_int_cur& helix);

}  // namespace ACIS
