#pragma once
// The unbounded 3d line and the three axis lines.

#include "geometry/curves/OdGeLinearEnt3d.h"

class OdGeLine3dImpl;

class OdGeLine3d : public OdGeLinearEnt3d {
 public:
  OdGeLine3d();
  OdGeLine3d(const OdGePoint3d& point, const OdGeVector3d& direction);
  OdGeLine3d(const OdGePoint3d& first, const OdGePoint3d& second);
  OdGeLine3d(const OdGeLine3d& other);
  // Copies in place when both hold 3d lines, else takes a copy of the other's implementation.
  OdGeLine3d& operator=(const OdGeLine3d& other);

  OdGeLine3d& set(const OdGePoint3d& point, const OdGeVector3d& direction);
  OdGeLine3d& setThroughPoints(const OdGePoint3d& first, const OdGePoint3d& second);

  struct ConstantTag {};
  constexpr OdGeLine3d(ConstantTag, OdGeEntity3dImpl* constantImpl) { m_pImpl = constantImpl; }
};

extern constinit const OdGeLine3d lineXAxisConstant;
extern constinit const OdGeLine3d lineYAxisConstant;
extern constinit const OdGeLine3d lineZAxisConstant;
