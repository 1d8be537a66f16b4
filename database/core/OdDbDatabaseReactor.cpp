/*
 * Supplies the do-nothing bodies behind a database listener's notices. Object, general variable
 * and going-away notices are written out by hand; the notices of single variables are stamped out
 * by two macros run over the same name lists that declare them in the header, so a name added to a
 * list gets its declaration and its body together.
 */
#include "database/core/OdDbDatabaseReactor.h"

#include "runtime/strings/OdString.h"

ODRX_DEFINE_RTTI(OdDbDatabaseReactor, OdRxObject, OD_T("OdDbDatabaseReactor"))

void OdDbDatabaseReactor::onObjectAdded(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::onObjectAppendUndone(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::onObjectAppendRedone(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::onObjectOpenedForWrite(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::onObjectModified(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::onObjectEraseChanged(const OdDbDatabase*, const OdDbObject*, bool) {}

void OdDbDatabaseReactor::onHeaderVariableWillChange(const OdDbDatabase*, const OdString&) {}
void OdDbDatabaseReactor::onHeaderVariableChanged(const OdDbDatabase*, const OdString&) {}

#define ODDB_DEFINE_WILL_CHANGE_NOTICE(NAME) \
  void OdDbDatabaseReactor::onWillChange_##NAME(const OdDbDatabase*) {}
#define ODDB_DEFINE_CHANGED_NOTICE(NAME) \
  void OdDbDatabaseReactor::onChanged_##NAME(const OdDbDatabase*) {}
#define ODDB_NO_NOTICE(NAME)

// Names handled by the second macro have no notice before a change, so they expand to nothing here
// and to a body in the changed pass.
ODDB_HEADER_VARIABLE_NOTICES(ODDB_DEFINE_WILL_CHANGE_NOTICE, ODDB_NO_NOTICE)
ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_DEFINE_WILL_CHANGE_NOTICE)
ODDB_HEADER_VARIABLE_NOTICES(ODDB_DEFINE_CHANGED_NOTICE, ODDB_DEFINE_CHANGED_NOTICE)
ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_DEFINE_CHANGED_NOTICE)

void OdDbDatabaseReactor::reservedThreeArgumentNotice(const OdDbDatabase*, void*, void*) {}
void OdDbDatabaseReactor::onDatabaseGoingAway(const OdDbDatabase*) {}
