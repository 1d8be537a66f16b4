#include "database/object/OdDbPlaceHolder.h"

#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

// Pairs with the plain object implementation: it keeps nothing beyond the common fields.
ODDB_DEFINE_MEMBERS(OdDbPlaceHolder, OdDbObjectImpl, OdDbObject, OdDbObject)

namespace {
const OdChar* const kMarker = OD_T("AcDbPlaceHolder");
}  // namespace

OdDbPlaceHolderPtr OdDbPlaceHolder::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbPlaceHolderPtr::cast(desc()->createInstance());
}

void OdDbPlaceHolder::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  if (filerVersionFor(filer) <= OdDb::kDwgVersionR14) filer->writeString(100, OdString(kMarker));
}

OdResult OdDbPlaceHolder::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (filer->isAtSubclassMarker(OdLiteralString(kMarker))) {
    while (!filer->atDataSectionEnd()) filer->nextGroupCode();
  }
  return eOk;
}
