/*
 * Provides a dense square matrix, stored row by row, that can be inverted in place and then
 * applied to an array of points. Inversion overwrites the entries, so the original matrix is gone
 * afterwards, whether or not it succeeds.
 */
#include "geometry/nurbs/OdGeMatrix.h"

#include <cmath>
#include <utility>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

OdGeMatrix::OdGeMatrix(int size) : m_size(size < 0 ? 0 : size) {
  // 128 MB of entries at most: the size comes from fit data.
  if (static_cast<long long>(m_size) * m_size > (1LL << 24)) throw OdError(eInvalidInput);
  m_values.resize(static_cast<unsigned>(m_size) * static_cast<unsigned>(m_size));
}

double& OdGeMatrix::element(int column, int row) {
  // The column comes first in the argument list: element(2, 1) of a matrix of size 3 is entry 3 *
  // 1 + 2 = 5.
  const long long index = static_cast<long long>(m_size) * row + column;
  if (row < 0 || column < 0 || index >= static_cast<long long>(m_values.length())) throw OdError_InvalidIndex();
  return m_values[static_cast<unsigned>(index)];
}

void OdGeMatrix::setToIdentity() {
  double* v = m_values.asArrayPtr();
  for (int i = 0; i < m_size; ++i)
    for (int j = 0; j < m_size; ++j) v[i * m_size + j] = (i == j) ? 1.0 : 0.0;
}

// Gauss-Jordan elimination with full pivoting. For rows (0, 2) and (4, 0) the first pivot is 4;
// exchanging the rows gives (4, 0) and (0, 2), elimination gives (1/4, 0) and (0, 1/2), and the
// final column exchange yields (0, 1/4) and (1/2, 0).
bool OdGeMatrix::invert() {
  const int n = m_size;
  if (n == 0) return true;
  double* a = m_values.asArrayPtr();
  auto at = [a, n](int i, int j) -> double& { return a[i * n + j]; };
  std::vector<int> rowUsed(static_cast<size_t>(n), 0), colUsed(static_cast<size_t>(n), 0);
  std::vector<int> pivotRow(static_cast<size_t>(n)), pivotCol(static_cast<size_t>(n));
  for (int step = 0; step < n; ++step) {
    int pr = -1, pc = -1;
    double best = -1.0;
    for (int i = n - 1; i >= 0; --i) {
      if (rowUsed[i]) continue;
      for (int j = n - 1; j >= 0; --j) {
        if (colUsed[j]) continue;
        if (std::fabs(at(i, j)) > best) {
          best = std::fabs(at(i, j));
          pr = i;
          pc = j;
        }
      }
    }
    // No usable pivot is left, so the matrix is singular. The entries outside the finished rows
    // and columns are overwritten with a huge value, and callers must check the result.
    if (!(best >= 1e-99)) {
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          if (!rowUsed[i] || !colUsed[j]) at(i, j) = 1e300;
      return false;
    }
    // Bring the pivot onto the diagonal by exchanging its row with the row of its column.
    if (pr != pc)
      for (int j = 0; j < n; ++j) std::swap(at(pr, j), at(pc, j));
    // After the exchange the pivot sits in row pc, so that row is marked, not pr.
    rowUsed[pc] = colUsed[pc] = 1;
    pivotRow[step] = pr;
    pivotCol[step] = pc;
    const double pivot = at(pc, pc);
    // Setting 1 before the division leaves 1 / pivot here, which lets the inverse grow in the
    // space of the original.
    at(pc, pc) = 1.0;
    for (int j = 0; j < n; ++j) at(pc, j) /= pivot;
    for (int i = 0; i < n; ++i) {
      if (i == pc) continue;
      const double f = at(i, pc);
      // Cleared first so that the subtraction leaves -f / pivot, the inverse's entry in this
      // column.
      at(i, pc) = 0.0;
      for (int j = 0; j < n; ++j) at(i, j) -= at(pc, j) * f;
    }
  }
  // Undo the row exchanges as column exchanges, last first.
  for (int step = n - 1; step >= 0; --step) {
    if (pivotRow[step] == pivotCol[step]) continue;
    for (int i = 0; i < n; ++i) std::swap(at(i, pivotRow[step]), at(i, pivotCol[step]));
  }
  return true;
}

bool OdGeMatrix::multiplyPoints(const OdGePoint3dArray& points, OdGePoint3dArray& result) const {
  const unsigned n = static_cast<unsigned>(m_size);
  // Both arrays must already have one point per row; otherwise nothing is written.
  if (points.length() != n || result.length() != n) return false;
  const double* a = m_values.getPtr();
  for (unsigned i = 0; i < n; ++i) {
    double x = 0.0, y = 0.0, z = 0.0;
    for (unsigned j = 0; j < n; ++j) {
      const double f = a[i * n + j];
      x += f * points[j].x;
      y += f * points[j].y;
      z += f * points[j].z;
    }
    // The result must be a different array from points, since later rows still read every input
    // point.
    result[i] = OdGePoint3d(x, y, z);
  }
  return true;
}
