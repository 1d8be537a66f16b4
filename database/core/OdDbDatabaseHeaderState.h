#pragma once
// The header and dimension variables of a database as stored, for the libraries that read them or
// store into them without the setters' checks, notices and undo (a layout switch stores TILEMODE,
// a new drawing's materials CMATERIAL), and the notices such a change sends itself. A view of the
// database's implementation.

#include "database/header/OdDbHeaderVariables.h"
#include "database/header/OdDimensionInfo.h"

class OdDbDatabase;
class OdString;

class OdDbDatabaseHeaderState {
 public:
  // The view of a database; null for null.
  static OdDbDatabaseHeaderState* of(const OdDbDatabase* database);

  OdDbHeaderVariables& header();
  const OdDbHeaderVariables& header() const;
  OdDimensionInfo& dimensionVariables();

  // The reactors' notices of a header variable by name, and TILEMODE's own.
  void notifyHeaderVarWillChange(OdDbDatabase* database, const OdString& name);
  void notifyHeaderVarChanged(OdDbDatabase* database, const OdString& name);
  void notifyWillChange_TILEMODE(OdDbDatabase* database);
  void notifyChanged_TILEMODE(OdDbDatabase* database);

 protected:
  // Only the database's implementation is one.
  OdDbDatabaseHeaderState() = default;
  ~OdDbDatabaseHeaderState() = default;
  OdDbDatabaseHeaderState(const OdDbDatabaseHeaderState&) = delete;
  OdDbDatabaseHeaderState& operator=(const OdDbDatabaseHeaderState&) = delete;
};
