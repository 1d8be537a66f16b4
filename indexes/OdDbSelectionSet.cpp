/*
 * Ties each of the four selection-set interfaces to its parent's run-time class; there is no
 * behaviour here beyond that.
 */
#include "indexes/OdDbSelectionSet.h"

ODRX_DEFINE_RTTI(OdDbSelectionFilter, OdRxObject, OD_T("OdDbSelectionFilter"))
ODRX_DEFINE_RTTI(OdDbParametrizedSFilter, OdDbSelectionFilter, OD_T("OdDbParametrizedSFilter"))
ODRX_DEFINE_RTTI(OdDbSelectionSetIterator, OdSelectionSetIterator, OD_T("OdDbSelectionSetIterator"))
ODRX_DEFINE_RTTI(OdDbSelectionSet, OdSelectionSet, OD_T("OdDbSelectionSet"))
