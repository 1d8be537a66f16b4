#pragma once
// The notification operations of a database implementation, one per notice that the system sends.
// Each walks a copy of the reactor list in registration order and tells every reactor that is still
// registered when its turn comes (bodies in database/OdDbDatabaseReactorList.cpp). Expanded inside
// the class OdDbDatabaseImpl.

#include "database/header/OdDbVariableNotices.h"

class OdDbDatabase;
class OdDbDatabaseImpl;
class OdDbDatabaseReactor;
class OdDbObject;
class OdString;

#define ODDB_IMPL_DECLARE_NOTIFY_WILL_CHANGE(NAME) void notifyWillChange_##NAME(OdDbDatabase* database);
#define ODDB_IMPL_DECLARE_NOTIFY_CHANGED(NAME) void notifyChanged_##NAME(OdDbDatabase* database);
#define ODDB_IMPL_DECLARE_NO_NOTIFY(NAME)

// clang-format off
#define ODDB_DECLARE_DATABASE_NOTIFICATIONS()                                                            \
  void notifyHeaderVarWillChange(OdDbDatabase* database, const OdString& name);                          \
  void notifyHeaderVarChanged(OdDbDatabase* database, const OdString& name);                             \
  ODDB_HEADER_VARIABLE_NOTICES(ODDB_IMPL_DECLARE_NOTIFY_WILL_CHANGE, ODDB_IMPL_DECLARE_NO_NOTIFY)        \
  ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_IMPL_DECLARE_NOTIFY_WILL_CHANGE)                                  \
  ODDB_HEADER_VARIABLE_NOTICES(ODDB_IMPL_DECLARE_NOTIFY_CHANGED, ODDB_IMPL_DECLARE_NO_NOTIFY)            \
  ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_IMPL_DECLARE_NOTIFY_CHANGED)                                      \
  void notifyObjectAdded(OdDbDatabase* database, const OdDbObject* object);                              \
  void notifyObjectAppendUndone(OdDbDatabase* database, const OdDbObject* object);                       \
  void notifyObjectAppendRedone(OdDbDatabase* database, const OdDbObject* object);                       \
  void notifyObjectOpenedForWrite(OdDbDatabase* database, const OdDbObject* object);                     \
  void notifyObjectModified(OdDbDatabase* database, const OdDbObject* object);                           \
  void notifyObjectEraseChanged(OdDbDatabase* database, const OdDbObject* object, bool erased);          \
  void notifyDatabaseGoingAway(OdDbDatabase* database);                                                  \
  /* The own notice of one variable (a will-change or changed notice of OdDbDatabaseReactor). */         \
  void notifyVariableNotice(OdDbDatabase* database, void (OdDbDatabaseReactor::*notice)(const OdDbDatabase*));
// clang-format on

// A notification operation of one variable.
using OdDbImplVariableNotify = void (OdDbDatabaseImpl::*)(OdDbDatabase*);
