/*
 * Compares and intersects parameter ranges whose ends may each be open, consulting the bound flags
 * before a limit is allowed to restrict anything.
 */
#include "geometry/math/OdGeParamInterval.h"

#include <cmath>

bool OdGeParamInterval::isEqualTo(const OdGeParamInterval& o) const {
  // Limits are compared even for open sides; this works because an open side always stores 0.0.
  return m_boundedAbove == o.m_boundedAbove && m_boundedBelow == o.m_boundedBelow &&
         std::fabs(m_lower - o.m_lower) <= 1e-10 && std::fabs(m_upper - o.m_upper) <= 1e-10;
}

bool OdGeParamInterval::intersectWith(const OdGeParamInterval& o, OdGeParamInterval& result) const {
  // The test is strict and ignores the tolerances, so [0, 1] and [1, 2] meet in [1, 1].
  if (m_boundedAbove && o.m_boundedBelow && o.m_lower > m_upper) return false;
  if (m_boundedBelow && o.m_boundedAbove && m_lower > o.m_upper) return false;
  // Starts open on both sides. Working in a local lets result be either operand, and a disjoint
  // pair leaves it untouched.
  OdGeParamInterval r(result.m_tolerance);
  if (m_boundedAbove || o.m_boundedAbove) {
    // With two bounds the tighter one wins, with one it is taken as is: [0, 5] against a lower
    // bound of 3 alone gives [3, 5].
    if (m_boundedAbove && o.m_boundedAbove)
      r.m_upper = m_upper < o.m_upper ? m_upper : o.m_upper;
    else
      r.m_upper = m_boundedAbove ? m_upper : o.m_upper;
    r.m_boundedAbove = true;
  }
  if (m_boundedBelow || o.m_boundedBelow) {
    if (m_boundedBelow && o.m_boundedBelow)
      r.m_lower = m_lower > o.m_lower ? m_lower : o.m_lower;
    else
      r.m_lower = m_boundedBelow ? m_lower : o.m_lower;
    r.m_boundedBelow = true;
  }
  result = r;
  return true;
}
