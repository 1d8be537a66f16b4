/*
 * Supplies the run-time class data of OdDbFrame, under the name AcDbFrame, and a constructor that
 * forwards the implementation object.
 */
#include "entities/OdDbFrame.h"

#include "runtime/OdError.h"

ODRX_DEFINE_RTTI(OdDbFrame, OdDbEntity, OD_T("AcDbFrame"))

OdDbFrame::OdDbFrame(OdDbObjectImpl* impl) : OdDbEntity(impl) {}
