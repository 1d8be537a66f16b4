#include "database/object/OdAuditInfo.h"

#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObject.h"
#include "database/filers/OdDbFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"

struct OdAuditInfo::Record {
  bool displayChanged = false;
  bool fixing = false;
  int auditedObjects = 0;
  int errorsFound = 0;
  int errorsFixed = 0;
  OdAuditInfo* owner = nullptr;
  AuditMessageRecord lastMessage;
};

OdAuditInfo::OdAuditInfo(bool fixErrors) : m_pImpl(new Record) {
  m_pImpl->fixing = fixErrors;
  m_pImpl->owner = this;
}

OdAuditInfo::~OdAuditInfo() { delete m_pImpl; }

void OdAuditInfo::reportObjectError(const OdDbObject* object, const OdString& valueText, const OdString& validationText,
                                    const OdString& defaultText) {
  // A null object is named as the database audit names it, rather than read through.
  OdString name(OD_T("Null"));
  if (object) {
    const OdRxClass* cls = object->classDescriptor();
    name = cls ? cls->className() : OdString();
  }
  reportNamedError(name, valueText, validationText, defaultText);
}

void OdAuditInfo::reportNamedError(const OdString&, const OdString&, const OdString&, const OdString&) {}

void OdAuditInfo::reportInfo(const OdString&) {}

const AuditMessageRecord& OdAuditInfo::lastMessage() const { return m_pImpl->lastMessage; }

void OdAuditInfo::storeLastMessage(const AuditMessageRecord& message) { m_pImpl->lastMessage = message; }

void OdAuditInfo::countFoundErrors(int count) { m_pImpl->errorsFound += count; }

void OdAuditInfo::countFixedErrors(int count) { m_pImpl->errorsFixed += count; }

int OdAuditInfo::foundErrorTotal() const { return m_pImpl->errorsFound; }

int OdAuditInfo::fixedErrorTotal() const { return m_pImpl->errorsFixed; }

void OdAuditInfo::countAuditedObject() { ++m_pImpl->auditedObjects; }

int OdAuditInfo::auditedObjectTotal() const { return m_pImpl->auditedObjects; }

bool OdAuditInfo::isFixing() const { return m_pImpl->fixing; }

void OdAuditInfo::assignFixMode(bool fix) { m_pImpl->fixing = fix; }

void OdAuditInfo::markDisplayChanged() { m_pImpl->displayChanged = true; }

bool OdAuditInfo::firstStatusFlag() const { return m_pImpl->displayChanged; }

OdDbAuditInfo* filerAuditInfo(const OdDbFiler* filer) {
  if (!filer) return nullptr;
  OdDbFilerController* controller = filer->attachedController();
  return controller ? controller->currentAuditInfo() : nullptr;
}

OdString describeObjectId(const OdDbObjectId& id) {
  OdString text(OD_T("("));
  text += id.isNull() ? OdString(OD_T("0")) : handleToText(id.handleValue());
  text += OD_T(")");
  return text;
}

OdString describeObject(const OdDbObject* object) {
  if (!object) return OdString(OD_T("Null"));
  OdString text;
  if (const OdRxClass* cls = object->classDescriptor()) text = cls->className();
  text += describeObjectId(object->ownId());
  return text;
}

namespace {

OdString auditNamePrefix(OdDbHostAppServices* host) {
  if (host) return host->formatCodeMessage(eMsgTDAUDITGENERATED);
  return OdString(OD_T("$TD_AUDIT_GENERATED"));
}

}  // namespace

OdString makeAuditNameForId(const OdDbObjectId& id, OdDbHostAppServices* host) {
  OdString name = auditNamePrefix(host);
  name += OD_T("_");
  name += describeObjectId(id);
  return name;
}

OdString makeAuditNameWithNumber(int number, OdDbHostAppServices* host) {
  const OdString prefix = auditNamePrefix(host);
  OdString name;
  name.printFormatted(OD_T("%ls_%d"), prefix, number);
  return name;
}
