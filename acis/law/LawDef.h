#pragma once
// Laws: expression texts kept and written back unevaluated, with the data they refer to (a
// transform, an edge curve with two values, a surface with its parameter ranges).

#include <string>

#include "acis/geometry/CurveDef.h"
#include "geometry/math/OdGeMatrix3d.h"

namespace ACIS {

class Law_Data : public BASE_OBJECT, public NamedObjectFactory<Law_Data> {
 public:
  explicit Law_Data(File* file) : BASE_OBJECT(file) {}
};

class Transform_Law_Data : public Law_Data {
 public:
  explicit Transform_Law_Data(File* file) : Law_Data(file) {}
  std::string kindName(int32_t) const override { return "TRANS"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  OdGeMatrix3d transform;
  double scale = 1.0;
  AUXLogicalRotate rotate;
  AUXLogicalReflect reflect;
  AUXLogicalShear shear;
};

class Curve_law_data : public Law_Data {
 public:
  explicit Curve_law_data(File* file) : Law_Data(file) {}
  ~Curve_law_data() override;
  std::string kindName(int32_t) const override { return "EDGE"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  CurveDef* curve = nullptr;
  double firstValue = 0.0;
  double secondValue = 0.0;
};

class Surface_law_data : public Law_Data {
 public:
  explicit Surface_law_data(File* file) : Law_Data(file) {}
  ~Surface_law_data() override;
  std::string kindName(int32_t) const override { return "SURF"; }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  SurfaceDef* surface = nullptr;
  OdGeParamInterval uRange{1e-12};
  OdGeParamInterval vRange{1e-12};
};

class LawDef : public BASE_OBJECT {
 public:
  explicit LawDef(File* file) : BASE_OBJECT(file) {}
  ~LawDef() override { clearData(); }
  LawDef(const LawDef&) = delete;
  LawDef& operator=(const LawDef&) = delete;
  // The text, and unless it is the null law the count and the data.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  static LawDef* readNew(File* file, AUXStreamIn& in);

  void clearData();
  // The number in the shortest form, with a decimal point whatever the locale.
  void setNumber(double value);
  // VEC(x,y,z) with decimal points.
  void setVector(double x, double y, double z);
  void setNull() { lawText = "null_law"; }
  void setText(const std::string& text) { lawText = text; }
  bool isNull() const;

  std::string lawText = "null_law";
  int32_t dataCount = 0;
  Law_Data** data = nullptr;
};

// A counted-string name, then the data of that kind (code 6 for a name of no kind).
Law_Data* makeLawDataByName(File* file, AUXStreamIn& in);

}  // namespace ACIS
