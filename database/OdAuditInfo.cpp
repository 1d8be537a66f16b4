/*
 * Keeps an audit's running error totals and its repair flag, and turns objects and ids into short
 * text for findings. Reporting and counting are separate calls: a report leaves the totals alone,
 * so a finding must also be counted.
 */
#include "database/OdAuditInfo.h"

#include "database/OdDbAuditInfo.h"
#include "database/OdDbObject.h"
#include "fileio/OdDbFiler.h"
#include "fileio/OdDbFilerController.h"

bool OdAuditInfo::fixErrors() const { return m_fixErrors; }

// Printing the findings belongs to the audit's host; counting is all the database needs.
void OdAuditInfo::reportObjectError(const OdDbObject*, const OdString&, const OdString&, const OdString&) {}

void OdAuditInfo::countFoundErrors(int count) { m_foundErrors += count; }

void OdAuditInfo::countFixedErrors(int count) { m_fixedErrors += count; }

int OdAuditInfo::foundErrorTotal() const { return m_foundErrors; }

void OdAuditInfo::setFirstStatusFlag() { m_firstStatus = 1; }

OdDbAuditInfo* filerAuditInfo(const OdDbFiler* filer) {
  if (!filer) return nullptr;
  OdDbFilerController* controller = filer->attachedController();
  // A filer without a controller gives null just as a null filer does, so callers test the result
  // before using it.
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
  // Without a class descriptor the text is the id part alone, such as "(0)" for a null id.
  if (const OdRxClass* cls = object->classDescriptor()) text = cls->className();
  text += describeObjectId(object->ownId());
  return text;
}
