#pragma once
// Shared between the extension-dictionary operations of objects: the holder of a field in the
// in-memory dictionary of an object that is not in a database.

#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxObject.h"

class OdDbObjectImpl;
class OdString;

// One field of an object not yet in a database: its id when the field is resident, else the field.
struct OdDbFieldContainer : public OdRxObject {
  OdDbObjectId m_fieldId;
  OdDbObjectPtr m_field;
};

// The holder stored under the name in the object's in-memory field dictionary, or null.
OdRxObjectPtr odDbInMemoryFieldHolder(const OdDbObjectImpl* impl, const OdString& name);
// Makes or revives the extension dictionary of a resident object (its write access is needed to
// make one).
void odDbEnsureExtensionDictionaryImpl(OdDbObject* object);
