#pragma once
// A listener of the event broadcaster; every notice does nothing unless a reactor overrides it.

#include "runtime/rx/OdRxClass.h"

class OdDbDatabase;
class OdString;

class OdRxEventReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxEventReactor);

  virtual void onDatabaseCreated(OdDbDatabase* database) { (void)database; }
  virtual void onDatabaseToBeDestroyed(OdDbDatabase* database) { (void)database; }
  // The database was written to the file of that name.
  virtual void onDatabaseWritten(OdDbDatabase* database, const OdString& fileName) {
    (void)database, (void)fileName;
  }
  // Reading of a DXF file into the database: begins, ends by an error, ends.
  virtual void dxfReadStarted(OdDbDatabase* database) { (void)database; }
  virtual void dxfReadAborted(OdDbDatabase* database) { (void)database; }
  virtual void dxfReadCompleted(OdDbDatabase* database) { (void)database; }
  // A load that leaves the objects on the file until they are asked for begins.
  virtual void onPartialOpenStarting(OdDbDatabase* database) { (void)database; }
  // A DWG loader has read the sections of the file of that name.
  virtual void onFileRead(OdDbDatabase* database, const OdString& fileName) { (void)database, (void)fileName; }
  // A drawing is loaded into the database, completed and ready for use.
  virtual void onDatabaseLoaded(OdDbDatabase* database) { (void)database; }
};

using OdRxEventReactorPtr = OdSmartPtr<OdRxEventReactor>;
