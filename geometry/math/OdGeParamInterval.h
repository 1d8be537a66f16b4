/*
 * Stores a range as two limits, a flag for each saying whether that limit counts, and a tolerance
 * used by contains. The setters turn flags on along with their limits, and setUnbounded is the one
 * that clears them. The limits are not checked for order, so callers supply lower before upper.
 */
#pragma once
// Parameter range of a curve or surface, with its own tolerance and independent bounds.

class OdGeParamInterval {
 public:
  // A lone double is a tolerance, not a bound: the range is open on both sides.
  constexpr explicit OdGeParamInterval(double tolerance = 1e-12)
      : m_tolerance(tolerance), m_upper(0.0), m_lower(0.0), m_boundedAbove(false), m_boundedBelow(false) {}
  constexpr OdGeParamInterval(double lower, double upper, double tolerance = 1e-12)
      : m_tolerance(tolerance), m_upper(upper), m_lower(lower), m_boundedAbove(true), m_boundedBelow(true) {}

  OdGeParamInterval& setBounds(double lower, double upper) {
    m_lower = lower;
    m_upper = upper;
    m_boundedAbove = m_boundedBelow = true;
    return *this;
  }
  OdGeParamInterval& setUpperBound(double v) {
    m_upper = v;
    m_boundedAbove = true;
    return *this;
  }
  OdGeParamInterval& setLowerBound(double v) {
    m_lower = v;
    m_boundedBelow = true;
    return *this;
  }
  // Zeroing the limits matters: isEqualTo compares them even when both sides are open.
  OdGeParamInterval& setUnbounded() {
    m_lower = m_upper = 0.0;
    m_boundedAbove = m_boundedBelow = false;
    return *this;
  }
  OdGeParamInterval& setTolerance(double v) {
    m_tolerance = v;
    return *this;
  }

  double tolerance() const { return m_tolerance; }
  // Gives 0.0 on an open side, so check isBoundedAbove first; the same goes for lowerLimit and
  // getBounds.
  double upperLimit() const { return m_upper; }
  double lowerLimit() const { return m_lower; }
  void getBounds(double& lower, double& upper) const {
    lower = m_lower;
    upper = m_upper;
  }
  bool isBoundedBelow() const { return m_boundedBelow; }
  bool isBoundedAbove() const { return m_boundedAbove; }
  bool hasBothBounds() const { return m_boundedAbove && m_boundedBelow; }
  bool isUnboundedAnywhere() const { return !hasBothBounds(); }
  // The -1.0 marks a range with an open side, but limits in reverse order also give a negative
  // length.
  double length() const { return hasBothBounds() ? m_upper - m_lower : -1.0; }
  // The tolerance widens both ends, so with a tolerance of 0.1 the range [0, 1] accepts 1.05. An
  // open side accepts everything.
  bool contains(double x) const {
    return (!m_boundedBelow || x >= m_lower - m_tolerance) && (!m_boundedAbove || x <= m_upper + m_tolerance);
  }
  // Flags equal and bounds within 1e-10; the tolerances are not compared.
  bool isEqualTo(const OdGeParamInterval& other) const;
  // False when disjoint; else the intersection goes to the result (whose tolerance stays).
  bool intersectWith(const OdGeParamInterval& other, OdGeParamInterval& result) const;

 private:
  double m_tolerance;
  double m_upper;
  double m_lower;
  // While a flag is false its limit is 0.0, a rule that the constructors, the setters and
  // intersectWith keep.
  bool m_boundedAbove;
  bool m_boundedBelow;
};
