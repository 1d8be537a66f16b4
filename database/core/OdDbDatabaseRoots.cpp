// Run-time members of the abstract roots and of the bases the built-in class table names as
// parents. A root's descriptor creates nothing.

#include "database/entity/OdDbCurve.h"
#include "database/entity/OdDbEntity.h"
#include "runtime/strings/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbEntity, OdDbObject, OD_T("AcDbEntity"), nullConstructor, 19, 0, 0, OD_T(""), OD_T(""), 0)
OdDbEntity::OdDbEntity(OdDbObjectImpl* impl) : OdDbObject(impl) {}

ODRX_DEFINE_MEMBERS(OdDbCurve, OdDbEntity, OD_T("AcDbCurve"), nullConstructor, 19, 0, 0, OD_T(""), OD_T(""), 0)
OdDbCurve::OdDbCurve(OdDbObjectImpl* impl) : OdDbEntity(impl) {}
