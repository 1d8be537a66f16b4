// The cached ids of the root dictionaries, found again through the named objects dictionary.

#include "database/core/OdDbDatabase.h"

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

namespace {

// Tells rootDictionary what to do when a wanted entry is not there; it has no effect when the
// caller passes create as false.
enum class Creation {
  kNone,  // what the entry holds is made elsewhere (styles, scales, materials)
  kPlain,  // a plain dictionary, made with undo suspended
  kPlainUndo,  // a plain dictionary, made with undo recording as usual
};

// Throws when the named objects dictionary cannot be opened, so callers use the result without a
// null test.
OdSmartPtr<OdDbDictionary> openNamedObjects(OdDbDatabaseImpl* impl, OdDb::OpenMode mode) {
  return OdSmartPtr<OdDbDictionary>(impl->m_namedObjectsDictionaryId.fetchObjectOrThrow(mode));
}

// An erased id counts as not valid, which is what makes a cached id get looked up again after its
// dictionary is erased.
bool stillValid(const OdDbObjectId& id) { return !id.isNull() && !id.isErasedOrMissing(); }

// The cache argument refers to the database's own member, so each assignment to it here is
// remembered for the next call. A live cached id returns at once without opening the named objects
// dictionary; otherwise the entry is looked up by name, and made only if the caller asked for it
// and the kind of creation allows it.
OdDbObjectId rootDictionary(OdDbDatabaseImpl* impl, OdDbObjectId& cache, const OdChar* name, bool create,
                            Creation creation) {
  if (stillValid(cache)) return cache;
  const OdString key(name);
  OdSmartPtr<OdDbDictionary> named = openNamedObjects(impl, OdDb::kForRead);
  // Stored even when null or erased: stillValid refuses such an id next time, so a failed lookup
  // is simply repeated.
  cache = named->entryId(key);
  // Without creation the caller gets whatever the lookup gave, possibly a null id.
  if (!create || creation == Creation::kNone || stillValid(cache)) return cache;

  const bool suspend = creation == Creation::kPlain;
  if (suspend) impl->suspendUndo(true);
  try {
    // The dictionary was opened for read and is upgraded only now that an entry must be written,
    // so plain lookups never take it for write.
    named->upgradeToWrite();
    OdSmartPtr<OdDbDictionary> entry = OdDbDictionary::createObject();
    cache = named->putEntry(key, entry.heldObject());
  } catch (...) {
    // Suspension is a counter, so each exit must undo the one step taken above; a missed one would
    // keep undo recording off for the whole database.
    if (suspend) impl->suspendUndo(false);
    throw;
  }
  if (suspend) impl->suspendUndo(false);
  return cache;
}

// Runs make with undo recording off and turns it back on whether make returns or throws. It nests
// with other suspensions, because each call raises and lowers the same counter by one.
template <class Make>
void madeWithUndoSuspended(OdDbDatabaseImpl* impl, Make make) {
  impl->suspendUndo(true);
  try {
    make();
  } catch (...) {
    impl->suspendUndo(false);
    throw;
  }
  impl->suspendUndo(false);
}

}  // namespace

// The one root dictionary here whose creation is left to undo recording; should undo take the
// dictionary away again, the cached id no longer passes stillValid and the next call looks it up
// afresh.
OdDbObjectId OdDbDatabase::idOfGroupDictionary(bool create) {
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_groupDictionaryId, OD_T("ACAD_GROUP"), create, Creation::kPlainUndo);
}

OdDbObjectId OdDbDatabase::idOfMlineStyleDictionary(bool create) {
  // Its creation also makes the default multiline style, which comes with the multiline styles.
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_mlineStyleDictionaryId, OD_T("ACAD_MLINESTYLE"), create,
                        Creation::kNone);
}

OdDbObjectId OdDbDatabase::idOfLayoutDictionary(bool create) {
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_layoutDictionaryId, OD_T("ACAD_LAYOUT"), create, Creation::kPlain);
}

OdDbObjectId OdDbDatabase::idOfPlotSettingsDictionary(bool create) {
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_plotSettingsDictionaryId, OD_T("ACAD_PLOTSETTINGS"), create,
                        Creation::kPlain);
}

OdDbObjectId OdDbDatabase::idOfColorDictionary(bool create) {
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_colorDictionaryId, OD_T("ACAD_COLOR"), create, Creation::kPlain);
}

// Looks first without creating, then has the default materials made, which brings the dictionary
// with them, and looks again.
OdDbObjectId OdDbDatabase::idOfMaterialDictionary(bool create) {
  OdDbObjectId& cache = m_pDbImpl->m_materialDictionaryId;
  const OdDbObjectId found = rootDictionary(m_pDbImpl, cache, OD_T("ACAD_MATERIAL"), false, Creation::kNone);
  if (!create || stillValid(found)) return found;
  madeWithUndoSuspended(m_pDbImpl, [this] { createDefaultMaterials(); });
  // Clearing the cache makes the lookup below read the dictionary entry itself, not an id left in
  // the cache during creation.
  cache = OdDbObjectId();
  return rootDictionary(m_pDbImpl, cache, OD_T("ACAD_MATERIAL"), false, Creation::kNone);
}

// Works like the material dictionary, with the standard visual styles as the contents to make. If
// that step makes nothing, the second lookup returns what it finds, a null id at worst.
OdDbObjectId OdDbDatabase::idOfVisualStyleDictionary(bool create) {
  OdDbObjectId& cache = m_pDbImpl->m_visualStyleDictionaryId;
  const OdDbObjectId found = rootDictionary(m_pDbImpl, cache, OD_T("ACAD_VISUALSTYLE"), false, Creation::kNone);
  if (!create || stillValid(found)) return found;
  madeWithUndoSuspended(m_pDbImpl, [this] { ensureStandardVisualStyles(); });
  cache = OdDbObjectId();
  return rootDictionary(m_pDbImpl, cache, OD_T("ACAD_VISUALSTYLE"), false, Creation::kNone);
}

OdDbObjectId OdDbDatabase::idOfTableStyleDictionary(bool create) {
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_tableStyleDictionaryId, OD_T("ACAD_TABLESTYLE"), create,
                        Creation::kPlain);
}

OdDbObjectId OdDbDatabase::idOfMLeaderStyleDictionary(bool create) {
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_mleaderStyleDictionaryId, OD_T("ACAD_MLEADERSTYLE"), create,
                        Creation::kPlain);
}

OdDbObjectId OdDbDatabase::idOfPlotStyleNameDictionary(bool create) {
  OdDbDatabaseImpl* impl = m_pDbImpl;
  if (stillValid(impl->m_plotStyleNameDictionaryId)) return impl->m_plotStyleNameDictionaryId;
  // Opened here first so that a named objects dictionary that cannot be opened gives a null id;
  // rootDictionary alone would throw.
  OdDbObjectPtr named;
  if (impl->m_namedObjectsDictionaryId.openObject(named, OdDb::kForRead) != eOk || named.isNull())
    return OdDbObjectId();
  // The dictionary with a default entry that creation needs comes with the plot styles.
  (void)create;
  return rootDictionary(impl, impl->m_plotStyleNameDictionaryId, OD_T("ACAD_PLOTSTYLENAME"), false, Creation::kNone);
}

// With create set, the default list step runs even when a dictionary was found, because the one
// found may be empty. Callers that only want the id should pass false.
OdDbObjectId OdDbDatabase::idOfScaleListDictionary(bool create) {
  const OdDbObjectId found =
      rootDictionary(m_pDbImpl, m_pDbImpl->m_scaleListDictionaryId, OD_T("ACAD_SCALELIST"), false, Creation::kNone);
  if (!create || m_pDbImpl->m_namedObjectsDictionaryId.isNull()) return found;
  // A missing or empty list is made the default scale list.
  createDefaultScaleList(this);
  m_pDbImpl->m_scaleListDictionaryId = OdDbObjectId();
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_scaleListDictionaryId, OD_T("ACAD_SCALELIST"), false, Creation::kNone);
}

OdDbObjectId OdDbDatabase::idOfDetailViewStyleDictionary(bool create) {
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_detailViewStyleDictionaryId, OD_T("ACAD_DETAILVIEWSTYLE"), create,
                        Creation::kPlain);
}

OdDbObjectId OdDbDatabase::idOfSectionViewStyleDictionary(bool create) {
  return rootDictionary(m_pDbImpl, m_pDbImpl->m_sectionViewStyleDictionaryId, OD_T("ACAD_SECTIONVIEWSTYLE"), create,
                        Creation::kPlain);
}

// Neither cached nor created: each call reads the entry again from the named objects dictionary.
OdDbObjectId OdDbDatabase::idOfSectionManager() const {
  return openNamedObjects(m_pDbImpl, OdDb::kForRead)->entryId(OdString(OD_T("ACAD_SECTION_MANAGER")));
}
