#pragma once
// Spline-surface sub-types of surfaces swept by a circle along a spine: the tube and the pipe. The
// pipe gives its cross-section circle at any spine parameter and builds its B-spline surface by
// sweeping those circles along the spine in Bezier form.

#include <memory>

#include "acis/splsur/ExactSweepRotation.h"

class OdGePlane;

namespace ACIS {

class Tube_spl_sur : public Spl_sur {
 public:
  explicit Tube_spl_sur(File* file) : Spl_sur(file) {}
  ~Tube_spl_sur() override { delete spine; }
  std::string subtypeName(int32_t) const override { return "tubesur"; }
  // The base fields, the radius, the spine.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  virtual void clearCurves();

  double radius = 0.0;
  CurveDef* spine = nullptr;
};

class Pipe_spl_sur : public Tube_spl_sur {
 public:
  explicit Pipe_spl_sur(File* file) : Tube_spl_sur(file) {}
  ~Pipe_spl_sur() override { delete directionCurve; }
  std::string subtypeName(int32_t v) const override { return splNameByVersion(v, "pipe_spl_sur", "pipesur"); }
  // The radius, the spine and direction curves, the angle range, then from version 500 the base
  // fields.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  void readTailFields(AUXStreamIn& in) override { readTailFlag(in); }
  void writeTailFields(AUXStreamOut& out) override { writeTailFlag(out); }
  void clearCurves() override;
  // The circle of the cross-section at the spine parameter.
  ABc_NURBSCurve* crossSectionAt(const ABc_NURBSCurve& spine, double parameter) override;
  bool buildBsplineSurface(BS3_Surface& surface) override;
  // The surface swept by the cross-sections along the spine; null when it cannot be built.
  ABc_NURBSSurface* buildPipeSurface(const ABc_NURBSCurve& spine);

  CurveDef* directionCurve = nullptr;
  OdGeParamInterval angleRange{1e-12};
};

// The plane through o halving the angle a o b; false when a or b coincides with o.
bool bisectorPlane(const OdGePoint3d& a, const OdGePoint3d& o, const OdGePoint3d& b, OdGePlane& plane);

}  // namespace ACIS
