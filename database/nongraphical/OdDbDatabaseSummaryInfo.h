#pragma once
// The drawing's document properties. Callers never edit the database's own object: they fetch a
// copy, change it and store it back, which records undo.

#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbDwgFiler;

class OdDbDatabaseSummaryInfo : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDatabaseSummaryInfo);

  // Virtual operations in their fixed order.
  virtual OdString title() const = 0;
  virtual void setTitle(const OdString& text) = 0;
  virtual OdString subject() const = 0;
  virtual void setSubject(const OdString& text) = 0;
  virtual OdString author() const = 0;
  virtual void setAuthor(const OdString& text) = 0;
  virtual OdString keywords() const = 0;
  virtual void setKeywords(const OdString& text) = 0;
  virtual OdString comments() const = 0;
  virtual void setComments(const OdString& text) = 0;
  virtual OdString lastSavedBy() const = 0;
  virtual void setLastSavedBy(const OdString& text) = 0;
  virtual OdString revisionNumber() const = 0;
  virtual void setRevisionNumber(const OdString& text) = 0;
  virtual OdString hyperlinkBase() const = 0;
  virtual void setHyperlinkBase(const OdString& text) = 0;
  virtual OdInt32 customCount() const = 0;
  virtual void addCustom(const OdString& key, const OdString& value) = 0;
  // Keys compare exactly; the first pair with the key is meant.
  virtual bool removeCustom(const OdString& key) = 0;
  // OdError_InvalidIndex outside the list.
  virtual void removeCustomAt(OdInt32 index) = 0;
  virtual bool customValue(const OdString& key, OdString& value) const = 0;
  // OdError_InvalidIndex outside the list.
  virtual void customAt(OdInt32 index, OdString& key, OdString& value) const = 0;
  virtual void setCustomValue(const OdString& key, const OdString& value) = 0;
  // An index at or past the end grows the list with empty pairs; a negative one is refused.
  virtual void setCustomAt(OdInt32 index, const OdString& key, const OdString& value) = 0;
  virtual OdDbDatabase* ownerDatabase() const = 0;
  virtual void setOwnerDatabase(OdDbDatabase* database) = 0;
};

using OdDbDatabaseSummaryInfoPtr = OdSmartPtr<OdDbDatabaseSummaryInfo>;

// A new object for the database, holding a copy of its summary information when it keeps one.
// OdError 20 for a null database.
OdDbDatabaseSummaryInfoPtr fetchSummaryInfo(OdDbDatabase* database);
// Records undo with the database's current contents, then makes them a copy of the object.
// OdError 20 for a null object, 122 for an object without database.
void storeSummaryInfo(OdDbDatabaseSummaryInfo* info);
// Reads one undo entry (after its record code) and stores it.
void applySummaryInfoUndo(OdDbDatabase* database, OdDbDwgFiler* undoFiler);
// The database's kept object, or null; no copy.
OdDbDatabaseSummaryInfo* keptSummaryInfo(const OdDbDatabase* database);
// Drops the kept object; the database calls it as it goes.
void releaseSummaryInfo(const OdDbDatabase* database);
// The "DWGPROPS" xrecord of the named objects dictionary: written from the kept object (only when
// there is one; at most ten custom pairs), and read into the kept object, after which the xrecord
// is erased and its entry removed. OdError 20 for a null database.
void saveSummaryInfoToXrecord(OdDbDatabase* database);
void loadSummaryInfoFromXrecord(OdDbDatabase* database);
// Run-time classes of the summary information, registered by the database module.
void odDbRegisterSummaryInfoClasses();
void odDbUnregisterSummaryInfoClasses();
