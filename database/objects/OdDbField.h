#pragma once
// A field attached to an object under a name. Only what attaching and detaching fields needs is
// here: residency without owner and the child fields of a field that holds fields.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"

class OdDbField;
using OdDbFieldPtr = OdSmartPtr<OdDbField>;

class OdDbField : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbField);

  // Registers and retires the class "AcDbField" (OdError 312 / 254 on a second registration / a
  // retirement without one).
  static void rxInit();
  static void rxUninit();

  // A new field through the registered class (OdError 254 when it is not registered).
  static OdDbFieldPtr createObject();

  // Adds a field without id to the database without owner and with a new handle; 31 "Already in
  // Database" when it has an id.
  OdResult makeResidentWithoutOwner(OdDbDatabase* database);
  // Read check; the ids of the fields this field holds.
  OdArray<OdDbObjectId> childFieldIds() const;
  // The child list itself, for the attach and detach operations; no check.
  OdArray<OdDbObjectId>& childFieldList();

 protected:
  ~OdDbField() override;
};
