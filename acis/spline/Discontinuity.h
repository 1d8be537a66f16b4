#pragma once
// The discontinuity lists of spline surfaces and intcurves: three lists of parameter values.

#include "acis/file/Entity.h"
#include "geometry/math/OdGeArrays.h"

namespace ACIS {

class Discontinuity_info : public BASE_OBJECT {
 public:
  explicit Discontinuity_info(File* file) : BASE_OBJECT(file) {}
  // Each list: the count, then the values.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  void clear() {
    values1.clear();
    values2.clear();
    values3.clear();
  }

  OdGeDoubleArray values1;
  OdGeDoubleArray values2;
  OdGeDoubleArray values3;
};

}  // namespace ACIS
