#pragma once
// Tridiagonal matrix for the open cubic interpolation: 3n - 2 values, row r holding its lower
// neighbour, diagonal and upper neighbour side by side. The caller writes every entry.

#include "geometry/math/OdGeArrays.h"

class OdGeBandMatrix {
 public:
  explicit OdGeBandMatrix(int size);

  int size() const { return m_size; }
  // Entries of row r; the first row has no lower and the last no upper neighbour.
  double& lower(int row) { return m_data[3 * row - 1]; }
  double& diagonal(int row) { return m_data[3 * row]; }
  double& upper(int row) { return m_data[3 * row + 1]; }
  double lower(int row) const { return m_data[3 * row - 1]; }
  double diagonal(int row) const { return m_data[3 * row]; }
  double upper(int row) const { return m_data[3 * row + 1]; }

 private:
  OdGeDoubleArray m_values;
  double* m_data;
  int m_size;
};

// Solves the system for x, y and z at once (no pivoting, zero pivots are not tested). The result must
// already hold as many points as the matrix has rows; nothing happens for an empty matrix.
void solveTridiagonal(const OdGeBandMatrix& matrix, const OdGePoint3dArray& rightSide, OdGePoint3dArray& result);
