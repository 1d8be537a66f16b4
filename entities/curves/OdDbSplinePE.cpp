/*
 * Answers eNotImplementedYet to both queries and leaves param and area untouched, so callers must
 * check the result.
 */
#include "entities/curves/OdDbSplinePE.h"

ODRX_DEFINE_RTTI(OdDbSplinePE, OdRxObject, OD_T("OdDbSplinePE"))

OdResult OdDbSplinePE::paramForPoint(const OdDbSpline*, const OdGePoint3d&, double&) const {
  return eNotImplementedYet;
}
OdResult OdDbSplinePE::fetchArea(const OdDbSpline*, double&) const { return eNotImplementedYet; }
