#pragma once
// Spline-surface sub-types of offsets of other surfaces, tapers (with their swept, ruled and
// orthogonal forms), cylinders swept along a line and law surfaces. The offset and the taper build
// their own B-spline surfaces.

#include <vector>

#include "acis/splsur/SubsetSumBlend.h"

namespace ACIS {

class Off_spl_sur : public TailFlagSplSur {
 public:
  explicit Off_spl_sur(File* file) : TailFlagSplSur(file) {}
  ~Off_spl_sur() override { delete progenitor; }
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "off_spl_sur", "offsur"); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  bool buildBsplineSurface(BS3_Surface& surface) override;

  SurfaceDef* progenitor = nullptr;
  double offsetDistance = 0.0;
  OdGeParamInterval offURange{1e-12};
  OdGeParamInterval offVRange{1e-12};
  AUXLogicalReverse firstSense{false};
  AUXLogicalReverse secondSense{true};
  AUXLogicalTF firstFlag;
  AUXLogicalTF secondFlag;

 private:
  // The offset's own ranges from the progenitor when they are not bounded.
  void completeRanges();
};

class Taper_spl_sur : public Spl_sur {
 public:
  explicit Taper_spl_sur(File* file) : Spl_sur(file) {}
  ~Taper_spl_sur() override;
  std::string subtypeName(int32_t) const override { return "tapersur"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // Two rails at the ends of the v range, each the taper curve moved off the taper surface.
  bool buildBsplineSurface(BS3_Surface& surface) override;

  CurveDef* taperCurve = nullptr;
  SurfaceDef* taperSurface = nullptr;
  BS2_Curve uvCurve;
  double taperReal = 0.0;
  OdGeVector3d taperVector{0, 0, 0};
  double taperCoefA = 2.0;
  double taperCoefB = 2.0;

 protected:
  void resetTaper();
};

class Edge_taper_spl_sur : public Taper_spl_sur {
 public:
  explicit Edge_taper_spl_sur(File* file) : Taper_spl_sur(file) {}
  // The taper fields, from 21500 the flag, from 300 the vector and the two coefficients; below 201
  // written as an exact surface.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  bool buildBsplineSurface(BS3_Surface&) override { return false; }

  AUXLogicalTF edgeTaperFlag;
};

class Swept_taper_spl_sur : public Edge_taper_spl_sur {
 public:
  explicit Swept_taper_spl_sur(File* file) : Edge_taper_spl_sur(file) {}
  std::string subtypeName(int32_t v) const override;
};

class Ruled_taper_spl_sur : public Edge_taper_spl_sur {
 public:
  explicit Ruled_taper_spl_sur(File* file) : Edge_taper_spl_sur(file) {}
  std::string subtypeName(int32_t v) const override;
  // The edge taper's fields, then from 600 the long.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  int32_t ruledLong = 1;
};

class Under_Taper_spl_sur : public Taper_spl_sur {
 public:
  explicit Under_Taper_spl_sur(File* file) : Taper_spl_sur(file) {}
  std::string subtypeName(int32_t v) const override;
  // The taper fields, then from 300 a flag: its own below 21500, the tail flag from 21500.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // From 21500 its own flag stands after the fields.
  void readTailFields(AUXStreamIn& in) override { in.readLogical(underTaperFlag); }
  void writeTailFields(AUXStreamOut& out) override { out.writeLogical(underTaperFlag); }

  AUXLogicalTF underTaperFlag;
};

class Cyl_sur : public Sum_spl_sur {
 public:
  explicit Cyl_sur(File* file) : Sum_spl_sur(file) {}
  std::string subtypeName(int32_t v) const override;
  int32_t defaultDataVersion() const override { return 21201; }
  // The profile, the line's direction and root, then the base fields; below 20800 written as a
  // sum surface.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  AUXLogicalTF cylFlag;
};

class Law_spl_sur : public TailFlagSplSur {
 public:
  explicit Law_spl_sur(File* file) : TailFlagSplSur(file), surfaceLaw(file) {}
  ~Law_spl_sur() override { clearLaws(); }
  std::string subtypeName(int32_t v) const override { return v >= 400 ? "lawsur" : "exactsur"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  void clearLaws();

  LawDef surfaceLaw;
  std::vector<LawDef*> extraLaws;
};

// Reverses the surface in its first parameter: the u knots reversed and negated, the rows of
// control points (with their weights) end for end.
void reverseNurbsSurfaceU(OdGeNurbSurface& surface);

}  // namespace ACIS
