#pragma once
// How the radius of a variable-radius blend varies: the base (a calibration flag and two values)
// and its four kinds, read and written inline after their kind word.

#include "acis/geometry/CurveDef.h"
#include "acis/spline/BSpline.h"

namespace ACIS {

class Var_Radius : public BASE_OBJECT, public NamedObjectFactory<Var_Radius> {
 public:
  explicit Var_Radius(File* file) : BASE_OBJECT(file) {}
  std::string kindName(int32_t) const override { return "var_radius"; }
  // The calibration flag and the two values.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  AUXLogicalCalibrated calibrated;
  double radiusValue1 = 0.0;
  double radiusValue2 = 0.0;
};

class Var_rad_two_ends : public Var_Radius {
 public:
  explicit Var_rad_two_ends(File* file) : Var_Radius(file) {}
  std::string kindName(int32_t) const override { return "two_ends"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  double startRadius = 0.0;
  double endRadius = 0.0;
};

// Only its own fields stand in the file, not those of the base.
class Var_rad_rot_ellipse : public Var_Radius {
 public:
  explicit Var_rad_rot_ellipse(File* file) : Var_Radius(file) {}
  std::string kindName(int32_t) const override { return "elliptical"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  double ellipseValue1 = 0.0;
  double ellipseValue2 = 0.0;
  double ellipseValue3 = 0.0;
  double ellipseValue4 = 0.0;
  double ellipseValue5 = 0.0;
  double ellipseValue6 = 0.0;
  AUXLogicalSide side{true};
};

class Var_rad_fixed_width : public Var_Radius {
 public:
  explicit Var_rad_fixed_width(File* file) : Var_Radius(file) {}
  std::string kindName(int32_t) const override { return "fixed_width"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  double width = 0.0;
};

class Var_rad_functional : public Var_Radius {
 public:
  explicit Var_rad_functional(File* file) : Var_Radius(file) {}
  std::string kindName(int32_t) const override { return "functional"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  BS2_Curve radiusCurve;
};

// A kind word (any case), then the radius of that kind; code 6 for a word of no kind.
Var_Radius* readVarRadiusByKind(File* file, AUXStreamIn& in);

}  // namespace ACIS
