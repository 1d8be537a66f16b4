// The required records of a drawing, checked in a fixed order; each check runs whatever the
// earlier ones found.

#include "bridge/records/OdDbRequiredRecordsCheck.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbRegAppTable.h"
#include "database/tables/OdDbRegAppTableImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/tables/OdDbViewportTableRecordImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// A null result means that the id gave no object. An object of another class throws
// OdError_NotThatKindOfClass instead, so callers that test for null have told the two cases apart.
template <class T>
OdSmartPtr<T> openRecordAs(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  OdDbObjectPtr object = id.fetchObject(mode, false);
  if (object.isNull()) return OdSmartPtr<T>();
  OdSmartPtr<T> cast = OdSmartPtr<T>::cast(object);
  if (cast.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return cast;
}

// One database's check: its reports and counts.
class RequiredRecords {
 public:
  // With audit information its own fixErrors() decides and the fix argument is ignored: fix = true
  // with an audit that does not fix changes nothing through m_fix. The argument counts only when
  // audit is null.
  RequiredRecords(OdDbDatabase* db, OdDbAuditInfo* audit, bool fix)
      : m_db(db), m_impl(OdDbDatabaseCachedIds::of(db)), m_audit(audit), m_fix(audit ? audit->fixErrors() : fix),
        m_host(hostServicesFor(db)) {}

  void run() {
    tableRecords();
    namedObjects();
    registeredApplications();
  }

  // The text styles come before the dimension styles because a newly made dimension style stores
  // the text style id found or created here.
  void tableRecords() {
    linetypes();
    const OdDbObjectId textStyle = textStyles();
    dimensionStyles(textStyle);
    viewports();
    layerZero();
  }

 private:
  // One finding: the problem text, what was expected and what the fix does.
  void report(const OdString& problem, const OdString& validation, const OdString& fix) {
    // Without audit information findings are silent, but repairs still go ahead when m_fix is set.
    if (!m_audit) return;
    m_audit->reportNamedError(m_host.formatCodeMessage(eMsgDatabase), problem, validation, fix);
    m_audit->countFoundErrors(1);
    // Callers report first and repair afterwards, so this count follows the fixing mode and not
    // the outcome of the repair.
    if (m_fix) m_audit->countFixedErrors(1);
  }
  void reportMissing(OdResult problem) {
    report(m_host.formatCodeMessage(problem), OdString(), m_host.formatCodeMessage(eMsgCreated));
  }
  void reportMissingDictionary(const OdChar* name) {
    report(m_host.formatCodeMessage(eMsgLsDictionaryMissing, OdString(name)), OdString(),
           m_host.formatCodeMessage(eMsgCreated));
  }

  // The root object of the cached id; when it does not open it is reported and, when fixing, made
  // anew without an owner and cached. Null when there is none afterwards.
  template <class T>
  OdSmartPtr<T> rootObject(OdDbObjectId& cachedId, OdResult missing, OdSmartPtr<T> (*make)()) {
    // cachedId is a reference into the database's cached ids, so the assignment below updates the
    // cache itself and the final open uses the new id.
    OdSmartPtr<T> object = openRecordAs<T>(cachedId);
    if (!object.isNull()) return object;
    reportMissing(missing);
    if (!m_fix) return object;
    {
      // The inner scope drops this reference to the new object before the id is opened again for
      // reading.
      OdSmartPtr<T> created = make();
      cachedId = m_db->addObjectToDatabase(created.get());
    }
    return openRecordAs<T>(cachedId);
  }

  // Opens the table for writing, which is why textStyles(), dimensionStyles() and viewports() let
  // go of their own table pointers first. The result is null when the table does not open, and
  // callers test for that before they store the id.
  OdDbObjectId addRecord(const OdDbObjectId& tableId, OdDbSymbolTableRecord* record, const OdString& name) {
    OdDbSymbolTablePtr table = openRecordAs<OdDbSymbolTable>(tableId, OdDb::kForWrite);
    if (table.isNull()) return OdDbObjectId();
    record->setRecordName(name);
    return table->addRecord(record);
  }

  // Reports the linetype in both modes, with its name as the problem text, but makes it only when
  // fixing. A null id therefore also stands for "reported, not created".
  OdDbObjectId createLinetype(const OdChar* name, const OdChar* description) {
    report(OdString(name), OdString(), m_host.formatCodeMessage(eMsgCreated));
    if (!m_fix) return OdDbObjectId();
    OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
    record->setDescription(OdString(description));
    return addRecord(m_impl->linetypeTableId(), record.get(), OdString(name));
  }

  // Works in three steps: the ByBlock and ByLayer records, the cached ids of those two, then
  // Continuous, which has to be the first linetype after them. A table that does not open ends the
  // check without a report.
  void linetypes() {
    OdDbLinetypeTablePtr table = openRecordAs<OdDbLinetypeTable>(m_impl->linetypeTableId());
    if (table.isNull()) return;
    if (m_impl->byBlockLinetypeId().isNull()) createLinetype(OD_T("ByBlock"), OD_T(""));
    if (m_impl->byLayerLinetypeId().isNull()) createLinetype(OD_T("ByLayer"), OD_T(""));
    // The cache takes over the table's own references whether or not fixing is on. An erased or
    // missing reference leaves the cached id as it was.
    if (!table->byBlockIdRef().isErasedOrMissing()) m_impl->byBlockLinetypeId() = table->byBlockIdRef();
    if (!table->byLayerIdRef().isErasedOrMissing()) m_impl->byLayerLinetypeId() = table->byLayerIdRef();

    const OdString continuous(OD_T("Continuous"));
    OdDbObjectId found;
    OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true);
    // Only the first record that is neither ByBlock nor ByLayer is examined, since the break ends
    // the loop whatever its name is. With ByBlock, ByLayer, Dashed, Continuous the loop stops at
    // Dashed and found stays null, although Continuous exists. The guard ends the walk after 65536
    // steps.
    for (OdUInt32 guard = 0; !it->isDone() && guard < 0x10000; ++guard, it->advance(true, true)) {
      const OdDbObjectId id = it->currentId();
      if (id == table->byBlockIdRef() || id == table->byLayerIdRef()) continue;
      OdDbSymbolTableRecordPtr record = it->openCurrent();
      if (!record.isNull() && record->recordName().compareIgnoringCase(continuous) == 0) found = id;
      break;
    }
    if (found.isNull()) {
      // Looking up by name separates a Continuous that is merely out of place, which is moved,
      // from one that is absent, which is created.
      found = table->lookupId(continuous);
      if (!found.isNull()) {
        auto* impl = static_cast<OdDbSymbolTableImpl*>(table->requireReadable());
        report(
            m_host.formatCodeMessage(eMsgLineTypeContinuousHasInvalidIndexD, static_cast<int>(impl->indexOfId(found))),
            m_host.formatCodeMessage(eMsgNotD, 0), m_host.formatCodeMessage(eMsgSetToD, 0));
        if (m_fix) {
          // The table was opened for reading only, so it has to be made writable before its
          // records are reordered.
          table->upgradeToWrite();
          table->requireWritable();
          impl->moveRecordToFront(found);
        }
      } else {
        // Releases the read pointer, because createLinetype() reaches addRecord(), which opens the
        // same table for writing.
        table = nullptr;
        found = createLinetype(OD_T("Continuous"), OD_T("Solid line"));
        // First among the ordinary linetypes, so that the next check finds it in its place.
        if (!found.isNull()) {
          OdDbLinetypeTablePtr writable = openRecordAs<OdDbLinetypeTable>(m_impl->linetypeTableId(), OdDb::kForWrite);
          if (!writable.isNull())
            static_cast<OdDbSymbolTableImpl*>(writable->requireReadable())->moveRecordToFront(found);
        }
      }
    }
    // Also runs when Continuous was already in place, so a fixing check refreshes the cached id
    // each time it finds or makes the record.
    if (m_fix && !found.isNull()) m_impl->continuousLinetypeId() = found;
  }

  // Prefers the style named Standard, then accepts the first record that is not a shape file, and
  // reports a missing style only when neither exists. The result is null when the table does not
  // open, or when nothing was found and nothing was made.
  OdDbObjectId textStyles() {
    OdDbSymbolTablePtr table = openRecordAs<OdDbSymbolTable>(m_impl->textStyleTableId());
    if (table.isNull()) return OdDbObjectId();
    OdDbObjectId style = table->lookupId(OdString(OD_T("Standard")));
    if (style.isNull()) {
      OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true);
      for (OdUInt32 guard = 0; !it->isDone() && guard < 0x10000; ++guard, it->advance(true, true)) {
        // A record that does not cast to a text style gives null here and is passed over like a
        // shape file.
        OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecordPtr::cast(it->openCurrent());
        if (!record.isNull() && !record->isShapeFile()) {
          style = it->currentId();
          break;
        }
      }
    }
    // From here on only the id is needed, and addRecord() will want the table for writing.
    table = nullptr;
    if (style.isNull()) {
      reportMissing(eMsgTextStyleStandardMissing);
      if (m_fix) {
        OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
        record->applyDefaults(m_db->getMEASUREMENT() != 0);
        style = addRecord(m_impl->textStyleTableId(), record.get(), OdString(OD_T("Standard")));
        record->setFontFileName(OdString(OD_T("txt")));
      }
    }
    // A current text style that still resolves is kept, even if it is not the one found above.
    // Only an erased or missing one is replaced.
    if (m_fix && !style.isNull() && m_db->getTEXTSTYLE().isErasedOrMissing()) m_db->setTEXTSTYLE(style);
    return style;
  }

  // The wanted name depends on MEASUREMENT, but any existing style satisfies the check. With
  // MEASUREMENT nonzero and a table holding just Standard, the lookup of ISO-25 fails, the
  // iterator yields Standard, and nothing is reported or created. ISO-25 is made only when the
  // table has no record to offer.
  void dimensionStyles(const OdDbObjectId& textStyle) {
    OdDbSymbolTablePtr table = openRecordAs<OdDbSymbolTable>(m_impl->dimStyleTableId());
    if (table.isNull()) return;
    const OdString required(m_db->getMEASUREMENT() != 0 ? OD_T("ISO-25") : OD_T("Standard"));
    OdDbObjectId style = table->lookupId(required);
    if (style.isNull()) {
      OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true);
      if (!it->isDone()) style = it->currentId();
    }
    table = nullptr;
    if (style.isNull()) {
      reportMissing(eMsgDimensionStyleStandardMissing);
      if (m_fix) {
        OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::newInstance();
        // Set before the record joins the table. The id is null when textStyles() had none to
        // give.
        OdDbDimStyleTableRecordImpl::getImpl(record.get())->m_DIMTXSTY = textStyle;
        style = addRecord(m_impl->dimStyleTableId(), record.get(), required);
      }
    }
    // The same rule as for the current text style: a choice that still resolves is left alone.
    if (m_fix && !style.isNull() && m_db->getDIMSTYLE().isErasedOrMissing()) m_db->setDIMSTYLE(style);
  }

  // Looks only for an active record. A table that does not open is passed over without a report,
  // and one whose active record id is set needs nothing.
  void viewports() {
    OdDbViewportTablePtr table = openRecordAs<OdDbViewportTable>(m_impl->viewportTableId());
    if (table.isNull() || !table->activeRecordId().isNull()) return;
    table = nullptr;
    reportMissing(eMsgViewportActiveMissing);
    if (m_fix) {
      OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::newInstance();
      // Its view is no view the drawing stored.
      OdDbViewportTableRecordImpl::getImpl(record.get())->m_viewNotStored = true;
      addRecord(m_impl->viewportTableId(), record.get(), OdString(OD_T("*Active")));
    }
  }

  // Refreshes the cached id and does no more: it reports nothing and creates no layer. If the
  // lookup finds no layer "0", the cached id stays null.
  void layerZero() {
    if (!m_fix || !m_impl->layerZeroId().isNull()) return;
    OdDbSymbolTablePtr table = openRecordAs<OdDbSymbolTable>(m_impl->layerTableId());
    if (!table.isNull()) m_impl->layerZeroId() = table->lookupId(OdString(OD_T("0")));
  }

  // Checks from the top down, since each level is needed to look at the next: the root dictionary,
  // its group and multiline style entries, then the Standard multiline style. Without a root there
  // is nowhere to look and the check ends.
  void namedObjects() {
    OdDbDictionaryPtr root = rootObject<OdDbDictionary>(
        m_impl->namedObjectsDictionaryId(), eMsgNamedObjectsDictionaryMissing, &OdDbDictionary::createObject);
    if (root.isNull()) return;
    const OdString group(OD_T("ACAD_GROUP"));
    if (!root->hasName(group)) {
      reportMissingDictionary(OD_T("ACAD_GROUP"));
      if (m_fix) {
        // rootObject() returns the root opened for reading, so it is upgraded before an entry is
        // put in. The multiline style branch upgrades it again because this branch may not have
        // run.
        root->upgradeToWrite();
        OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
        m_impl->groupDictionaryId() = root->putEntry(group, dictionary.get());
      }
    }
    const OdString mlineStyles(OD_T("ACAD_MLINESTYLE"));
    OdDbObjectPtr entry = root->openEntry(mlineStyles, OdDb::kForRead);
    // The cast makes an entry of another class count as missing, the same as no entry at all.
    OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(entry);
    if (styles.isNull()) {
      reportMissingDictionary(OD_T("ACAD_MLINESTYLE"));
      // Without fixing, styles is still null and must not reach the hasName() call below.
      if (!m_fix) return;
      root->upgradeToWrite();
      // The name may still be held by an entry of the wrong class, so it is cleared before the new
      // dictionary is put under it.
      root->removeName(mlineStyles);
      OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
      m_impl->mlineStyleDictionaryId() = root->putEntry(mlineStyles, dictionary.get());
      // The new dictionary goes through the Standard check too, so one missing dictionary can lead
      // to two findings: the dictionary and its style.
      styles = dictionary;
    }
    if (!styles->hasName(OdString(OD_T("Standard")))) {
      reportMissing(eMsgMLineStyleStandardMissing);
      if (m_fix) {
        // Lets go of the dictionaries held here before addStandardMlineStyle() works on the
        // database.
        styles = nullptr;
        entry = nullptr;
        root = nullptr;
        addStandardMlineStyle(m_db);
      }
    }
  }

  // The table is recovered through rootObject() like the root dictionary. It is null when it is
  // missing and nothing is being fixed, and then there is no application record to check.
  void registeredApplications() {
    OdDbRegAppTablePtr table =
        rootObject<OdDbRegAppTable>(m_impl->regAppTableId(), eMsgRegAppTableMissing, &OdDbRegAppTable::newInstance);
    if (!table.isNull()) OdDbRegAppTableImpl::checkAcadRegApp(table.get(), m_audit);
  }

  OdDbDatabase* m_db;
  // Its accessors return references, so assigning to them changes the database's cached ids
  // directly.
  OdDbDatabaseCachedIds* m_impl;
  // Null when nobody collects findings; report() tests for that.
  OdDbAuditInfo* m_audit;
  bool m_fix;
  OdDbHostAppServices& m_host;
};

}  // namespace

// Both tests come before the checker is built, because its methods use the cached ids without
// testing the pointer. A null database is quietly ignored.
void ensureRequiredRecords(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix) {
  if (!database || !OdDbDatabaseCachedIds::of(database)) return;
  RequiredRecords(database, auditInfo, fix).run();
}

// Leaves out the named objects and the registered applications, and uses the same null tests and
// fixing rule as the full check.
void ensureRequiredTableRecords(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool fix) {
  if (!database || !OdDbDatabaseCachedIds::of(database)) return;
  RequiredRecords(database, auditInfo, fix).tableRecords();
}
