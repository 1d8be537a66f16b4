/*
 * Registers the iterator class and the field classes, and retires them in exactly the reverse
 * order, so that each goes before those registered ahead of it.
 */
#include "database/nongraphical/OdDbXrecordRegistration.h"

#include "database/fields/OdFdFieldEngine.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbFieldList.h"
#include "database/nongraphical/OdDbXrecordIterator.h"

void odDbRegisterXrecordClasses() {
  OdDbXrecordIterator::rxInit();
  odDbRegisterFieldClasses();
  OdDbField::rxInit();
  OdDbFieldList::rxInit();
}

void odDbUnregisterXrecordClasses() {
  OdDbFieldList::rxUninit();
  OdDbField::rxUninit();
  odDbUnregisterFieldClasses();
  OdDbXrecordIterator::rxUninit();
}
