/*
 * Declares the handle over an OdGeLine2dImpl and two axis constants that are initialised without
 * running code at start-up.
 */
#pragma once
// The unbounded 2d line and the two axis lines.

#include "geometry/curves/OdGeLinearEnt2d.h"

class OdGeLine2dImpl;

class OdGeLine2d : public OdGeLinearEnt2d {
 public:
  OdGeLine2d();
  OdGeLine2d(const OdGeFlatPoint& point, const OdGeFlatVector& direction);
  OdGeLine2d(const OdGeFlatPoint& first, const OdGeFlatPoint& second);
  OdGeLine2d(const OdGeLine2d& other);
  OdGeLine2d& operator=(const OdGeLine2d& other);

  OdGeLine2d& set(const OdGeFlatPoint& point, const OdGeFlatVector& direction);
  OdGeLine2d& setThroughPoints(const OdGeFlatPoint& first, const OdGeFlatPoint& second);

  OdGeLine2dImpl* lineImpl() const;

  struct ConstantTag {};
  // Stores the pointer as it stands, without allocating, so that a constinit handle can refer to
  // an implementation that already exists.
  constexpr OdGeLine2d(ConstantTag, OdGeEntity2dImpl* constantImpl) { m_pImpl = constantImpl; }
};

extern constinit const OdGeLine2d line2dXAxisConstant;
extern constinit const OdGeLine2d line2dYAxisConstant;
