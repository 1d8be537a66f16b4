// The variable dictionary and the orthographic UCS origins.

#include "xref/OdDbDatabaseVariables.h"

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDbFilerController.h"

namespace {

// Reaches named variables through two nested dictionaries and answers a few read-only questions
// about a database. The functions share no state of their own and work on the database they are
// given; only variableDictionaryEntry changes it, and only in write mode. Of the functions that
// take a database, isLoadPending alone accepts null and answers false; the others throw
// eNoDatabase.
const OdChar kVariableDictionary[] = u"AcDbVariableDictionary";

// Passes null through as "absent" and throws only for an object of another class, so the caller
// can tell a missing dictionary from a wrong entry.
OdDbDictionaryPtr asDictionary(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

}  // namespace

OdSmartPtr<OdDbDictionaryVar> variableDictionaryEntry(OdDbDatabase* database, const OdString& name,
                                                      OdDb::OpenMode mode) {
  if (!database) throw OdError(eNoDatabase);
  // Both dictionaries are opened for read and upgraded just before an entry is put in, so a plain
  // lookup writes to neither.
  OdDbDictionaryPtr named = asDictionary(database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForRead));
  OdDbDictionaryPtr variables = asDictionary(named->openEntry(OdString(kVariableDictionary), OdDb::kForRead));
  OdSmartPtr<OdDbDictionaryVar> result;
  if (!variables.isNull()) {
    OdDbObjectPtr entry = variables->openEntry(name, mode);
    if (!entry.isNull()) {
      result = OdSmartPtr<OdDbDictionaryVar>::cast(entry);
      if (result.isNull()) throw OdError_NotThatKindOfClass(entry->classDescriptor(), OdDbDictionaryVar::desc());
    }
  } else if (mode == OdDb::kForWrite) {
    variables = OdDbDictionary::createObject();
    named->upgradeToWrite();
    named->putEntry(OdString(kVariableDictionary), variables.get());
  }
  // In write mode variables is not null here: it was either found or just created above. An entry
  // of another class has already thrown, so it is not replaced by a new variable.
  if (result.isNull() && mode == OdDb::kForWrite) {
    result = OdDbDictionaryVar::newInstance();
    variables->upgradeToWrite();
    variables->putEntry(name, result.get());
  }
  return result;
}

OdGePoint3d ucsOriginForOrthoView(const OdDbDatabase* database, int viewCode) {
  if (!database) throw OdError(eNoDatabase);
  switch (viewCode) {
    case 1: return database->getUCSORGTOP();
    case 2: return database->getUCSORGBOTTOM();
    case 3: return database->getUCSORGFRONT();
    case 4: return database->getUCSORGBACK();
    case 5: return database->getUCSORGLEFT();
    case 6: return database->getUCSORGRIGHT();
    // Codes run from 1 to 6, so 0 or 7 ends here.
    default: throw OdError(eInvalidInput);
  }
}

OdGePoint3d paperUcsOriginForOrthoView(const OdDbDatabase* database, int viewCode) {
  if (!database) throw OdError(eNoDatabase);
  switch (viewCode) {
    case 1: return database->getPUCSORGTOP();
    case 2: return database->getPUCSORGBOTTOM();
    case 3: return database->getPUCSORGFRONT();
    case 4: return database->getPUCSORGBACK();
    case 5: return database->getPUCSORGLEFT();
    case 6: return database->getPUCSORGRIGHT();
    default: throw OdError(eInvalidInput);
  }
}

bool isLoadPending(const OdDbDatabase* database) {
  if (!database || !OdDbDatabaseFiling::of(database)) return false;
  // The cast gives null when there is no controller or one of another type, and both count as not
  // pending.
  const OdDbFilerController* controller =
      dynamic_cast<const OdDbFilerController*>(OdDbDatabaseFiling::of(database)->filerController().get());
  return controller && controller->pendingFlag();
}

OdSecurityParams& securityParams(const OdDbDatabase* database, OdSecurityParams& out) {
  if (!database) throw OdError(eNoDatabase);
  const OdSecurityParams& own = OdDbDatabaseFiling::of(database)->securityParams();
  out.flags = own.flags;
  out.password = own.password;
  out.providerId = own.providerId;
  out.providerName = own.providerName;
  out.algorithmId = own.algorithmId;
  out.keyLength = own.keyLength;
  for (int i = 0; i < OdSecurityParams::kTrailingTexts; ++i) out.trailing[i] = own.trailing[i];
  return out;
}
