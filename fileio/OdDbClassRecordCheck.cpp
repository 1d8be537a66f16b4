/*
 * Compares a file's class record with the class registered for the same DXF name, and notes an
 * ignored record in the repair report.
 */
#include "fileio/OdDbClassRecordCheck.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/entity/OdDbEntity.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

namespace {

const OdDbRepairKind kIgnoredClassRecord{"1 class record that redefines a built-in record is ignored: ",
                                         " class records that redefine built-in records are ignored, the first "};

}  // namespace

bool odDbClassRecordDisagrees(const OdRxClass* builtIn, const OdString& className) {
  // A null built-in class means there is nothing to redefine, so the record cannot disagree.
  if (!builtIn || builtIn->className() == className) return false;
  // The DXF loader's stand-ins (polyline, vertex, insert, dimension) become one of several
  // entity classes as they read.
  if (builtIn->className().substring(0, 6) == OdString(OD_T("OdDbDx"))) {
    OdSmartPtr<OdRxDictionary> classes = classDictionary();
    OdRxClassPtr named = classes.isNull() ? OdRxClassPtr() : OdRxClassPtr::cast(classes->itemByKey(className));
    return named.isNull() || !named->isDerivedFromClass(OdDbEntity::desc());
  }
  return true;
}

void odDbNoteIgnoredClassRecord(OdDbDatabase* database, const OdString& dxfName, const OdString& className) {
  // An empty class name is reported as "no class", so that the message stays readable.
  odDbNoteRepair(database, kIgnoredClassRecord,
                 OdDbRepair{OD_T("CLASS \"") + dxfName + OD_T("\""), OdString(),
                            OD_T("as ") + (className.isEmpty() ? OdString(OD_T("no class")) : className)});
}

OdRxClass* odDbBuiltInClassOfDxfName(const OdString& dxfName) { return rxClassOfDxfName(dxfName); }
