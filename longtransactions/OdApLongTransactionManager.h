#pragma once
// In-place editing of a block's entities: they are copied into another block of the host drawing,
// edited there and put back (or the edit is cancelled). One manager serves every such edit.

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"

class OdDbDatabase;
class OdDbIdMapping;
class OdDbLongTransaction;

// Told about the steps of every long transaction. A reactor that sets its veto byte during
// beginTakeOut stops the take-out; the manager clears the byte again.
class OdApLongTransactionReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdApLongTransactionReactor);

  OdUInt8 m_veto = 0;

  virtual void beginTakeOut(OdDbLongTransaction& transaction, OdArray<OdDbObjectId>& ids);
  virtual void endTakeOut(OdDbLongTransaction& transaction);
  virtual void beginPutBack(OdDbLongTransaction& transaction);
  virtual void endPutBack(OdDbLongTransaction& transaction);
  virtual void abortTransaction(OdDbLongTransaction& transaction);
};

class OdApLongTransactionManager : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdApLongTransactionManager);

  // Results are returned as codes; see OdApLongTransactionManager.cpp for each one.
  virtual OdResult takeOutForEditing(OdDbObjectId& transactionId, const OdArray<OdDbObjectId>& ids,
                                     const OdDbObjectId& destinationBlockId, OdDbIdMapping& errorMap,
                                     const OdDbObjectId& lockReferenceId = OdDbObjectId()) = 0;
  virtual OdResult putBackEdited(const OdDbObjectId& transactionId, OdDbIdMapping& errorMap,
                                 bool keepObjects = false) = 0;
  virtual OdResult cancelTransaction(const OdDbObjectId& transactionId, bool keepObjects = false) = 0;
  virtual OdDbObjectId activeTransactionOf(const OdDbDatabase* database) const = 0;
  virtual void attachReactor(OdApLongTransactionReactor* reactor) = 0;
  virtual void detachReactor(OdApLongTransactionReactor* reactor) = 0;
  virtual OdResult excludeClass(const OdRxClass* cls) = 0;
  virtual bool isClassExcluded(const OdRxClass* cls) const = 0;
};

using OdApLongTransactionManagerPtr = OdSmartPtr<OdApLongTransactionManager>;

// The one manager, made when the library starts; null before and after.
OdApLongTransactionManager* odapLongTransactionManager();

void odapRegisterLongTransactionManager();
void odapUnregisterLongTransactionManager();
