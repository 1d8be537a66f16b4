/*
 * Sets up the storage of a tridiagonal matrix and solves systems with it by one forward
 * elimination and one back substitution, so the work grows linearly with the number of rows.
 */
#include "geometry/nurbs/OdGeBandMatrix.h"

#include <vector>

#include "runtime/errors/OdError.h"

OdGeBandMatrix::OdGeBandMatrix(int size) : m_data(nullptr), m_size(size < 0 ? 0 : size) {
  if (m_size > 0) {
    // The two missing corner neighbours account for the - 2: three rows need 7 values, with the
    // last diagonal at index 6.
    m_values.resize(static_cast<unsigned>(3 * m_size - 2));
    m_data = m_values.asArrayPtr();
  }
}

void solveTridiagonal(const OdGeBandMatrix& a, const OdGePoint3dArray& e, OdGePoint3dArray& x) {
  const int n = a.size();
  if (n == 0) return;
  if (e.length() < static_cast<unsigned>(n) || x.length() < static_cast<unsigned>(n)) throw OdError_InvalidIndex();
  // A single row has no neighbours, so the sweep below would read entries that do not exist.
  if (n == 1) {
    x[0] = OdGePoint3d(e[0].x / a.diagonal(0), e[0].y / a.diagonal(0), e[0].z / a.diagonal(0));
    return;
  }
  // Forward sweep: x_r = g_r x_(r+1) + y_r.
  std::vector<double> g(static_cast<size_t>(n));
  std::vector<OdGeVector3d> y(static_cast<size_t>(n));
  // For rows (2, 1) and (1, 2) with right side 3, 3: g is -0.5 and y is 1.5, the last unknown is
  // (3 - 1.5) / (2 - 0.5) = 1, and the first is 1 * -0.5 + 1.5 = 1.
  g[0] = -a.upper(0) / a.diagonal(0);
  y[0] = e[0].asVector() / a.diagonal(0);
  for (int r = 1; r < n - 1; ++r) {
    const double m = a.diagonal(r) + a.lower(r) * g[r - 1];
    g[r] = -a.upper(r) / m;
    y[r] = (e[static_cast<unsigned>(r)].asVector() - y[r - 1] * a.lower(r)) / m;
  }
  const int last = n - 1;
  const OdGeVector3d xl = (e[static_cast<unsigned>(last)].asVector() - y[last - 1] * a.lower(last)) /
                          (a.diagonal(last) + a.lower(last) * g[last - 1]);
  x[static_cast<unsigned>(last)] = OdGePoint3d(xl.x, xl.y, xl.z);
  for (int r = n - 2; r >= 0; --r) {
    const OdGeVector3d v = x[static_cast<unsigned>(r + 1)].asVector() * g[r] + y[r];
    x[static_cast<unsigned>(r)] = OdGePoint3d(v.x, v.y, v.z);
  }
}
