#pragma once
// What the database audit asks of objects whose classes another library defines: whether an object
// is of a class known by name, and the block record that a layout or a block reference names.

#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"

class OdDbObject;

// True when the object's class is the named one or derives from it, and for a proxy that stands for
// an object of that class.
bool odDbIsOfNamedClass(const OdDbObject* object, const OdChar* className);

// The first pointer reference that the object files (its fields written to a copy filer) which
// opens as a block table record: the block record of a layout, the block a block reference inserts.
// The null id when there is none.
OdDbObjectId odDbBlockRecordReferencedBy(const OdDbObject* object);
