// The two operations of the database protocol extension that the database module answers.

#include "database/core/OdDbDatabasePE.h"

#include "database/core/OdDbDatabase.h"
#include "runtime/errors/OdError.h"

namespace {

// A null argument is refused rather than dereferenced.
OdDbDatabasePtr asDatabase(OdRxObject* object) {
  if (!object) throw OdError(eNullObjectPointer);
  return OdDbDatabasePtr(object);
}

}  // namespace

ODRX_DEFINE_RTTI(OdDbDatabasePE, OdRxObject, OD_T("OdDbDatabasePE"))

OdDbHostAppServices* OdDbDatabasePE::appServices(OdRxObject* database) const {
  return asDatabase(database)->appServices();
}

OdString OdDbDatabasePE::fileName(OdRxObject* database) const { return asDatabase(database)->storedNameString(); }
