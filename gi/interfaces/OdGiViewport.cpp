#include "gi/interfaces/OdGiViewport.h"

#include "geometry/math/OdGeMatrix3d.h"

OdGeMatrix3d OdGiViewport::worldToEyeMatrix() const { return OdGeMatrix3d(); }
OdGeMatrix3d OdGiViewport::eyeToWorldMatrix() const { return OdGeMatrix3d(); }
