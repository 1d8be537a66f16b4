#include "database/tables/OdDbDimStyleTableRecord.h"

#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbDimStyleTableRecord, OdDbSymbolTableRecordImpl, OdDbSymbolTableRecord,
                    OdDbSymbolTableRecord)

OdDbDimStyleTableRecordPtr OdDbDimStyleTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbDimStyleTableRecordPtr::cast(desc()->createInstance());
}
