/*
 * Finds links to records of the wrong class, replaces them with a fallback and notes each
 * replacement as a repair. The check opens the target and the fallback, the note words holder and
 * target, and odDbNoteRepair carries the result to the host services.
 */
#include "database/core/OdDbWrongKindLinks.h"

#include <optional>

#include "database/audit/OdDbAuditController.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdObjectHandle.h"
#include "runtime/rx/OdRxClass.h"

namespace {

const OdDbRepairKind kDroppedLink{"1 link that names no record of the kind it needs is dropped: ",
                                  " links that name no record of the kind they need are dropped, the first ",
                                  OdDbRepairKind::Detail::kAfterColon};

}  // namespace

OdString odDbRecordNameOf(const OdDbObject* object) {
  // No object or no descriptor gives the plain word "record"; a class without a DXF name goes by
  // its class name.
  const OdRxClass* cls = object ? object->classDescriptor() : nullptr;
  if (!cls) return OdString(OD_T("record"));
  const OdString dxfName = cls->dxfName();
  return dxfName.isEmpty() ? cls->className() : dxfName;
}

bool odDbLinkNamesRecord(const OdDbObjectId& id) { return !id.isNull() && !id.isErasedOrMissing(); }

OdString odDbLinkTargetText(const OdDbObjectId& holder, const OdDbObjectId& target) {
  // Compared before anything is opened; the null test keeps two null ids from reading as "itself".
  if (!holder.isNull() && target == holder) return OdString(OD_T("itself"));
  if (target.isNull()) return OdString(OD_T("nothing"));
  const OdString handle = odDbRepairHandleText(target);
  OdDbObjectPtr object = odDbLinkNamesRecord(target) ? target.fetchObject(OdDb::kForRead, true) : OdDbObjectPtr();
  if (object.isNull()) return OdString(OD_T("no record")) + handle;
  return odDbRecordNameOf(object.get()) + handle;
}

void odDbNoteDroppedLink(OdDbDatabase* database, const OdString& link, const OdDbObjectId& holder,
                         const OdDbObjectId& target) {
  // Without host services the note would go nowhere, so no record is opened to word it.
  if (!database || !database->appServices()) return;
  OdString record = link;
  if (!holder.isNull()) {
    OdDbObjectPtr object = holder.fetchObject(OdDb::kForRead, true);
    record += OD_T(" of ") + odDbRecordNameOf(object.get());
  }
  // The handle's origin is left as recorded, so odDbNoteRepair looks it up. A link to its own
  // holder reads "names itself" after the colon.
  odDbNoteRepair(database, kDroppedLink,
                 OdDbRepair{record, holder.isNull() ? OdString() : handleToText(holder.handleValue()),
                            OD_T("names ") + odDbLinkTargetText(holder, target)});
}

// Returns true only when target was changed; a null, erased or missing target is left as it is.
bool odDbDropLinkOfWrongKind(OdDbDatabase* database, const OdString& link, const OdDbObjectId& holder,
                             OdDbObjectId& target, const OdChar* className, const OdDbObjectId& fallback) {
  if (!database || !odDbLinkNamesRecord(target)) return false;
  // Three answers: of the class, not of it, or empty when the record cannot be opened.
  const auto ofClass = [className](const OdDbObjectId& id) {
    OdDbObjectPtr object = odDbLinkNamesRecord(id) ? id.fetchObject(OdDb::kForRead, true) : OdDbObjectPtr();
    return object.isNull() ? std::optional<bool>()
                           : std::optional<bool>(!odDbEntryOfWrongKind(object.get(), className));
  };
  // Doubt leaves the link alone: an unopenable target passes as right, and a fallback must prove
  // its class, so a null one never replaces anything.
  if (ofClass(target).value_or(true) || !ofClass(fallback).value_or(false)) return false;
  // Noted before the assignment, while target still names the wrong record.
  odDbNoteDroppedLink(database, link, holder, target);
  target = fallback;
  return true;
}
