// The audit entry of every object and the checks of what every object carries: the link to its
// extension dictionary and its persistent reactors (the extended data checks are with the xdata).

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "runtime/errors/OdResult.h"

void OdDbObject::auditObject(OdDbAuditInfo* auditInfo) {
  if (auditInfo && auditInfo->fixErrors()) {
    requireWritable(true, true);
    const int before = auditInfo->foundErrorTotal();
    m_pImpl->auditImpl(auditInfo);
    // Opening for the repair alone must not mark a sound object as changed.
    if (auditInfo->foundErrorTotal() == before) m_pImpl->setModifiedFlags(false);
    return;
  }
  OdDbObjectImpl* impl = requireReadable();
  if (auditInfo) impl->auditImpl(auditInfo);
}

void OdDbObjectImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  if (!auditInfo) return;
  // Without a database there are no host services for the texts, nor ids to check.
  if (m_id.isNull() || !m_pDatabase) {
    auditXData(auditInfo);
    return;
  }
  const bool fixing = auditInfo->fixErrors();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  OdDbObjectPtr self;
  m_id.openObject(self, OdDb::kForRead, true);
  int errors = 0;

  const OdDbObjectId extDictId = extensionDictionaryMemberId();
  // An erased dictionary is left alone; one that does not exist at all is a bad link.
  if (!extDictId.isNull() && !extDictId.stub()->flagSet(OdDbIdStub::kErasedMask)) {
    OdDbObjectPtr dictionary;
    const bool opened = extDictId.openObject(dictionary, OdDb::kForRead, false) == eOk && !dictionary.isNull();
    const bool valid = opened && !OdDbDictionaryPtr::cast(dictionary).isNull() &&
                       extDictId != m_pDatabase->idOfNamedObjectsDictionary();
    if (!valid) {
      const OdString what = opened ? describeObject(dictionary) : describeObjectId(extDictId);
      auditInfo->reportObjectError(self, host.formatCodeMessage(eMsgExtensionDictionaryIdLs, what),
                                   host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSetToNull));
      ++errors;
      if (fixing) setExtensionDictionaryMemberId(OdDbObjectId());
    }
  }

  unsigned i = 0;
  while (i < m_persistentReactors.length()) {
    const OdDbObjectId reactorId = static_cast<const OdArray<OdDbObjectId>&>(m_persistentReactors)[i];
    if (reactorId.isNull()) {
      ++i;
      continue;
    }
    OdDbObjectPtr reactor;
    if (reactorId.openObject(reactor, OdDb::kForRead, true) == eOk) {
      ++i;
      continue;
    }
    auditInfo->reportObjectError(self, host.formatCodeMessage(eMsgReactorIdLs, describeObjectId(reactorId)),
                                 host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRemoved));
    ++errors;
    if (fixing)
      m_persistentReactors.removeAt(i);  // the next id moves here and is examined next
    else
      ++i;
  }

  if (errors) {
    auditInfo->countFoundErrors(errors);
    if (fixing) auditInfo->countFixedErrors(errors);
  }
  auditXData(auditInfo);
}
