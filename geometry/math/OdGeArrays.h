#pragma once
// Array kinds used by the geometry records and curves.

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/containers/OdArray.h"

using OdGePoint3dArray = OdArray<OdGePoint3d>;
using OdGeVector3dArray = OdArray<OdGeVector3d>;
using OdGeDoubleArray = OdArray<double>;
using OdGeFlatPointArray = OdArray<OdGeFlatPoint>;
using OdGeIntArray = OdArray<int>;
