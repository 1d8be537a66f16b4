/*
 * Defines the identity-matrix defaults here, where OdGeMatrix3d is complete; the header only
 * forward-declares it.
 */
#include "gi/interfaces/OdGiGeometry.h"

#include "geometry/math/OdGeMatrix3d.h"

ODRX_DEFINE_RTTI(OdGiGeometry, OdRxObject, OD_T("OdGiGeometry"))

OdGeMatrix3d OdGiGeometry::stackedModelMatrix() const { return OdGeMatrix3d(); }

OdGeMatrix3d OdGiGeometry::stackedInverseModelMatrix() const { return OdGeMatrix3d(); }
