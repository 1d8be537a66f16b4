#pragma once
// The implementation of a long transaction and the operations its manager calls.

#include <map>

#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbObjectImpl.h"

class OdDbDwgFiler;
class OdDbLongTransaction;

class OdDbLongTransactionImpl : public OdDbObjectImpl {
 public:
  // Bits of a work set status byte.
  enum WorkSetStatus : OdUInt8 {
    kMember = 0x01,
    kRemoved = 0x02,
    kSpared = 0x08,  // kept when the work set is erased with sparing
    kStaysHidden = 0x20  // its source object is not shown again at the end
  };
  using WorkSet = std::map<OdDbObjectId, OdUInt8>;

  OdDbLongTransactionImpl();

  static OdDbLongTransactionImpl* getImpl(const OdDbLongTransaction* transaction);

  // Erases every work set object not removed (and, when sparing, not spared).
  void eraseWorkSetObjects(bool spareFlagged);
  // The edit begins through the entity: it moves onto a new locked layer "<layer>-RefEdit<n>" of
  // its own, and the sources of the copies in the work set are hidden. An entity that is not
  // available only is remembered.
  void beginInPlaceEdit(const OdDbObjectId& originEntityId);
  // The entity goes back onto its layer; the RefEdit layer it sits on is erased.
  void restoreOriginEntity();
  // The sources of the copies in the work set are shown again, but for those that stay hidden.
  void showSourceObjects();
  // After an edit through an external reference: a current layer that is a copy of the edit gives
  // way to the layer that was current before.
  void restoreCurrentLayer();

  // Undo records of the edit: its start (opcode 2) and its end (opcode 0, with the id mapping), each
  // naming the database of the origin block. Nothing is written while undo does not record.
  void recordStart(OdDbLongTransaction* self);
  void recordEnd(OdDbLongTransaction* self);
  // The id mapping as an undo record carries it, and back; reading gives a new mapping through
  // its class (null for a record that names none).
  static void writeIdMapping(OdDbDwgFiler* filer, const OdDbIdMapping* map);
  static OdDbIdMappingPtr readIdMapping(OdDbDwgFiler* filer);

  // 0 same database, 1 origin is an attached external reference, 2 otherwise.
  OdInt32 m_transactionType = 0;
  OdDbObjectId m_originBlockId;
  OdDbObjectId m_destinationBlockId;
  OdDbObjectId m_originEntityId;
  OdDbObjectId m_savedLayerId;
  WorkSet m_workSet;
  OdDbIdMappingPtr m_idMapping;
  OdDbObjectId m_savedCurrentLayerId;

 protected:
  ~OdDbLongTransactionImpl() override;
};
