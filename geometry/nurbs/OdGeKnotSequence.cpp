/*
 * Stores spline knots in an array together with the tolerance that decides when two of them count
 * as the same. Reads by index are checked and raise an error, and the editing methods return the
 * sequence itself or a position or count. Whole-sequence operations such as reversing and
 * rescaling work in place and keep ascending knots ascending.
 */
#include "geometry/nurbs/OdGeKnotSequence.h"

#include <cmath>

#include "runtime/errors/OdError.h"

OdGeKnotSequence::OdGeKnotSequence(int count, const double* values, double knotTolerance) : m_tolerance(knotTolerance) {
  assignFrom(count, values, knotTolerance);
}

OdGeKnotSequence& OdGeKnotSequence::assignFrom(int count, const double* values, double knotTolerance) {
  // A null pointer is accepted only with a count of zero, which empties the sequence.
  if (count < 0 || (count > 0 && !values)) throw OdError(eInvalidInput);
  m_values.resize(static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) m_values[static_cast<unsigned>(i)] = values[i];
  m_tolerance = knotTolerance;
  return *this;
}

double OdGeKnotSequence::firstKnot() const {
  if (m_values.isEmpty()) throw OdError_InvalidIndex();
  return m_values[0];
}

double OdGeKnotSequence::lastKnot() const {
  if (m_values.isEmpty()) throw OdError_InvalidIndex();
  return m_values.last();
}

double OdGeKnotSequence::knotAt(int index) const {
  if (index < 0 || static_cast<unsigned>(index) >= m_values.length()) throw OdError_InvalidIndex();
  return m_values[static_cast<unsigned>(index)];
}

double& OdGeKnotSequence::knotAtForWrite(int index) {
  if (index < 0 || static_cast<unsigned>(index) >= m_values.length()) throw OdError_InvalidIndex();
  // The reference gives direct access, so keeping the knots in order is up to the caller.
  return m_values[static_cast<unsigned>(index)];
}

int OdGeKnotSequence::append(double value) {
  // No order check: the value goes to the end even if it is smaller than the last knot. The new
  // length is returned.
  m_values.append(value);
  return length();
}

double* OdGeKnotSequence::insertAt(const double* position, double value) { return m_values.insert(position, 1, value); }

unsigned OdGeKnotSequence::searchPosition(double x) const {
  unsigned lo = 0, hi = m_values.length();
  while (lo + 1 < hi) {
    const unsigned mid = (lo + hi) / 2;
    if (x <= m_values[mid])
      hi = mid;
    else
      lo = mid;
  }
  return hi;
}

OdGeKnotSequence& OdGeKnotSequence::insertSorted(double value) {
  m_values.insertAt(searchPosition(value), value);
  return *this;
}

OdGeKnotSequence& OdGeKnotSequence::removeKnotAt(int index) {
  if (index >= 0 && static_cast<unsigned>(index) < m_values.length()) m_values.removeAt(static_cast<unsigned>(index));
  return *this;
}

bool OdGeKnotSequence::containsKnot(double x) const {
  const unsigned hi = searchPosition(x);
  if (hi > 0 && x - m_values[hi - 1] < m_tolerance) return true;
  return hi < m_values.length() && m_values[hi] - x < m_tolerance;
}

OdGeKnotSequence& OdGeKnotSequence::reverse() {
  const unsigned n = m_values.length();
  for (unsigned i = 0; i < n / 2; ++i) {
    const double t = m_values[i];
    m_values[i] = m_values[n - 1 - i];
    m_values[n - 1 - i] = t;
  }
  // Mirroring the order alone would leave the knots descending; the sign change restores ascending
  // order. Knots 0 1 3 become 3 1 0 and then -3 -1 0, so the parameter range changes from [0, 3]
  // to [-3, 0].
  for (unsigned i = 0; i < n; ++i) m_values[i] = -m_values[i];
  return *this;
}

OdGeKnotSequence& OdGeKnotSequence::setRange(double lower, double upper) {
  // Also leaves the sequence unchanged when a bound is NaN.
  if (!(upper > lower) || m_values.isEmpty()) return *this;
  const double first = m_values[0], last = m_values.last();
  // An unranged sequence would turn into infinities; it is left as it is.
  if (!(last > first)) return *this;
  // Linear map sending the first knot to lower and the last to upper. Moving 0 1 4 to [10, 18]
  // gives g = 2 and h = 10, hence 10 12 18.
  const double g = (upper - lower) / (last - first);
  const double h = lower - first * g;
  for (unsigned i = 0; i < m_values.length(); ++i) m_values[i] = g * m_values[i] + h;
  return *this;
}

void OdGeKnotSequence::getDistinctKnots(OdGeDoubleArray& values, OdGeIntArray* multiplicities) const {
  if (m_values.isEmpty()) return;
  // The output array must not be this sequence's own storage, which would be erased before it is
  // read.
  values.eraseAll();
  if (multiplicities) multiplicities->eraseAll();
  values.append(m_values[0]);
  int run = 1;
  for (unsigned i = 1; i < m_values.length(); ++i) {
    // Compares with the first knot of the current run, not the previous neighbour, so a chain of
    // tiny steps cannot merge into one knot. Knots 0 0 0 1 2 2 give 0 1 2 with multiplicities 3 1
    // 2.
    if (std::fabs(m_values[i] - values.last()) > m_tolerance) {
      values.append(m_values[i]);
      if (multiplicities) multiplicities->append(run);
      run = 1;
    } else {
      ++run;
    }
  }
  // The loop records a run only when the next one begins, so the last is added here.
  if (multiplicities) multiplicities->append(run);
}
