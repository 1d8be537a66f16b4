/*
 * Finds the knot span of a parameter and evaluates B-spline basis functions in two ways. The
 * single-function routines recurse on the degree and read knots through checked access, which is
 * simple but repeats work. basisFunctionsWithDerivatives locates the span first, then builds all
 * functions that are non-zero there in one triangular table and derives their derivatives from it.
 * Its tables come from allocateDoubleTable and sit in holders until the result is handed to the
 * caller.
 */
#include "geometry/nurbs/OdGeBSplineBasis.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "geometry/nurbs/OdGeKnotSequence.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
// Used both as the parameter distance for snapping to a range end and as the size below which a
// knot difference counts as zero.
constexpr double kSnap = 1e-10;

void* allocateOrRaise(std::size_t bytes) {
  void* p = allocateMemory(bytes);
  if (p == nullptr) throwFailedAllocation();
  return p;
}

// Owns a table for the length of a call, so an exception cannot leak it.
struct TableHolder {
  double** t = nullptr;
  // Harmless for a holder that was never filled or has given its table away, since a null table is
  // ignored.
  ~TableHolder() { freeDoubleTable(&t); }
};
}  // namespace

double** allocateDoubleTable(int rows, int columns) {
  if (rows <= 0 || columns <= 0) throw OdError(eInvalidInput);
  const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  // Caps the block at 2^28 doubles, which is 2 GB.
  if (cells > (static_cast<std::size_t>(1) << 28)) throw OdError(eInvalidInput);
  double** table = static_cast<double**>(allocateOrRaise((static_cast<std::size_t>(rows) + 1) * sizeof(double*)));
  double* block = static_cast<double*>(allocateMemory(cells * sizeof(double)));
  if (block == nullptr) {
    // The row table has no holder yet, so it must be released by hand before the throw.
    freeMemory(table);
    throw OdError(eOutOfMemory);
  }
  std::memset(block, 0, cells * sizeof(double));
  for (int r = 0; r < rows; ++r) table[r] = block + static_cast<std::size_t>(r) * columns;
  table[rows] = nullptr;
  return table;
}

void freeDoubleTable(double*** table) {
  if (table == nullptr || *table == nullptr) return;
  // Row 0 points at the start of the block, so the block must be freed while the row table can
  // still be read.
  freeMemory((*table)[0]);
  freeMemory(*table);
  *table = nullptr;
}

int findKnotSpan(double u, const OdGeKnotSequence& knots, int degree) {
  const int n = knots.length();
  const int p = degree;
  // At least one span [U(p), U(p+1)] must lie inside the valid range.
  if (p < 0 || std::isnan(u) || n < 2 * p + 2) return -1;
  const double* U = knots.values().getPtr();
  // The valid range ends here. For degree 2 and knots 0 0 0 1 2 2 2, n is 7, the range is [U(2),
  // U(4)] = [0, 2] and b is 2.
  const double b = U[n - p - 1];
  if (std::fabs(u - b) <= kSnap) {
    u = b;
  } else if (std::fabs(u - U[p]) <= kSnap) {
    u = U[p];
  }
  // The end parameter belongs to no half-open span, so it gets the last one: 7 - 2 - 2 = 3 in the
  // example above, the span [1, 2].
  if (std::fabs(u - b) <= kSnap) return n - p - 2;
  // Negated comparisons also reject knots that are NaN.
  if (!(u <= b) || !(u >= U[p])) return -1;
  int lo = p;
  int hi = n - p - 1;
  // Invariant U(lo) <= u < U(hi); the bound keeps unordered or NaN knots from looping.
  while (hi - lo >= 1) {
    const int mid = (lo + hi) / 2;
    if (U[mid] <= u && u < U[mid + 1]) return mid;
    // With neighbouring bounds mid equals lo, so another pass could repeat forever.
    if (hi - lo == 1) break;
    if (u < U[mid])
      hi = mid;
    else
      lo = mid;
  }
  return -1;
}

double basisFunctionValue(const OdGeKnotSequence& knots, int i, int p, double u) {
  if (p <= 0) {
    const double a = knots.knotAt(i);
    const double b = knots.knotAt(i + 1);
    if (a <= u && u < b) return 1.0;
    // The last knot closes its interval; without this every function would vanish at the end of
    // the curve.
    return (u == b && b == knots.lastKnot()) ? 1.0 : 0.0;
  }
  const double tol = knots.tolerance();
  const double ui = knots.knotAt(i), uip = knots.knotAt(i + p);
  const double ui1 = knots.knotAt(i + 1), uip1 = knots.knotAt(i + p + 1);
  double left = 0.0, right = 0.0;
  // Each term blends a function of one degree less. For degree 1, knots 0 1 2, i = 0 and u = 0.5,
  // the left term is 1 * 0.5 / 1 and the right one 0, giving 0.5.
  if (std::fabs(uip - ui) > tol) left = basisFunctionValue(knots, i, p - 1, u) * (u - ui) / (uip - ui);
  if (std::fabs(uip1 - ui1) > tol) right = basisFunctionValue(knots, i + 1, p - 1, u) * (uip1 - u) / (uip1 - ui1);
  return left + right;
}

double basisFunctionFirstDerivative(const OdGeKnotSequence& knots, int i, int p, double u) {
  if (p <= 0) return 0.0;
  const double tol = knots.tolerance();
  const double ui = knots.knotAt(i), uip = knots.knotAt(i + p);
  const double ui1 = knots.knotAt(i + 1), uip1 = knots.knotAt(i + p + 1);
  double left = 0.0, right = 0.0;
  // Product rule on the value recursion: the factor (u - ui) contributes the lower-degree value,
  // and the falling factor of the right term contributes it with a minus sign.
  if (std::fabs(uip - ui) > tol)
    left = (basisFunctionFirstDerivative(knots, i, p - 1, u) * (u - ui) + basisFunctionValue(knots, i, p - 1, u)) /
           (uip - ui);
  if (std::fabs(uip1 - ui1) > tol)
    right = (basisFunctionFirstDerivative(knots, i + 1, p - 1, u) * (uip1 - u) -
             basisFunctionValue(knots, i + 1, p - 1, u)) /
            (uip1 - ui1);
  return left + right;
}

double basisFunctionSecondDerivative(const OdGeKnotSequence& knots, int i, int p, double u) {
  if (p <= 1) return 0.0;
  const double tol = knots.tolerance();
  const double ui = knots.knotAt(i), uip = knots.knotAt(i + p);
  const double ui1 = knots.knotAt(i + 1), uip1 = knots.knotAt(i + p + 1);
  double left = 0.0, right = 0.0;
  // Differentiating the product twice gives the first-derivative term twice, hence the factor 2.
  // The linear factors have no second derivative.
  if (std::fabs(uip - ui) > tol)
    left = (basisFunctionSecondDerivative(knots, i, p - 1, u) * (u - ui) +
            2.0 * basisFunctionFirstDerivative(knots, i, p - 1, u)) /
           (uip - ui);
  if (std::fabs(uip1 - ui1) > tol)
    right = (basisFunctionSecondDerivative(knots, i + 1, p - 1, u) * (uip1 - u) -
             2.0 * basisFunctionFirstDerivative(knots, i + 1, p - 1, u)) /
            (uip1 - ui1);
  return left + right;
}

int basisFunctionsWithDerivatives(const OdGeKnotSequence& knots, int degree, double u, int derivCount,
                                  double**& table) {
  // Cleared first so that the caller sees null after a failed span search or an exception.
  table = nullptr;
  const int p = degree;
  const int s = findKnotSpan(u, knots, p);
  if (s < 0) return s;
  const double* U = knots.values().getPtr();
  const int n = derivCount < 0 ? 0 : derivCount;
  // Derivatives above the degree vanish: compute up to the degree, leave the remaining rows zero.
  const int nCalc = n < p ? n : p;
  const int rows = (n > p ? n : p) + 1;

  TableHolder out, ndu, a, work;
  out.t = allocateDoubleTable(rows, p + 1);
  ndu.t = allocateDoubleTable(p + 1, p + 1);
  a.t = allocateDoubleTable(2, p + 1);
  work.t = allocateDoubleTable(2, p + 1);
  double* left = work.t[0];
  double* right = work.t[1];
  double** N = ndu.t;
  // Zero-length spans (repeated end knots) give zero denominators: such terms are zero.
  auto safeDiv = [](double num, double den) { return std::fabs(den) <= kSnap ? 0.0 : num / den; };

  N[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[s + 1 - j];
    right[j] = U[s + j] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      // The table serves two purposes: below the diagonal it keeps knot differences, on and above
      // it N[r][j] is the r-th non-zero function of degree j. For degree 1, knots 0 0 1 1 and u =
      // 0.25, the last column becomes 0.75 and 0.25.
      N[j][r] = right[r + 1] + left[j - r];
      const double temp = safeDiv(N[r][j - 1], N[j][r]);
      N[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j][j] = saved;
  }
  for (int j = 0; j <= p; ++j) out.t[0][j] = N[j][p];

  for (int r = 0; r <= p; ++r) {
    // Two rows of a alternate as the coefficients of derivative k - 1 and k; s1 is the previous
    // row and s2 the one being filled.
    int s1 = 0, s2 = 1;
    std::memset(a.t[0], 0, sizeof(double) * (p + 1));
    std::memset(a.t[1], 0, sizeof(double) * (p + 1));
    a.t[0][0] = 1.0;
    for (int k = 1; k <= nCalc; ++k) {
      const int rk = r - k, pk = p - k;
      double d = 0.0;
      if (r >= k) {
        a.t[s2][0] = safeDiv(a.t[s1][0], N[pk + 1][rk]);
        d = a.t[s2][0] * N[rk][pk];
      }
      // The bounds j1 and j2 keep rk + j within 0 to pk, the functions that exist at the lower
      // degree.
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a.t[s2][j] = safeDiv(a.t[s1][j] - a.t[s1][j - 1], N[pk + 1][rk + j]);
        d += a.t[s2][j] * N[rk + j][pk];
      }
      if (r <= pk) {
        a.t[s2][k] = safeDiv(-a.t[s1][k - 1], N[pk + 1][r]);
        d += a.t[s2][k] * N[r][pk];
      }
      out.t[k][r] = d;
      std::swap(s1, s2);
    }
  }
  // The loop above leaves out the factor p(p-1)...(p-k+1); for degree 3 the rows are multiplied by
  // 3, 6 and 6.
  double factor = p;
  for (int k = 1; k <= nCalc; ++k) {
    for (int j = 0; j <= p; ++j) out.t[k][j] *= factor;
    factor *= (p - k);
  }
  // Taking the table out of its holder passes ownership to the caller; otherwise the destructor
  // would free it on return.
  table = std::exchange(out.t, nullptr);
  return s;
}
