#pragma once
// Listener of a database's transactions.

#include "runtime/rx/OdRxClass.h"

class OdDbDatabase;
class OdDbObject;

class OdDbTransactionReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbTransactionReactor);

  // Notices in their fixed order; all do nothing here.
  virtual void beforeBegin(OdDbDatabase* database) { (void)database; }
  virtual void afterBegin(OdDbDatabase* database) { (void)database; }
  virtual void beforeCommit(OdDbDatabase* database) { (void)database; }
  virtual void afterCommit(OdDbDatabase* database) { (void)database; }
  virtual void beforeRollBack(OdDbDatabase* database) { (void)database; }
  virtual void afterRollBack(OdDbDatabase* database) { (void)database; }
  virtual void outermostCommitting(OdDbDatabase* database) { (void)database; }
  // Sent by the identity exchange while a transaction is open.
  virtual void objectsSwapped(const OdDbObject* object, const OdDbObject* other, OdDbDatabase* database) {
    (void)object;
    (void)other;
    (void)database;
  }
};

using OdDbTransactionReactorPtr = OdSmartPtr<OdDbTransactionReactor>;
