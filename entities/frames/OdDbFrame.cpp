/*
 * Ties OdDbFrame to the run-time name "AcDbFrame", with OdDbEntity as parent.
 */
#include "entities/frames/OdDbFrame.h"

#include "runtime/errors/OdError.h"

ODRX_DEFINE_RTTI(OdDbFrame, OdDbEntity, OD_T("AcDbFrame"))

OdDbFrame::OdDbFrame(OdDbObjectImpl* impl) : OdDbEntity(impl) {}
