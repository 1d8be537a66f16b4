#pragma once
// Real roots of polynomials of degree 1 to 4 in closed form, as the torus' line intersection
// needs them. Each monic solver writes its roots to the front of an array of at least 4 doubles
// and answers their number; the order of the roots is part of the answer.

#include "geometry/math/OdGeArrays.h"

// x^2 + a x + b = 0
int solveQuadraticMonic(double a, double b, double* roots);
// x^3 + a x^2 + b x + c = 0
int solveCubicMonic(double a, double b, double c, double* roots);
// x^4 + a x^2 + b x + c = 0
int solveDepressedQuartic(double a, double b, double c, double* roots);
// x^4 + a x^3 + b x^2 + c x + d = 0
int solveQuarticMonic(double a, double b, double c, double d, double* roots);
// Coefficients lowest degree first; two to five of them give a root list, any other count none.
// Leading zero coefficients lower the degree; roots that are not finite are left out.
void polynomialRoots(const OdGeDoubleArray& coefficients, OdGeDoubleArray& roots);
