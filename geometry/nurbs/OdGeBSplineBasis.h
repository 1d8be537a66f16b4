#pragma once
// Stateless evaluation of B-spline basis functions over a knot sequence.

class OdGeKnotSequence;

// Span s with U(s) <= u < U(s+1) inside the valid range [U(p), U(n-p-1)] (n knots); parameters within
// 1e-10 of an end snap to it. Answers -1 outside the range, for a NaN parameter, or when the knots cannot
// hold a span of this degree.
int findKnotSpan(double u, const OdGeKnotSequence& knots, int degree);

// Cox-de Boor recursion; terms whose knot difference is within the knot tolerance are zero.
// Knot indexes outside the sequence raise OdError_InvalidIndex.
double basisFunctionValue(const OdGeKnotSequence& knots, int index, int degree, double u);
double basisFunctionFirstDerivative(const OdGeKnotSequence& knots, int index, int degree, double u);
// Zero for degree 1 and below.
double basisFunctionSecondDerivative(const OdGeKnotSequence& knots, int index, int degree, double u);

// All non-zero basis functions N(s-p, p) .. N(s, p) and their derivatives at u. On success the table holds
// max(derivCount, p) + 1 rows of p + 1 doubles, row k the k-th derivatives (rows above the degree are zero);
// the caller releases it with freeDoubleTable. Answers the span, or -1 with the table left null.
int basisFunctionsWithDerivatives(const OdGeKnotSequence& knots, int degree, double u, int derivCount, double**& table);

// Row-pointer table (rows + 1 entries, the last null) over one contiguous zeroed block of doubles.
// Non-positive or oversized dimensions raise OdError 5; allocation failure OdError 9.
double** allocateDoubleTable(int rows, int columns);
// Releases the block, then the row table, and clears the pointer. A null table is ignored.
void freeDoubleTable(double*** table);
