#pragma once
// Dense square matrix of the periodic interpolation, row after row.

#include "geometry/math/OdGeArrays.h"

class OdGeMatrix {
 public:
  explicit OdGeMatrix(int size);
  virtual ~OdGeMatrix() = default;

  int size() const { return m_size; }
  // The entry of row i and column j; OdError_InvalidIndex outside the matrix.
  double& element(int column, int row);
  void setToIdentity();
  // Gauss-Jordan with full pivoting. False for a singular matrix, whose unused rows and columns
  // are then left at 1e300.
  bool invert();
  // result[i] = sum over j of entry (i, j) * points[j]; false unless both hold size points.
  bool multiplyPoints(const OdGePoint3dArray& points, OdGePoint3dArray& result) const;

 private:
  OdGeDoubleArray m_values;
  int m_size;
};
