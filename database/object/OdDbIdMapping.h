#pragma once
// The table from source ids to the ids of their copies, used by copy operations. The pairs live
// in the source ids' stubs, so an id belongs to one mapping at a time.

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbDatabase;

// One pair, passed by address to the mapping.
struct OdDbIdMapPair {
  OdDbIdMapPair() = default;
  OdDbIdMapPair(const OdDbObjectId& keyId, const OdDbObjectId& valueId = OdDbObjectId(), OdUInt8 firstFlag = 0,
                OdUInt8 secondFlag = 0)
      : key(keyId), value(valueId), flag1(firstFlag), flag2(secondFlag) {}

  OdDbObjectId key;
  OdDbObjectId value;
  OdUInt8 flag1 = 0;
  OdUInt8 flag2 = 0;
};

class OdDbIdMappingIter;
using OdDbIdMappingIterPtr = OdSmartPtr<OdDbIdMappingIter>;
class OdDbIdMapping;
using OdDbIdMappingPtr = OdSmartPtr<OdDbIdMapping>;

class OdDbIdMapping : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbIdMapping);

  // A mapping made through the registered class; OdError 254 when it is not registered.
  static OdDbIdMappingPtr newInstance();

  // Virtual operations in their fixed order.
  // OdError 21 for a null key; a stored key gets its value and flags overwritten.
  virtual void storePair(const OdDbIdMapPair& pair) = 0;
  // Fills value and flags and answers true when the key has a pair; else leaves the pair alone.
  virtual bool lookUpPair(OdDbIdMapPair& pair) const = 0;
  virtual bool removePair(const OdDbObjectId& key) = 0;
  // A new iterator, already standing on the first pair.
  virtual OdDbIdMappingIterPtr makeIterator() const = 0;
  // The origin database when no destination is set.
  virtual OdDbDatabase* destinationDatabase() const = 0;
  virtual void setDestinationDatabase(OdDbDatabase* database) = 0;
  virtual OdDbDatabase* originDatabase() const = 0;
  virtual void extraId(OdDbObjectId& id) const = 0;
  virtual OdInt32 cloneContext() const = 0;
  virtual OdUInt32 duplicateRecordMode() const = 0;
};

class OdDbIdMappingIter : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbIdMappingIter);

  // Virtual operations in their fixed order.
  virtual void rewind() = 0;
  // The key becomes the current key (null when none) and value and flags are filled as a lookup does.
  virtual void currentPair(OdDbIdMapPair& pair) const = 0;
  // OdError 145 when the iterator is already exhausted.
  virtual void advance() = 0;
  virtual bool isExhausted() const = 0;
};
