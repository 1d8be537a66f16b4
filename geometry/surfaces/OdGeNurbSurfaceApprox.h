#pragma once
// NURBS stand-ins for the offset and rolling-ball blend surfaces of solid models.

class OdGeCircArc3d;
class OdGeCurve3d;
class OdGeNurbSurface;
class OdGeSurface;

// Moves every control point by the distance along a normal estimated from the control net. Answers
// false, leaving the surface unchanged, when some control point has no usable normal.
bool offsetNurbSurfaceByControlNet(OdGeNurbSurface& surface, double distance);

// Fills the arc with the ball's cross-section at the spine parameter, from the foot point on A to the
// foot point on B the short way round. False when a foot point cannot be found.
bool rollingBallSectionArc(const OdGeSurface& supportA, const OdGeSurface& supportB, const OdGeCurve3d& spine,
                           double param, double radius, double tolerance, OdGeCircArc3d& arc, double& startAngle,
                           double& endAngle);

// Builds a rational surface through the cross-sections along the spine; u runs along the arcs unless
// vAlongArcs is set. False when a cross-section fails (the surface is then not set).
bool rollingBallBlendSurface(OdGeNurbSurface& surface, const OdGeCurve3d& spine, const OdGeSurface& supportA,
                             const OdGeSurface& supportB, double radius, bool vAlongArcs);
