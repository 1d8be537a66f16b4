#pragma once
// Ordered knot values of a spline and the tolerance under which two knots count as one.

#include "geometry/math/OdGeArrays.h"

class OdGeKnotSequence {
 public:
  explicit OdGeKnotSequence(double knotTolerance = 1e-9) : m_tolerance(knotTolerance) {}
  OdGeKnotSequence(const OdGeDoubleArray& values, double knotTolerance = 1e-9)
      : m_values(values), m_tolerance(knotTolerance) {}
  // Copies count values; a negative count or a null pointer with values raises OdError 5.
  OdGeKnotSequence(int count, const double* values, double knotTolerance = 1e-9);
  OdGeKnotSequence(const OdGeKnotSequence&) = default;
  OdGeKnotSequence& operator=(const OdGeKnotSequence&) = default;

  OdGeKnotSequence& assignFrom(int count, const double* values, double knotTolerance);
  bool isEmpty() const { return m_values.isEmpty(); }
  int length() const { return static_cast<int>(m_values.length()); }
  double tolerance() const { return m_tolerance; }
  void setTolerance(double t) { m_tolerance = t; }
  const OdGeDoubleArray& values() const { return m_values; }
  OdGeDoubleArray& valuesForWrite() { return m_values; }

  // Both raise OdError_InvalidIndex on an empty sequence.
  double firstKnot() const;
  double lastKnot() const;
  // OdError_InvalidIndex unless 0 <= index < length.
  double knotAt(int index) const;
  double& knotAtForWrite(int index);
  int append(double value);
  // Inserts before the position; answers the position in the possibly moved storage.
  double* insertAt(const double* position, double value);
  OdGeKnotSequence& insertSorted(double value);
  // Indexes outside the sequence are ignored.
  OdGeKnotSequence& removeKnotAt(int index);
  bool containsKnot(double value) const;
  OdGeKnotSequence& reverse();
  OdGeKnotSequence& setRange(double lower, double upper);
  void getDistinctKnots(OdGeDoubleArray& values, OdGeIntArray* multiplicities = nullptr) const;

 private:
  unsigned searchPosition(double value) const;

  OdGeDoubleArray m_values;
  double m_tolerance;
};
