// The audit of a block table record: its begin and end markers, the has-attribute-definitions flag,
// the draw order entry of its extension dictionary, the anonymous flag and the form of "*" names.

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/object/OdDbClassNames.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdStub.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "runtime/errors/OdError.h"

using Impl = OdDbBlockTableRecordImpl;

namespace {

// Names the audit compares against without regard to case. The model space name must match in
// full, while the paper space name also serves as a prefix in expectedAnonymous, so that numbered
// paper spaces are recognised too.
const OdChar* const kAuditModelSpace = OD_T("*Model_Space");
const OdChar* const kAuditPaperSpace = OD_T("*Paper_Space");

// The length test comes first because codeUnitAt(0) needs at least one character.
bool auditStartsWithStar(const OdString& name) { return name.getLength() > 0 && name.codeUnitAt(0) == OD_T('*'); }

// What the anonymous flag of a record of that full name should be.
bool expectedAnonymous(const OdString& name) {
  // Space blocks begin with "*" as well, so they are ruled out before the general test.
  // "*Model_Space" and "*Paper_Space3" give false, "*U12" gives true, and a lone "*" or "Door"
  // gives false.
  if (name.compareIgnoringCase(kAuditModelSpace) == 0) return false;
  const int stem = OdString(kAuditPaperSpace).getLength();
  if (name.getLength() >= stem && name.substring(0, stem).compareIgnoringCase(kAuditPaperSpace) == 0) return false;
  return name.getLength() >= 2 && auditStartsWithStar(name);
}

// What tells the begin marker from the end marker: the class the object must have and the message
// for each finding. The code compares the address of a kind with kBeginMarker to pick the member
// or class, so pass the two constants below by reference or pointer; a copy would be taken for the
// end marker.
struct MarkerKind {
  const OdChar* className;
  OdResult missing;
  OdResult erased;
  OdResult foreignOwner;
};

const MarkerKind kBeginMarker{OD_T("AcDbBlockBegin"), eMsgBlockBeginId, eMsgBlockBeginIdIsErased,
                              eMsgBlockBeginOwnerIdIsInvalidLs};
const MarkerKind kEndMarker{OD_T("AcDbBlockEnd"), eMsgBlockEndId, eMsgBlockEndIdIsErased,
                            eMsgBlockEndOwnerIdIsInvalidLs};

// An attribute definition, also one kept as a proxy while its class is not available.
bool isAttributeDefinition(const OdDbObject* entity) {
  const OdChar* const name = OD_T("AcDbAttributeDefinition");
  if (isOfClassNamed(entity, name)) return true;
  OdSmartPtr<OdDbProxyEntity> proxy = OdSmartPtr<OdDbProxyEntity>::cast(entity);
  if (proxy.isNull()) return false;
  // A proxy is not of the class itself, so the class name it stores decides.
  OdString stored;
  proxy->storedClassName(stored);
  return stored == OdString(name);
}

}  // namespace

// Gives the record whichever markers it lacks and returns how many were made, 0 to 2. A record
// without an id or database is left alone, since a new marker needs both a database to live in and
// this record as owner. Without an audit info the markers are made silently.
int OdDbBlockTableRecordImpl::makeMissingMarkers(OdDbAuditInfo* auditInfo) {
  if (m_id.isNull() || !m_pDatabase) return 0;
  OdDbObjectPtr self = m_id.fetchObject(OdDb::kForRead, true);
  int made = 0;
  for (const MarkerKind* kind : {&kBeginMarker, &kEndMarker}) {
    // A reference to the member, so that the assignment further down changes the record itself.
    OdDbObjectId& markerId = kind == &kBeginMarker ? m_blockBeginId : m_blockEndId;
    OdDbObjectPtr marker = markerId.fetchObject(OdDb::kForRead, true);
    // Erased markers are opened too and count as present here; auditMarker is what restores them.
    // An id that leads to an object of another class counts as missing.
    if (!marker.isNull() && isOfClassNamed(marker.get(), kind->className)) continue;
    marker = nullptr;
    if (kind == &kBeginMarker)
      marker = OdDbBlockBegin::createObject();
    else
      marker = OdDbBlockEnd::createObject();
    markerId = m_pDatabase->addObjectToDatabase(marker.get(), m_id);
    ++made;
    if (auditInfo) {
      OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
      auditInfo->reportObjectError(self.get(), host.formatCodeMessage(kind->missing),
                                   host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgCreated));
    }
  }
  return made;
}

// Runs the checks in turn and reports each finding through one lambda, which also counts it.
// Repairs are made only when the audit info asks for fixing; otherwise the same findings are
// reported and the record keeps its values.
void OdDbBlockTableRecordImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableRecordImpl::auditImpl(auditInfo);
  if (!auditInfo || m_id.isNull() || !m_pDatabase) return;
  OdDbObjectPtr self = m_id.fetchObject(OdDb::kForRead, true);
  if (self.isNull()) return;
  const bool fixing = auditInfo->fixErrors();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  auto text = [&host](OdResult code) { return host.formatCodeMessage(code); };
  int errors = 0;
  auto report = [&](const OdString& message, OdResult validation, OdResult repair) {
    auditInfo->reportObjectError(self.get(), message, text(validation), text(repair));
    ++errors;
  };

  // Checks one marker in two stages: first that it exists with the right class and is not erased,
  // then that this block owns it. The id is taken by reference because a repair replaces it in the
  // record.
  auto auditMarker = [&](OdDbObjectId& markerId, const MarkerKind& kind) {
    auto makeMarker = [&]() -> OdDbObjectPtr {
      OdDbObjectPtr marker;
      if (&kind == &kBeginMarker)
        marker = OdDbBlockBegin::createObject();
      else
        marker = OdDbBlockEnd::createObject();
      markerId = m_pDatabase->addObjectToDatabase(marker.get(), m_id);
      return marker;
    };
    // Opened even when erased, so that an erased marker can be restored instead of being replaced
    // by a new one.
    OdDbObjectPtr marker = markerId.fetchObject(OdDb::kForRead, true);
    if (!marker.isNull() && isOfClassNamed(marker.get(), kind.className)) {
      if (markerId.isErasedOrMissing()) {
        report(text(kind.erased), eMsgInvalid, eMsgUnErased);
        if (fixing) {
          marker->upgradeToWrite();
          marker->setErasedState(false);
        }
      }
    } else {
      marker = nullptr;
      report(text(kind.missing), eMsgInvalid, eMsgCreated);
      if (fixing) marker = makeMarker();
    }
    // Still null when the marker is missing and nothing is being fixed; there is then no owner to
    // check.
    if (marker.isNull()) return;
    const OdDbObjectId owner = marker->recordedOwnerId();
    // A marker that records no owner is accepted; only a different, non-null owner is a finding.
    if (!owner.isNull() && owner != m_id) {
      report(host.formatCodeMessage(kind.foreignOwner, describeObjectId(owner)), eMsgInvalid, eMsgCreated);
      // The foreign marker stays with its owner; this block gets its own.
      if (fixing) makeMarker();
    }
  };
  auditMarker(m_blockBeginId, kBeginMarker);
  auditMarker(m_blockEndId, kEndMarker);

  m_entities.auditSubEntityList(auditInfo);

  bool hasDefinitions = false;
  // An entity that does not open (a class not available) may be a definition: the flag stays.
  bool unknown = false;
  for (const OdDbObjectId& id : m_entities.entityIds()) {
    // Erased definitions do not count: a block whose last definition was erased should have the
    // flag off.
    if (id.isNull() || id.stub()->flagSet(OdDbIdStub::kErasedMask)) continue;
    OdDbObjectPtr entity = id.fetchObject(OdDb::kForRead);
    if (entity.isNull()) unknown = true;
    if (!entity.isNull() && isAttributeDefinition(entity.get())) {
      hasDefinitions = true;
      // One live definition settles the question, so the remaining entities need not be opened.
      break;
    }
  }
  const bool flag = flagBit(kHasAttributeDefinitions);
  // Ordinary blocks and model space must have a flag that agrees with their entities. Any other
  // block with a layout must have it off, whatever it contains.
  if (m_layoutId.isNull() || m_id == m_pDatabase->impl()->m_modelSpaceId) {
    // The doubt works in one direction only. With the flag on, no definition found and one entity
    // that did not open, nothing is reported; with the flag off and a definition found, the
    // finding stands.
    if (flag != hasDefinitions && !(flag && unknown)) {
      report(text(flag ? eMsgHasAttributeDefinitionsFlagIsTrueButRecordHasNoA
                       : eMsgHasAttributeDefinitionsFlagIsFalseButRecordHasAt),
             eMsgDisparity, flag ? eMsgSetToFalse : eMsgSetToTrue);
      if (fixing) setFlagBit(kHasAttributeDefinitions, !flag);
    }
  } else if (flag) {
    report(text(eMsgLayoutBlockTableRecordHasAlertedHasAttributeDefi), eMsgSetToFalse, eMsgSetToFalse);
    if (fixing) setFlagBit(kHasAttributeDefinitions, false);
  }

  const OdDbObjectId dictionaryId = extensionDictionaryMemberId();
  if (!dictionaryId.isNull() && !dictionaryId.isErasedOrMissing()) {
    OdDbObjectPtr object = dictionaryId.fetchObject(OdDb::kForRead);
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object.get());
    if (!object.isNull() && dictionary.isNull())
      throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
    if (!dictionary.isNull()) {
      const OdDbObjectId entryId = dictionary->entryId(OdString(OD_T("ACAD_SORTENTS")));
      OdDbObjectPtr entry = entryId.fetchObject(OdDb::kForRead);
      // No entry at all is fine, as a block need not have a draw order table; only an entry of
      // another class is reported and removed.
      if (!entry.isNull() && OdDbSortentsTablePtr::cast(entry.get()).isNull()) {
        report(host.formatCodeMessage(eMsgObjectIdLsIsNotAnOdDbSortentsTableObject, describeObjectId(entryId)),
               eMsgInvalid, eMsgRemoved);
        if (fixing) {
          dictionary->upgradeToWrite();
          dictionary->removeId(entryId);
        }
      }
    }
  }

  // The flag is judged by the full name, number included, whereas auditName works on the base
  // name.
  const OdString name = fullName();
  const bool anonymous = expectedAnonymous(name);
  if (flagBit(kAnonymous) != anonymous) {
    report(host.formatCodeMessage(eMsgLsRecordNameLs, OdString(OD_T("<Invalid Anonymous Flag>")), name), eMsgInvalid,
           anonymous ? eMsgSetToTrue : eMsgSetToFalse);
    if (fixing) {
      self->upgradeToWrite();
      self->requireWritable(true, true);
      setFlagBit(kAnonymous, anonymous);
    }
  }

  // Only findings made through the report lambda are in this count; those of the entity list's own
  // audit are not added here. When fixing, each reported finding is also counted as fixed.
  if (errors) {
    auditInfo->countFoundErrors(errors);
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}

// Brings the base name of an anonymous block to "*" and one letter. "*U12" becomes "*U", "*Mine"
// becomes "*N", and "*U" or "*Model_Space" stays.
void OdDbBlockTableRecordImpl::auditName(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableRecordImpl::auditName(auditInfo);
  if (!auditInfo || m_id.isNull()) return;
  const OdString base = m_name;
  if (base.getLength() < 2 || !auditStartsWithStar(base)) return;
  OdString replacement;
  const OdChar second = base.codeUnitAt(1);
  // M and P are the letters of the space blocks, so a name that starts with them but is not the
  // space name gets the letter N instead of being cut to two characters.
  if (second == OD_T('M') || second == OD_T('m')) {
    if (base.compareIgnoringCase(kAuditModelSpace) != 0) replacement = OdString(OD_T("*N"));
  } else if (second == OD_T('P') || second == OD_T('p')) {
    if (base.compareIgnoringCase(kAuditPaperSpace) != 0) replacement = OdString(OD_T("*N"));
  } else if (base.getLength() > 2) {
    replacement = base.substring(0, 2);
  }
  // An empty replacement means that the name already has an accepted form.
  if (replacement.isEmpty()) return;
  OdDbObjectPtr record = m_id.fetchObject(OdDb::kForRead, true);
  if (record.isNull()) return;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  auditInfo->countFoundErrors(1);
  auditInfo->reportObjectError(record.get(), host.formatCodeMessage(eMsgCharacterSInRecordName),
                               host.formatCodeMessage(eMsgInvalid), replacement);
  // The finding is reported and counted before this point, so an audit that does not fix still
  // shows it and never opens the record for writing.
  if (!auditInfo->fixErrors()) return;
  record->upgradeToWrite();
  record->requireWritable(true, true);
  assignBothNames(replacement);
  auditInfo->countFixedErrors(1);
}
