/*
 * Registers the xrecord iterator, field engine, field and field list classes as one group.
 * Unregistering runs in exactly the reverse order, so the last registered goes first.
 */
#include "database/objects/OdDbXrecordRegistration.h"

#include "database/fields/OdFdFieldEngine.h"
#include "database/objects/OdDbField.h"
#include "database/objects/OdDbFieldList.h"
#include "database/objects/OdDbXrecordIterator.h"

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
