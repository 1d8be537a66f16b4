/*
 * Registers the xrecord iterator and field classes, and unregisters them in reverse order; both
 * lists must stay mirrored.
 */
#include "database/OdDbXrecordRegistration.h"

#include "database/OdDbField.h"
#include "database/OdDbFieldList.h"
#include "database/OdDbXrecordIterator.h"

void odDbRegisterXrecordClasses() {
  OdDbXrecordIterator::rxInit();
  OdDbField::rxInit();
  OdDbFieldList::rxInit();
}

void odDbUnregisterXrecordClasses() {
  OdDbFieldList::rxUninit();
  OdDbField::rxUninit();
  OdDbXrecordIterator::rxUninit();
}
