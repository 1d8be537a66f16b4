#pragma once
// One row of the system-variable dictionary: the callbacks that read, write and convert the value of
// one variable. The value itself stays where it lives (header, host services, implementation).

#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdResBuf;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

// The value in its stored form with its type code; null for a null database.
using SysVarGetterFn = OdResBufPtr (*)(OdDbDatabase* database);
// Writes a value given in the stored form; does nothing for a null database.
using SysVarSetterFn = void (*)(OdDbDatabase* database, const OdResBuf* value);
// Direction 1: outside form to stored form (may refuse the value); any other: stored to outside.
using SysVarConverterFn = void (*)(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
// The text of a value (entries of the formatter dictionary).
using SysVarFormatterFn = OdString (*)(OdDbDatabase* database, const OdResBuf* value);

// Reference counted; it has no run-time class of its own, so a class query answers OdRxObject.
class OdSysVarInfo : public OdRxObject {
 public:
  SysVarGetterFn getter = nullptr;
  // Null for a read-only variable.
  SysVarSetterFn setter = nullptr;
  // Null when the stored and outside forms are the same.
  SysVarConverterFn converter = nullptr;
};

using OdSysVarInfoPtr = OdSmartPtr<OdSysVarInfo>;

// A new row with all callbacks null and one reference.
OdSysVarInfoPtr newSysVarInfo();
// The object as a row, or null when it is none.
OdSysVarInfo* sysVarInfoOf(OdRxObject* object);
