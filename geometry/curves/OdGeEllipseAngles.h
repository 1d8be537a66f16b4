#pragma once
// Conversions between the geometric angle of an ellipse point (measured from the major axis) and
// the ellipse's own parameter, for the radius ratio minor / major; the result is taken on the
// branch nearest the given angle.

double odgeEllipseParamFromAngle(double angle, double radiusRatio);
