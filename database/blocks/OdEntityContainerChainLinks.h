#pragma once
// The links of the old file format's entity chain: each entity names its predecessor and successor.
// Entity implementations keep them; entity lists read them to walk a chain and write them when the
// old format is written.

#include "database/object/OdDbObjectId.h"

class OdDbObject;

class OdEntityContainerChainLinks {
 public:
  // False, with both ids null, when the entity keeps no chain record.
  virtual bool chainNeighbourIds(OdDbObjectId& previous, OdDbObjectId& next) const = 0;
  // Two null ids drop the record.
  virtual void setChainNeighbourIds(const OdDbObjectId& previous, const OdDbObjectId& next) = 0;

  // The links of an object's implementation; null when it keeps none (no entity, or an entity class
  // built without them).
  static OdEntityContainerChainLinks* of(const OdDbObject* object);

 protected:
  ~OdEntityContainerChainLinks() = default;
};
