#include "database/nongraphical/OdDbFilter.h"

#include "database/filers/OdDbDxfFiler.h"
#include "runtime/strings/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbFilter, OdDbObject, OD_T("AcDbFilter"), nullConstructor, 20, 0, 0, OD_T(""), OD_T(""), 0)

OdDbFilter::OdDbFilter(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdResult OdDbFilter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the subclass finds its own marker missing too and reads nothing.
  filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbFilter")));
  return eOk;
}

void OdDbFilter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbFilter")));
}
