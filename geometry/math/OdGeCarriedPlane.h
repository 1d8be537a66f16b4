#pragma once
// A plane's normal carried by a transform.

#include "geometry/math/OdGeMatrix3d.h"

// The normal of the plane through the origin square to `normal` once the plane is carried by
// `xform`. The plane is carried by two of its directions: under a scale that differs per axis the
// normal carried itself would no longer stand square on the plane. Zero when either is degenerate.
OdGeVector3d odgeNormalOfCarriedPlane(const OdGeMatrix3d& xform, const OdGeVector3d& normal);
