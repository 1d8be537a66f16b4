#pragma once
// Listener of one database: object events, header and dimension variable changes, going away.
// The per-variable notices are generated from the lists in OdDbVariableNotices.h; the slot
// order below is part of the interface and follows those lists.

#include "database/header/OdDbVariableNotices.h"
#include "runtime/rx/OdRxClass.h"

class OdDbDatabase;
class OdDbObject;
class OdString;

#define ODDB_DECLARE_WILL_CHANGE_NOTICE(NAME) virtual void onWillChange_##NAME(const OdDbDatabase* database);
#define ODDB_DECLARE_CHANGED_NOTICE(NAME) virtual void onChanged_##NAME(const OdDbDatabase* database);
#define ODDB_NO_NOTICE(NAME)

class OdDbDatabaseReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDatabaseReactor);

  // Every notice does nothing here; a listener overrides the ones it needs.
  // Object events.
  virtual void onObjectAdded(const OdDbDatabase* database, const OdDbObject* object);
  virtual void onObjectAppendUndone(const OdDbDatabase* database, const OdDbObject* object);
  virtual void onObjectAppendRedone(const OdDbDatabase* database, const OdDbObject* object);
  virtual void onObjectOpenedForWrite(const OdDbDatabase* database, const OdDbObject* object);
  virtual void onObjectModified(const OdDbDatabase* database, const OdDbObject* object);
  virtual void onObjectEraseChanged(const OdDbDatabase* database, const OdDbObject* object, bool erased);

  // Before a variable changes: the general notice with its upper-case name, then its own.
  virtual void onHeaderVariableWillChange(const OdDbDatabase* database, const OdString& name);
  ODDB_HEADER_VARIABLE_NOTICES(ODDB_DECLARE_WILL_CHANGE_NOTICE, ODDB_NO_NOTICE)
  ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_DECLARE_WILL_CHANGE_NOTICE)

  // After it changed, in the same way.
  virtual void onHeaderVariableChanged(const OdDbDatabase* database, const OdString& name);
  ODDB_HEADER_VARIABLE_NOTICES(ODDB_DECLARE_CHANGED_NOTICE, ODDB_DECLARE_CHANGED_NOTICE)
  ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_DECLARE_CHANGED_NOTICE)

  // Keeps its slot; nothing sends it.
  virtual void reservedThreeArgumentNotice(const OdDbDatabase* database, void* first, void* second);
  virtual void onDatabaseGoingAway(const OdDbDatabase* database);
};

#undef ODDB_DECLARE_WILL_CHANGE_NOTICE
#undef ODDB_DECLARE_CHANGED_NOTICE
#undef ODDB_NO_NOTICE

using OdDbDatabaseReactorPtr = OdSmartPtr<OdDbDatabaseReactor>;
