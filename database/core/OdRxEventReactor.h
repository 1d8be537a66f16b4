#pragma once
// A listener of the event broadcaster; every notice does nothing unless a reactor overrides it.

#include "runtime/rx/OdRxClass.h"

class OdDbDatabase;
class OdDbIdMapping;
class OdString;

class OdRxEventReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxEventReactor);

  virtual void onDatabaseCreated(OdDbDatabase* database) { (void)database; }
  virtual void onDatabaseToBeDestroyed(OdDbDatabase* database) { (void)database; }
  // The database was written to the file of that name.
  virtual void onDatabaseWritten(OdDbDatabase* database, const OdString& fileName) { (void)database, (void)fileName; }
  // Reading of a DXF file into the database: begins, ends by an error, ends.
  virtual void dxfReadStarted(OdDbDatabase* database) { (void)database; }
  virtual void dxfReadAborted(OdDbDatabase* database) { (void)database; }
  virtual void dxfReadCompleted(OdDbDatabase* database) { (void)database; }
  // A copy through the id map: begins, has made its copies (references not yet translated), ends
  // by an error, ends.
  virtual void deepCloneStarting(OdDbDatabase* destination, OdDbIdMapping& idMap) { (void)destination, (void)idMap; }
  virtual void deepCloneTranslating(OdDbIdMapping& idMap) { (void)idMap; }
  virtual void deepCloneAborted(OdDbIdMapping& idMap) { (void)idMap; }
  virtual void deepCloneFinished(OdDbIdMapping& idMap) { (void)idMap; }
  // The map starts taking objects of another origin database.
  virtual void crossDatabaseCopyStarting(OdDbDatabase* origin, OdDbIdMapping& idMap) { (void)origin, (void)idMap; }
  // Loading a referenced drawing into a host: read, merged, ended by an error, attached.
  virtual void xrefLoadStarting(OdDbDatabase* host, const OdString& storedPath, OdDbDatabase* referenced) {
    (void)host, (void)storedPath, (void)referenced;
  }
  virtual void xrefLoadCloned(OdDbDatabase* host, OdDbDatabase* referenced) { (void)host, (void)referenced; }
  virtual void xrefLoadAborted(OdDbDatabase* referenced) { (void)referenced; }
  virtual void xrefLoadFinished(OdDbDatabase* host) { (void)host; }
  // A load that leaves the objects on the file until they are asked for begins.
  virtual void onPartialOpenStarting(OdDbDatabase* database) { (void)database; }
  // A DWG loader has read the sections of the file of that name.
  virtual void onFileRead(OdDbDatabase* database, const OdString& fileName) { (void)database, (void)fileName; }
  // A drawing is loaded into the database, completed and ready for use.
  virtual void onDatabaseLoaded(OdDbDatabase* database) { (void)database; }
};

using OdRxEventReactorPtr = OdSmartPtr<OdRxEventReactor>;
